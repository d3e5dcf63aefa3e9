#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Foundation/Date.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/SerialQueue.hpp"
#include "Foundation/Signal.hpp"
#include "Models/TrashLocationOptions.hpp"
#include "Models/TrashSnapshot.hpp"
#include "Trash/FileSystemWatcher.hpp"
#include "Trash/TrashMeasuring.hpp"
#include "Trash/TrashMonitoring.hpp"

namespace grubin {

/// Keeps the published Trash snapshot current: resolves and watches the Trash folders, runs one
/// full scan at a time on its own queue, folds requests made during a scan into one more scan,
/// refreshes only the disk capacity on quiet poll ticks, and publishes a snapshot only when it
/// differs from the last in more than its time. Every operation runs on the main thread.
class TrashMonitor final : public TrashMonitoring, public std::enable_shared_from_this<TrashMonitor> {
public:
    using Resolve = std::function<std::vector<TrashLocation>(const TrashLocationOptions&)>;

    static constexpr TimeInterval fullScanInterval = 600;
    static constexpr TimeInterval watcherLatency = 1.0;
    static constexpr TimeInterval pollToleranceFactor = 0.2;
    static constexpr const char* queueLabel = "app.grubin.trash-monitor";

    /// A stopped monitor; it resolves, watches and scans nothing until `start()`.
    static std::shared_ptr<TrashMonitor> make(TrashLocationOptions options, Resolve resolve,
                                              std::shared_ptr<TrashMeasuring> scanner, TimeInterval pollInterval,
                                              MainLoop& mainLoop, Clock clock);
    ~TrashMonitor() override;
    TrashMonitor(const TrashMonitor&) = delete;
    TrashMonitor& operator=(const TrashMonitor&) = delete;

    void start();
    /// Ends the timer and the watcher and cancels the scan in flight without waiting for it.
    void stop();
    void setOptions(const TrashLocationOptions& options) override;
    void rebuildLocations() override;
    /// Asks for a full scan; `completion` receives the snapshot of a scan that started after this
    /// request, or none when the monitor is (or gets) stopped first.
    void requestScan(bool restart, Completion completion) override;
    void requestScan(bool restart) { requestScan(restart, {}); }

    /// None until the first scan has finished.
    const Observable<std::optional<TrashSnapshot>>& snapshot() const override { return snapshot_; }
    const Observable<std::vector<TrashLocation>>& locations() const override { return locations_; }
    bool isRunning() const { return isRunning_; }
    bool isScanInFlight() const { return isScanInFlight_; }
    std::optional<Date> lastFullScan() const { return lastFullScan_; }

private:
    /// Shared by the main thread, which cancels, and the scan on the queue, which asks.
    struct CancellationFlag {
        std::atomic<bool> cancelled{false};
        void cancel() { cancelled.store(true); }
        bool isCancelled() const { return cancelled.load(); }
    };

    TrashMonitor(TrashLocationOptions options, Resolve resolve, std::shared_ptr<TrashMeasuring> scanner,
                 TimeInterval pollInterval, MainLoop& mainLoop, Clock clock);

    void poll();
    void publish(const TrashSnapshot& fresh);
    void handleScanResult(const std::shared_ptr<CancellationFlag>& flag, TrashSnapshot result, ScanDepth depth,
                          Date startedAt);
    void startLightRefresh(const TrashSnapshot& base);

    TrashLocationOptions options_;
    const Resolve resolve_;
    const std::shared_ptr<TrashMeasuring> scanner_;
    const TimeInterval pollInterval_;
    MainLoop& mainLoop_;
    const Clock clock_;

    Observable<std::optional<TrashSnapshot>> snapshot_{std::nullopt};
    Observable<std::vector<TrashLocation>> locations_;

    bool isRunning_ = false;
    bool isScanInFlight_ = false;
    bool isRescanPending_ = false;
    std::optional<Date> lastFullScan_;
    /// When the last uncancelled scan that checked every folder started.
    std::optional<Date> lastDeepScan_;
    std::shared_ptr<CancellationFlag> inFlight_;
    std::vector<Completion> inFlightCompletions_;
    std::vector<Completion> pendingCompletions_;
    TimerToken pollTimer_;

    // Declared last so they go first: the watcher stops before the queue it posts to, and the
    // queue joins its running task before the fields above are destroyed.
    std::unique_ptr<SerialQueue> queue_;
    std::unique_ptr<FileSystemWatcher> watcher_;
};

} // namespace grubin
