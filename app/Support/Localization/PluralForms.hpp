#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/locid.h>
#include <unicode/plurrule.h>

namespace grubin {

/// The plural rules of a locale, as the string tables use them. A text that counts keeps its
/// "other" form under its key and every other form its language's rules know under the key
/// with the form's name appended (`pluralFormKey`): English adds ".one", Russian ".one", ".few"
/// and ".many".
class PluralForms {
public:
    explicit PluralForms(const icu::Locale& locale);
    ~PluralForms();
    PluralForms(const PluralForms&) = delete;
    PluralForms& operator=(const PluralForms&) = delete;

    /// The form a count takes ("one", "few", "many", "other"...); "other" without rules.
    std::string formOf(std::int64_t count) const;
    /// The forms besides "other" that a text that counts needs in this language, sorted.
    std::vector<std::string> namedForms() const;

private:
    std::unique_ptr<icu::PluralRules> rules_;
};

/// The key of one form of a text that counts: "action.emptyOlder" in the form "one" is
/// "action.emptyOlder.one"; the form "other" is the key itself.
std::string pluralFormKey(std::string_view key, std::string_view form);

} // namespace grubin
