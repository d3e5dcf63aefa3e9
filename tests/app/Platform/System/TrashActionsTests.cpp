#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "Model/AppModel.hpp"
#include "Platform/System/TrashActions.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "Support/MainLoopWaiting.hpp"
#include "Support/FuseTestFolder.hpp"
#include "Support/LoopStick.hpp"
#include "Trash/MountIdentity.hpp"
#include "Trash/TrashPurger.hpp"
#include "Trash/TrashScanner.hpp"
#include "Trash/TrashTestSupport.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

using testing::TemporaryFolder;
using testing::writeFile;
using testing::writeText;
namespace fs = std::filesystem;
using Kind = TrashActions::Outcome::Kind;

/// How long the tests let a stopped share stay silent before it is left: far shorter than the
/// program's, which is for disks that take their time.
constexpr TimeInterval stoppedShareLimit = 1;

/// What reached the main loop, in order: "sound" and the outcomes.
struct EventLog {
    std::vector<std::string> events;
};

class RecordingSound final : public SystemSound {
public:
    explicit RecordingSound(EventLog& log) : log_(log) {}
    void emptyTrash() override { log_.events.push_back("sound"); }

private:
    EventLog& log_;
};

class RecordingFileManager final : public FileManager {
public:
    void showFolder(const fs::path& folder) override { shown.push_back("folder " + folder.string()); }
    void showItem(const fs::path& item) override { shown.push_back("item " + item.string()); }
    std::vector<std::string> shown;
};

std::string reasonOf(const TrashActing::LeftVolume& volume) {
    switch (volume.reason) {
    case TrashActing::LeftVolume::Reason::didNotAnswer: return "did not answer";
    case TrashActing::LeftVolume::Reason::stillMeasured: return "still measured";
    case TrashActing::LeftVolume::Reason::replaced: return "replaced";
    case TrashActing::LeftVolume::Reason::unreadable: return "unreadable (" + volume.detail + ")";
    }
    return "?";
}

std::string describe(const TrashActions::Outcome& outcome) {
    switch (outcome.kind) {
    case Kind::emptied: return "emptied";
    case Kind::cancelled: return "cancelled";
    case Kind::failed: {
        std::string text = "failed: " + outcome.failureText;
        for (const auto& volume : outcome.leftVolumes) text += " [" + volume.name + " left: " + reasonOf(volume) + "]";
        return text;
    }
    }
    return "?";
}

/// This user's Trash folder at the top of a volume.
std::string volumeTrashName() { return ".Trash-" + std::to_string(::getuid()); }

/// Puts `items` old items, "far 0", "far 1", …, with their .trashinfo files, into the Trash of the
/// volume whose top folder is `top`.
void putOldItems(const fs::path& top, int items) {
    for (int item = 0; item < items; ++item) {
        const std::string name = "far " + std::to_string(item);
        writeFile(top / volumeTrashName() / "files" / name, 10);
        writeText(top / volumeTrashName() / "info" / (name + ".trashinfo"), testing::trashInfoText("2020-01-01T00:00:00"));
    }
}

/// Another volume's Trash holding old items, served by the tests' FUSE folder, which answers as
/// told: at once, late, after a spin-up, or not at all once stopped (a share whose server went).
/// The items are put and counted on its disk's side, which always answers.
class ShareTrash {
public:
    explicit ShareTrash(const fs::path& root, const testing::FuseTestFolder::Answers& answers = {}, int items = 1)
        : ShareTrash(root / "share-disk", root / "share", answers, items) {}
    ShareTrash(fs::path disk, fs::path mountPoint, const testing::FuseTestFolder::Answers& answers, int items)
        : disk_(std::move(disk)), mountPoint_(std::move(mountPoint)), folder_(disk_, mountPoint_, answers) {
        putOldItems(disk_, items);
    }

    bool isMounted() const { return folder_.isMounted(); }
    void stopAnswering() const { folder_.stop(); }
    /// Its file-system process dies: every look there fails at once.
    void dies() const { folder_.kill(); }
    void answerAgain() const { folder_.resume(); }
    MountedVolume volume() const { return {.mountPoint = mountPoint_, .name = "share", .isLocal = false}; }
    TrashLocation trash() const { return {TrashLocationKind::volume("share"), mountPoint_ / volumeTrashName() / "files"}; }
    std::int64_t heldItems() const { return heldItemsOn(disk_); }
    /// The items in the Trash under `top`: a disk's side, mounted or not, or a mount point.
    static std::int64_t heldItemsOn(const fs::path& top) {
        return static_cast<std::int64_t>(
            std::distance(fs::directory_iterator(top / volumeTrashName() / "files"), fs::directory_iterator()));
    }

private:
    fs::path disk_;
    fs::path mountPoint_;
    testing::FuseTestFolder folder_;
};

class TrashActionsTest : public ::testing::Test {
protected:
    fs::path files() const { return root / "Trash/files"; }
    TrashLocation home() const { return {TrashLocationKind::home(), files()}; }
    void trash(const std::string& name, const std::string& deletionDate = "2020-01-01T00:00:00") const {
        writeFile(files() / name, 10);
        writeText(root / "Trash/info" / (name + ".trashinfo"), testing::trashInfoText(deletionDate));
    }
    /// Over the home Trash alone, unless told otherwise: never the machine's own volumes.
    std::shared_ptr<TrashActions> makeActions(TrashActions::LocationSource locations = {},
                                              std::vector<MountedVolume> volumes = {},
                                              TimeInterval silenceLimit = VolumeWork::silenceLimit) {
        if (!locations) locations = [this] { return std::vector<TrashLocation>{home()}; };
        return TrashActions::make(loop, testing::utcConverter(), sound, fileManager,
                                  {.ownLocations = std::move(locations),
                                   .volumes = [volumes] { return volumes; },
                                   .silenceLimit = silenceLimit});
    }
    /// The volume's folders as a question counts them: measured by a scan for Empty Trash, the
    /// folders holding older items for the removal of those.
    std::vector<TrashLocation> countedFolders(const MountedVolume& volume, bool olderItems) const {
        std::vector<TrashLocation> found;
        for (FoundTrash& trash : TrashLocationResolver::lookForTrash(volume, ::getuid()).folders) {
            found.push_back(std::move(trash.location));
        }
        std::vector<TrashLocation> counted;
        if (olderItems) {
            TrashPurger(testing::utcConverter()).items(found, testing::utcDate(2024, 1, 1), {}, &counted);
            return counted;
        }
        TrashScanner scanner(root.path(), testing::utcConverter());
        for (const auto& summary : scanner.scan(found, Date::systemNow()).locations) counted.push_back(summary.location);
        return counted;
    }
    /// With an item in the home Trash, runs the emptying after a question that counted `told` on
    /// the volumes, of the whole Trash or of its older items; true once its outcome is in.
    bool runAfterQuestion(std::vector<TrashLocation> told, bool olderItems) {
        trash("near");
        log.events.clear();
        const auto actions = makeActions();
        if (olderItems) {
            told.insert(told.begin(), home());
            actions->emptyItems(told, {}, testing::utcDate(2024, 1, 1), true, recorder(), {});
        } else {
            actions->emptyTrash(true, TrashActions::Told{told, {}}, {}, recorder(), {});
        }
        if (!waitForEvents(1)) return false;
        loop.runPending();
        return true;
    }
    TrashActions::Completion recorder() {
        return [this](const TrashActions::Outcome& outcome) { log.events.push_back(describe(outcome)); };
    }
    bool waitForEvents(std::size_t count) {
        return testing::runUntil(loop, [&] { return log.events.size() >= count; });
    }

    TemporaryFolder root;
    ManualMainLoop loop;
    EventLog log;
    std::shared_ptr<RecordingSound> sound = std::make_shared<RecordingSound>(log);
    std::shared_ptr<RecordingFileManager> fileManager = std::make_shared<RecordingFileManager>();
};

TEST_F(TrashActionsTest, EmptyingDeletesEverythingAndTheSoundComesBeforeTheOutcome) {
    trash("a");
    trash("b");
    const auto actions = makeActions();
    actions->emptyTrash(true, std::nullopt, {}, recorder(), {});
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(log.events, (std::vector<std::string>{"sound", "emptied"}));
    EXPECT_TRUE(fs::is_empty(files()));

    trash("c");
    actions->emptyTrash(false, std::nullopt, {}, recorder(), {});
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(log.events.back(), "emptied");
    EXPECT_EQ(log.events.size(), 3u);
}

TEST_F(TrashActionsTest, EmptyingReachesEveryLocationTheSourcesName) {
    const auto stick = root / ("stick/.Trash-" + std::to_string(::getuid()));
    writeFile(stick / "files/far", 10);
    trash("near");
    const auto actions = makeActions({}, {MountedVolume{.mountPoint = root / "stick", .name = "stick"}});
    actions->emptyTrash(false, std::nullopt, {}, recorder(), {});
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(log.events, std::vector<std::string>{"emptied"});
    EXPECT_TRUE(fs::is_empty(files()));
    EXPECT_TRUE(fs::is_empty(stick / "files"));
}

TEST_F(TrashActionsTest, RemovingOldItemsTakesOnlyThoseBeforeTheCutoff) {
    const struct {
        std::vector<std::pair<std::string, std::string>> items;
        bool playSound;
        std::vector<std::string> events;
        std::size_t left;
    } cases[] = {
        {{{"old", "2020-01-01T00:00:00"}, {"new", "2024-06-01T00:00:00"}}, true, {"sound", "emptied"}, 1},
        {{{"old", "2020-01-01T00:00:00"}}, false, {"emptied"}, 0},
        {{{"new", "2024-06-01T00:00:00"}}, true, {"emptied"}, 1},
        {{}, true, {"emptied"}, 0},
    };
    for (const auto& entry : cases) {
        fs::remove_all(root / "Trash");
        fs::create_directories(files());
        for (const auto& [name, date] : entry.items) trash(name, date);
        log.events.clear();
        const auto actions = makeActions();
        actions->emptyItems({home()}, {}, testing::utcDate(2024, 1, 1), entry.playSound, recorder(), {});
        ASSERT_TRUE(waitForEvents(entry.events.size()));
        loop.runPending();
        EXPECT_EQ(log.events, entry.events);
        EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(files()), fs::directory_iterator())),
                  entry.left);
    }
}

TEST_F(TrashActionsTest, AQueuedEmptyingOfAServiceThatIsGoneNeverRunsButOldItemsStillGo) {
    trash("old");
    std::mutex mutex;
    std::condition_variable released;
    bool isReleased = false;
    std::atomic<int> calls{0};
    auto actions = makeActions([&] {
        // The first emptying holds the queue until the test lets it go.
        if (calls++ == 0) {
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return isReleased; });
        }
        return std::vector<TrashLocation>{home()};
    });
    actions->emptyTrash(false, std::nullopt, {}, [&](const auto& outcome) { log.events.push_back("first " + describe(outcome)); }, {});
    while (calls.load() == 0) std::this_thread::yield();
    actions->emptyTrash(false, std::nullopt, {}, [&](const auto& outcome) { log.events.push_back("second " + describe(outcome)); }, {});
    actions->emptyItems({home()}, {}, testing::utcDate(2024, 1, 1), true,
                        [&](const auto& outcome) { log.events.push_back("old items " + describe(outcome)); }, {});
    actions.reset();
    {
        std::lock_guard lock(mutex);
        isReleased = true;
    }
    released.notify_all();
    ASSERT_TRUE(waitForEvents(2));
    loop.runPending();
    EXPECT_EQ(log.events, (std::vector<std::string>{"first emptied", "old items emptied"}));
    EXPECT_EQ(calls.load(), 1);
}

// After a question, the emptying keeps to what it told of: the volumes' folders it counted go, and
// a volume it could not count is left as it is and named, whatever the mount table says. Volumes
// are told apart by their places: the one left bears the counted one's name.
TEST_F(TrashActionsTest, AnEmptyingAfterTheQuestionTouchesOnlyTheVolumesItCounted) {
    const std::string trashName = ".Trash-" + std::to_string(::getuid());
    const auto folderOf = [&](const std::string& volume) {
        return TrashLocation{TrashLocationKind::volume("data"), root / volume / trashName / "files"};
    };
    const TrashActing::LeftVolume uncounted{"data", (root / "uncounted").string(),
                                            TrashActing::LeftVolume::Reason::stillMeasured};
    const std::vector<MountedVolume> mounted{{.mountPoint = root / "counted", .name = "counted"},
                                             {.mountPoint = root / "uncounted", .name = "uncounted"}};
    for (const bool olderItems : {false, true}) {
        SCOPED_TRACE(olderItems ? "older items" : "the whole Trash");
        trash("near");
        for (const auto* volume : {"counted", "uncounted"}) {
            writeFile(folderOf(volume).path / "far", 10);
            writeText(root / volume / trashName / "info/far.trashinfo", testing::trashInfoText("2020-01-01T00:00:00"));
        }
        log.events.clear();
        const auto actions = makeActions({}, mounted);
        if (olderItems) {
            actions->emptyItems({home(), folderOf("counted"), folderOf("uncounted")}, {uncounted},
                                testing::utcDate(2024, 1, 1), true, recorder(), {});
        } else {
            actions->emptyTrash(true, TrashActions::Told{{folderOf("counted"), folderOf("uncounted")}, {uncounted}}, {},
                                recorder(), {});
        }
        ASSERT_TRUE(waitForEvents(1));
        loop.runPending();
        EXPECT_EQ(log.events, std::vector<std::string>{"failed:  [data left: still measured]"});
        EXPECT_TRUE(fs::is_empty(files()));
        EXPECT_TRUE(fs::is_empty(folderOf("counted").path));
        EXPECT_TRUE(fs::exists(folderOf("uncounted").path / "far"));
    }
}

/// A USB stick with old items in its Trash, put in at a place: a FUSE folder served from `disk`,
/// or an ext4 file system through a loop device, its image and contents in `disk`. Its items are
/// counted on its disk's side, or, for ext4, while it is put in. Every ext4 stick is made as at
/// one moment, so that two of them have their Trash folders alike, inode number and birth time:
/// only their file systems' ids tell them apart.
class Stick {
public:
    enum class Kind { fuse, ext4 };

    Stick(Kind kind, const fs::path& disk, const fs::path& place, int items) : disk_(disk), place_(place) {
        if (kind == Kind::fuse) {
            share_.emplace(disk, place, testing::FuseTestFolder::Answers{}, items);
            if (!share_->isMounted()) unavailable_ = "no FUSE folder could be mounted (the tests' FUSE folder, /dev/fuse)";
            return;
        }
        const fs::path contents = disk / "contents";
        putOldItems(contents, items);
        loop_.emplace(disk / "stick.img", contents, place, "STICK", testing::LoopStick::defaultSize, 1'700'000'000);
        unavailable_ = loop_->unavailable();
    }

    const std::string& unavailable() const { return unavailable_; }
    MountedVolume volume() const { return {.mountPoint = place_, .name = "stick", .isLocal = true}; }
    void takeOut() {
        share_.reset();
        if (loop_) loop_->unmount();
    }
    void putIn() {
        if (loop_) loop_->mount();
    }
    std::int64_t heldItems() const { return ShareTrash::heldItemsOn(share_ || !loop_ ? disk_ : place_); }

private:
    fs::path disk_;
    fs::path place_;
    std::optional<ShareTrash> share_;
    std::optional<testing::LoopStick> loop_;
    std::string unavailable_;
};

/// Reads mounts as a kernel before Linux 6.8 does, without the mount id that is never reused, for
/// as long as it lives.
class ReusedMountIds {
public:
    explicit ReusedMountIds(bool isReused) { askForUniqueMountId(!isReused); }
    ~ReusedMountIds() { askForUniqueMountId(true); }
    ReusedMountIds(const ReusedMountIds&) = delete;
    ReusedMountIds& operator=(const ReusedMountIds&) = delete;
};

/// The device number and mount id of the volume at `place`; none when they cannot be read.
std::optional<std::pair<dev_t, std::uint64_t>> deviceAndMountIdAt(const fs::path& place) {
    const auto read = mountIdentityAt(place);
    const auto* identity = std::get_if<MountIdentity>(&read);
    if (!identity) return std::nullopt;
    return std::pair{identity->device, identity->mountId};
}

/// A folder bound at `place`, in this process's own mount namespace, for as long as it lives: a
/// mount that takes the lowest mount id free and no device number.
class BoundFolder {
public:
    explicit BoundFolder(const fs::path& place) : place_(place) {
        fs::create_directories(place_);
        isBound_ = ::mount(place_.c_str(), place_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~BoundFolder() {
        if (isBound_) ::umount2(place_.c_str(), MNT_DETACH);
    }
    BoundFolder(const BoundFolder&) = delete;
    BoundFolder& operator=(const BoundFolder&) = delete;

private:
    fs::path place_;
    bool isBound_ = false;
};

// The question counted a stick's Trash; before the run it was taken out, and another stick (the
// same label, so mounted at the same place, often with the same device number) put in, or none:
// the run touches neither, names the stick as not emptied, and empties the rest. So too where the
// kernel reuses mount ids: a FUSE stick is told apart by its Trash folder, an ext4 one by its file
// system's id, once the second stick reads the first one's device number and mount id (a swap
// where it never does shows nothing, and the test tells so).
TEST_F(TrashActionsTest, ARunAfterTheQuestionLeavesAStickTakenOutOrSwappedForAnother) {
    // The swaps, where mount ids are reused, whose second stick never read the first one's device
    // number and mount id.
    std::string unshown;
    for (const bool areMountIdsReused : {false, true}) {
        const ReusedMountIds mountIds(areMountIdsReused);
        for (const Stick::Kind kind : {Stick::Kind::fuse, Stick::Kind::ext4}) {
            for (const bool olderItems : {false, true}) {
                for (const bool isSwapped : {true, false}) {
                    const std::string name = std::string(kind == Stick::Kind::fuse ? "fuse" : "ext4") +
                                             (areMountIdsReused ? "-reused" : "-unique") + (olderItems ? "-older" : "-whole") +
                                             (isSwapped ? "-swapped" : "-out");
                    SCOPED_TRACE(name);
                    const fs::path place = root / name;
                    std::optional<Stick> counted;
                    counted.emplace(kind, place / "counted-disk", place / "stick", 5);
                    if (!counted->unavailable().empty()) {
                        if (kind == Stick::Kind::fuse) GTEST_SKIP() << counted->unavailable();
                        std::cout << "[ SKIPPED  ] ext4 sticks: " << counted->unavailable() << "\n";
                        continue;
                    }
                    const std::vector<TrashLocation> told = countedFolders(counted->volume(), olderItems);
                    ASSERT_EQ(told.size(), 1u);
                    ASSERT_TRUE(told.front().mount.has_value());
                    const std::pair countedMount{told.front().mount->device, told.front().mount->mountId};
                    counted->takeOut();
                    std::optional<Stick> swapped;
                    if (isSwapped) {
                        swapped.emplace(kind, place / "other-disk", place / "stick", 7);
                        ASSERT_EQ(swapped->unavailable(), "");
                        // Where mount ids are reused, the case shows the checks that come after the
                        // device number and mount id only when both came back. A mount takes the
                        // lowest free: should other mounts on the machine have let go of lower ones
                        // meanwhile, the ones the stick took are held by another mount, of a folder
                        // or of a stick of its kind, and it goes in again; should they hold the
                        // counted ones, it goes in again a moment later.
                        std::vector<std::unique_ptr<BoundFolder>> heldIds;
                        std::vector<std::unique_ptr<Stick>> heldBoth;
                        for (int again = 1; areMountIdsReused && again <= 6; ++again) {
                            const auto read = deviceAndMountIdAt(place / "stick");
                            if (read == countedMount) break;
                            swapped.reset();
                            const std::string held = "held-" + std::to_string(again);
                            if (read && read->first == countedMount.first && read->second < countedMount.second) {
                                heldIds.push_back(std::make_unique<BoundFolder>(place / held));
                            } else if (read && read->first < countedMount.first && read->second < countedMount.second) {
                                heldBoth.push_back(std::make_unique<Stick>(kind, place / (held + "-disk"), place / held, 1));
                            } else {
                                std::this_thread::sleep_for(std::chrono::milliseconds(100 * again));
                            }
                            swapped.emplace(kind, place / ("other-disk-" + std::to_string(again)), place / "stick", 7);
                            ASSERT_EQ(swapped->unavailable(), "");
                        }
                        if (areMountIdsReused && deviceAndMountIdAt(place / "stick") != countedMount) {
                            unshown += " " + name;
                            continue;
                        }
                    }
                    ASSERT_TRUE(runAfterQuestion(told, olderItems));
                    EXPECT_EQ(log.events, std::vector<std::string>{"failed:  [stick left: replaced]"});
                    EXPECT_TRUE(fs::is_empty(files()));
                    if (isSwapped) {
                        EXPECT_EQ(swapped->heldItems(), 7);
                        swapped->takeOut();
                    }
                    counted->putIn();
                    EXPECT_EQ(counted->heldItems(), 5);
                }
            }
        }
    }
    if (!unshown.empty()) {
        GTEST_SKIP() << "the stick put in never read the counted one's device number and mount id (other mounts on "
                        "the machine took or let go of some meanwhile), so these swaps showed nothing:"
                     << unshown;
    }
}

// The question counted a share's Trash; before the run the share's file-system process died, so
// that every look there fails at once: the run empties the rest, names the share with the
// system's reason, and does not call itself done.
TEST_F(TrashActionsTest, ARunAfterTheQuestionNamesACountedShareItCannotRead) {
    for (const bool olderItems : {false, true}) {
        SCOPED_TRACE(olderItems ? "older items" : "the whole Trash");
        const ShareTrash share(root / (olderItems ? "older" : "whole"), {}, 5);
        if (!share.isMounted()) GTEST_SKIP() << "no FUSE folder could be mounted (the tests' FUSE folder, /dev/fuse)";
        const std::vector<TrashLocation> told = countedFolders(share.volume(), olderItems);
        ASSERT_EQ(told.size(), 1u);
        share.dies();
        ASSERT_TRUE(runAfterQuestion(told, olderItems));
        const std::string reason = std::make_error_code(std::errc::not_connected).message();
        EXPECT_EQ(log.events, std::vector<std::string>{"failed:  [share left: unreadable (" + reason + ")]"});
        EXPECT_TRUE(fs::is_empty(files()));
        EXPECT_EQ(share.heldItems(), 5);
    }
}

/// The space of the files inside `folder`, in 512-byte blocks, as a scan counts it.
std::int64_t spaceInside(const fs::path& folder) {
    std::int64_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) {
            bytes += static_cast<std::int64_t>(status.st_blocks) * 512;
        }
    }
    return bytes;
}

std::int64_t entryCount(const fs::path& folder) {
    return static_cast<std::int64_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The removal tells what it has freed as it goes, and stops when asked, so that what a cut
// emptying frees can be booked: what is gone from the disk is exactly what it counted.
TEST_F(TrashActionsTest, ARemovalCountsWhatItFreesAndStopsWhenAsked) {
    enum class Stop { never, beforeItStarts, whileItRuns };
    for (const bool olderItems : {false, true}) {
        for (const Stop stop : {Stop::never, Stop::beforeItStarts, Stop::whileItRuns}) {
            SCOPED_TRACE(std::string(olderItems ? "older items" : "the whole Trash") + ", stop " +
                         std::to_string(static_cast<int>(stop)));
            fs::remove_all(root / "Trash");
            for (int item = 0; item < 60; ++item) {
                const std::string name = "folder " + std::to_string(item);
                for (int file = 0; file < 5; ++file) writeFile(files() / name / std::to_string(file), 5000);
                writeText(root / "Trash/info" / (name + ".trashinfo"), testing::trashInfoText("2020-01-01T00:00:00"));
            }
            trash("plain");
            const std::int64_t itemsBefore = entryCount(files());
            const std::int64_t spaceBefore = spaceInside(files());
            log.events.clear();

            auto progress = std::make_shared<RemovalProgress>();
            if (stop == Stop::beforeItStarts) progress->stop();
            std::atomic<bool> isAnswered{false};
            std::thread stopper;
            if (stop == Stop::whileItRuns) {
                stopper = std::thread([progress, &isAnswered] {
                    while (progress->freed().items < 3 && !isAnswered.load()) std::this_thread::yield();
                    progress->stop();
                });
            }
            const auto actions = makeActions();
            if (olderItems) {
                actions->emptyItems({home()}, {}, testing::utcDate(2024, 1, 1), false, recorder(), progress);
            } else {
                actions->emptyTrash(false, std::nullopt, {}, recorder(), progress);
            }
            const bool wasAnswered = waitForEvents(1);
            isAnswered.store(true);
            if (stopper.joinable()) stopper.join();
            ASSERT_TRUE(wasAnswered);

            const RemovalProgress::Freed freed = progress->freed();
            EXPECT_EQ(freed.items, itemsBefore - entryCount(files()));
            EXPECT_EQ(freed.bytes, spaceBefore - spaceInside(files()));
            // A stop may come only once everything went.
            if (stop == Stop::never || freed.items == itemsBefore) {
                EXPECT_NE(stop, Stop::beforeItStarts);
                EXPECT_EQ(log.events, std::vector<std::string>{"emptied"});
                EXPECT_EQ(freed.items, itemsBefore);
                EXPECT_EQ(freed.bytes, spaceBefore);
            } else {
                ASSERT_EQ(log.events.size(), 1u);
                EXPECT_TRUE(log.events[0].starts_with("failed: ")) << log.events[0];
                EXPECT_NE(log.events[0].find(std::make_error_code(std::errc::operation_canceled).message()),
                          std::string::npos)
                    << log.events[0];
            }
            if (stop == Stop::beforeItStarts) {
                EXPECT_EQ(freed, RemovalProgress::Freed{});
            }
        }
    }
}

// The ending cuts the model's emptying short while the remover is inside an entry: its name is
// gone, the removal of its contents is not over. The model books what left the disk, that entry
// included, once the remover has stopped.
TEST_F(TrashActionsTest, AnEmptyingCutByTheEndingBooksWhatLeftTheDisk) {
    // Big enough that unlinking one takes a while after its name has gone.
    constexpr std::size_t entrySize = 16 << 20;
    constexpr std::int64_t entries = 4;
    for (std::int64_t item = 0; item < entries; ++item) {
        const std::string name = "big " + std::to_string(item);
        writeFile(files() / name, entrySize);
        writeText(root / "Trash/info" / (name + ".trashinfo"), testing::trashInfoText("2020-01-01T00:00:00"));
    }
    const std::int64_t spaceBefore = spaceInside(files());

    testing::AppModelBench bench;
    bench.changeSettings([](AppSettings& settings) {
        settings.general.confirmBeforeEmptying = false;
        settings.general.garbageTruck = false;
    });
    const auto model = bench.build();
    const auto remover = TrashActions::make(bench.loop, testing::utcConverter(), nullptr, nullptr,
                                            {.ownLocations = [this] { return std::vector<TrashLocation>{home()}; },
                                             .volumes = {}});
    model->requestEmptyTrash();
    ASSERT_EQ(bench.trashActions->requests.size(), 1u);
    // The model's request goes on to the real remover over the temporary Trash.
    const testing::FakeTrashActions::Request request = bench.trashActions->requests.front();
    remover->emptyTrash(false, request.told, {}, request.completion, request.progress);

    // Watched without a pause, so that the ending comes while the second entry is being unlinked.
    const auto giveUp = std::chrono::steady_clock::now() + testing::generousDeadline;
    while (entryCount(files()) > entries - 2 && std::chrono::steady_clock::now() < giveUp) {
    }
    ASSERT_LE(entryCount(files()), entries - 2);
    model->cutEmptying();
    const std::int64_t booked = bench.booked().bytesFreed;
    EXPECT_EQ(bench.booked().emptied, 1);

    // The outcome comes once the remover has let go of the disk.
    ASSERT_TRUE(testing::runUntil(bench.loop, [&] { return !model->isEmptying().value(); }));
    EXPECT_GE(booked, 2 * static_cast<std::int64_t>(entrySize));
    EXPECT_EQ(booked, spaceBefore - spaceInside(files()));
    EXPECT_EQ(bench.booked().bytesFreed, booked);
}

// A share that stopped answering is left as it is and named, while the home Trash is emptied and
// what went is told; the request finishes, and the next one, which finds the share's line still
// held, works as well. The share answering, everything goes.
TEST_F(TrashActionsTest, AnEmptyingLeavesAVolumeThatDoesNotAnswerAndTheNextOneStillWorks) {
    for (const bool olderItems : {false, true}) {
        for (const bool answers : {true, false}) {
            SCOPED_TRACE(std::string(olderItems ? "older items" : "the whole Trash") +
                         (answers ? ", the share answering" : ", the share gone"));
            const fs::path place = root / (std::string(olderItems ? "older" : "whole") + (answers ? "-answering" : "-gone"));
            fs::create_directories(place);
            const ShareTrash share(place);
            if (!share.isMounted()) GTEST_SKIP() << "no FUSE folder could be mounted (the tests' FUSE folder, /dev/fuse)";
            if (!answers) share.stopAnswering();
            const auto actions = makeActions({}, {share.volume()}, stoppedShareLimit);
            const std::string outcome = answers ? "emptied" : "failed:  [share left: did not answer]";
            for (const int round : {1, 2}) {
                SCOPED_TRACE("round " + std::to_string(round));
                trash("near " + std::to_string(round));
                log.events.clear();
                const auto progress = std::make_shared<RemovalProgress>();
                if (olderItems) {
                    actions->emptyItems({home(), share.trash()}, {}, testing::utcDate(2024, 1, 1), true, recorder(), progress);
                } else {
                    actions->emptyTrash(true, std::nullopt, {}, recorder(), progress);
                }
                ASSERT_TRUE(waitForEvents(answers ? 2 : 1));
                loop.runPending();
                EXPECT_EQ(log.events.back(), outcome);
                EXPECT_EQ(log.events.size(), answers ? 2u : 1u);
                EXPECT_TRUE(fs::is_empty(files()));
                EXPECT_EQ(progress->freed().items, answers && round == 1 ? 2 : 1);
            }
            EXPECT_EQ(share.heldItems(), answers ? 0 : 1);
        }
    }
}

// A disk that fell asleep takes seconds for its first answer, more than the figures wait for any
// volume: emptying it, removing its older items and counting them wait while it spins up, and
// every item goes, or is counted.
TEST_F(TrashActionsTest, ADiskSpinningUpIsWaitedFor) {
    using namespace std::chrono_literals;
    enum class Request { emptying, olderItems, count };
    trash("near");
    for (const Request request : {Request::emptying, Request::olderItems, Request::count}) {
        SCOPED_TRACE(static_cast<int>(request));
        const fs::path place = root / ("disk-" + std::to_string(static_cast<int>(request)));
        fs::create_directories(place);
        const ShareTrash disk(place, {.idleBeforeSleep = 300ms, .wakeTime = 4000ms}, 20);
        if (!disk.isMounted()) GTEST_SKIP() << "no FUSE folder could be mounted (the tests' FUSE folder, /dev/fuse)";
        // Left alone, it falls asleep.
        std::this_thread::sleep_for(600ms);
        log.events.clear();
        const auto actions = makeActions({}, {disk.volume()});
        const Date cutoff = testing::utcDate(2024, 1, 1);
        switch (request) {
        case Request::emptying: actions->emptyTrash(false, std::nullopt, {}, recorder(), {}); break;
        case Request::olderItems: actions->emptyItems({home(), disk.trash()}, {}, cutoff, false, recorder(), {}); break;
        case Request::count:
            actions->countItems({home(), disk.trash()}, cutoff, [&](const TrashActions::ItemCount& count) {
                log.events.push_back(std::to_string(count.items) + " counted, " +
                                     std::to_string(count.leftVolumes.size()) + " left out");
            });
            break;
        }
        ASSERT_TRUE(waitForEvents(1));
        EXPECT_EQ(log.events, std::vector<std::string>{request == Request::count ? "21 counted, 0 left out" : "emptied"});
        EXPECT_EQ(disk.heldItems(), request == Request::count ? 20 : 0);
        if (request != Request::count) trash("near");
    }
}

// The items of a share that does not answer, or whose Trash cannot be read, are left out of the
// count, which still comes and names it with why.
TEST_F(TrashActionsTest, TheCountOfOlderItemsLeavesOutAVolumeThatDoesNotAnswer) {
    using Reason = TrashActing::LeftVolume::Reason;
    trash("old");
    trash("new", "2024-06-01T00:00:00");
    enum class Share { answers, stopsAnswering, dies, failsToBeRead };
    struct Case {
        Share share;
        const char* name;
        /// What the share is named as; none when it is counted.
        std::optional<Reason> left;
        std::string detail;
    };
    const Case cases[] = {
        {Share::answers, "answering", std::nullopt, ""},
        {Share::stopsAnswering, "gone", Reason::didNotAnswer, ""},
        {Share::dies, "dead", Reason::unreadable, std::make_error_code(std::errc::not_connected).message()},
        {Share::failsToBeRead, "failing", Reason::unreadable, std::make_error_code(std::errc::io_error).message()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path place = root / c.name;
        fs::create_directories(place);
        testing::FuseTestFolder::Answers answers;
        if (c.share == Share::failsToBeRead) answers.failedNames = {"files"};
        const ShareTrash share(place, answers);
        if (!share.isMounted()) GTEST_SKIP() << "no FUSE folder could be mounted (the tests' FUSE folder, /dev/fuse)";
        if (c.share == Share::stopsAnswering) share.stopAnswering();
        if (c.share == Share::dies) share.dies();
        const auto actions = makeActions({}, {}, stoppedShareLimit);
        std::optional<TrashActions::ItemCount> count;
        actions->countItems({home(), share.trash()}, testing::utcDate(2024, 1, 1),
                            [&](const TrashActions::ItemCount& counted) { count = counted; });
        ASSERT_TRUE(testing::runUntil(loop, [&] { return count.has_value(); }));
        EXPECT_EQ(count->items, c.left ? 1 : 2);
        std::vector<TrashActing::LeftVolume> left;
        if (c.left) left.push_back({"share", (place / "share").string(), *c.left, c.detail});
        EXPECT_EQ(count->leftVolumes, left);
        // The share's folder, as the very folder counted.
        ASSERT_EQ(count->volumeFolders.size(), c.left ? 0u : 1u);
        if (!c.left) {
            EXPECT_EQ(count->volumeFolders[0].path, share.trash().path);
            EXPECT_TRUE(count->volumeFolders[0].folder.has_value());
        }
    }
}

// The question on the older items is put without the main thread ever asking the share.
TEST_F(TrashActionsTest, TheOlderItemsQuestionComesWhileAVolumeDoesNotAnswer) {
    trash("old");
    const ShareTrash share(root.path());
    if (!share.isMounted()) GTEST_SKIP() << "no FUSE folder could be mounted (the tests' FUSE folder, /dev/fuse)";
    testing::AppModelBench bench;
    bench.changeSettings([](AppSettings& settings) {
        settings.general.confirmBeforeEmptying = true;
        settings.general.garbageTruck = false;
        settings.rules.oldestItemAge.threshold = 30;
    });
    TrashSnapshot snapshot;
    snapshot.itemCount = 2;
    snapshot.oldestItemDate = testing::utcDate(2020, 1, 1);
    bench.trashMonitor->published.set(snapshot);
    bench.trashMonitor->publishedLocations.set({home(), share.trash()});
    const auto model = bench.build();
    share.stopAnswering();

    // Were the main thread to wait for the share, the share would answer again after a while,
    // and the wait be seen.
    std::promise<void> returned;
    auto hasReturned = returned.get_future();
    std::atomic<bool> waitedForTheShare{false};
    std::thread watch([&] {
        if (hasReturned.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return;
        waitedForTheShare = true;
        share.answerAgain();
    });
    model->requestEmptyOlderItems();
    returned.set_value();
    watch.join();
    EXPECT_FALSE(waitedForTheShare.load());

    // The model's count goes on to the real actions.
    const auto actions = TrashActions::make(bench.loop, testing::utcConverter(), nullptr, nullptr,
                                            {.ownLocations = [this] { return std::vector<TrashLocation>{home()}; },
                                             .volumes = {},
                                             .silenceLimit = stoppedShareLimit});
    ASSERT_EQ(bench.trashActions->counts.size(), 1u);
    const auto count = bench.trashActions->counts.front();
    actions->countItems(count.locations, count.cutoff, count.completion);
    ASSERT_TRUE(testing::runUntil(bench.loop, [&] { return !bench.alerts->questions.empty(); }));
    EXPECT_EQ(bench.alerts->questions[0].alert.informativeText, L10n::EmptyTrash::olderMessage(1, 30));
}

TEST_F(TrashActionsTest, OpeningAndRevealingGoToTheFileManager) {
    const auto actions = makeActions();
    actions->openTrash(files());
    actions->reveal(files() / "an item");
    EXPECT_EQ(fileManager->shown,
              (std::vector<std::string>{"folder " + files().string(), "item " + (files() / "an item").string()}));
}

/// Takes from the calling thread, and from the threads it starts later, root's power to read and
/// search any folder whatever its mode; a thread without that power loses nothing. Capabilities
/// belong to each thread, so the rest of the process keeps its own.
bool dropFileAccessOverrides() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    data[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
    return ::syscall(SYS_capset, &header, data) == 0;
}

TEST(TrashActionsPermissions, AnUnreadableTrashIsAFailureNotAnEmptying) {
    TemporaryFolder root;
    const auto files = root / "Trash/files";
    writeFile(files / "kept", 10);
    ::chmod(files.c_str(), 0);
    // No fork: a child of a threaded process may not start threads under ThreadSanitizer.
    bool isOpenToUs = false;
    std::vector<std::string> outcomes;
    std::thread([&] {
        if (!dropFileAccessOverrides()) return;
        const int fd = ::open(files.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        isOpenToUs = fd >= 0;
        if (isOpenToUs) {
            ::close(fd);
            return;
        }
        ManualMainLoop loop;
        const auto actions = TrashActions::make(
            loop, testing::utcConverter(), nullptr, nullptr,
            {.ownLocations = [&] { return std::vector<TrashLocation>{{TrashLocationKind::home(), files}}; },
             .volumes = {}});
        actions->emptyTrash(true, std::nullopt, {}, [&](const auto& outcome) { outcomes.push_back(describe(outcome)); }, {});
        testing::runUntil(loop, [&] { return !outcomes.empty(); });
    }).join();
    ::chmod(files.c_str(), 0700);
    if (isOpenToUs) GTEST_SKIP() << "this process reads a folder of mode 000";

    EXPECT_TRUE(fs::exists(files / "kept"));
    const std::string denied = std::make_error_code(std::errc::permission_denied).message();
    EXPECT_EQ(outcomes, std::vector<std::string>{"failed: " + files.string() + ": " + denied});
}

// Without the question, the run looks for each volume's Trash itself: a volume a Trash was found
// on that cannot be read now is left and named with why, the run not told as done; one never
// found holding a Trash is passed over.
TEST_F(TrashActionsTest, ARunWithoutTheQuestionNamesAVolumeWithATrashItCannotRead) {
    for (const bool hadTrash : {true, false}) {
        SCOPED_TRACE(hadTrash ? "a Trash was found there" : "none was found there");
        trash("near");
        const ShareTrash share(root / (hadTrash ? "found" : "unknown"), {}, 5);
        if (!share.isMounted()) GTEST_SKIP() << "no FUSE folder could be mounted (the tests' FUSE folder, /dev/fuse)";
        share.dies();
        const auto actions = makeActions({}, {share.volume()}, stoppedShareLimit);
        const std::vector<std::string> volumesWithTrash =
            hadTrash ? std::vector<std::string>{share.volume().mountPoint.string()} : std::vector<std::string>{};
        actions->emptyTrash(false, std::nullopt, volumesWithTrash, recorder(), {});
        ASSERT_TRUE(testing::runUntil(loop, [&] { return !log.events.empty(); }));
        const std::string reason = std::make_error_code(std::errc::not_connected).message();
        EXPECT_EQ(log.events.back(), hadTrash ? "failed:  [share left: unreadable (" + reason + ")]" : "emptied");
        EXPECT_TRUE(fs::is_empty(files()));
        EXPECT_EQ(share.heldItems(), 5);
        log.events.clear();
    }
}

} // namespace
} // namespace grubin
