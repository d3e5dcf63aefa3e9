#pragma once

#include <functional>
#include <memory>

namespace grubin {

/// The display link's stand-in: calls its tick, on a thread of its own, at the display's
/// refresh rate for as long as it lives. Destroying it stops the ticks and waits for the last
/// one to return.
class DisplayTicker {
public:
    virtual ~DisplayTicker() = default;
};

/// Starts a ticker that calls `tick`; none when one cannot be had.
using DisplayTickerFactory = std::function<std::unique_ptr<DisplayTicker>(std::function<void()> tick)>;

} // namespace grubin
