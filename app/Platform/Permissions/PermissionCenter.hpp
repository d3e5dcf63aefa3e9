#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "Model/PermissionReporting.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/MainLoopRelay.hpp"
#include "Foundation/SerialQueue.hpp"
#include "Foundation/Signal.hpp"

namespace grubin {

/// The one place that knows whether the program may do what it needs in the system, keeps that
/// knowledge current and says what is missing.
///
/// On Linux only reading the home Trash can be refused (file modes, AppArmor, a sandbox): that
/// is Trash access, probed by opening the folder. The X server lets any client
/// read the panel's windows, and emptying asks no other program, so Accessibility and the
/// automation of the file manager are always granted and no row asks for them; no settings pane
/// grants anything, so none opens.
///
/// Everything runs on the main thread; the probe runs on a queue of its own and hands its
/// answer back through the main loop.
class PermissionCenter final : public PermissionReporting, public std::enable_shared_from_this<PermissionCenter> {
public:
    enum class Automation { granted, denied, notDetermined, unknown };
    enum class Pane { trashAccess, accessibility, automation };

    /// Whether the home Trash may be read: false only when opening it is refused.
    using TrashAccessProbe = std::function<bool(const std::filesystem::path& homeTrashPath)>;

    static constexpr TimeInterval pollInterval = 15;
    static constexpr TimeInterval pollTolerance = 3;
    static constexpr const char* queueLabel = "app.grubin.permission-probes";

    /// Whether the permission is a thing the user can grant or refuse on this system.
    static constexpr bool isApplicable(Pane pane) { return pane == Pane::trashAccess; }
    /// Whether a settings pane for the permission can be opened; on Linux none can.
    static constexpr bool canOpen(Pane) { return false; }

    /// Probes Trash access at once, on the calling thread, so the first value is the probed
    /// one, then refreshes. `becameActive` is the program's activation notice, observed while
    /// monitoring; it must outlive the center.
    static std::shared_ptr<PermissionCenter> make(std::filesystem::path homeTrashPath, MainLoop& mainLoop,
                                                  const Signal<>* becameActive = nullptr,
                                                  TrashAccessProbe probe = {},
                                                  std::shared_ptr<SerialQueue> probeQueue = nullptr);
    ~PermissionCenter();
    PermissionCenter(const PermissionCenter&) = delete;
    PermissionCenter& operator=(const PermissionCenter&) = delete;

    const Observable<bool>& hasTrashAccess() const override { return hasTrashAccess_; }
    const Observable<bool>& hasAccessibility() const override { return hasAccessibility_; }
    const Observable<Automation>& automation() const { return automation_; }
    Stream<Notice> willChange() const override {
        return merge<Notice>({stream(hasTrashAccess_.willChange), stream(hasAccessibility_.willChange),
                              stream(automation_.willChange)});
    }

    /// Observes the program's activation and polls while something is missing; once.
    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const { return isMonitoring_; }
    /// Whether the poll of missing permissions runs.
    bool isPolling() const { return isPolling_; }

    /// Reads every permission again; the probe's answer arrives through the main loop.
    void refresh();
    /// Nothing to ask for: the process is always trusted.
    void requestAccessibility();
    /// Publishes the answer, `granted`, through the main loop, even when it is the current one.
    void requestAutomation();
    /// No pane can be opened on this system; nothing happens.
    void open(Pane pane);

    /// The answer of the file-manager automation query: always granted, emptying needs no one.
    static Automation automationStatus(bool askIfNeeded);

private:
    PermissionCenter(std::filesystem::path homeTrashPath, MainLoop& mainLoop, const Signal<>* becameActive,
                     TrashAccessProbe probe, std::shared_ptr<SerialQueue> probeQueue);

    static bool isAccessibilityTrusted() { return true; }
    void updatePolling();
    void pollMissing();

    const std::filesystem::path homeTrashPath_;
    MainLoop& mainLoop_;
    /// Closed when this goes: work on the queue may finish afterwards.
    const std::shared_ptr<MainLoopRelay> relay_;
    const Signal<>* becameActive_;
    const TrashAccessProbe probe_;

    Observable<bool> hasTrashAccess_{false};
    Observable<bool> hasAccessibility_;
    Observable<Automation> automation_{Automation::unknown};

    bool isMonitoring_ = false;
    bool isPolling_ = false;
    TimerToken pollTimer_;
    Connection activationObserver_;
    /// Probes work on copies only and hold the center weakly; the main loop must outlive them.
    std::shared_ptr<SerialQueue> probeQueue_;
};

} // namespace grubin
