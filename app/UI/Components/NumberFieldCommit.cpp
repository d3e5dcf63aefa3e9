/*
 * Reads the typed text through NumberEntry within the range and reports what the field shows and
 * whether the owner gets a new number.
 */
#include "UI/Components/NumberFieldCommit.hpp"

#include "Foundation/NumberEntry.hpp"

namespace grubin {

NumberFieldCommit commitNumberField(std::string_view typed, std::int64_t value, ClosedRange<std::int64_t> range) {
    const std::optional<std::int64_t> entered = NumberEntry::value(typed, range);
    if (!entered) return {std::to_string(value), std::nullopt};
    // The shown text is always re-rendered from the number, so "007" shows as "7".
    return {std::to_string(*entered), *entered != value ? entered : std::nullopt};
}

} // namespace grubin
