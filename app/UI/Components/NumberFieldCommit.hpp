#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/ClosedRange.hpp"

namespace grubin {

/// What confirming a number field does: the text it then shows, and the number handed to its
/// owner, if any.
struct NumberFieldCommit {
    std::string text;
    std::optional<std::int64_t> handedOver;

    friend bool operator==(const NumberFieldCommit&, const NumberFieldCommit&) = default;
};

/// The typed text read as a whole number (digits of any script, everything else passed over),
/// held within `range`. Text without a digit falls back to the owner's `value` and hands nothing
/// over; a number equal to `value` is shown but not handed over.
NumberFieldCommit commitNumberField(std::string_view typed, std::int64_t value, ClosedRange<std::int64_t> range);

} // namespace grubin
