#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/Date.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/MainLoopRelay.hpp"
#include "Foundation/SerialQueue.hpp"
#include "Foundation/Signal.hpp"
#include "Models/TrashLocationOptions.hpp"
#include "Models/TrashSnapshot.hpp"
#include "Trash/FileSystemWatcher.hpp"
#include "Trash/LocationsByVolume.hpp"
#include "Trash/TrashMeasuring.hpp"
#include "Trash/TrashMonitoring.hpp"
#include "Trash/VolumeTrashSearch.hpp"
#include "Trash/VolumeWork.hpp"

namespace grubin {

/// Keeps the published Trash snapshot current: resolves and watches the Trash folders, runs one
/// full scan at a time, folds requests made during a scan into one more scan, refreshes only the
/// disk capacity on quiet poll ticks, and publishes a snapshot only when it differs from the last
/// in more than its time. Every operation runs on the main thread.
///
/// The other volumes' Trash folders are looked for by a volume search, off the main thread: the
/// folders resolved at once are published and scanned without waiting for it, and the volumes are
/// looked at again every `volumeRelookInterval` while one has not answered. A volume whose Trash
/// was found stays found, with its figures and its scanner, while a later question to it is out:
/// it leaves only when its answer tells of no Trash, when it is no longer mounted, or when its
/// line has been silent for the silence limit. A found volume that then cannot be read (its
/// mount or its Trash folder: its share's process gone, an I/O error) stays found and is named with
/// the reason, its figures left out, until a scan reads it again; the snapshot counts as incomplete
/// meanwhile, so that each poll measures it again.
///
/// A scan measures each part of the Trash on its own: the home folder's (the home Trash and iCloud
/// Drive's) on the monitor's queue, each volume's in that volume's line of `VolumeWork`, waited for
/// at most the answer wait. A volume that has not answered by then keeps its last figures (one
/// never measured is not counted yet) and its answer replaces them when it comes; while its scan
/// is out it is not asked again, but measured once more after it. A volume is reported as not
/// answering, and its figures are left out, only once its line has shown no sign of life for the
/// silence limit, while the search or a scan waits for it; its next answer brings it back. Every
/// file-system call on another volume goes through its line. Nothing that stops or destroys the
/// monitor waits for a volume, a scan or a watcher stuck on one.
class TrashMonitor final : public TrashMonitoring, public std::enable_shared_from_this<TrashMonitor> {
public:
    /// The folders found at once, never on another volume: the home Trash and iCloud Drive's.
    using Resolve = std::function<std::vector<TrashLocation>(const TrashLocationOptions&)>;
    /// Makes the scanner of one part of the Trash, the home folder's or a volume's, which then
    /// measures that part alone, one scan at a time.
    using MakeScanner = std::function<std::shared_ptr<TrashMeasuring>()>;

    static constexpr TimeInterval fullScanInterval = 600;
    static constexpr TimeInterval watcherLatency = 1.0;
    static constexpr TimeInterval pollToleranceFactor = 0.2;
    static constexpr TimeInterval volumeRelookInterval = 60;
    static constexpr const char* queueLabel = "app.grubin.trash-monitor";

    /// A stopped monitor; it resolves, watches and scans nothing until `start()`. Without a
    /// source of volumes, no other volume is looked at.
    static std::shared_ptr<TrashMonitor> make(TrashLocationOptions options, Resolve resolve, MakeScanner makeScanner,
                                              TimeInterval pollInterval,
                                              MainLoop& mainLoop, Clock clock,
                                              VolumeTrashSearch::Sources volumes = {},
                                              TimeInterval silenceLimit = VolumeWork::silenceLimit);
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
    const Observable<std::vector<NamedVolume>>& unansweredVolumes() const override { return unansweredVolumes_; }
    const Observable<std::vector<UnreadableVolume>>& unreadableVolumes() const override { return unreadableVolumes_; }
    bool isRunning() const { return isRunning_; }
    bool isScanInFlight() const { return round_.has_value(); }
    std::optional<Date> lastFullScan() const { return lastFullScan_; }

private:
    /// Shared by the main thread, which cancels, and the scan on the queue, which asks.
    struct CancellationFlag {
        std::atomic<bool> cancelled{false};
        void cancel() { cancelled.store(true); }
        bool isCancelled() const { return cancelled.load(); }
    };

    /// What the monitor knows of one volume's part of the Trash.
    struct VolumeRecord {
        /// Measures this volume alone, in its line.
        std::shared_ptr<TrashMeasuring> scanner;
        /// A scan of it went to its line and has not come back.
        bool isScanOut = false;
        /// A scan was wanted while one was out: the volume is measured again, this deep, once the
        /// one out comes back.
        std::optional<ScanDepth> rescanDue;
        /// Its last measurement; kept while it is measured again, none while it does not answer.
        std::optional<TrashSnapshot> measured;
        /// Its line fell silent for the silence limit while its scan was out.
        bool isSilent = false;
        /// Why its Trash could not be read at its last look or scan; its figures are left out
        /// meanwhile.
        std::error_code unreadable;
        std::unique_ptr<FileSystemWatcher> watcher;
    };

    /// The full scan under way, part by part.
    struct Round {
        std::shared_ptr<CancellationFlag> flag;
        ScanDepth depth;
        Date startedAt;
        /// The home folder's part, once measured.
        std::optional<TrashSnapshot> home;
        /// The volumes the scan asked and waits for, in the locations' order, and those measured.
        std::vector<std::string> asked;
        std::set<std::string> measuredVolumes;
        TimerToken answerWait;
        bool isAnswerWaitPassed = false;

        bool awaits(const std::string& volume) const;
    };

    TrashMonitor(TrashLocationOptions options, Resolve resolve, MakeScanner makeScanner, TimeInterval pollInterval,
                 MainLoop& mainLoop, Clock clock, VolumeTrashSearch::Sources volumes, TimeInterval silenceLimit);

    /// Publishes the folders resolved at once and those last found on the volumes, watches them
    /// and rescans from scratch.
    void locate();
    /// The locations measured on the monitor's queue: all but the volumes'.
    std::vector<TrashLocation> homeLocations() const;
    /// The volumes' locations, grouped by volume, in the locations' order.
    std::vector<VolumeLocations> volumeLocations() const;
    void watchVolumes(const std::vector<VolumeLocations>& volumes);
    std::unique_ptr<FileSystemWatcher> makeWatcher(std::vector<std::filesystem::path> paths,
                                                   FileSystemWatcher::Setup setup,
                                                   FileSystemWatcher::Lookups lookups = {});
    bool isWatching() const;
    void lookAtVolumes();
    void volumesLookedAt(VolumeTrashSearch::Outcome outcome);
    /// Publishes the volumes that fell silent while the search or a scan waited for them, and
    /// those that could not be read.
    void publishVolumesLeftOut();
    /// Takes the volumes the search or a scan waits for whose lines have been silent for the
    /// silence limit as not answering: drops their figures, names them, lets a volume found before
    /// whose question is out leave the locations, and publishes what changed; then arms itself
    /// for when the next one could fall silent. True when a volume left: the locations were
    /// rebuilt.
    bool dropSilentVolumes();
    void poll();
    void publish(const TrashSnapshot& fresh);

    void startRound();
    /// Hands the volume's scan to its line, marking it out; false when it could not be.
    bool scanVolume(const std::string& volume, std::vector<TrashLocation> locations,
                    const std::shared_ptr<CancellationFlag>& flag, ScanDepth depth, Date now);
    /// Measures the volume again on its own, as a scan that came while one was out asked.
    void rescanWhenDue(const std::string& volume);
    void homeMeasured(const std::shared_ptr<CancellationFlag>& flag, TrashSnapshot home);
    void volumeMeasured(const std::string& volume, const std::shared_ptr<TrashMeasuring>& scanner,
                        const std::shared_ptr<CancellationFlag>& flag, TrashSnapshot measured);
    /// Ends the round once its home part is back and it was called off, or every volume was
    /// measured, or the answer wait passed.
    void finishRoundWhenDue();
    void finishRound();
    /// The home folder's last measurement with the last of each volume that counts.
    TrashSnapshot latestSnapshot() const;
    void startLightRefresh(const TrashSnapshot& base);

    TrashLocationOptions options_;
    const Resolve resolve_;
    const MakeScanner makeScanner_;
    /// Measures the home folder's part, on the queue.
    const std::shared_ptr<TrashMeasuring> homeScanner_;
    const TimeInterval pollInterval_;
    MainLoop& mainLoop_;
    const Clock clock_;
    const TimeInterval answerWait_;
    const TimeInterval silenceLimit_;

    Observable<std::optional<TrashSnapshot>> snapshot_{std::nullopt};
    Observable<std::vector<TrashLocation>> locations_;
    Observable<std::vector<NamedVolume>> unansweredVolumes_;
    Observable<std::vector<UnreadableVolume>> unreadableVolumes_;
    std::vector<TrashLocation> resolved_;
    /// A volume and its Trash folders, as its last answer told them.
    struct FoundVolume {
        MountedVolume volume;
        std::vector<FoundTrash> trash;
    };
    std::vector<FoundVolume> foundVolumes_;
    /// The volumes the search asked that have not answered yet, and those of them that fell silent.
    std::vector<MountedVolume> outstandingSearch_;
    std::vector<NamedVolume> silentSearch_;
    /// Keyed by each volume's line.
    std::map<std::string, VolumeRecord> volumeRecords_;
    /// The home folder's part of the last finished scan.
    std::optional<TrashSnapshot> homeSnapshot_;

    bool isRunning_ = false;
    bool isRescanPending_ = false;
    std::optional<Date> lastFullScan_;
    /// When the last uncancelled scan that checked every folder started.
    std::optional<Date> lastDeepScan_;
    std::optional<Round> round_;
    std::vector<Completion> inFlightCompletions_;
    std::vector<Completion> pendingCompletions_;
    TimerToken pollTimer_;
    TimerToken volumeRelook_;
    TimerToken silenceCheck_;

    /// Shared with the queue's tasks, which hold it and what they use: a scan stuck on a volume
    /// that stopped answering keeps them, and nothing here waits for it.
    const std::shared_ptr<SerialQueue> queue_;
    const std::shared_ptr<MainLoopRelay> relay_;
    /// None without a source of volumes.
    std::unique_ptr<VolumeTrashSearch> volumeSearch_;
    /// The home and iCloud Drive folders, set up at once as ever; each volume's folders apart (in
    /// `volumeRecords_`), in its line, so one that stops answering holds up no other.
    std::unique_ptr<FileSystemWatcher> watcher_;
};

} // namespace grubin
