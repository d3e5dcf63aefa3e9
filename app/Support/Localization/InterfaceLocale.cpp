/*
 * Builds the ICU locale for an interface language from a language subtag, an optional script and
 * the user's optional region. It first tries with the region, then without it, and last takes
 * English.
 */
#include "Support/Localization/InterfaceLocale.hpp"

#include <string_view>

#include <unicode/localebuilder.h>

namespace grubin {
namespace {

struct LocaleParts {
    std::string_view language;
    std::string_view script;
};

LocaleParts localeParts(AppLanguage language) {
    switch (language) {
    // `system` is formatted as English here.
    case AppLanguage::system: return {"en", ""};
    case AppLanguage::simplifiedChinese: return {"zh", "Hans"};
    case AppLanguage::traditionalChinese: return {"zh", "Hant"};
    case AppLanguage::portuguese: return {"pt", ""};
    default: return {rawValue(language), ""};
    }
}

std::optional<icu::Locale> built(const LocaleParts& parts, std::string_view region) {
    UErrorCode status = U_ZERO_ERROR;
    icu::LocaleBuilder builder;
    builder.setLanguage(parts.language).setScript(parts.script).setRegion(region);
    icu::Locale locale = builder.build(status);
    // A subtag the builder rejects, such as a malformed region, gives nullopt so the caller can
    // try again without it.
    if (U_FAILURE(status)) return std::nullopt;
    return locale;
}

} // namespace

icu::Locale interfaceLocale(AppLanguage language, const std::optional<std::string>& region) {
    const LocaleParts parts = localeParts(language);
    if (region) {
        // A rejected region falls through to the same language with no region; only if that fails
        // too does English take over.
        if (auto locale = built(parts, *region)) return *locale;
    }
    if (auto locale = built(parts, "")) return *locale;
    return icu::Locale::getEnglish();
}

} // namespace grubin
