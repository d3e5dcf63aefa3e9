/*
 * Wraps ICU's plural rules for one locale and maps form names to string-table keys. If no rules
 * can be had, `rules_` stays null: every count then takes "other" and no named forms are reported.
 * pluralFormKey keeps "other" under the bare key and appends every other form's name.
 */
#include "Support/Localization/PluralForms.hpp"

#include <algorithm>

#include <unicode/plurrule.h>

namespace grubin {

namespace {

constexpr std::string_view otherForm = "other";

} // namespace

PluralForms::PluralForms(const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    rules_.reset(icu::PluralRules::forLocale(locale, status));
    // Whatever forLocale gave on failure is dropped, so a null `rules_` is the one sign that there
    // are no rules.
    if (U_FAILURE(status)) rules_.reset();
}

PluralForms::~PluralForms() = default;

std::string PluralForms::formOf(std::int64_t count) const {
    if (!rules_) return std::string(otherForm);
    // Counts beyond 2^53 lose their last digits here; their form is still the right one.
    std::string form;
    // ICU selects by a double, so the count is converted.
    rules_->select(static_cast<double>(count)).toUTF8String(form);
    return form;
}

std::vector<std::string> PluralForms::namedForms() const {
    std::vector<std::string> forms;
    if (!rules_) return forms;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::StringEnumeration> keywords(rules_->getKeywords(status));
    if (U_FAILURE(status) || !keywords) return forms;
    int32_t length = 0;
    while (const char* keyword = keywords->next(&length, status)) {
        // An error stops the listing and keeps the forms found so far.
        if (U_FAILURE(status)) break;
        const std::string_view form(keyword, static_cast<std::size_t>(length));
        // "other" is left out because it lives under the bare key and needs no suffix.
        if (form != otherForm) forms.emplace_back(form);
    }
    // Sorting makes the result independent of the order in which ICU enumerates the keywords.
    std::sort(forms.begin(), forms.end());
    return forms;
}

std::string pluralFormKey(std::string_view key, std::string_view form) {
    std::string formKey(key);
    // For example, "k" in the form "few" becomes "k.few", while "k" in the form "other" stays "k".
    if (form == otherForm) return formKey;
    formKey += '.';
    formKey += form;
    return formKey;
}

} // namespace grubin
