#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "Foundation/ClosedRange.hpp"

namespace grubin::NumberEntry {

/// The number typed into a number field: the decimal digits of any script in the text, read in
/// order, with everything else passed over; too large a number saturates at the 64-bit maximum,
/// then the result is pulled into `range`. nullopt when the text holds no decimal digit.
std::optional<std::int64_t> value(std::string_view text, ClosedRange<std::int64_t> range);

} // namespace grubin::NumberEntry
