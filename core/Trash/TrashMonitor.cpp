#include "Trash/TrashMonitor.hpp"

#include <utility>

namespace grubin {

std::shared_ptr<TrashMonitor> TrashMonitor::make(TrashLocationOptions options, Resolve resolve,
                                                 std::shared_ptr<TrashMeasuring> scanner, TimeInterval pollInterval,
                                                 MainLoop& mainLoop, Clock clock) {
    return std::shared_ptr<TrashMonitor>(
        new TrashMonitor(options, std::move(resolve), std::move(scanner), pollInterval, mainLoop, std::move(clock)));
}

TrashMonitor::TrashMonitor(TrashLocationOptions options, Resolve resolve, std::shared_ptr<TrashMeasuring> scanner,
                           TimeInterval pollInterval, MainLoop& mainLoop, Clock clock)
    : options_(options),
      resolve_(std::move(resolve)),
      scanner_(std::move(scanner)),
      pollInterval_(pollInterval),
      mainLoop_(mainLoop),
      clock_(std::move(clock)),
      queue_(std::make_unique<SerialQueue>(queueLabel)) {}

TrashMonitor::~TrashMonitor() {
    // Lets a scan that is running end quickly; the queue then joins it.
    if (inFlight_) inFlight_->cancel();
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
    watcher_.reset();
    if (inFlight_) inFlight_->cancel();
}

void TrashMonitor::setOptions(const TrashLocationOptions& options) {
    if (options == options_) return;
    options_ = options;
    if (isRunning_) rebuildLocations();
}

void TrashMonitor::rebuildLocations() {
    if (!isRunning_) return;
    locations_.assign(resolve_(options_));

    watcher_.reset();
    std::vector<std::filesystem::path> paths;
    for (const TrashLocation& location : locations_.value()) paths.push_back(location.path);
    std::weak_ptr<TrashMonitor> weakSelf = weak_from_this();
    SerialQueue* queue = queue_.get();
    MainLoop* mainLoop = &mainLoop_;
    watcher_ = std::make_unique<FileSystemWatcher>(
        std::move(paths), watcherLatency, [queue](std::function<void()> task) { queue->post(std::move(task)); },
        [weakSelf, mainLoop] {
            mainLoop->post([weakSelf] {
                if (auto self = weakSelf.lock()) self->requestScan(false);
            });
        });
    watcher_->start();
    requestScan(true);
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
    queue_->post([weakSelf, scanner = scanner_, clock = clock_, mainLoop = &mainLoop_, flag = inFlight_,
                  locations = locations_.value(), depth] {
        if (weakSelf.expired()) return;
        const Date startedAt = clock();
        TrashSnapshot result = scanner->scan(locations, startedAt, [&flag] { return flag->isCancelled(); }, depth);
        mainLoop->post([weakSelf, flag, result = std::move(result), depth, startedAt]() mutable {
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
    if (!current || current->isHomeTrashDenied || !current->isComplete || !watcher_ || !watcher_->isRunning() ||
        isStale) {
        requestScan(false);
        return;
    }
    if (isScanInFlight_) return;
    startLightRefresh(*current);
}

void TrashMonitor::startLightRefresh(const TrashSnapshot& base) {
    std::weak_ptr<TrashMonitor> weakSelf = weak_from_this();
    queue_->post([weakSelf, scanner = scanner_, clock = clock_, mainLoop = &mainLoop_, base] {
        if (weakSelf.expired()) return;
        TrashSnapshot refreshed = scanner->refreshingCapacity(base, clock());
        mainLoop->post([weakSelf, base, refreshed = std::move(refreshed)] {
            auto self = weakSelf.lock();
            if (!self || self->snapshot_.value() != base) return;
            self->publish(refreshed);
        });
    });
}

} // namespace grubin
