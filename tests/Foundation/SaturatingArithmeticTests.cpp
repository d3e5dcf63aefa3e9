/*
 * Checks that saturating add, subtract and multiply clamp to the int64 bounds instead of wrapping.
 * It also checks that exactInteger accepts a double only when it is a whole number inside the
 * target type, and that saturatingCast clamps out-of-range values and returns the given fallback
 * for NaN.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "Foundation/NumericCast.hpp"
#include "Foundation/SaturatingArithmetic.hpp"

namespace grubin {
namespace {

constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();

TEST(SaturatingArithmetic, ClampsAtTheBounds) {
    EXPECT_EQ(saturatingAdd<std::int64_t>(int64Max, 1), int64Max);
    EXPECT_EQ(saturatingAdd<std::int64_t>(int64Min, -1), int64Min);
    EXPECT_EQ(saturatingAdd<std::int64_t>(2, 3), 5);
    EXPECT_EQ(saturatingSubtract<std::int64_t>(int64Min, 1), int64Min);
    // 0 minus int64Min would be int64Max + 1, so the result clamps to int64Max.
    EXPECT_EQ(saturatingSubtract<std::int64_t>(0, int64Min), int64Max);
    EXPECT_EQ(saturatingMultiply<std::int64_t>(int64Max, 2), int64Max);
    EXPECT_EQ(saturatingMultiply<std::int64_t>(int64Max, -2), int64Min);
    EXPECT_EQ(saturatingMultiply<std::int64_t>(-4, 5), -20);
}

TEST(NumericCast, ExactIntegerRejectsWhatWouldBeUndefined) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(exactInteger<std::int64_t>(nan), std::nullopt);
    // 9.3e18 lies above int64Max (about 9.22e18), while the next case, −2^63, is exactly
    // representable and maps to int64Min.
    EXPECT_EQ(exactInteger<std::int64_t>(9.3e18), std::nullopt);
    EXPECT_EQ(exactInteger<std::int64_t>(-9223372036854775808.0), int64Min);
    // 2147483648.0 is 2^31, one past the int32 maximum.
    EXPECT_EQ(exactInteger<std::int32_t>(2147483648.0), std::nullopt);
    EXPECT_EQ(exactInteger<std::uint8_t>(-1.0), std::nullopt);
    EXPECT_EQ(exactInteger<int>(7.5), std::nullopt);
    EXPECT_EQ(saturatingCast<std::int64_t>(nan, 42), 42);
    EXPECT_EQ(saturatingCast<std::int64_t>(1e300), int64Max);
    EXPECT_EQ(saturatingCast<std::int64_t>(-1e300), int64Min);
    // −2.9 becomes −2, so in-range values are truncated toward zero.
    EXPECT_EQ(saturatingCast<int>(-2.9), -2);
}

} // namespace
} // namespace grubin
