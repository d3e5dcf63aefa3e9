/*
 * Tests two helpers that work on plain seconds. largestWholeUnit picks, from a given list, the
 * largest unit the span fills and gives the whole count of it. countdownText writes the seconds
 * left until a date as minutes and seconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Support/Formatting/TimeSpans.hpp"
#include "Support/NonFiniteValues.hpp"

namespace grubin {
namespace {

TEST(FormattersTimeSpans, ASpanIsToldInItsLargestWholeUnit) {
    using U = TimeUnit;
    // Ages run from years down to minutes, so a span under a minute still takes minutes, with the
    // value 0.
    constexpr U age[] = {U::year, U::month, U::week, U::day, U::hour, U::minute};
    constexpr U duration[] = {U::hour, U::minute, U::second};
    using testing::infinity;
    struct Case {
        double seconds;
        std::span<const TimeUnit> units;
        std::optional<TimeAmount> expected;
    };
    // 30 days stays at 4 weeks while 31 days gives 1 month. Values truncate toward zero, so -90 s
    // is -1 minute and -0.5 s is 0 seconds. Non-finite spans and an empty unit list give nothing.
    const Case cases[] = {
        {60, age, TimeAmount{U::minute, 1}},
        {119, age, TimeAmount{U::minute, 1}},
        {3'599, age, TimeAmount{U::minute, 59}},
        {3'600, age, TimeAmount{U::hour, 1}},
        {6 * 86'400.0 + 86'399, age, TimeAmount{U::day, 6}},
        {7 * 86'400.0, age, TimeAmount{U::week, 1}},
        {30 * 86'400.0, age, TimeAmount{U::week, 4}},
        {31 * 86'400.0, age, TimeAmount{U::month, 1}},
        {400 * 86'400.0, age, TimeAmount{U::year, 1}},
        {30, age, TimeAmount{U::minute, 0}},
        {0.4, duration, TimeAmount{U::second, 0}},
        {90, duration, TimeAmount{U::minute, 1}},
        {7'325, duration, TimeAmount{U::hour, 2}},
        {-90, duration, TimeAmount{U::minute, -1}},
        {-0.5, duration, TimeAmount{U::second, 0}},
        {1e300, duration, TimeAmount{U::hour, std::trunc(1e300 / 3'600)}},
        {infinity, duration, std::nullopt},
        {-infinity, age, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), age, std::nullopt},
        {60, {}, std::nullopt},
    };
    for (const Case& entry : cases) {
        const auto amount = largestWholeUnit(entry.seconds, entry.units);
        EXPECT_EQ(amount, entry.expected) << entry.seconds;
        if (amount) {
            // A zero result must not be negative zero, which truncating -0.5 would otherwise give.
            EXPECT_FALSE(std::signbit(amount->value) && amount->value == 0) << entry.seconds;
        }
    }
}

TEST(FormattersTimeSpans, CountdownsRoundUpAndNeverGoBelowZero) {
    const Date now = Date::fromSecondsSinceReferenceDate(700'000'000);
    // Seconds left round up and clamp at zero, so NaN and minus infinity read 0:00. 7,325 s is 122
    // * 60 + 5, giving 122:05. Infinity and 1e300 give the same largest text.
    const std::pair<double, const char*> cases[] = {
        {0.2, "0:01"},
        {0, "0:00"},
        {-30, "0:00"},
        {59.01, "1:00"},
        {3'599.5, "60:00"},
        {7'325, "122:05"},
        {std::numeric_limits<double>::quiet_NaN(), "0:00"},
        {-std::numeric_limits<double>::infinity(), "0:00"},
        {std::numeric_limits<double>::infinity(), "153722867280912930:07"},
        {1e300, "153722867280912930:07"},
    };
    for (const auto& [left, expected] : cases) EXPECT_EQ(countdownText(now + left, now), expected) << left;
}

} // namespace
} // namespace grubin
