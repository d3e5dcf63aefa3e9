#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "Foundation/ManualMainLoop.hpp"
#include "Support/Eventually.hpp"
#include "Support/FuseTestFolder.hpp"
#include "Support/MainLoopWaiting.hpp"
#include "Support/StoppableFolder.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Foundation/Calendar.hpp"
#include "Trash/MountIdentity.hpp"
#include "Trash/MountTable.hpp"
#include "Trash/TrashInfo.hpp"
#include "Trash/TrashLocationResolver.hpp"
#include "Trash/TrashMonitor.hpp"
#include "Trash/TrashScanner.hpp"
#include "Trash/CombinedSnapshot.hpp"
#include "Trash/VolumeTrashSearch.hpp"
#include "Trash/VolumeWork.hpp"

namespace grubin {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> namesOf(const std::vector<NamedVolume>& volumes) {
    std::vector<std::string> names;
    for (const NamedVolume& volume : volumes) names.push_back(volume.name);
    return names;
}

/// A scanner whose scans wait at a gate the test opens, and whose result counts its scans.
class GatedScanner final : public TrashMeasuring {
public:
    TrashSnapshot scan(const std::vector<TrashLocation>& locations, Date now, const CancelTest& shouldCancel,
                       ScanDepth depth) override {
        std::unique_lock lock(mutex_);
        ++started_;
        lastStartedAt_ = std::chrono::steady_clock::now();
        depths_.push_back(depth);
        changed_.notify_all();
        changed_.wait(lock, [&] { return !gated_ || opened_ > finished_ || shouldCancel(); });
        ++finished_;
        TrashSnapshot snapshot;
        snapshot.startupVolumeAvailableBytes = availableBytes_;
        snapshot.isComplete = isComplete_;
        snapshot.scannedAt = now;
        snapshot.locations.reserve(locations.size());
        // The items are all in the first folder.
        for (const auto& location : locations) {
            const std::int64_t items = snapshot.locations.empty() ? itemCount_ : 0;
            snapshot.locations.push_back({location, items, items, 0, std::nullopt, true});
        }
        totalLocations(snapshot);
        return snapshot;
    }
    TrashSnapshot refreshingCapacity(const TrashSnapshot& snapshot, Date now) const override {
        std::lock_guard lock(mutex_);
        ++refreshes_;
        TrashSnapshot copy = snapshot;
        copy.scannedAt = now;
        copy.startupVolumeAvailableBytes = availableBytes_;
        return copy;
    }

    void setGated(bool gated) {
        std::lock_guard lock(mutex_);
        gated_ = gated;
        changed_.notify_all();
    }
    /// Lets one waiting scan finish.
    void openOnce() {
        std::lock_guard lock(mutex_);
        ++opened_;
        changed_.notify_all();
    }
    bool waitForStarted(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, grubin::testing::generousDeadline, [&] { return started_ >= count; });
    }
    void wakeCancelled() { changed_.notify_all(); }
    void setItemCount(std::int64_t count) {
        std::lock_guard lock(mutex_);
        itemCount_ = count;
    }
    void setComplete(bool isComplete) {
        std::lock_guard lock(mutex_);
        isComplete_ = isComplete;
    }
    void setAvailableBytes(std::int64_t bytes) {
        std::lock_guard lock(mutex_);
        availableBytes_ = bytes;
    }
    int started() const {
        std::lock_guard lock(mutex_);
        return started_;
    }
    std::chrono::steady_clock::time_point lastStartedAt() const {
        std::lock_guard lock(mutex_);
        return lastStartedAt_;
    }
    int refreshes() const {
        std::lock_guard lock(mutex_);
        return refreshes_;
    }
    std::vector<ScanDepth> depths() const {
        std::lock_guard lock(mutex_);
        return depths_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool gated_ = false;
    int opened_ = 0;
    int started_ = 0;
    std::chrono::steady_clock::time_point lastStartedAt_;
    int finished_ = 0;
    mutable int refreshes_ = 0;
    std::int64_t itemCount_ = 0;
    std::int64_t availableBytes_ = 100;
    std::vector<ScanDepth> depths_;
    bool isComplete_ = true;
};

/// Mounted volumes, each with a Trash folder to find; a hung volume keeps the look at it waiting
/// until the test lets it answer, as a share whose server has gone does.
class HungVolumes {
public:
    explicit HungVolumes(std::filesystem::path media) : state_(std::make_shared<State>()) { state_->media = std::move(media); }
    ~HungVolumes() { answerAll(); }

    void mount(const std::string& name, bool isHung) {
        std::lock_guard lock(state_->mutex);
        MountedVolume volume;
        volume.mountPoint = state_->media / name;
        volume.name = name;
        volume.minor = static_cast<unsigned>(state_->mounted.size() + 1);
        state_->mounted.push_back(volume);
        if (isHung) state_->hung.insert(name);
    }
    static TrashLocation trashOf(const MountedVolume& volume) {
        return {TrashLocationKind::volume(volume.name), volume.mountPoint / ".Trash-1000" / "files"};
    }
    TrashLocation trashOf(const std::string& name) const {
        std::lock_guard lock(state_->mutex);
        const auto volume = std::find_if(state_->mounted.begin(), state_->mounted.end(),
                                         [&](const MountedVolume& mounted) { return mounted.name == name; });
        return trashOf(volume == state_->mounted.end() ? MountedVolume{} : *volume);
    }

    VolumeTrashSearch::Sources sources() const {
        return {
            .volumes = [state = state_] {
                std::lock_guard lock(state->mutex);
                return state->mounted;
            },
            .probe = [state = state_](const MountedVolume& volume) {
                std::unique_lock lock(state->mutex);
                ++state->asked[volume.name];
                ++state->looking;
                state->changed.notify_all();
                state->changed.wait(lock, [&] { return !state->hung.contains(volume.name); });
                --state->looking;
                state->changed.notify_all();
                return std::vector<FoundTrash>{{trashOf(volume), std::nullopt}};
            },
        };
    }

    int asked(const std::string& name) const {
        std::lock_guard lock(state_->mutex);
        return state_->asked[name];
    }
    bool waitUntilAsked(const std::string& name) {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, grubin::testing::generousDeadline, [&] { return state_->asked[name] > 0; });
    }
    /// A look is still held by a hung volume.
    bool isHolding() const {
        std::lock_guard lock(state_->mutex);
        return state_->looking > 0;
    }
    void answer(const std::string& name) {
        std::lock_guard lock(state_->mutex);
        state_->hung.erase(name);
        state_->changed.notify_all();
    }
    /// From now on, looks at the volume are held, as when its server goes.
    void hang(const std::string& name) {
        std::lock_guard lock(state_->mutex);
        state_->hung.insert(name);
    }
    /// Lets every look go, and waits until none is left asking.
    void answerAll() {
        std::unique_lock lock(state_->mutex);
        state_->hung.clear();
        state_->changed.notify_all();
        state_->changed.wait_for(lock, grubin::testing::generousDeadline, [&] { return state_->looking == 0; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::filesystem::path media;
        std::vector<MountedVolume> mounted;
        std::set<std::string> hung;
        std::map<std::string, int> asked;
        int looking = 0;
    };
    std::shared_ptr<State> state_;
};

/// Trash folders holding as many items as the test says, measured by scanners that wait at a
/// stuck volume's folders until the test lets the volume answer, as on a share whose server has
/// gone. One scanner per part of the Trash, as the monitor makes them, all reading the same folders.
class StuckVolumeTrash {
public:
    StuckVolumeTrash() : state_(std::make_shared<State>()) {}
    ~StuckVolumeTrash() {
        std::unique_lock lock(state_->mutex);
        state_->stuck.clear();
        state_->slow.clear();
        state_->changed.notify_all();
        state_->changed.wait_for(lock, grubin::testing::generousDeadline, [&] { return state_->waiting == 0; });
    }

    TrashMonitor::MakeScanner scanners() const {
        return [state = state_] { return std::make_shared<Scanner>(state); };
    }
    void put(const TrashLocation& location, std::int64_t items) {
        std::lock_guard lock(state_->mutex);
        state_->items[location.path] = items;
    }
    void stick(const std::filesystem::path& volume) {
        std::lock_guard lock(state_->mutex);
        state_->stuck.insert(volume);
    }
    /// The volume's scans take their time, answering all along, until `answer`.
    void slowDown(const std::filesystem::path& volume) {
        std::lock_guard lock(state_->mutex);
        state_->slow.insert(volume);
    }
    void answer(const std::filesystem::path& volume) {
        std::lock_guard lock(state_->mutex);
        state_->stuck.erase(volume);
        state_->slow.erase(volume);
        state_->changed.notify_all();
    }
    /// How many scans have reached the volume's folders.
    int scansOf(const std::filesystem::path& volume) const {
        std::lock_guard lock(state_->mutex);
        return state_->reached[volume];
    }
    bool isAScanWaitingAt(const std::filesystem::path& volume) const {
        std::lock_guard lock(state_->mutex);
        return state_->waitingAt.contains(volume);
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::map<std::filesystem::path, std::int64_t> items;
        std::set<std::filesystem::path> stuck;
        std::set<std::filesystem::path> slow;
        std::map<std::filesystem::path, int> reached;
        std::multiset<std::filesystem::path> waitingAt;
        int waiting = 0;
    };
    class Scanner final : public TrashMeasuring {
    public:
        explicit Scanner(std::shared_ptr<State> state) : state_(std::move(state)) {}
        TrashSnapshot scan(const std::vector<TrashLocation>& locations, Date now, const CancelTest&, ScanDepth) override {
            TrashSnapshot snapshot;
            snapshot.scannedAt = now;
            for (const TrashLocation& location : locations) {
                const std::filesystem::path volume = VolumeWork::volumeOf(location.path);
                std::unique_lock lock(state_->mutex);
                ++state_->reached[volume];
                ++state_->waiting;
                const auto waitingHere = state_->waitingAt.insert(volume);
                state_->changed.notify_all();
                while (state_->stuck.contains(volume) || state_->slow.contains(volume)) {
                    if (!state_->slow.contains(volume)) {
                        state_->changed.wait(lock);
                        continue;
                    }
                    // A slow volume keeps answering step after step.
                    VolumeWork::noteSignOfLife();
                    state_->changed.wait_for(lock, 10ms);
                }
                state_->waitingAt.erase(waitingHere);
                --state_->waiting;
                state_->changed.notify_all();
                const std::int64_t items = state_->items[location.path];
                snapshot.locations.push_back({location, items, items, 0, std::nullopt, true});
            }
            totalLocations(snapshot);
            return snapshot;
        }
        TrashSnapshot refreshingCapacity(const TrashSnapshot& snapshot, Date now) const override {
            TrashSnapshot copy = snapshot;
            copy.scannedAt = now;
            return copy;
        }

    private:
        const std::shared_ptr<State> state_;
    };

    std::shared_ptr<State> state_;
};

/// Whether `action` returns on a thread of its own while what it might wait for stays stuck; if it
/// does not, `release` unsticks it so that the test still ends.
bool returnsWhileStuck(const std::function<void()>& action, const std::function<void()>& release) {
    std::atomic<bool> returned{false};
    std::thread acting([&] {
        action();
        returned = true;
    });
    const bool inTime = grubin::testing::eventually([&] { return returned.load(); });
    if (!inTime) release();
    acting.join();
    return inTime;
}

class TrashMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(trashFiles());
        monitor_ = makeMonitor();
    }
    void TearDown() override {
        if (monitor_) monitor_->stop();
        scanner_->setGated(false);
        monitor_.reset();
    }

    std::filesystem::path trashFiles() const { return folder_.path() / "Trash" / "files"; }

    /// How long the tests let a volume stay silent before it counts as not answering: far shorter
    /// than the program's, which is for disks that take their time.
    static constexpr TimeInterval silenceLimit = 1;

    std::shared_ptr<TrashMonitor> makeMonitor(VolumeTrashSearch::Sources volumes = {},
                                              TrashMonitor::MakeScanner scanners = {}) {
        if (!scanners) scanners = [scanner = scanner_] { return scanner; };
        auto resolve = [this](const TrashLocationOptions& options) {
            resolvedWith_.push_back(options);
            if (!resolvesAnyLocation_) return std::vector<TrashLocation>{};
            return std::vector<TrashLocation>{{TrashLocationKind::home(), trashFiles()}};
        };
        return TrashMonitor::make(TrashLocationOptions{}, resolve, std::move(scanners), 45, loop_,
                                  [this] { return Date{now_.load()}; }, std::move(volumes), silenceLimit);
    }
    TrashLocation homeTrash() const { return {TrashLocationKind::home(), trashFiles()}; }
    std::vector<TrashLocation> scannedLocations() const {
        std::vector<TrashLocation> scanned;
        for (const auto& summary : monitor_->snapshot().value()->locations) scanned.push_back(summary.location);
        return scanned;
    }

    /// Runs main-loop work until `done` holds.
    bool runUntil(const std::function<bool()>& done) { return grubin::testing::runUntil(loop_, done); }
    bool settle() {
        return runUntil([this] { return !monitor_->isScanInFlight(); });
    }
    /// Runs main-loop work, the loop's clock moving on while a scan waits for its volumes, until
    /// no scan is in flight and `done` holds.
    bool settleWith(const std::function<bool()>& done) {
        return runUntil([&] {
            if (monitor_->isScanInFlight()) loop_.advance(0.05);
            return !monitor_->isScanInFlight() && done();
        });
    }
    /// Runs main-loop work, the loop's clock following the wall clock's, until `done` holds.
    bool runInRealTime(const std::function<bool()>& done) {
        auto last = std::chrono::steady_clock::now();
        return runUntil([&] {
            const auto now = std::chrono::steady_clock::now();
            loop_.advance(std::chrono::duration<double>(now - last).count());
            last = now;
            return done();
        });
    }
    /// Whether `holds` holds all along while main-loop work runs in real time for `seconds`.
    bool holdsInRealTimeFor(TimeInterval seconds, const std::function<bool()>& holds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        bool held = true;
        runInRealTime([&] {
            held = held && holds();
            return !held || std::chrono::steady_clock::now() >= end;
        });
        return held;
    }
    std::int64_t itemCount() const {
        return monitor_->snapshot().value() ? monitor_->snapshot().value()->itemCount : -1;
    }
    std::vector<std::string> unanswered() const { return namesOf(monitor_->unansweredVolumes().value()); }
    void setNow(double seconds) { now_.store(seconds); }

    grubin::testing::TemporaryFolder folder_;
    ManualMainLoop loop_;
    std::atomic<double> now_{1000};
    std::shared_ptr<GatedScanner> scanner_ = std::make_shared<GatedScanner>();
    std::vector<TrashLocationOptions> resolvedWith_;
    bool resolvesAnyLocation_ = true;
    std::shared_ptr<TrashMonitor> monitor_;
};

TEST_F(TrashMonitorTest, DoesNothingUntilStartedThenPublishesTheFirstScan) {
    EXPECT_FALSE(monitor_->snapshot().value());
    EXPECT_TRUE(monitor_->locations().value().empty());
    loop_.advance(100);
    EXPECT_EQ(scanner_->started(), 0);
    EXPECT_TRUE(resolvedWith_.empty());

    monitor_->start();
    monitor_->start();
    EXPECT_EQ(resolvedWith_.size(), 1u);
    EXPECT_EQ(monitor_->locations().value().size(), 1u);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(monitor_->snapshot().value());
    EXPECT_EQ(monitor_->lastFullScan(), Date{1000});
    EXPECT_EQ(scanner_->started(), 1);
}

TEST_F(TrashMonitorTest, EqualContentsPublishOnceButCompletionsGetTheirOwnScan) {
    monitor_->start();
    ASSERT_TRUE(settle());
    int publications = 0;
    auto connection = monitor_->snapshot().subscribe([&](const auto&) { ++publications; });
    setNow(1010);
    std::optional<TrashSnapshot> served;
    monitor_->requestScan(false, [&](const std::optional<TrashSnapshot>& s) { served = s; });
    ASSERT_TRUE(settle());
    EXPECT_EQ(publications, 1);  // the replay on subscribing only
    EXPECT_EQ(monitor_->snapshot().value()->scannedAt, Date{1000});
    ASSERT_TRUE(served);
    EXPECT_EQ(served->scannedAt, Date{1010});
}

TEST_F(TrashMonitorTest, RequestsDuringAScanCostOneFurtherScanServedInOrder) {
    scanner_->setGated(true);
    monitor_->start();
    ASSERT_TRUE(scanner_->waitForStarted(1));
    std::vector<int> order;
    std::vector<std::optional<TrashSnapshot>> served;
    monitor_->requestScan(false, [&](const auto& s) { order.push_back(1); served.push_back(s); });
    monitor_->requestScan(false);
    monitor_->requestScan(false, [&](const auto& s) { order.push_back(3); served.push_back(s); });
    scanner_->setItemCount(7);
    scanner_->openOnce();
    ASSERT_TRUE(runUntil([&] { return scanner_->started() == 2; }));
    EXPECT_TRUE(order.empty());
    scanner_->openOnce();
    ASSERT_TRUE(runUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_EQ(served[0]->itemCount, 7);
    EXPECT_EQ(scanner_->started(), 2);
}

TEST_F(TrashMonitorTest, RestartDiscardsTheRunningScanAndServesItsRequestersFirst) {
    scanner_->setGated(true);
    monitor_->start();
    ASSERT_TRUE(scanner_->waitForStarted(1));
    std::vector<int> order;
    monitor_->requestScan(false, [&](const auto&) { order.push_back(1); });
    monitor_->requestScan(true, [&](const auto&) { order.push_back(2); });
    scanner_->wakeCancelled();
    ASSERT_TRUE(runUntil([&] { return scanner_->started() == 2; }));
    EXPECT_FALSE(monitor_->snapshot().value());  // nothing published for the cancelled scan
    scanner_->openOnce();
    scanner_->openOnce();
    ASSERT_TRUE(runUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(monitor_->snapshot().value());
}

TEST_F(TrashMonitorTest, StoppedMonitorAnswersAtOnceAndStopDuringAScanDeliversNothing) {
    bool answered = false;
    monitor_->requestScan(false, [&](const auto& s) { answered = !s.has_value(); });
    EXPECT_TRUE(answered);

    scanner_->setGated(true);
    monitor_->start();
    ASSERT_TRUE(scanner_->waitForStarted(1));
    std::optional<bool> servedNone;
    monitor_->requestScan(false, [&](const auto& s) { servedNone = !s.has_value(); });
    monitor_->stop();
    scanner_->wakeCancelled();
    ASSERT_TRUE(runUntil([&] { return servedNone.has_value(); }));
    EXPECT_TRUE(*servedNone);
    EXPECT_FALSE(monitor_->snapshot().value());
    EXPECT_FALSE(monitor_->lastFullScan());
    EXPECT_EQ(scanner_->started(), 1);
}

TEST_F(TrashMonitorTest, OptionsRebuildOnlyWhenTheyChangeAndOnlyWhileRunning) {
    monitor_->setOptions(TrashLocationOptions{});
    TrashLocationOptions other;
    other.includeExternalVolumes = !other.includeExternalVolumes;
    monitor_->setOptions(other);
    monitor_->rebuildLocations();
    EXPECT_TRUE(resolvedWith_.empty());
    monitor_->start();
    ASSERT_EQ(resolvedWith_.size(), 1u);
    EXPECT_EQ(resolvedWith_[0], other);
    ASSERT_TRUE(settle());

    int locationNotices = 0;
    auto connection = monitor_->locations().subscribe([&](const auto&) { ++locationNotices; });
    monitor_->setOptions(other);
    EXPECT_EQ(resolvedWith_.size(), 1u);
    monitor_->rebuildLocations();
    EXPECT_EQ(locationNotices, 2);  // published again although unchanged
}

TEST_F(TrashMonitorTest, PollRefreshesCapacityUntilTheLastFullScanIsStale) {
    monitor_->start();
    ASSERT_TRUE(settle());
    const int scansAfterStart = scanner_->started();
    int publications = 0;
    auto connection = monitor_->snapshot().subscribe([&](const auto&) { ++publications; });

    setNow(1000 + 599.9);
    loop_.advance(45);
    ASSERT_TRUE(runUntil([&] { return scanner_->refreshes() == 1; }));
    // The second refresh finds less room. Refreshes come back in order, so once the second is
    // published the first, unchanged one has come back too, and published nothing.
    scanner_->setAvailableBytes(50);
    loop_.advance(45);
    ASSERT_TRUE(runUntil([&] { return monitor_->snapshot().value()->startupVolumeAvailableBytes == 50; }));
    EXPECT_EQ(publications, 2);  // the replay on subscribing, then the smaller capacity
    EXPECT_EQ(scanner_->started(), scansAfterStart);
    EXPECT_EQ(monitor_->lastFullScan(), Date{1000});

    setNow(1600);
    loop_.advance(45);
    ASSERT_TRUE(settle());
    EXPECT_EQ(scanner_->started(), scansAfterStart + 1);
}

TEST_F(TrashMonitorTest, EveryTenMinutesAScanLooksIntoEveryFolder) {
    monitor_->start();
    ASSERT_TRUE(settle());
    for (const double now : {1010.0, 1599.0, 1600.0, 1610.0}) {
        setNow(now);
        monitor_->requestScan(false);
        ASSERT_TRUE(settle());
    }
    EXPECT_EQ(scanner_->depths(), (std::vector<ScanDepth>{ScanDepth::everyFolder, ScanDepth::topLevel, ScanDepth::topLevel,
                                                          ScanDepth::everyFolder, ScanDepth::topLevel}));
}

TEST_F(TrashMonitorTest, AnIncompleteSnapshotIsScannedAgainAtTheNextTick) {
    scanner_->setComplete(false);
    monitor_->start();
    ASSERT_TRUE(settle());
    scanner_->setComplete(true);
    loop_.advance(45);
    ASSERT_TRUE(settle());
    EXPECT_EQ(scanner_->started(), 2);
    EXPECT_EQ(scanner_->refreshes(), 0);
    loop_.advance(45);
    ASSERT_TRUE(runUntil([&] { return scanner_->refreshes() == 1; }));
    EXPECT_EQ(scanner_->started(), 2);
}

TEST_F(TrashMonitorTest, TickWithoutALiveWatcherAlwaysScansAndTickDuringAScanWaits) {
    resolvesAnyLocation_ = false;
    monitor_->start();
    ASSERT_TRUE(settle());
    loop_.advance(45);
    ASSERT_TRUE(settle());
    EXPECT_EQ(scanner_->started(), 2);

    scanner_->setGated(true);
    loop_.advance(45);
    ASSERT_TRUE(scanner_->waitForStarted(3));
    loop_.advance(45);  // in flight: a further request folds into one rescan
    scanner_->setGated(false);
    ASSERT_TRUE(runUntil([&] { return scanner_->started() == 4 && !monitor_->isScanInFlight(); }));
}

TEST_F(TrashMonitorTest, AVolumeThatDoesNotAnswerHoldsUpNeitherTheHomeTrashNorTheEnd) {
    HungVolumes volumes(folder_ / "media");
    volumes.mount("Share", true);
    monitor_ = makeMonitor(volumes.sources());
    ASSERT_TRUE(returnsWhileStuck([&] { monitor_->start(); }, [&] { volumes.answerAll(); }));
    EXPECT_EQ(monitor_->locations().value(), std::vector{homeTrash()});
    ASSERT_TRUE(volumes.waitUntilAsked("Share"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(scannedLocations(), std::vector{homeTrash()});

    // Named once nothing came from it for the silence limit.
    ASSERT_TRUE(runInRealTime([&] { return unanswered() == std::vector<std::string>{"Share"}; }));
    EXPECT_EQ(monitor_->locations().value(), std::vector{homeTrash()});

    // Looked at again after a while and at a rebuild, never with a second question to the volume,
    // and named all along.
    loop_.advance(TrashMonitor::volumeRelookInterval);
    monitor_->rebuildLocations();
    loop_.advance(VolumeTrashSearch::defaultAnswerWait);
    EXPECT_EQ(unanswered(), std::vector<std::string>{"Share"});
    EXPECT_EQ(volumes.asked("Share"), 1);

    EXPECT_TRUE(returnsWhileStuck(
        [&] {
            monitor_->stop();
            monitor_.reset();
        },
        [&] { volumes.answerAll(); }));
    EXPECT_TRUE(volumes.isHolding());
}

TEST_F(TrashMonitorTest, AVolumeThatAnswersLaterIsFoundAtTheNextLook) {
    HungVolumes volumes(folder_ / "media");
    volumes.mount("Share", true);
    monitor_ = makeMonitor(volumes.sources());
    monitor_->start();
    ASSERT_TRUE(volumes.waitUntilAsked("Share"));
    ASSERT_TRUE(runInRealTime([&] { return unanswered() == std::vector<std::string>{"Share"}; }));

    // The share comes back, and a stick is mounted meanwhile.
    volumes.answer("Share");
    volumes.mount("Stick", false);
    loop_.advance(TrashMonitor::volumeRelookInterval);
    const std::vector<TrashLocation> all{homeTrash(), volumes.trashOf("Share"), volumes.trashOf("Stick")};
    ASSERT_TRUE(runUntil([&] { return monitor_->locations().value() == all; }));
    EXPECT_TRUE(monitor_->unansweredVolumes().value().empty());
    ASSERT_TRUE(runUntil([&] { return !monitor_->isScanInFlight() && scannedLocations() == all; }));
}

// A volume found before stays in the locations, unnamed, with its figures, while a later look at
// it is held (a mount change asks every volume again); only once its line has been silent for the
// limit does it leave them and is named, its figures gone that moment, and its answer brings it
// back.
TEST_F(TrashMonitorTest, AFoundVolumeWhoseLookIsHeldLeavesOnlyOnceSilent) {
    HungVolumes volumes(folder_ / "media");
    volumes.mount("Share", false);
    StuckVolumeTrash trash;
    trash.put(volumes.trashOf("Share"), 1);
    monitor_ = makeMonitor(volumes.sources(), trash.scanners());
    const std::vector<TrashLocation> withShare{homeTrash(), volumes.trashOf("Share")};
    monitor_->start();
    ASSERT_TRUE(runUntil([&] { return monitor_->locations().value() == withShare; }));
    ASSERT_TRUE(settleWith([&] { return itemCount() == 1; }));

    volumes.hang("Share");
    monitor_->rebuildLocations();
    ASSERT_TRUE(runUntil([&] { return volumes.isHolding(); }));
    loop_.advance(VolumeTrashSearch::defaultAnswerWait);
    EXPECT_EQ(monitor_->locations().value(), withShare);
    EXPECT_TRUE(unanswered().empty());
    EXPECT_EQ(itemCount(), 1);

    // A question asked once it is named neither counts it nor empties it.
    std::optional<std::int64_t> countedWhenNamed;
    const Connection naming = monitor_->unansweredVolumes().subscribe([&](const std::vector<NamedVolume>& named) {
        if (!named.empty() && !countedWhenNamed) countedWhenNamed = itemCount();
    });
    ASSERT_TRUE(runInRealTime([&] { return unanswered() == std::vector<std::string>{"Share"}; }));
    EXPECT_EQ(countedWhenNamed, 0);
    EXPECT_EQ(monitor_->locations().value(), std::vector{homeTrash()});
    volumes.answer("Share");
    ASSERT_TRUE(runUntil([&] { return monitor_->locations().value() == withShare && unanswered().empty(); }));
}

TEST_F(TrashMonitorTest, AScanStuckOnAVolumeThatStoppedAnsweringDoesNotHoldUpTheEnd) {
    scanner_->setGated(true);
    monitor_->start();
    ASSERT_TRUE(scanner_->waitForStarted(1));
    EXPECT_TRUE(returnsWhileStuck([&] { monitor_.reset(); }, [&] { scanner_->setGated(false); }));
}

TEST_F(TrashMonitorTest, AVolumeWhoseScanIsStuckHoldsUpNeitherTheHomeTrashNorItsLaterScansAndCountsWhenItAnswers) {
    HungVolumes volumes(folder_ / "media");
    volumes.mount("Share", false);
    const auto share = folder_ / "media" / "Share";
    StuckVolumeTrash trash;
    trash.put(volumes.trashOf("Share"), 1);
    monitor_ = makeMonitor(volumes.sources(), trash.scanners());
    const std::vector<std::string> none;
    const std::vector<std::string> theShare{"Share"};
    monitor_->start();
    ASSERT_TRUE(settleWith([&] { return itemCount() == 1; }));

    // The share's server goes, and items are put in the home Trash: they are counted at once, the
    // share with what it last held, until it has been silent for the limit.
    trash.stick(share);
    trash.put(homeTrash(), 121);
    monitor_->requestScan(false);
    ASSERT_TRUE(runUntil([&] { return trash.isAScanWaitingAt(share); }));
    ASSERT_TRUE(runInRealTime([&] {
        return !monitor_->isScanInFlight() && unanswered() == theShare && itemCount() == 121;
    }));
    EXPECT_EQ(scannedLocations(), std::vector{homeTrash()});

    // Later scans measure the home Trash at once, and neither ask the share again nor wait for it
    // while its scan is out.
    const int shareScans = trash.scansOf(share);
    for (const std::int64_t homeItems : {130, 140}) {
        trash.put(homeTrash(), homeItems);
        monitor_->requestScan(false);
        ASSERT_TRUE(runUntil([&] { return !monitor_->isScanInFlight() && itemCount() == homeItems; }));
        EXPECT_EQ(unanswered(), theShare);
    }
    EXPECT_EQ(trash.scansOf(share), shareScans);

    // Its answer counts when it comes, and it is measured once more for the scans it missed.
    trash.put(volumes.trashOf("Share"), 2);
    trash.answer(share);
    ASSERT_TRUE(settleWith([&] { return itemCount() == 142; }));
    EXPECT_EQ(unanswered(), none);
    EXPECT_EQ(scannedLocations(), (std::vector{homeTrash(), volumes.trashOf("Share")}));
    ASSERT_TRUE(runUntil([&] { return trash.scansOf(share) == shareScans + 1 && !trash.isAScanWaitingAt(share); }));
}

// A volume that answers all along but more slowly than the scans wait, as a big Trash on a share,
// or a disk spinning up, keeps its figures while it is measured again, is never named, and its
// new figures replace the old when they come. One that has never answered is not counted yet.
TEST_F(TrashMonitorTest, AVolumeSlowerThanTheScansWaitKeepsItsFiguresAndIsNeverNamed) {
    HungVolumes volumes(folder_ / "media");
    volumes.mount("Share", false);
    const auto share = folder_ / "media" / "Share";
    StuckVolumeTrash trash;
    trash.put(homeTrash(), 10);
    trash.put(volumes.trashOf("Share"), 5);
    trash.slowDown(share);
    monitor_ = makeMonitor(volumes.sources(), trash.scanners());
    const auto isNeverNamed = [&](std::int64_t items) {
        return holdsInRealTimeFor(2 * silenceLimit, [&] { return itemCount() == items && unanswered().empty(); });
    };
    monitor_->start();
    ASSERT_TRUE(runUntil([&] { return trash.isAScanWaitingAt(share); }));
    ASSERT_TRUE(settleWith([&] { return itemCount() == 10; }));
    EXPECT_TRUE(isNeverNamed(10));
    trash.answer(share);
    ASSERT_TRUE(settleWith([&] { return itemCount() == 15; }));

    for (const std::int64_t shareItems : {6, 7}) {
        SCOPED_TRACE(shareItems);
        trash.slowDown(share);
        trash.put(volumes.trashOf("Share"), shareItems);
        const std::int64_t before = itemCount();
        monitor_->requestScan(false);
        // The scan may start only once the main loop has taken the one before it.
        ASSERT_TRUE(runUntil([&] { return trash.isAScanWaitingAt(share); }));
        EXPECT_TRUE(isNeverNamed(before));
        trash.answer(share);
        ASSERT_TRUE(settleWith([&] { return itemCount() == 10 + shareItems; }));
        EXPECT_TRUE(unanswered().empty());
    }
}

TEST_F(TrashMonitorTest, BurstOfFilesYieldsAHandfulOfScans) {
    monitor_->start();
    ASSERT_TRUE(settle());
    const int before = scanner_->started();
    const auto began = std::chrono::steady_clock::now();
    for (int index = 0; index < 10000; ++index) {
        std::ofstream(trashFiles() / ("file-" + std::to_string(index))) << index;
        if (index % 500 == 0) loop_.runPending();
    }
    ASSERT_TRUE(runUntil([&] { return scanner_->started() > before; }));
    // Until the watcher has told all it saw: no scan for longer than its latency.
    const auto quiet = std::chrono::duration<double>(2 * TrashMonitor::watcherLatency);
    ASSERT_TRUE(grubin::testing::eventually([&] {
        loop_.runPending();
        return !monitor_->isScanInFlight() && std::chrono::steady_clock::now() - scanner_->lastStartedAt() > quiet;
    }));
    const int scans = scanner_->started() - before;
    // At most one watcher delivery per second from the first write to the last delivery, which
    // comes late when the watcher is slow to read the burst, each costing at most one scan.
    const double span = std::chrono::duration<double>(scanner_->lastStartedAt() - began).count();
    EXPECT_LE(scans, 3 + static_cast<int>(std::ceil(span / TrashMonitor::watcherLatency)));
}

} // namespace
} // namespace grubin

namespace grubin {
namespace {

/// Runs `loop`, its clock following the wall clock's, until `done` holds or a generous deadline
/// passes; answers whether it came to hold.
bool runInRealTime(ManualMainLoop& loop, const std::function<bool()>& done) {
    auto last = std::chrono::steady_clock::now();
    return grubin::testing::runUntil(loop, [&] {
        const auto now = std::chrono::steady_clock::now();
        loop.advance(std::chrono::duration<double>(now - last).count());
        last = now;
        return done();
    });
}

/// Puts an item, with its .trashinfo file, into the Trash folder `files`.
void putInTrash(const std::filesystem::path& files, const std::string& name) {
    std::ofstream(files.parent_path() / "info" / (name + ".trashinfo"))
        << "[Trash Info]\nPath=/home/u/" << name << "\nDeletionDate=2026-12-01T10:00:00\n";
    std::ofstream(files / name) << name;
}

/// The volumes mounted at `mountPoints` alone, as the mount table has them.
VolumeTrashSearch::Sources volumesAt(std::vector<std::filesystem::path> mountPoints) {
    return {
        .volumes =
            [mountPoints] {
                auto mounted = MountTable::system().volumes().value_or(std::vector<MountedVolume>{});
                std::erase_if(mounted, [&](const MountedVolume& volume) {
                    return std::find(mountPoints.begin(), mountPoints.end(), volume.mountPoint) == mountPoints.end();
                });
                return mounted;
            },
        .probe = [uid = ::getuid()](const MountedVolume& volume) { return TrashLocationResolver::lookForTrash(volume, uid); },
    };
}

/// How many readings of a volume's folders began, and how many of them are under way.
struct Readings {
    std::atomic<int> begun{0};
    std::atomic<int> underWay{0};

    /// Whether one of the first `count` readings is still under way; the readings of a volume
    /// come one after the other, in its line.
    bool isUnderWayOfFirst(int count) const { return underWay.load() > 0 && begun.load() == count; }
};

/// The real scanner, counting its readings of `volume`'s folders.
class ReadingsOf final : public TrashMeasuring {
public:
    ReadingsOf(std::shared_ptr<TrashMeasuring> scanner, std::filesystem::path volume, std::shared_ptr<Readings> readings)
        : scanner_(std::move(scanner)), volume_(std::move(volume)), readings_(std::move(readings)) {}
    TrashSnapshot scan(const std::vector<TrashLocation>& locations, Date now, const CancelTest& shouldCancel,
                       ScanDepth depth) override {
        const bool isOfVolume = std::any_of(locations.begin(), locations.end(), [&](const TrashLocation& location) {
            return VolumeWork::volumeOf(location.path) == volume_.string();
        });
        if (isOfVolume) {
            ++readings_->begun;
            ++readings_->underWay;
        }
        TrashSnapshot snapshot = scanner_->scan(locations, now, shouldCancel, depth);
        if (isOfVolume) --readings_->underWay;
        return snapshot;
    }
    TrashSnapshot refreshingCapacity(const TrashSnapshot& snapshot, Date now) const override {
        return scanner_->refreshingCapacity(snapshot, now);
    }

private:
    const std::shared_ptr<TrashMeasuring> scanner_;
    const std::filesystem::path volume_;
    const std::shared_ptr<Readings> readings_;
};

/// A disk's source folder whose Trash holds `items` items, named item-0, item-1, …
std::filesystem::path diskWithTrash(const std::filesystem::path& source, int items) {
    const auto files = source / (".Trash-" + std::to_string(::getuid())) / "files";
    std::filesystem::create_directories(files);
    std::filesystem::create_directories(files.parent_path() / "info");
    for (int item = 0; item < items; ++item) putInTrash(files, "item-" + std::to_string(item));
    return source;
}

/// How long the tests let a stopped share stay silent before it counts as not answering.
constexpr TimeInterval stoppedShareLimit = 1;

TEST(TrashMonitorOnDisk, AShareThatStopsAnsweringHoldsUpNeitherTheHomeTrashNorItsOwnCountOnceItAnswers) {
    grubin::testing::TemporaryFolder folder;
    const auto mountPoint = folder / "share";
    grubin::testing::StoppableFolder share(folder / "server", mountPoint);
    if (!share.isMounted()) GTEST_SKIP() << "needs bindfs and the right to mount FUSE file systems";
    const uid_t uid = ::getuid();
    const auto shareTrash = mountPoint / (".Trash-" + std::to_string(uid)) / "files";
    const auto homeTrash = folder / "home" / "Trash" / "files";
    for (const auto& files : {shareTrash, homeTrash}) {
        std::filesystem::create_directories(files);
        std::filesystem::create_directories(files.parent_path() / "info");
    }
    putInTrash(shareTrash, "minutes.txt");

    ManualMainLoop loop;
    auto monitor = TrashMonitor::make(
        TrashLocationOptions{},
        [&](const TrashLocationOptions&) { return std::vector<TrashLocation>{{TrashLocationKind::home(), homeTrash}}; },
        [&] { return std::make_shared<TrashScanner>(folder.path(), localTimeConverter(Calendar::utc())); }, 45, loop,
        [] { return Date::systemNow(); }, volumesAt({mountPoint}), stoppedShareLimit);
    const auto itemCount = [&] { return monitor->snapshot().value() ? monitor->snapshot().value()->itemCount : -1; };
    // A scan may still find the share's answers in the kernel's caches for a while: ask until it
    // meets the share itself.
    const auto published = [&](std::int64_t items, const std::vector<std::string>& unanswered) {
        return runInRealTime(loop, [&] {
            const bool isPublished = itemCount() == items && namesOf(monitor->unansweredVolumes().value()) == unanswered;
            if (!isPublished && !monitor->isScanInFlight()) monitor->requestScan(false);
            return isPublished;
        });
    };
    monitor->start();
    ASSERT_TRUE(published(1, {}));

    share.stop();
    for (int item = 0; item < 121; ++item) putInTrash(homeTrash, "item-" + std::to_string(item));
    EXPECT_TRUE(published(121, {"share"}));

    share.resume();
    EXPECT_TRUE(published(122, {}));
    monitor->stop();
}

// A share far away whose Trash takes longer to read than the figures wait for, and several times
// the silence limit given here: counted once its first reading ends, never named meanwhile, and
// when an item is put into its Trash it keeps the figures it had until the new ones come.
TEST(TrashMonitorOnDisk, ASlowShareKeepsItsFiguresWhileItsTrashIsReadAgain) {
    using namespace std::chrono_literals;
    // Every request to the share is answered `delay` late. A reading tells a sign of life at each
    // item, and at each file of a folder it walks: far within the limit. Yet each reading walks an
    // album of `photos` files it never walked before, which outlasts the figures' wait and the limit.
    constexpr auto delay = 3ms;
    constexpr TimeInterval silenceLimit = 0.3;
    constexpr int items = 4;
    constexpr int photos = 110;
    grubin::testing::TemporaryFolder folder;
    const auto mountPoint = folder / "share";
    const std::string trashName = ".Trash-" + std::to_string(::getuid());
    const auto server = diskWithTrash(folder / "server", items - 1);
    const auto makeAlbum = [&](const std::filesystem::path& album) {
        std::filesystem::create_directories(album);
        for (int photo = 0; photo < photos; ++photo) std::ofstream(album / ("photo-" + std::to_string(photo))) << photo;
    };
    makeAlbum(server / trashName / "files" / "album");
    std::ofstream(server / trashName / "info" / "album.trashinfo")
        << "[Trash Info]\nPath=/home/u/album\nDeletionDate=2026-12-01T10:00:00\n";
    makeAlbum(server / "late");
    grubin::testing::FuseTestFolder share(server, mountPoint, {.delay = delay});
    if (!share.isMounted()) GTEST_SKIP() << "needs the tests' FUSE folder and the right to mount FUSE file systems";
    const auto homeTrash = folder / "home" / "Trash" / "files";
    std::filesystem::create_directories(homeTrash);

    ManualMainLoop loop;
    VolumeTrashSearch::Sources volumes = volumesAt({mountPoint});
    // Short, so that each reading of the share outlasts it many times over.
    volumes.answerWait = 0.1;
    const auto readings = std::make_shared<Readings>();
    auto monitor = TrashMonitor::make(
        TrashLocationOptions{},
        [&](const TrashLocationOptions&) { return std::vector<TrashLocation>{{TrashLocationKind::home(), homeTrash}}; },
        [&] {
            return std::make_shared<ReadingsOf>(
                std::make_shared<TrashScanner>(folder.path(), localTimeConverter(Calendar::utc())), mountPoint, readings);
        },
        45, loop, [] { return Date::systemNow(); }, volumes, silenceLimit);
    const auto itemCount = [&] { return monitor->snapshot().value() ? monitor->snapshot().value()->itemCount : -1; };
    std::optional<std::int64_t> fewest;
    bool isNamed = false;
    // Whether the figures were out, no scan waiting any more, while a reading of the share begun
    // after the first `readingsBefore` was still under way.
    int readingsBefore = 0;
    bool isOutWhileRead = false;
    // The fewest items seen since the share was first counted, and whether it was ever named.
    const auto watch = [&] {
        isNamed = isNamed || !monitor->unansweredVolumes().value().empty();
        if (fewest || itemCount() == items) fewest = std::min(fewest.value_or(items), itemCount());
        isOutWhileRead = isOutWhileRead || (monitor->snapshot().value() && !monitor->isScanInFlight() &&
                                            readings->underWay.load() > 0 && readings->begun.load() > readingsBefore);
    };
    const auto counts = [&](std::int64_t expected) {
        return runInRealTime(loop, [&] {
            watch();
            return itemCount() == expected;
        });
    };
    const auto started = std::chrono::steady_clock::now();
    monitor->start();
    ASSERT_TRUE(counts(items));
    EXPECT_TRUE(isOutWhileRead);
    EXPECT_FALSE(isNamed);
    // The reading takes several times the silence limit, the share telling signs of life all along.
    EXPECT_GT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 3 * silenceLimit);

    // Until no reading of the share is under way or about to begin, so that the next one reads the
    // changed Trash.
    auto lastBusy = std::chrono::steady_clock::now();
    ASSERT_TRUE(runInRealTime(loop, [&] {
        watch();
        const auto now = std::chrono::steady_clock::now();
        if (VolumeWork::shared().isBusy(mountPoint.string())) lastBusy = now;
        return now - lastBusy > 150ms;
    }));
    // Moved in through the share, as a file manager does, so that the watcher sees it.
    readingsBefore = readings->begun.load();
    isOutWhileRead = false;
    std::ofstream(mountPoint / trashName / "info" / "late.trashinfo")
        << "[Trash Info]\nPath=/home/u/late\nDeletionDate=2026-12-01T10:00:00\n";
    std::filesystem::rename(mountPoint / "late", mountPoint / trashName / "files" / "late");
    ASSERT_TRUE(counts(items + 1));
    EXPECT_TRUE(isOutWhileRead);
    EXPECT_FALSE(isNamed);
    EXPECT_EQ(fewest, items);
    monitor->stop();
}

// A share far away whose Trash takes several times the silence limit given here to read is still
// reading it, changed, when a stick is plugged in and out: each time the volumes are looked at
// again, and the share's question waits in its line behind that reading, longer than the look
// waits. The share stays found with the figures it had, and is never named; the stick is counted
// while mounted.
TEST(TrashMonitorOnDisk, ASlowShareBeingReadStaysFoundWhileAStickComesAndGoes) {
    using namespace std::chrono_literals;
    // Every request to the share is answered `delay` late. A reading tells a sign of life at each
    // item, and at each file of a folder it walks, some twenty requests apart at most: far within
    // the limit. Yet the walk of the album alone outlasts the limit several times, and so does the
    // reading of the items that come later.
    constexpr auto delay = 3ms;
    constexpr TimeInterval silenceLimit = 0.3;
    constexpr int items = 4;
    constexpr int photos = 110;
    constexpr int laterItems = 24;
    constexpr int stickItems = 2;
    grubin::testing::TemporaryFolder folder;
    const auto sharePoint = folder / "share";
    const auto stickPoint = folder / "stick";
    const std::string trashName = ".Trash-" + std::to_string(::getuid());
    // Files, and a folder whose own walk takes longer than the silence limit, put in long ago: the
    // first reading's stamps of the Trash's folders hold for the next.
    const auto server = diskWithTrash(folder / "server", items - 1);
    const auto serverTrash = server / trashName;
    const auto album = serverTrash / "files" / "album";
    std::filesystem::create_directories(album);
    for (int photo = 0; photo < photos; ++photo) std::ofstream(album / ("photo-" + std::to_string(photo))) << photo;
    std::ofstream(serverTrash / "info" / "album.trashinfo")
        << "[Trash Info]\nPath=/home/u/album\nDeletionDate=2026-12-01T10:00:00\n";
    for (const auto& changed : {serverTrash / "files", serverTrash / "info"}) {
        std::filesystem::last_write_time(changed, std::filesystem::file_time_type::clock::now() - 1h);
    }
    grubin::testing::FuseTestFolder share(server, sharePoint, {.delay = delay});
    if (!share.isMounted()) GTEST_SKIP() << "needs the tests' FUSE folder and the right to mount FUSE file systems";
    const auto homeTrash = folder / "home" / "Trash" / "files";
    std::filesystem::create_directories(homeTrash);

    ManualMainLoop loop;
    VolumeTrashSearch::Sources volumes = volumesAt({sharePoint, stickPoint});
    // Short, so that the share's reading outlasts the waits many times over.
    volumes.answerWait = 0.1;
    const auto readings = std::make_shared<Readings>();
    auto monitor = TrashMonitor::make(
        TrashLocationOptions{},
        [&](const TrashLocationOptions&) { return std::vector<TrashLocation>{{TrashLocationKind::home(), homeTrash}}; },
        [&] {
            return std::make_shared<ReadingsOf>(
                std::make_shared<TrashScanner>(folder.path(), localTimeConverter(Calendar::utc())), sharePoint, readings);
        },
        45, loop, [] { return Date::systemNow(); }, volumes, silenceLimit);
    const auto itemCount = [&] { return monitor->snapshot().value() ? monitor->snapshot().value()->itemCount : -1; };
    const auto isStickFound = [&] {
        const auto& locations = monitor->locations().value();
        return std::any_of(locations.begin(), locations.end(), [&](const TrashLocation& location) {
            return VolumeWork::volumeOf(location.path) == stickPoint.string();
        });
    };
    std::optional<std::int64_t> fewest;
    bool isNamed = false;
    // Whether the share was ever named, and the fewest items since it was first counted.
    const auto watch = [&] {
        isNamed = isNamed || !monitor->unansweredVolumes().value().empty();
        if (fewest || itemCount() == items) fewest = std::min(fewest.value_or(items), itemCount());
    };
    const auto started = std::chrono::steady_clock::now();
    monitor->start();
    ASSERT_TRUE(runInRealTime(loop, [&] {
        watch();
        return itemCount() == items;
    }));
    // The whole reading takes several times the silence limit, the share telling signs of life
    // all along.
    EXPECT_GT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 3 * silenceLimit);

    // Until no reading of the share is under way or about to begin.
    auto lastBusy = std::chrono::steady_clock::now();
    ASSERT_TRUE(runInRealTime(loop, [&] {
        const auto now = std::chrono::steady_clock::now();
        if (VolumeWork::shared().isBusy(sharePoint.string())) lastBusy = now;
        return now - lastBusy > 150ms;
    }));
    // Put in on the server, unseen by the share's watcher: the figures are asked for instead.
    for (int item = 0; item < laterItems; ++item) putInTrash(serverTrash / "files", "later-" + std::to_string(item));
    monitor->requestScan(false);
    // The figures stopped waiting for the share, which goes on reading its changed Trash.
    ASSERT_TRUE(runInRealTime(loop, [&] {
        watch();
        return readings->underWay.load() > 0 && !monitor->isScanInFlight();
    }));

    // Each look tells what it found while the share is still busy with a reading begun before the
    // look: the share's question waits in its line longer than the look.
    int readingsBefore = readings->begun.load();
    std::optional<grubin::testing::FuseTestFolder> stick;
    stick.emplace(diskWithTrash(folder / "stick-disk", stickItems), stickPoint);
    ASSERT_TRUE(stick->isMounted());
    monitor->rebuildLocations();
    std::optional<bool> isFoundWhileRead;
    ASSERT_TRUE(runInRealTime(loop, [&] {
        watch();
        if (!isFoundWhileRead && isStickFound()) isFoundWhileRead = readings->isUnderWayOfFirst(readingsBefore);
        return itemCount() == items + laterItems + stickItems;
    }));
    EXPECT_EQ(isFoundWhileRead, true);

    // Once that reading ended, the scans asked for meanwhile read the share again, whole: its
    // Trash changed too shortly before that reading for the reading's stamps to be trusted.
    ASSERT_TRUE(runInRealTime(loop, [&] {
        watch();
        return readings->underWay.load() > 0;
    }));
    stick.reset();
    readingsBefore = readings->begun.load();
    monitor->rebuildLocations();
    std::optional<bool> isLeftWhileRead;
    ASSERT_TRUE(runInRealTime(loop, [&] {
        watch();
        if (!isLeftWhileRead && !isStickFound()) isLeftWhileRead = readings->isUnderWayOfFirst(readingsBefore);
        return isLeftWhileRead.has_value() && itemCount() == items + laterItems;
    }));
    EXPECT_EQ(isLeftWhileRead, true);
    EXPECT_EQ(fewest, items);
    EXPECT_FALSE(isNamed);
    monitor->stop();
}

TEST(TrashMonitorOnDisk, FilesMovedIntoTheTrashArePublished) {
    grubin::testing::TemporaryFolder folder;
    const auto trash = folder / "Trash";
    std::filesystem::create_directories(trash / "files");
    std::filesystem::create_directories(trash / "info");
    std::filesystem::create_directories(folder / "Documents");
    ManualMainLoop loop;
    auto resolve = [&](const TrashLocationOptions&) {
        return std::vector<TrashLocation>{{TrashLocationKind::home(), trash / "files"}};
    };
    auto monitor = TrashMonitor::make(
        TrashLocationOptions{}, resolve,
        [&] { return std::make_shared<TrashScanner>(folder.path(), localTimeConverter(Calendar::utc())); }, 45, loop,
        [] { return Date::systemNow(); });

    auto runUntil = [&](const std::function<bool()>& done) { return grubin::testing::runUntil(loop, done); };
    monitor->start();
    ASSERT_TRUE(runUntil([&] { return monitor->snapshot().value().has_value(); }));
    EXPECT_EQ(monitor->snapshot().value()->itemCount, 0);

    for (const char* name : {"report.txt", "photo.jpg"}) {
        std::ofstream(folder / "Documents" / name) << std::string(10000, 'x');
        std::ofstream(trash / "info" / (std::string(name) + ".trashinfo"))
            << "[Trash Info]\nPath=/home/u/Documents/" << name << "\nDeletionDate=2026-12-01T10:00:00\n";
        std::filesystem::rename(folder / "Documents" / name, trash / "files" / name);
    }
    ASSERT_TRUE(runUntil([&] { return monitor->snapshot().value()->itemCount == 2; }));
    EXPECT_GT(monitor->snapshot().value()->totalBytes, 0);
    EXPECT_TRUE(monitor->snapshot().value()->oldestItemDate.has_value());
    monitor->stop();
}

std::vector<std::string> namesOf(const std::vector<UnreadableVolume>& volumes) {
    std::vector<std::string> names;
    for (const UnreadableVolume& volume : volumes) names.push_back(volume.volume.name + ": " + volume.reason.message());
    return names;
}

// A share found holding a Trash whose process then dies stays known: named with the system's
// reason, its items left out, whether a mount change looks at every volume again or a scan
// measures it; mounted anew, it is counted again and its name goes. A volume dead before it was
// ever found holding a Trash is never named.
TEST(TrashMonitorOnDisk, AFoundShareThatCannotBeReadIsNamedUntilItIsReadAgain) {
    const std::string notConnected = std::make_error_code(std::errc::not_connected).message();
    for (const bool isMountChange : {true, false}) {
        SCOPED_TRACE(isMountChange ? "then a mount change" : "then a scan");
        grubin::testing::TemporaryFolder folder;
        const auto mountPoint = folder / "Share";
        const auto source = diskWithTrash(folder / "server", 5);
        auto share = std::make_unique<grubin::testing::FuseTestFolder>(source, mountPoint);
        const grubin::testing::FuseTestFolder other(diskWithTrash(folder / "other-server", 2), folder / "Other");
        if (!share->isMounted() || !other.isMounted()) GTEST_SKIP() << "needs the right to mount FUSE file systems";
        other.kill();
        const auto homeTrash = diskWithTrash(folder / "home", 3) / (".Trash-" + std::to_string(::getuid())) / "files";

        ManualMainLoop loop;
        auto monitor = TrashMonitor::make(
            TrashLocationOptions{},
            [&](const TrashLocationOptions&) { return std::vector<TrashLocation>{{TrashLocationKind::home(), homeTrash}}; },
            [&] { return std::make_shared<TrashScanner>(folder.path(), localTimeConverter(Calendar::utc())); }, 45, loop,
            [] { return Date::systemNow(); }, volumesAt({mountPoint, folder / "Other"}), stoppedShareLimit);
        const auto published = [&](std::int64_t items, const std::vector<std::string>& unreadable) {
            return runInRealTime(loop, [&] {
                const auto& snapshot = monitor->snapshot().value();
                return snapshot && snapshot->itemCount == items && namesOf(monitor->unreadableVolumes().value()) == unreadable;
            });
        };
        monitor->start();
        ASSERT_TRUE(published(8, {}));

        share->kill();
        if (isMountChange) {
            monitor->rebuildLocations();
        } else {
            monitor->requestScan(false);
        }
        ASSERT_TRUE(published(3, {"Share: " + notConnected}));
        EXPECT_EQ(monitor->unreadableVolumes().value()[0].volume.mountPoint, mountPoint.string());
        EXPECT_TRUE(monitor->unansweredVolumes().value().empty());
        // It stays named through the later looks and scans.
        monitor->rebuildLocations();
        EXPECT_TRUE(published(3, {"Share: " + notConnected}));

        share.reset();
        share = std::make_unique<grubin::testing::FuseTestFolder>(source, mountPoint);
        ASSERT_TRUE(share->isMounted());
        monitor->rebuildLocations();
        EXPECT_TRUE(published(8, {}));
        monitor->stop();
    }
}

// A Trash folder found on a volume that answers every request about it with an I/O error is named
// with that reason, its items left out, while the home Trash is counted as ever.
TEST(TrashMonitorOnDisk, AFoundTrashFolderAnsweringWithAnIOErrorIsNamed) {
    grubin::testing::TemporaryFolder folder;
    const auto mountPoint = folder / "Disk";
    const grubin::testing::FuseTestFolder disk(diskWithTrash(folder / "server", 5), mountPoint, {.failedNames = {"files"}});
    if (!disk.isMounted()) GTEST_SKIP() << "needs the right to mount FUSE file systems";
    const auto homeTrash = diskWithTrash(folder / "home", 3) / (".Trash-" + std::to_string(::getuid())) / "files";
    const auto mount = mountIdentityAt(mountPoint);
    ASSERT_TRUE(std::holds_alternative<MountIdentity>(mount));
    // Found there as a look found it before the folder went bad.
    const TrashLocation found{TrashLocationKind::volume("Disk"),
                              mountPoint / (".Trash-" + std::to_string(::getuid())) / "files", std::get<MountIdentity>(mount)};
    VolumeTrashSearch::Sources volumes = volumesAt({mountPoint});
    volumes.probe = [found](const MountedVolume&) { return VolumeTrash{{FoundTrash{found, std::nullopt}}}; };

    ManualMainLoop loop;
    auto monitor = TrashMonitor::make(
        TrashLocationOptions{},
        [&](const TrashLocationOptions&) { return std::vector<TrashLocation>{{TrashLocationKind::home(), homeTrash}}; },
        [&] { return std::make_shared<TrashScanner>(folder.path(), localTimeConverter(Calendar::utc())); }, 45, loop,
        [] { return Date::systemNow(); }, volumes, stoppedShareLimit);
    monitor->start();
    const std::vector<std::string> named{"Disk: " + std::make_error_code(std::errc::io_error).message()};
    EXPECT_TRUE(runInRealTime(loop, [&] {
        const auto& snapshot = monitor->snapshot().value();
        return snapshot && snapshot->itemCount == 3 && namesOf(monitor->unreadableVolumes().value()) == named;
    }));
    EXPECT_FALSE(monitor->snapshot().value()->isComplete);
    monitor->stop();
}

} // namespace
} // namespace grubin
