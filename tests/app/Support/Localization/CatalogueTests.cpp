/*
 * Tests parseCatalogue on gettext text. It must read the header, contexts, plural sources, indexed
 * translations, flags and continuation lines, and skip comments and #~ entries. Any other shape
 * gives no catalogue, while empty text gives an empty one. quotedForCatalogue must write texts
 * that parseCatalogue reads back unchanged.
 */
#include <gtest/gtest.h>

#include "Support/Localization/Catalogue.hpp"

namespace grubin {
namespace {

TEST(L10nCatalogue, ReadsMessagesAsGettextWritesThem) {
    // The header is the first of three messages. The #~ lines are dropped, so the message after
    // them is the third.
    const auto catalogue = parseCatalogue(R"(# Translator's comment
msgid ""
msgstr ""
"Language: ru\n"
"Plural-Forms: nplurals=4; plural=(n%10==1 ? 0 : 1);\n"

#. The counted value is the first.
#: app/Support/Localization/L10nTable.inc
#, c-format, fuzzy
msgctxt "empty.older.message"
msgid "%1$lld item"
msgid_plural ""
"%1$lld "
"items"
msgstr[0] "a \"quoted\"\tword\\"
msgstr[1] "two\n"
"lines"
#~ msgctxt "gone"
#~ msgid "Gone"
#~ msgstr "Weg"
msgid "no context"
msgstr "kein Kontext"
)");
    ASSERT_TRUE(catalogue);
    ASSERT_EQ(catalogue->messages.size(), 3u);

    // headerField reads "Name: value" lines of the header's translation; the name must match
    // whole, so Lang finds nothing.
    EXPECT_EQ(catalogue->headerField("Language"), "ru");
    EXPECT_EQ(catalogue->headerField("Plural-Forms"), "nplurals=4; plural=(n%10==1 ? 0 : 1);");
    EXPECT_EQ(catalogue->headerField("Lang"), std::nullopt);

    const CatalogueMessage& counted = catalogue->messages[1];
    EXPECT_EQ(counted.context, "empty.older.message");
    EXPECT_EQ(counted.id, "%1$lld item");
    // The empty first string and both continuation lines join into one plural source.
    EXPECT_EQ(counted.idPlural, "%1$lld items");
    EXPECT_EQ(counted.translations, (std::vector<std::string>{"a \"quoted\"\tword\\", "two\nlines"}));
    // Flags come from the "#," line, in order.
    EXPECT_EQ(counted.flags, (std::vector<std::string>{"c-format", "fuzzy"}));
    EXPECT_TRUE(counted.hasFlag("fuzzy"));
    EXPECT_FALSE(counted.hasFlag("no-c-format"));

    const CatalogueMessage& plain = catalogue->messages[2];
    EXPECT_EQ(plain.context, "");
    EXPECT_EQ(plain.id, "no context");
    EXPECT_EQ(plain.idPlural, std::nullopt);
    EXPECT_EQ(plain.translations, (std::vector<std::string>{"kein Kontext"}));
    EXPECT_TRUE(plain.flags.empty());
}

TEST(L10nCatalogue, LinesEndedByCarriageReturnsReadAlike) {
    // CR LF line ends read like plain LF.
    const auto catalogue = parseCatalogue("msgctxt \"a\"\r\nmsgid \"b\"\r\nmsgstr \"c\"\r\n");
    ASSERT_TRUE(catalogue);
    ASSERT_EQ(catalogue->messages.size(), 1u);
    EXPECT_EQ(catalogue->messages[0].translations.front(), "c");
}

TEST(L10nCatalogue, AnythingElseIsNoCatalogue) {
    // Each input breaks one rule of message shape: order, duplicates, quoting, escapes or stray
    // lines.
    for (const char* unreadable : {
             "msgid \"a\"\n",                                      // no translation
             "msgstr \"a\"\n",                                     // a translation of nothing
             "msgid \"a\"\nmsgid \"b\"\nmsgstr \"c\"\n",           // two source texts
             "msgctxt \"a\"\nmsgctxt \"b\"\nmsgid \"c\"\nmsgstr \"\"\n",
             "msgid \"a\"\nmsgstr[0] \"b\"\n",                     // a form without a plural
             "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[1] \"c\"\n", // forms out of order
             "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr \"c\"\n",
             "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[x] \"c\"\n",
             "msgid \"a\"\nmsgstr \"b\"\nmsgid_plural \"c\"\n",
             "msgid \"a\n",                                        // unclosed
             "msgid \"a\"b\"\nmsgstr \"\"\n",                     // a quote inside
             "msgid \"a\\q\"\nmsgstr \"\"\n",                      // an unknown escape
             "msgid \"a\\\"\nmsgstr \"\"\n",                       // an escaped closing quote
             "\"continued\"\n",                                    // a continuation of nothing
             "msgid \"a\"\n# comment\nmsgstr \"b\"\n",             // a comment inside a message
             "msgid\n",
             "msgfoo \"a\"\n",
         }) {
        EXPECT_FALSE(parseCatalogue(unreadable)) << unreadable;
    }
    // Empty text is an empty catalogue, not a failure.
    const auto empty = parseCatalogue("");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->messages.empty());
}

TEST(L10nCatalogue, QuotedTextsReadBackAsWritten) {
    // Quotes, backslashes, newlines, tabs and non-ASCII text must survive the round trip.
    for (const std::string text : {"", "plain", "a \"quote\"", "back\\slash", "line\nbreak\ttab", "Über 100 %"}) {
        const auto catalogue = parseCatalogue("msgid \"x\"\nmsgstr " + quotedForCatalogue(text) + "\n");
        ASSERT_TRUE(catalogue) << text;
        EXPECT_EQ(catalogue->messages.front().translations.front(), text);
    }
}

} // namespace
} // namespace grubin
