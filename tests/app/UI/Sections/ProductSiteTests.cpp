/*
 * Tests small helpers behind the about and general pages: the privacy policy address built from a
 * site base and a language, the version and build shown when none is given, and the reset button
 * title.
 */
#include <gtest/gtest.h>

#include "UI/Sections/ProductVersion.hpp"
#include "UI/Sections/GeneralSection.hpp"
#include "UI/Sections/ProductSite.hpp"

namespace grubin {
namespace {

// The base may end with or without a slash, and a base with a path keeps that path. The policy
// page and a language query are appended. Any base that is not https, or not an address at all,
// yields an empty URL.
TEST(ProductSite, ThePrivacyAddressCarriesTheLanguageAndIsOnlyEverHttps) {
    struct Case {
        const char* base;
        AppLanguage language;
        const char* address;
    };
    for (const Case& c : {Case{"https://grubin.app", AppLanguage::traditionalChinese, "https://grubin.app/privacy.html?lang=zh-Hant"},
                          Case{"https://grubin.app/", AppLanguage::portuguese, "https://grubin.app/privacy.html?lang=pt-BR"},
                          Case{"https://example.org/site", AppLanguage::german, "https://example.org/site/privacy.html?lang=de"},
                          Case{"http://grubin.app", AppLanguage::english, ""},
                          Case{"file:///etc", AppLanguage::english, ""},
                          Case{"javascript:alert(1)", AppLanguage::english, ""},
                          Case{"not an address", AppLanguage::english, ""}})
        EXPECT_EQ(ProductSite::privacyPolicyUrl(c.base, c.language).toString().toStdString(), c.address) << c.base;
}

// An empty version and build come out as 1.0 and 1, given values pass through unchanged, and
// current() reports a non-empty version.
TEST(AboutSection, AnEmptyVersionOrBuildShowsItsStandIn) {
    EXPECT_EQ(ProductVersion::of("", "").version, "1.0");
    EXPECT_EQ(ProductVersion::of("", "").build, "1");
    EXPECT_EQ(ProductVersion::of("0.1.0", "42").version, "0.1.0");
    EXPECT_EQ(ProductVersion::of("0.1.0", "42").build, "42");
    EXPECT_FALSE(ProductVersion::current().version.empty());
}

// Ellipsis characters are stripped from both ends only. Other text, accented letters included, is
// left as it was.
TEST(GeneralSection, TheResetAlertButtonLosesItsEllipsis) {
    EXPECT_EQ(resetButtonTitle("Reset All Settings\u2026"), "Reset All Settings");
    EXPECT_EQ(resetButtonTitle("Zur\u00fccksetzen"), "Zur\u00fccksetzen");
    EXPECT_EQ(resetButtonTitle("\u2026a\u2026"), "a");
}

} // namespace
} // namespace grubin
