/*
 * Tests the process-wide language held by L10n. Switching languages changes what tr and the
 * accessors return, and which ICU locale L10n::locale reports. The system choice is resolved
 * through an environment lookup passed in by each test, not the real one. Re-setting a language
 * that resolves to the current one leaves the formatters untouched. The persistence tests write
 * the choice into their own key-value store, so they need no fixture.
 */
#include <gtest/gtest.h>


#include "Settings/InMemoryKeyValueStore.hpp"
#include "Support/AppLanguagePrinting.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/L10n.hpp"
#include "Support/Localization/LocalizedTexts.hpp"

namespace grubin {
namespace {

/// The language is process-wide: every test starts and ends in English with English formatters.
class L10nLanguage : public ::testing::Test {
protected:
    void SetUp() override { restoreEnglish(); }
    void TearDown() override { restoreEnglish(); }

    // Formatters are set on their own here. When the language is already English, setLanguage
    // changes nothing, so formatters that a test set apart from the language would otherwise stay
    // in place.
    static void restoreEnglish() {
        L10n::setLanguage(AppLanguage::english, noEnvironment);
        Formatters::setLocale(L10n::locale());
    }

    // This lookup reports every variable as unset, so a test's result never depends on the LANG of
    // the machine running it.
    static std::optional<std::string> noEnvironment(const char*) { return std::nullopt; }
};

TEST_F(L10nLanguage, StartsInEnglishAndLooksTextsUpAtEveryAccess) {
    EXPECT_EQ(L10n::language(), AppLanguage::english);
    EXPECT_STREQ(L10n::locale().getLanguage(), "en");
    EXPECT_EQ(L10n::Menu::about(), "About Grubin");

    // The English text is captured first so the later checks can prove it changed. Those checks
    // compare against tr rather than fixed German or Japanese strings, so a translation can be
    // edited without breaking this test.
    const std::string english = L10n::Menu::settings();
    L10n::setLanguage(AppLanguage::german, noEnvironment);
    EXPECT_EQ(L10n::language(), AppLanguage::german);
    EXPECT_STREQ(L10n::locale().getName(), "de");
    EXPECT_NE(L10n::Menu::settings(), english);
    EXPECT_EQ(L10n::Menu::settings(), L10n::tr("menu.settings"));

    L10n::setLanguage(AppLanguage::japanese, noEnvironment);
    EXPECT_EQ(L10n::Menu::settings(), L10n::tr("menu.settings"));
    EXPECT_NE(L10n::Menu::settings(), english);
}

TEST_F(L10nLanguage, SystemResolvesThroughTheEnvironmentAndTakesItsRegion) {
    const auto environment = [](const char* name) -> std::optional<std::string> {
        // Only LANG is answered. "zh_HK.UTF-8" must resolve to traditional Chinese, and the
        // resulting locale must keep HK as its region.
        if (std::string_view(name) == "LANG") return "zh_HK.UTF-8";
        return std::nullopt;
    };
    L10n::setLanguage(AppLanguage::system, environment);
    EXPECT_EQ(L10n::language(), AppLanguage::traditionalChinese);
    EXPECT_STREQ(L10n::locale().getLanguage(), "zh");
    EXPECT_STREQ(L10n::locale().getScript(), "Hant");
    EXPECT_STREQ(L10n::locale().getCountry(), "HK");
}

TEST_F(L10nLanguage, TheSameResolvedLanguageChangesNothing) {
    // Formatters set apart from the language show whether setting the language touched them.
    Formatters::setLocale(icu::Locale("de", "DE"));
    // German groups 1234 as "1.234", unlike English, so any reset of the formatters by setLanguage
    // would show up immediately.
    ASSERT_EQ(Formatters::count(1234), "1.234");
    // The system choice with en_US resolves to English, which is the language SetUp already chose.
    // Neither this call nor the next may touch the formatters.
    L10n::setLanguage(AppLanguage::system, [](const char*) -> std::optional<std::string> { return "en_US.UTF-8"; });
    L10n::setLanguage(AppLanguage::english, noEnvironment);
    EXPECT_EQ(Formatters::count(1234), "1.234");

    L10n::setLanguage(AppLanguage::french, noEnvironment);
    EXPECT_NE(Formatters::count(1234), "1.234");
    // French groups thousands with a narrow no-break space (U+202F). This proves that a real
    // language change does set the formatters again.
    EXPECT_EQ(Formatters::count(1234), "1\u202F234");
}

TEST_F(L10nLanguage, TextsWithValuesGroupIntegersForTheLocale) {
    // Both integers are grouped for the locale. 1200 renders as "1,200" in English, and the German
    // text must contain "1.200".
    EXPECT_EQ(L10n::tr("guests.capacity", {std::int64_t{12}, std::int64_t{1200}}), "12 of 1,200 places taken");
    L10n::setLanguage(AppLanguage::german, noEnvironment);
    const std::string german = L10n::Guests::capacity(12, 1200);
    EXPECT_NE(german.find("1.200"), std::string::npos) << german;
}

TEST_F(L10nLanguage, AMissingKeyShowsTheKeyAndIgnoresItsArguments) {
    // A missing key returns the key itself, whether or not values are passed.
    EXPECT_EQ(L10n::tr("status.nowhere"), "status.nowhere");
    EXPECT_EQ(L10n::tr("status.nowhere", {std::int64_t{3}, std::string("x")}), "status.nowhere");
}

TEST_F(L10nLanguage, LanguageNamesAreWrittenInTheirOwnLanguage) {
    // Language names keep their own spelling whatever language is in force. Only the system entry
    // is translated, which the check after switching to Russian confirms.
    EXPECT_EQ(L10n::languageName(AppLanguage::portuguese), "Português (Brasil)");
    EXPECT_EQ(L10n::languageName(AppLanguage::traditionalChinese), "繁體中文");
    const std::string englishSystem = L10n::languageName(AppLanguage::system);
    EXPECT_EQ(englishSystem, L10n::tr("general.language.system"));

    L10n::setLanguage(AppLanguage::russian, noEnvironment);
    EXPECT_EQ(L10n::languageName(AppLanguage::portuguese), "Português (Brasil)");
    EXPECT_EQ(L10n::languageName(AppLanguage::german), "Deutsch");
    EXPECT_NE(L10n::languageName(AppLanguage::system), englishSystem);
}

TEST(L10nPersistence, KeepsTheChoiceAsAOneEntryListAndWritesOnlyChanges) {
    using L = AppLanguage;
    struct Case {
        std::optional<std::string> stored;
        AppLanguage setting;
        std::optional<std::string> expected;
        std::size_t writes;
    };
    // Each row gives the stored AppleLanguages value, the chosen setting, the value expected
    // afterwards, and the writes made. For example, ["de","en"] with German shrinks to ["de"] in
    // one write. The system choice removes a stored list in one write and does nothing when none
    // is stored. A value that is not a list of texts, such as "ja", is kept under the system
    // choice but overwritten when a language is chosen.
    const Case cases[] = {
        {R"(["de"])", L::german, R"(["de"])", 0},
        {R"(["de","en"])", L::german, R"(["de"])", 1},
        {std::nullopt, L::portuguese, R"(["pt-BR"])", 1},
        {R"(["pt-BR"])", L::traditionalChinese, R"(["zh-Hant"])", 1},
        {std::nullopt, L::system, std::nullopt, 0},
        {R"(["ja"])", L::system, std::nullopt, 1},
        {R"([])", L::system, std::nullopt, 1},
        // Something that is not a list of texts is no stored value.
        {R"("ja")", L::system, R"("ja")", 0},
        {R"([1])", L::korean, R"(["ko"])", 1},
        {"not json", L::korean, R"(["ko"])", 1},
    };
    for (const Case& entry : cases) {
        InMemoryKeyValueStore defaults;
        if (entry.stored) defaults.set(entry.stored, "AppleLanguages");
        // Counting from this point leaves out the set that seeded the store, so only writes made
        // by persistForSystemText are measured.
        const std::size_t before = defaults.writeCount();
        L10n::persistForSystemText(entry.setting, defaults);
        const std::string label = entry.stored.value_or("(none)") + " → " + std::string(rawValue(entry.setting));
        EXPECT_EQ(defaults.data("AppleLanguages"), entry.expected) << label;
        EXPECT_EQ(defaults.writeCount() - before, entry.writes) << label;
    }
}

TEST(L10nPersistence, TheStoredChoiceIsNotReadWhenResolving) {
    InMemoryKeyValueStore defaults;
    L10n::persistForSystemText(AppLanguage::german, defaults);
    const auto english = [](const char* name) -> std::optional<std::string> {
        if (std::string_view(name) == "LANG") return "en_GB.UTF-8";
        return std::nullopt;
    };
    // German was persisted, yet the system choice still resolves from LANG alone, giving English
    // for en_GB.
    EXPECT_EQ(L10n::resolve(AppLanguage::system, english), AppLanguage::english);
}

} // namespace
} // namespace grubin
