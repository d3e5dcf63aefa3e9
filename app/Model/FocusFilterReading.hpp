#pragma once

#include <functional>

namespace grubin {

/// What the application model reads of the Focus filter: whether the desktop's quiet mode keeps
/// the guests away. Main thread only.
class FocusFilterReading {
public:
    virtual ~FocusFilterReading() = default;

    virtual bool keepsGuestsAway() const = 0;
    /// Replaces the callback told on the main thread when `keepsGuestsAway` changes.
    virtual void setOnChange(std::function<void(bool keepsGuestsAway)> onChange) = 0;
};

} // namespace grubin
