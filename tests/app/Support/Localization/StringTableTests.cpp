/*
 * Tests StringTable, which parses a gettext catalogue into texts keyed by msgctxt for one app
 * language. A plural text is split into one key per form. Each named form appends its name to the
 * key, and the last form takes the key alone. forLanguage picks an embedded catalogue by its name
 * and falls back to English when that catalogue is missing or unreadable.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Support/Localization/CatalogueLanguage.hpp"
#include "Support/Localization/StringTable.hpp"

namespace grubin {
namespace {

// The header declares German with two plural forms. parse is still given the app language
// explicitly.
constexpr std::string_view header = R"(msgid ""
msgstr ""
"Language: de\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"
)";

std::string catalogue(std::string_view messages) { return std::string(header) + "\n" + std::string(messages); }

// A missing key shows as "(none)", so a failed comparison prints a readable value.
std::string textOf(const StringTable& table, std::string_view key) {
    const std::string* text = table.text(key);
    return text ? *text : std::string("(none)");
}

TEST(L10nStringTable, ReadsEachTranslationUnderItsKey) {
    const auto table = StringTable::parse(catalogue(R"(
msgctxt "menu.about"
msgid "About Grubin"
msgstr "Über Grubin"

#, c-format
msgctxt "rule.unit.days"
msgid "%1$lld day"
msgid_plural "%1$lld days"
msgstr[0] "%1$lld Tag"
msgstr[1] "%1$lld Tage"

#, fuzzy
msgctxt "menu.settings"
msgid "Settings…"
msgstr "Einstellungen…"

msgctxt "menu.close"
msgid "Close"
msgstr ""

msgid "A message without a key"
msgstr "Eine Nachricht ohne Schlüssel"
)"),
                                          AppLanguage::german);
    ASSERT_TRUE(table);
    EXPECT_EQ(textOf(*table, "menu.about"), "Über Grubin");
    // In a two-form language, form 0 goes under ".one" and form 1 under the bare key.
    EXPECT_EQ(textOf(*table, "rule.unit.days.one"), "%1$lld Tag");
    EXPECT_EQ(textOf(*table, "rule.unit.days"), "%1$lld Tage");
    // Left out as msgfmt leaves them out: a fuzzy and an untranslated message, and the header.
    EXPECT_EQ(table->keys(), (std::vector<std::string>{"menu.about", "rule.unit.days", "rule.unit.days.one"}));

    // Each of these makes parse fail: a msgid with no msgstr, a msgstr with no msgid, and plain
    // text.
    for (const char* unreadable : {"msgid \"a\"\n", "msgctxt \"a\"\nmsgstr \"b\"\n", "not a catalogue"}) {
        EXPECT_FALSE(StringTable::parse(unreadable, AppLanguage::german)) << unreadable;
    }
}

TEST(L10nStringTable, EachPluralFormGoesUnderItsNameInTheLanguagesOrder) {
    // There is no header here. The forms are named from the app language given to parse, and forms
    // beyond that language's count are not stored, as the size check shows. English keeps two
    // forms, Russian four, and Japanese only form 0.
    const std::string days = R"(msgctxt "rule.unit.days"
msgid "day"
msgid_plural "days"
msgstr[0] "0"
msgstr[1] "1"
msgstr[2] "2"
msgstr[3] "3"
)";
    const struct {
        AppLanguage language;
        std::vector<std::pair<std::string, std::string>> texts;
    } cases[] = {
        {AppLanguage::english, {{"rule.unit.days.one", "0"}, {"rule.unit.days", "1"}}},
        {AppLanguage::french, {{"rule.unit.days.one", "0"}, {"rule.unit.days.many", "1"}, {"rule.unit.days", "2"}}},
        {AppLanguage::russian,
         {{"rule.unit.days.one", "0"},
          {"rule.unit.days.few", "1"},
          {"rule.unit.days.many", "2"},
          {"rule.unit.days", "3"}}},
        {AppLanguage::japanese, {{"rule.unit.days", "0"}}},
    };
    for (const auto& c : cases) {
        const auto table = StringTable::parse(days, c.language);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->size(), c.texts.size()) << rawValue(c.language);
        for (const auto& [key, text] : c.texts)
            EXPECT_EQ(textOf(*table, key), text) << rawValue(c.language) << " " << key;
    }
}

TEST(L10nStringTable, AMissingOrUnreadableCatalogueFallsBackToEnglish) {
    const std::string english = catalogue("msgctxt \"menu.about\"\nmsgid \"About Grubin\"\nmsgstr \"About Grubin\"\n");
    const std::string german = catalogue("msgctxt \"menu.about\"\nmsgid \"About Grubin\"\nmsgstr \"Über Grubin\"\n");
    const std::string chinese = catalogue("msgctxt \"menu.about\"\nmsgid \"About Grubin\"\nmsgstr \"关于 Grubin\"\n");
    // Catalogues are looked up by catalogue name: "zh_CN" serves simplified Chinese, and "fr"
    // deliberately fails to parse.
    const EmbeddedCatalogue catalogues[] = {
        {"en", english},
        {"de", german},
        {"fr", "not a catalogue"},
        {"zh_CN", chinese},
    };
    const auto about = [&](AppLanguage language) {
        return textOf(StringTable::forLanguage(language, catalogues), "menu.about");
    };
    EXPECT_EQ(about(AppLanguage::german), "Über Grubin");
    EXPECT_EQ(about(AppLanguage::simplifiedChinese), "关于 Grubin");
    // French, with its unreadable catalogue, and Japanese, with none at all, both get the English
    // text.
    EXPECT_EQ(about(AppLanguage::french), "About Grubin");
    EXPECT_EQ(about(AppLanguage::japanese), "About Grubin");
    EXPECT_EQ(about(AppLanguage::english), "About Grubin");

    // With no English catalogue to fall back on, forLanguage returns an empty table rather than
    // failing.
    const EmbeddedCatalogue withoutEnglish[] = {{"de", german}};
    EXPECT_EQ(StringTable::forLanguage(AppLanguage::french, withoutEnglish).size(), 0u);
}

TEST(L10nStringTable, EveryLanguagesCatalogueIsCompiledIn) {
    for (AppLanguage language : spokenLanguages()) {
        const auto found = std::find_if(embeddedCatalogues().begin(), embeddedCatalogues().end(),
                                        [&](const EmbeddedCatalogue& catalogue) {
                                            return catalogue.name == catalogueName(language);
                                        });
        ASSERT_NE(found, embeddedCatalogues().end()) << rawValue(language);
        // Each spoken language's embedded catalogue must exist under its catalogue name and must
        // parse.
        EXPECT_TRUE(StringTable::parse(found->text, language)) << rawValue(language);
    }
}

} // namespace
} // namespace grubin
