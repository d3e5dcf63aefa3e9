#pragma once

#include <functional>

namespace grubin {

/// What the application model uses of the call detector. Main thread only.
class CallDetecting {
public:
    virtual ~CallDetecting() = default;

    /// Watches for calls (true) or stops watching (false); an inert detector ignores it.
    virtual void setEnabled(bool enabled) = 0;
    /// Replaces the callback told on the main thread when the in-call state changes.
    virtual void setOnChange(std::function<void(bool isInCall)> onChange) = 0;
};

} // namespace grubin
