/*
 * Checks byteSize, which formats a byte count in decimal units. It rounds to the shown precision
 * and moves up a unit when rounding reaches 1 000. Each expected ByteSize holds the number text
 * and two integers that the rows fix for each unit. Zero, negative and minimum inputs all give
 * "0".
 */
#include <gtest/gtest.h>

#include <limits>

#include "Support/Formatting/ByteSize.hpp"

namespace grubin {
namespace {

TEST(FormattersByteSize, StepsRoundingAndMovingUp) {
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    // 999'500 bytes round to 1 000 kB, so they move up and read "1". 12'345'678'901'234 ÷ 10¹² =
    // 12.3457 TB, which shows as "12.35". The largest int64, 9'223'372'036'854'775'807, stays in
    // terabytes, the last step, as "9223372.04".
    const std::pair<std::int64_t, ByteSize> cases[] = {
        {0, {"0", 0, 1}},
        {-5, {"0", 0, 1}},
        {std::numeric_limits<std::int64_t>::min(), {"0", 0, 1}},
        {499, {"0", 0, 1}},
        {500, {"1", 0, 1}},
        {1'000, {"1", 0, 1}},
        {1'499, {"1", 0, 1}},
        {1'500, {"2", 0, 1}},
        {999'499, {"999", 0, 1}},
        // Rounds to 1 000 kB and moves up to megabytes.
        {999'500, {"1", 1, 2}},
        {1'000'000, {"1", 1, 2}},
        {1'234'567, {"1.2", 1, 2}},
        {1'250'000, {"1.3", 1, 2}},
        {1'249'999, {"1.2", 1, 2}},
        {999'949'999, {"999.9", 1, 2}},
        // 1 000.0 MB moves up and shows no trailing zeros.
        {999'950'000, {"1", 2, 3}},
        {1'005'000'000, {"1.01", 2, 3}},
        {1'004'999'999, {"1", 2, 3}},
        {999'995'000'000, {"1", 2, 4}},
        {12'345'678'901'234, {"12.35", 2, 4}},
        // Terabytes are the last step: 1 000 stays.
        {1'000'000'000'000'000, {"1000", 2, 4}},
        {largest, {"9223372.04", 2, 4}},
    };
    // Each failing row prints its byte count so the case is easy to spot.
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(byteSize(bytes), expected) << bytes;
}

} // namespace
} // namespace grubin
