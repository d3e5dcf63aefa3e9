/*
 * Checks that interfaceLocale joins an app language to an optional user region. Each case expects
 * the language and script that the app language implies, and expects the region exactly as given.
 * An unset region leaves the country empty. Numeric regions such as "419" are kept.
 */
#include <gtest/gtest.h>

#include "Support/Localization/InterfaceLocale.hpp"

namespace grubin {
namespace {

TEST(L10nInterfaceLocale, LanguageAndScriptWithTheUsersRegion) {
    using L = AppLanguage;
    struct Case {
        AppLanguage language;
        std::optional<std::string> region;
        const char* expectedLanguage;
        const char* expectedScript;
        const char* expectedRegion;
    };
    const Case cases[] = {
        {L::traditionalChinese, "HK", "zh", "Hant", "HK"},
        {L::simplifiedChinese, std::nullopt, "zh", "Hans", ""},
        {L::portuguese, std::nullopt, "pt", "", ""},
        {L::portuguese, "PT", "pt", "", "PT"},
        {L::portuguese, "BR", "pt", "", "BR"},
        {L::english, "DE", "en", "", "DE"},
        {L::system, std::nullopt, "en", "", ""},
        {L::german, "419", "de", "", "419"},
        // A region ICU does not take is dropped, not the whole locale.
        {L::german, "A1", "de", "", ""},
    };
    for (const Case& entry : cases) {
        // The locale's full name goes with each failure, so the failing row of the table can be
        // identified inside the loop.
        const icu::Locale locale = interfaceLocale(entry.language, entry.region);
        const std::string name = locale.getName();
        EXPECT_STREQ(locale.getLanguage(), entry.expectedLanguage) << name;
        EXPECT_STREQ(locale.getScript(), entry.expectedScript) << name;
        EXPECT_STREQ(locale.getCountry(), entry.expectedRegion) << name;
    }
}

} // namespace
} // namespace grubin
