#pragma once

#include <cstdint>
#include <optional>

#include "Foundation/Date.hpp"
#include "Foundation/SaturatingArithmetic.hpp"
#include "Infestation/SpiritGourd.hpp"

namespace grubin {

/// What the gourd holds at one moment, as the interface shows it.
struct GourdStatus {
    /// Guests held by the batches not yet digested.
    std::int64_t occupied = 0;
    /// The end of the cooldown after the last capture, while it runs.
    std::optional<Date> cooldownEnd;
    /// The earliest and the latest digestion among the held batches.
    std::optional<Date> nextDigestion;
    std::optional<Date> lastDigestion;

    /// Free places. A record that was never settled may hold more than the capacity, or
    /// negative counts; the subtraction saturates rather than overflow.
    std::int64_t available() const { return saturatingSubtract(SpiritGourd::capacity, occupied); }

    bool canCapture(std::int64_t count) const { return count >= 1 && count <= available() && !cooldownEnd; }

    friend bool operator==(const GourdStatus&, const GourdStatus&) = default;
};

} // namespace grubin
