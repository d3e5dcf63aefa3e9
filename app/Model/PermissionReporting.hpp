#pragma once

#include "Foundation/Signal.hpp"
#include "Foundation/SignalStream.hpp"

namespace grubin {

/// What the application model follows of the permission center: the two permissions whose
/// changes it acts on, and the notice that makes the views refresh. Main thread only.
class PermissionReporting {
public:
    virtual ~PermissionReporting() = default;

    /// Whether the home Trash can be read.
    virtual const Observable<bool>& hasTrashAccess() const = 0;
    /// Whether the windows of other programs, the panel's among them, can be measured.
    virtual const Observable<bool>& hasAccessibility() const = 0;
    /// Told before any of the center's published values changes.
    virtual Stream<Notice> willChange() const = 0;
};

} // namespace grubin
