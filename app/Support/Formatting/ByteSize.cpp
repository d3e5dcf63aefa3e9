/*
 * Turns a byte count into rounded decimal text, the fraction digits its step allows and the power
 * of its unit, all with integer arithmetic. byteSize picks the step, scaledQuotient rounds to that
 * step's digits, and decimalText writes the scaled integer with a point.
 */
#include "Support/Formatting/ByteSize.hpp"

#include <algorithm>

namespace grubin {
namespace {

constexpr std::int64_t powerOfTen(int exponent) {
    std::int64_t value = 1;
    for (int index = 0; index < exponent; ++index) value *= 10;
    return value;
}

/// amount ÷ divisor in units of 10^-digits, rounded half away from zero (amount is not negative).
std::int64_t scaledQuotient(std::int64_t amount, const ByteStep& step) {
    // With divisor 1 000 000 and 1 digit, the unit is 100 000. So 1 250 000 bytes give 12,
    // remainder 50 000, and the tie rounds up to 13 (1.3).
    const std::int64_t unit = step.divisor / powerOfTen(step.digits);
    const std::int64_t quotient = amount / unit;
    const std::int64_t remainder = amount % unit;
    return quotient + (remainder >= unit - remainder ? 1 : 0);
}

std::string decimalText(std::int64_t scaled, int digits) {
    const std::int64_t scale = powerOfTen(digits);
    std::string text = std::to_string(scaled / scale);
    if (digits == 0) return text;
    std::string fraction = std::to_string(scaled % scale);
    // Pads the fraction back to its full width: 105 with 2 digits has fraction 5, padded to "05",
    // so it reads "1.05".
    fraction.insert(0, static_cast<std::size_t>(digits) - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += "." + fraction;
    return text;
}

} // namespace

ByteSize byteSize(std::int64_t bytes) {
    const std::int64_t amount = std::max<std::int64_t>(bytes, 0);
    std::size_t index = 0;
    for (std::size_t step = 0; step < byteSteps.size(); ++step) {
        if (byteSteps[step].divisor <= amount) index = step;
    }
    std::int64_t scaled = scaledQuotient(amount, byteSteps[index]);
    // 999 950 000 bytes round to 10 000 tenths of a megabyte, which is 1000.0. The count is then
    // redone in gigabytes as 100 hundredths, written "1".
    const bool reachesNextUnit = scaled >= 1'000 * powerOfTen(byteSteps[index].digits);
    if (reachesNextUnit && index + 1 < byteSteps.size()) {
        ++index;
        scaled = scaledQuotient(amount, byteSteps[index]);
    }
    const ByteStep& step = byteSteps[index];
    return ByteSize{decimalText(scaled, step.digits), step.digits, static_cast<std::int64_t>(index) + 1};
}

} // namespace grubin
