#include "Foundation/NumberEntry.hpp"

#include <limits>

#include "Foundation/UnicodeText.hpp"

namespace grubin::NumberEntry {

std::optional<std::int64_t> value(std::string_view text, ClosedRange<std::int64_t> range) {
    constexpr std::int64_t saturated = std::numeric_limits<std::int64_t>::max();
    std::int64_t result = 0;
    bool sawDigit = false;
    GraphemeClusters clusters(text);
    while (const auto cluster = clusters.next()) {
        // A digit with a combining mark or a keycap is more than one scalar and is passed over.
        const auto digit = decimalDigitValue(*cluster);
        if (!digit) continue;
        if (__builtin_mul_overflow(result, 10, &result) || __builtin_add_overflow(result, *digit, &result)) {
            result = saturated;
        }
        sawDigit = true;
    }
    if (!sawDigit) return std::nullopt;
    if (result < range.lowerBound) result = range.lowerBound;
    if (result > range.upperBound) result = range.upperBound;
    return result;
}

} // namespace grubin::NumberEntry
