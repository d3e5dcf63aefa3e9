#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "Foundation/NumberEntry.hpp"

namespace grubin {
namespace {

constexpr auto largestInt64 = std::numeric_limits<std::int64_t>::max();

TEST(NumberEntry, ReadsDecimalDigitsOfAnyScriptAndPassesOverTheRest) {
    struct Case {
        std::string text;
        ClosedRange<std::int64_t> range;
        std::optional<std::int64_t> expected;
    };
    const ClosedRange<std::int64_t> percent{1, 100};
    const Case cases[] = {
        {"", percent, std::nullopt},
        {"abc", percent, std::nullopt},
        {"   ", percent, std::nullopt},
        {"42", percent, 42},
        {"150", percent, 100},
        {"0", percent, 1},
        {"-7", percent, 7},
        {"-7", {-50, 50}, 7},
        {"1,5", percent, 15},
        {"1.5", percent, 15},
        {"12abc3", percent, 100},
        {"12abc3", {0, 500}, 123},
        {" 3 ", percent, 3},
        {"4\r\n2", percent, 42},
        {std::string(20, '9'), {0, 500}, 500},
        {std::string(20, '9'), {0, largestInt64}, largestInt64},
        {"9223372036854775807", {0, largestInt64}, largestInt64},
        {"9223372036854775808", {0, largestInt64}, largestInt64},
        {"\u0663", percent, 3},                       // Arabic-Indic three
        {"\uFF15", percent, 5},                       // fullwidth five
        {"\u096A\u0968", percent, 42},                // Devanagari
        {"\U00011F53", percent, 3},                   // Kawi, new in Unicode 15.0
        {"\u00B2", percent, std::nullopt},            // superscript two
        {"\u2460", percent, std::nullopt},            // circled one
        {"\u00BD\u2167\u4E09", percent, std::nullopt}, // fraction, Roman numeral, ideograph
        {"1\uFE0F\u20E3", percent, std::nullopt},     // keycap: one character of three scalars
        {"1\u03012", percent, 2},                     // a digit with a combining mark is passed over
        {"\xFF" "4\xC0" "2\xE2\x82", percent, 42},    // ill-formed bytes are passed over
    };
    for (const auto& [text, range, expected] : cases) {
        EXPECT_EQ(NumberEntry::value(text, range), expected) << text << " in " << range.lowerBound << "..." << range.upperBound;
    }
}

} // namespace
} // namespace grubin
