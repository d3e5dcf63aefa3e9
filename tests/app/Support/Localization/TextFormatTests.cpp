/*
 * Checks `scanFormat` and `formatText` on printf-like strings that have text (`%s`) and integer
 * (`%d`, `%lld` and similar) placeholders. A scan gives each placeholder an argument index and a
 * kind, and collects the sequences it cannot read into `unknown`. Formatting fills in the
 * arguments and passes integers through a caller-supplied function, while any placeholder it
 * cannot fill is left in the output exactly as written.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Support/Localization/TextFormat.hpp"

namespace grubin {
namespace {

using enum TextArgumentKind;

// Wraps an integer in angle brackets so the output shows whether a value went through the integer
// path: 3 becomes "<3>".
std::string bracketed(std::int64_t value) { return "<" + std::to_string(value) + ">"; }

// Sequential placeholders count from 0, and `%n$` gives index n-1. A positional placeholder does
// not advance the sequential count, so "%1$s %s %s" gives indexes 0, 0, 1. In these cases each
// unknown entry holds at most three characters from its percent sign ("%10" out of "%100$s"). The
// "$" after "%lld" stays as literal text.
TEST(L10nTextFormat, ScanFindsPlaceholdersInTurnAndByPosition) {
    struct Case {
        const char* format;
        std::vector<Placeholder> placeholders;
        std::vector<std::string> unknown;
    };
    const Case cases[] = {
        {"plain text", {}, {}},
        {"100%% sure", {}, {}},
        {"%s and %lld", {{0, text}, {1, integer}}, {}},
        {"%d %i %ld %li %lld %lli %qd", {{0, integer}, {1, integer}, {2, integer}, {3, integer}, {4, integer},
                                          {5, integer}, {6, integer}}, {}},
        {"%2$lld items in %1$s", {{1, integer}, {0, text}}, {}},
        {"%1$s %s %s", {{0, text}, {0, text}, {1, text}}, {}},
        {"%@ %f %x", {}, {"%@ ", "%f ", "%x"}},
        {"ends with %", {}, {"%"}},
        {"%0$s %100$s %5", {}, {"%0$", "%10", "%5"}},
        {"%ls %lld$", {{0, integer}}, {"%ls"}},
    };
    for (const Case& entry : cases) {
        const FormatScan scan = scanFormat(entry.format);
        EXPECT_EQ(scan.placeholders, entry.placeholders) << entry.format;
        EXPECT_EQ(scan.unknown, entry.unknown) << entry.format;
    }
}

// The two kinds differ in what they accept. A text placeholder takes an integer and shows it
// through `bracketed`, but an integer placeholder given text is left as written. Even so, it still
// uses up its index: in "%lld then %lld" the second one gets argument 1. The lowest `int64` value
// is written as -…807 - 1 because the literal 9223372036854775808 does not fit in a signed 64-bit
// integer.
TEST(L10nTextFormat, FormattingNeverReadsPastItsArgumentsOrMixesKinds) {
    const std::vector<TextArgument> textAndInteger{std::string("12 MB"), std::int64_t{3}};
    struct Case {
        const char* format;
        std::vector<TextArgument> arguments;
        const char* expected;
    };
    const Case cases[] = {
        {"%s in %lld items", textAndInteger, "12 MB in <3> items"},
        {"%2$lld items, %1$s", textAndInteger, "<3> items, 12 MB"},
        {"100%% of %s", textAndInteger, "100% of 12 MB"},
        // A text placeholder shows an integer; an integer placeholder never shows a text.
        {"%s %s", textAndInteger, "12 MB <3>"},
        {"%lld then %lld", textAndInteger, "%lld then <3>"},
        // Placeholders without their argument stay as written.
        {"%s %lld %s %3$s", textAndInteger, "12 MB <3> %s %3$s"},
        {"%s", {}, "%s"},
        {"%@%n%x%", textAndInteger, "%@%n%x%"},
        {"no placeholders", textAndInteger, "no placeholders"},
        {"%lld", {std::int64_t{-9'223'372'036'854'775'807 - 1}}, "<-9223372036854775808>"},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(formatText(entry.format, entry.arguments, bracketed), entry.expected) << entry.format;
    }
}

} // namespace
} // namespace grubin
