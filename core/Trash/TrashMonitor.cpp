#include "Trash/TrashMonitor.hpp"

#include <utility>

namespace grubin {

std::shared_ptr<TrashMonitor> TrashMonitor::make(TrashLocationOptions options, Resolve resolve,
                                                 std::shared_ptr<TrashMeasuring> scanner, TimeInterval pollInterval,
                                                 MainLoop& mainLoop, Clock clock, VolumeTrashSearch::Sources volumes) {
    return std::shared_ptr<TrashMonitor>(new TrashMonitor(options, std::move(resolve), std::move(scanner), pollInterval,
                                                          mainLoop, std::move(clock), std::move(volumes)));
}

TrashMonitor::TrashMonitor(TrashLocationOptions options, Resolve resolve, std::shared_ptr<TrashMeasuring> scanner,
                           TimeInterval pollInterval, MainLoop& mainLoop, Clock clock, VolumeTrashSearch::Sources volumes)
    : options_(options),
      resolve_(std::move(resolve)),
      scanner_(std::move(scanner)),
      pollInterval_(pollInterval),
      mainLoop_(mainLoop),
      clock_(std::move(clock)),
      queue_(std::make_shared<SerialQueue>(queueLabel)),
      relay_(std::make_shared<MainLoopRelay>(mainLoop)) {
    if (volumes.volumes) volumeSearch_ = std::make_unique<VolumeTrashSearch>(mainLoop, std::move(volumes));
}

TrashMonitor::~TrashMonitor() {
    // A scan that is running ends soon, or, stuck on a volume, finishes alone with what it holds.
    if (inFlight_) inFlight_->cancel();
    relay_->close();
}

void TrashMonitor::start() {
    if (isRunning_) return;
    isRunning_ = true;
    rebuildLocations();
    std::weak_ptr<TrashMonitor> weakSelf = weak_from_this();
    pollTimer_ = mainLoop_.repeating(pollInterval_, pollToleranceFactor * pollInterval_, [weakSelf] {
        if (auto self = weakSelf.lock()) self->poll();
    });
}

void TrashMonitor::stop() {
    isRunning_ = false;
    pollTimer_.cancel();
    volumeRelook_.cancel();
    if (volumeSearch_) volumeSearch_->cancel();
    watcher_.reset();
    volumeWatcher_.reset();
    if (inFlight_) inFlight_->cancel();
}

void TrashMonitor::setOptions(const TrashLocationOptions& options) {
    if (options == options_) return;
    options_ = options;
    if (isRunning_) rebuildLocations();
}

void TrashMonitor::rebuildLocations() {
    if (!isRunning_) return;
    resolved_ = resolve_(options_);
    if (options_.includeExternalVolumes && volumeSearch_) {
        lookAtVolumes();
    } else {
        foundOnVolumes_.clear();
        volumeRelook_.cancel();
        if (volumeSearch_) volumeSearch_->cancel();
        unansweredVolumes_.set({});
    }
    locate();
}

void TrashMonitor::locate() {
    std::vector<FoundTrash> found;
    for (const TrashLocation& location : resolved_) found.push_back(FoundTrash::at(location));
    found.insert(found.end(), foundOnVolumes_.begin(), foundOnVolumes_.end());
    locations_.assign(withoutRepeats(found));

    std::vector<std::filesystem::path> resolvedPaths;
    std::vector<std::filesystem::path> volumePaths;
    for (const TrashLocation& location : locations_.value()) {
        const bool isOnVolume = location.kind.kind() == TrashLocationKind::Case::volume;
        (isOnVolume ? volumePaths : resolvedPaths).push_back(location.path);
    }
    watcher_ = makeWatcher(std::move(resolvedPaths), FileSystemWatcher::Setup::atStart);
    volumeWatcher_ = makeWatcher(std::move(volumePaths), FileSystemWatcher::Setup::onOwnThread);
    requestScan(true);
}

std::unique_ptr<FileSystemWatcher> TrashMonitor::makeWatcher(std::vector<std::filesystem::path> paths,
                                                             FileSystemWatcher::Setup setup) {
    if (paths.empty()) return nullptr;
    std::weak_ptr<TrashMonitor> weakSelf = weak_from_this();
    auto watcher = std::make_unique<FileSystemWatcher>(
        std::move(paths), watcherLatency,
        [queue = std::weak_ptr<SerialQueue>(queue_)](std::function<void()> task) {
            if (auto alive = queue.lock()) alive->post(std::move(task));
        },
        [weakSelf, relay = relay_] {
            relay->post([weakSelf] {
                if (auto self = weakSelf.lock()) self->requestScan(false);
            });
        },
        setup);
    watcher->start();
    return watcher;
}

bool TrashMonitor::isWatching() const {
    return watcher_ && watcher_->isRunning() && (!volumeWatcher_ || volumeWatcher_->isRunning());
}

void TrashMonitor::lookAtVolumes() {
    volumeRelook_.cancel();
    std::weak_ptr<TrashMonitor> weakSelf = weak_from_this();
    volumeSearch_->look([weakSelf](VolumeTrashSearch::Outcome outcome) {
        if (auto self = weakSelf.lock()) self->volumesLookedAt(std::move(outcome));
    });
}

void TrashMonitor::volumesLookedAt(VolumeTrashSearch::Outcome outcome) {
    if (!isRunning_) return;
    unansweredVolumes_.set(outcome.unanswered);
    if (!outcome.unanswered.empty()) {
        std::weak_ptr<TrashMonitor> weakSelf = weak_from_this();
        volumeRelook_ = mainLoop_.postAfter(volumeRelookInterval, [weakSelf] {
            if (auto self = weakSelf.lock(); self && self->isRunning_) self->lookAtVolumes();
        });
    }
    const auto locationsOf = [](const std::vector<FoundTrash>& found) {
        std::vector<TrashLocation> locations;
        for (const FoundTrash& trash : found) locations.push_back(trash.location);
        return locations;
    };
    if (locationsOf(outcome.found) == locationsOf(foundOnVolumes_)) return;
    foundOnVolumes_ = std::move(outcome.found);
    locate();
}

void TrashMonitor::requestScan(bool restart, Completion completion) {
    if (!isRunning_) {
        if (completion) completion(std::nullopt);
        return;
    }
    if (completion) pendingCompletions_.push_back(std::move(completion));
    if (isScanInFlight_) {
        isRescanPending_ = true;
        if (restart) inFlight_->cancel();
        return;
    }

    isScanInFlight_ = true;
    inFlight_ = std::make_shared<CancellationFlag>();
    inFlightCompletions_ = std::exchange(pendingCompletions_, {});
    // Changes deep inside the Trash's folders move nothing the watcher sees; every
    // `fullScanInterval` a scan looks for them.
    const Date now = clock_();
    const ScanDepth depth = !lastDeepScan_ || now - *lastDeepScan_ >= fullScanInterval ? ScanDepth::everyFolder
                                                                                     : ScanDepth::topLevel;
    std::weak_ptr<TrashMonitor> weakSelf = weak_from_this();
    // Each task holds the queue, so dropping the monitor never waits for a scan under way.
    queue_->post([weakSelf, queue = queue_, relay = relay_, scanner = scanner_, clock = clock_, flag = inFlight_,
                  locations = locations_.value(), depth] {
        if (weakSelf.expired()) return;
        const Date startedAt = clock();
        TrashSnapshot result = scanner->scan(locations, startedAt, [&flag] { return flag->isCancelled(); }, depth);
        relay->post([weakSelf, flag, result = std::move(result), depth, startedAt]() mutable {
            if (auto self = weakSelf.lock()) self->handleScanResult(flag, std::move(result), depth, startedAt);
        });
    });
}

void TrashMonitor::handleScanResult(const std::shared_ptr<CancellationFlag>& flag, TrashSnapshot result,
                                    ScanDepth depth, Date startedAt) {
    isScanInFlight_ = false;
    inFlight_.reset();
    if (!flag->isCancelled() && depth == ScanDepth::everyFolder) lastDeepScan_ = startedAt;
    std::vector<Completion> served = std::exchange(inFlightCompletions_, {});

    if (flag->isCancelled()) {
        // The cancelled scan's requesters wait again, ahead of those who came during it.
        served.insert(served.end(), std::make_move_iterator(pendingCompletions_.begin()),
                      std::make_move_iterator(pendingCompletions_.end()));
        pendingCompletions_ = std::move(served);
    } else {
        lastFullScan_ = clock_();
        publish(result);
        for (const Completion& completion : served) completion(result);
    }

    if (!isRescanPending_ && pendingCompletions_.empty()) return;
    isRescanPending_ = false;
    if (isRunning_) {
        requestScan(false);
        return;
    }
    for (const Completion& completion : std::exchange(pendingCompletions_, {})) completion(std::nullopt);
}

void TrashMonitor::publish(const TrashSnapshot& fresh) {
    const auto& current = snapshot_.value();
    if (current) {
        TrashSnapshot comparable = fresh;
        comparable.scannedAt = current->scannedAt;
        if (comparable == *current) return;
    }
    snapshot_.set(fresh);
}

void TrashMonitor::poll() {
    if (!isRunning_) return;
    const auto& current = snapshot_.value();
    const bool isStale = !lastFullScan_ || clock_() - *lastFullScan_ >= fullScanInterval;
    if (!current || current->isHomeTrashDenied || !current->isComplete || !isWatching() ||
        isStale) {
        requestScan(false);
        return;
    }
    if (isScanInFlight_) return;
    startLightRefresh(*current);
}

void TrashMonitor::startLightRefresh(const TrashSnapshot& base) {
    std::weak_ptr<TrashMonitor> weakSelf = weak_from_this();
    queue_->post([weakSelf, queue = queue_, relay = relay_, scanner = scanner_, clock = clock_, base] {
        if (weakSelf.expired()) return;
        TrashSnapshot refreshed = scanner->refreshingCapacity(base, clock());
        relay->post([weakSelf, base, refreshed = std::move(refreshed)] {
            auto self = weakSelf.lock();
            if (!self || self->snapshot_.value() != base) return;
            self->publish(refreshed);
        });
    });
}

} // namespace grubin
