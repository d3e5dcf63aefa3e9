/*
 * Tests ICU-backed UTF-8 helpers: splitting text into extended grapheme clusters, also when read
 * through small windows, and taking a number of leading clusters. It also covers letter and
 * decimal-digit checks on the first cluster, root-locale lower-casing, validation and canonical
 * comparison. Most of the tests include ill-formed bytes, so how each helper treats them is pinned
 * too.
 */
#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <string>
#include <vector>

#include "Foundation/UnicodeText.hpp"

namespace grubin {
namespace {

// Collects every cluster the walker yields, reading through windows of windowBytes, so that
// results for different window sizes can be compared.
std::vector<std::string> clustersOf(std::string_view text, std::size_t windowBytes = GraphemeClusters::defaultWindowBytes) {
    std::vector<std::string> clusters;
    GraphemeClusters walk(text, windowBytes);
    while (const auto cluster = walk.next()) clusters.emplace_back(*cluster);
    return clusters;
}

// Character properties change between Unicode versions; these tests are written for 15.0.
TEST(UnicodeText, UnicodeVersionIsFifteen) {
    UVersionInfo version;
    u_getUnicodeVersion(version);
    // The expected cluster breaks and character properties depend on this version.
    EXPECT_EQ(version[0], 15);
    EXPECT_EQ(version[1], 0);
}

TEST(UnicodeText, ExtendedGraphemeClusters) {
    using Clusters = std::vector<std::string>;
    // CR LF forms one cluster while the next LF stands alone, and regional indicators pair from
    // the left, so the third is a cluster on its own.
    const std::pair<std::string, Clusters> cases[] = {
        {"", {}},
        {"ab", {"a", "b"}},
        {"e\u0301x", {"e\u0301", "x"}},
        {"\r\n\n", {"\r\n", "\n"}},
        {"1\uFE0F\u20E3", {"1\uFE0F\u20E3"}},
        {"\U0001F469\u200D\U0001F467!", {"\U0001F469\u200D\U0001F467", "!"}},
        {"\U0001F1E9\U0001F1EA\U0001F1EB", {"\U0001F1E9\U0001F1EA", "\U0001F1EB"}},
        // Ill-formed bytes read as U+FFFD: each maximal ill-formed part is a cluster of its own.
        {"\xFF" "a\xE2\x82" "b", {"\xFF", "a", "\xE2\x82", "b"}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(clustersOf(text), expected) << text;
}

TEST(UnicodeText, WalkingInWindowsKeepsClustersWhole) {
    std::string text;
    // Each repeat holds a combining mark, CR LF, an 11-byte joined emoji sequence and an
    // ill-formed byte, so windows of 16 to 40 bytes end inside clusters at many offsets.
    for (int repeat = 0; repeat < 40; ++repeat) text += "ab\u0301\r\n\U0001F469\u200D\U0001F467\xFF" "9";
    const auto whole = clustersOf(text);
    for (std::size_t windowBytes = 16; windowBytes <= 40; ++windowBytes) {
        EXPECT_EQ(clustersOf(text, windowBytes), whole) << windowBytes;
    }
}

TEST(UnicodeText, LeadingClustersNeverSplitACluster) {
    const std::string family = "\U0001F469\u200D\U0001F467";
    const std::string text = "e\u0301" + family + "ab";
    EXPECT_EQ(leadingGraphemeClusters(text, 0), "");
    EXPECT_EQ(leadingGraphemeClusters(text, 1), "e\u0301");
    // The text holds four clusters, é, the family sequence, a and b, so asking for 4 or more
    // returns all of it.
    EXPECT_EQ(leadingGraphemeClusters(text, 2), "e\u0301" + family);
    EXPECT_EQ(leadingGraphemeClusters(text, 4), text);
    EXPECT_EQ(leadingGraphemeClusters(text, 99), text);
    EXPECT_EQ(leadingGraphemeClusters("\xFF" "a", 1), "\xFF");
}

TEST(UnicodeText, LettersAndDigits) {
    for (const char* letter : {"a", "Z", "\u00E4", "\u0436", "\u4E2D", "e\u0301"}) EXPECT_TRUE(startsWithLetter(letter)) << letter;
    // A lone combining mark, an ill-formed byte or a truncated lead byte is not a letter.
    for (const char* other : {"", "1", "-", "_", " ", "\u0301", "\xFF", "\xC3"}) EXPECT_FALSE(startsWithLetter(other)) << other;

    EXPECT_EQ(decimalDigitValue("7"), 7);
    // Any Unicode decimal digit counts, such as ARABIC-INDIC DIGIT THREE, but a digit followed by
    // a combining mark does not, and neither does a superscript two.
    EXPECT_EQ(decimalDigitValue("\u0663"), 3);
    EXPECT_EQ(decimalDigitValue("7\u0301"), std::nullopt);
    EXPECT_EQ(decimalDigitValue("\u00B2"), std::nullopt);
    EXPECT_EQ(decimalDigitValue("\xFF"), std::nullopt);
}

TEST(UnicodeText, FullLowerCasingInTheRootLocale) {
    // Sigma at the end of a word takes its final form, a sigma standing alone does not, and
    // ill-formed bytes pass through unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"StagBEETLE", "stagbeetle"},
        {"\u212A", "k"},
        {"\u0130", "i\u0307"},            // not the Turkish dotless rule
        {"\u039F\u03A3 \u03A3", "\u03BF\u03C2 \u03C3"}, // final sigma
        {"A\xFF" "B", "a\xFF" "b"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(lowercased(text), expected) << text;
}

TEST(UnicodeText, WellFormedUtf8) {
    for (const char* good : {"", "abc", "\u20AC", "\U0010FFFF"}) EXPECT_TRUE(isValidUtf8(good)) << good;
    // An overlong form, an encoded surrogate, a value past U+10FFFF, a truncated sequence and a
    // stray continuation byte.
    for (const char* bad : {"\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "a\x80"}) {
        EXPECT_FALSE(isValidUtf8(bad)) << bad;
    }
}

} // namespace
} // namespace grubin

namespace grubin {
namespace {

// Upper-case B sorts before lower-case a, so case is not folded. In UTF-16, U+1F600 starts with a
// surrogate unit below U+FF5E and would sort first.
TEST(UnicodeText, CanonicalOrderComparesComposedScalars) {
    EXPECT_TRUE(compareCanonically("B", "a") < 0);
    EXPECT_TRUE(compareCanonically("a", "b") < 0);
    EXPECT_TRUE(compareCanonically("ab", "a") > 0);
    // "é" written composed and decomposed is one name; it sorts after every ASCII letter.
    EXPECT_TRUE(compareCanonically("caf\xC3\xA9", "cafe\xCC\x81") == 0);
    EXPECT_TRUE(compareCanonically("\xC3\xA9", "z") > 0);
    // Scalar order, not UTF-16 order: U+FF5E sorts before U+1F600.
    EXPECT_TRUE(compareCanonically("\xEF\xBD\x9E", "\xF0\x9F\x98\x80") < 0);
}

} // namespace
} // namespace grubin
