#pragma once

#include <array>
#include <memory>

#include "Overlay/OverlaySuspensions.hpp"

namespace grubin {

class SessionSignals;
class X11DisplaySleep;

/// The suspensions of a Linux desktop: display sleep from the X server, system sleep, session
/// switches and the lock from logind, and the screen savers of the session bus. Either source may
/// be missing; what is missing never raises anything. Each reason is told only when it turns.
/// Main thread only.
class SystemSuspensions final : public SuspensionSource {
public:
    SystemSuspensions(std::unique_ptr<X11DisplaySleep> displays, std::unique_ptr<SessionSignals> session);
    ~SystemSuspensions() override;

    void start(Handler handler) override;
    bool isMainDisplayAsleep() override;
    void setWatchesDisplaySleep(bool watches) override;

private:
    void set(Suspension reason, bool held);
    void updateLock();

    std::unique_ptr<X11DisplaySleep> displays_;
    std::unique_ptr<SessionSignals> session_;
    Handler handler_;
    std::array<bool, 4> held_{};
    bool loginLocked_ = false;
    bool freedesktopSaver_ = false;
    bool gnomeSaver_ = false;
};

} // namespace grubin
