#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Foundation/Date.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/MainLoopRelay.hpp"
#include "Foundation/SerialQueue.hpp"
#include "Foundation/Signal.hpp"
#include "Models/TrashLocationOptions.hpp"
#include "Models/TrashSnapshot.hpp"
#include "Trash/FileSystemWatcher.hpp"
#include "Trash/TrashMeasuring.hpp"
#include "Trash/TrashMonitoring.hpp"
#include "Trash/VolumeTrashSearch.hpp"

namespace grubin {

/// Keeps the published Trash snapshot current: resolves and watches the Trash folders, runs one
/// full scan at a time on its own queue, folds requests made during a scan into one more scan,
/// refreshes only the disk capacity on quiet poll ticks, and publishes a snapshot only when it
/// differs from the last in more than its time. Every operation runs on the main thread.
///
/// The other volumes' Trash folders are looked for by a volume search, off the main thread: the
/// folders resolved at once are published and scanned without waiting for it, a volume that does
/// not answer is left out and reported, and the volumes are looked at again every
/// `volumeRelookInterval` while one is left out. Nothing that stops or destroys the monitor waits
/// for a volume, a scan or a watcher stuck on one.
class TrashMonitor final : public TrashMonitoring, public std::enable_shared_from_this<TrashMonitor> {
public:
    /// The folders found at once, never on another volume: the home Trash and iCloud Drive's.
    using Resolve = std::function<std::vector<TrashLocation>(const TrashLocationOptions&)>;

    static constexpr TimeInterval fullScanInterval = 600;
    static constexpr TimeInterval watcherLatency = 1.0;
    static constexpr TimeInterval pollToleranceFactor = 0.2;
    static constexpr TimeInterval volumeRelookInterval = 60;
    static constexpr const char* queueLabel = "app.grubin.trash-monitor";

    /// A stopped monitor; it resolves, watches and scans nothing until `start()`. Without a
    /// source of volumes, no other volume is looked at.
    static std::shared_ptr<TrashMonitor> make(TrashLocationOptions options, Resolve resolve,
                                              std::shared_ptr<TrashMeasuring> scanner, TimeInterval pollInterval,
                                              MainLoop& mainLoop, Clock clock,
                                              VolumeTrashSearch::Sources volumes = {});
    ~TrashMonitor() override;
    TrashMonitor(const TrashMonitor&) = delete;
    TrashMonitor& operator=(const TrashMonitor&) = delete;

    void start();
    /// Ends the timers, the watcher and the volume search, and cancels the scan in flight, without
    /// waiting for any of them.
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
    const Observable<std::vector<std::string>>& unansweredVolumes() const override { return unansweredVolumes_; }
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
                 TimeInterval pollInterval, MainLoop& mainLoop, Clock clock, VolumeTrashSearch::Sources volumes);

    /// Publishes the folders resolved at once and those last found on the volumes, watches them
    /// and rescans from scratch.
    void locate();
    std::unique_ptr<FileSystemWatcher> makeWatcher(std::vector<std::filesystem::path> paths,
                                                   FileSystemWatcher::Setup setup);
    bool isWatching() const;
    void lookAtVolumes();
    void volumesLookedAt(VolumeTrashSearch::Outcome outcome);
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
    Observable<std::vector<std::string>> unansweredVolumes_;
    std::vector<TrashLocation> resolved_;
    std::vector<FoundTrash> foundOnVolumes_;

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
    TimerToken volumeRelook_;

    /// Shared with the queue's tasks, which hold it and what they use: a scan stuck on a volume
    /// that stopped answering keeps them, and nothing here waits for it.
    const std::shared_ptr<SerialQueue> queue_;
    const std::shared_ptr<MainLoopRelay> relay_;
    /// None without a source of volumes.
    std::unique_ptr<VolumeTrashSearch> volumeSearch_;
    /// The home and iCloud Drive folders, set up at once as ever; the volumes' folders apart, so
    /// one that stops answering holds up no other.
    std::unique_ptr<FileSystemWatcher> watcher_;
    std::unique_ptr<FileSystemWatcher> volumeWatcher_;
};

} // namespace grubin
