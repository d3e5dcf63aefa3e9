#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Models/AppLanguage.hpp"

namespace grubin {

/// One language's catalogue as it is compiled into the program: its name in po/ ("pt_BR",
/// `catalogueName`) and its text.
struct EmbeddedCatalogue {
    std::string_view name;
    std::string_view text;
};

/// Every catalogue in po/, made at build time.
std::span<const EmbeddedCatalogue> embeddedCatalogues();

/// The texts of one language, by key. A catalogue's message holds the text of the key that is its
/// context; a text that counts holds each plural form in the order `cataloguePluralForms` gives,
/// kept under `pluralFormKey` (its "other" form under the key itself). Untranslated and fuzzy
/// messages are left out, as msgfmt leaves them out, and so is the header.
class StringTable {
public:
    StringTable() = default;

    /// The table of a catalogue of `language`; nullopt when the text is not a catalogue.
    static std::optional<StringTable> parse(std::string_view catalogue, AppLanguage language);

    /// The table of `language` among `catalogues`; the English one when that language has none or
    /// its catalogue does not read, and an empty table when English is missing too.
    static StringTable forLanguage(AppLanguage language,
                                   std::span<const EmbeddedCatalogue> catalogues = embeddedCatalogues());

    /// The text of `key`, or nullptr when the table lacks it.
    const std::string* text(std::string_view key) const;

    std::vector<std::string> keys() const;
    std::size_t size() const { return texts_.size(); }

private:
    std::map<std::string, std::string, std::less<>> texts_;
};

} // namespace grubin
