#include <gtest/gtest.h>

#include "Support/Localization/StringTable.hpp"

namespace grubin {
namespace {

TEST(L10nStringTable, ReadsOneObjectOfTexts) {
    const auto table = StringTable::parse(R"({"menu.about": "Über Grubin", "count": 3, "list": ["x"], "empty": ""})");
    ASSERT_TRUE(table);
    ASSERT_NE(table->text("menu.about"), nullptr);
    EXPECT_EQ(*table->text("menu.about"), "Über Grubin");
    EXPECT_EQ(*table->text("empty"), "");
    EXPECT_EQ(table->text("count"), nullptr);
    EXPECT_EQ(table->text("missing"), nullptr);
    EXPECT_EQ(table->keys(), (std::vector<std::string>{"empty", "menu.about"}));

    for (const char* unreadable : {"", "[]", "\"text\"", "{\"a\": \"b\"", "{\"a\": \"\xff\"}"}) {
        EXPECT_FALSE(StringTable::parse(unreadable)) << unreadable;
    }
}

TEST(L10nStringTable, AMissingOrUnreadableTableFallsBackToEnglish) {
    const EmbeddedStringTable tables[] = {
        {"en", R"({"menu.about": "About Grubin"})"},
        {"de", R"({"menu.about": "Über Grubin"})"},
        {"fr", "not json"},
    };
    const auto about = [&](AppLanguage language) {
        const StringTable table = StringTable::forLanguage(language, tables);
        const std::string* text = table.text("menu.about");
        return text ? *text : std::string("(none)");
    };
    EXPECT_EQ(about(AppLanguage::german), "Über Grubin");
    EXPECT_EQ(about(AppLanguage::french), "About Grubin");
    EXPECT_EQ(about(AppLanguage::japanese), "About Grubin");
    EXPECT_EQ(about(AppLanguage::english), "About Grubin");

    const EmbeddedStringTable withoutEnglish[] = {{"de", R"({"menu.about": "Über Grubin"})"}};
    EXPECT_EQ(StringTable::forLanguage(AppLanguage::french, withoutEnglish).size(), 0u);
}

TEST(L10nStringTable, EveryLanguageFolderIsCompiledIn) {
    for (AppLanguage language : spokenLanguages()) {
        const auto found = std::find_if(embeddedStringTables().begin(), embeddedStringTables().end(),
                                        [&](const EmbeddedStringTable& table) { return table.language == rawValue(language); });
        ASSERT_NE(found, embeddedStringTables().end()) << rawValue(language);
        EXPECT_TRUE(StringTable::parse(found->json)) << rawValue(language);
    }
}

} // namespace
} // namespace grubin
