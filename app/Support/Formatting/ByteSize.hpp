#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace grubin {

/// A step of size texts: byte counts of at least `divisor` are shown in this step's unit, with
/// at most `digits` fraction digits.
struct ByteStep {
    std::int64_t divisor;
    int digits;
};

/// Kilobytes, megabytes, gigabytes and terabytes, in decimal units; nothing smaller or larger.
inline constexpr std::array<ByteStep, 4> byteSteps{{
    {1'000, 0},
    {1'000'000, 1},
    {1'000'000'000, 2},
    {1'000'000'000'000, 2},
}};

/// A byte count rounded for showing: the number as plain decimal text without trailing zeros
/// ("1.2", "1000"), the fraction digits its step allows, and the power of 1000 of its unit
/// (1 kilobytes … 4 terabytes).
struct ByteSize {
    std::string decimal;
    int fractionDigits = 0;
    std::int64_t power = 1;

    friend bool operator==(const ByteSize&, const ByteSize&) = default;
};

/// The byte count in the largest step whose divisor it reaches (kilobytes below 1 000 bytes),
/// rounded to the step's digits with halves away from zero, all on integers. A value that
/// rounds up to 1 000 of its unit moves up one step (once; terabytes stay). Counts below zero
/// count as zero.
ByteSize byteSize(std::int64_t bytes);

} // namespace grubin
