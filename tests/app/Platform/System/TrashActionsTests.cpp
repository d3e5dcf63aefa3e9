#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Platform/System/TrashActions.hpp"
#include "Support/MainLoopWaiting.hpp"
#include "Trash/TrashTestSupport.hpp"

namespace grubin {
namespace {

using testing::TemporaryFolder;
using testing::writeFile;
using testing::writeText;
namespace fs = std::filesystem;
using Kind = TrashActions::Outcome::Kind;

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

std::string describe(const TrashActions::Outcome& outcome) {
    switch (outcome.kind) {
    case Kind::emptied: return "emptied";
    case Kind::cancelled: return "cancelled";
    case Kind::failed: return "failed: " + outcome.failureText;
    }
    return "?";
}

class TrashActionsTest : public ::testing::Test {
protected:
    fs::path files() const { return root / "Trash/files"; }
    TrashLocation home() const { return {TrashLocationKind::home(), files()}; }
    void trash(const std::string& name, const std::string& deletionDate = "2020-01-01T00:00:00") const {
        writeFile(files() / name, 10);
        writeText(root / "Trash/info" / (name + ".trashinfo"), testing::trashInfoText(deletionDate));
    }
    std::shared_ptr<TrashActions> makeActions(TrashActions::LocationSource locations = {}) {
        if (!locations) locations = [this] { return std::vector<TrashLocation>{home()}; };
        return TrashActions::make(loop, testing::utcConverter(), sound, fileManager, std::move(locations));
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
    actions->emptyTrash(true, recorder());
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(log.events, (std::vector<std::string>{"sound", "emptied"}));
    EXPECT_TRUE(fs::is_empty(files()));

    trash("c");
    actions->emptyTrash(false, recorder());
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(log.events.back(), "emptied");
    EXPECT_EQ(log.events.size(), 3u);
}

TEST_F(TrashActionsTest, EmptyingReachesEveryLocationTheSourceNames) {
    const auto stick = root / ("stick/.Trash-" + std::to_string(::getuid()));
    writeFile(stick / "files/far", 10);
    trash("near");
    const auto actions = makeActions([&] {
        return std::vector<TrashLocation>{home(), {TrashLocationKind::volume("stick"), stick / "files"}};
    });
    actions->emptyTrash(false, recorder());
    ASSERT_TRUE(waitForEvents(1));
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
        actions->emptyItems({home()}, testing::utcDate(2024, 1, 1), entry.playSound, recorder());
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
    actions->emptyTrash(false, [&](const auto& outcome) { log.events.push_back("first " + describe(outcome)); });
    while (calls.load() == 0) std::this_thread::yield();
    actions->emptyTrash(false, [&](const auto& outcome) { log.events.push_back("second " + describe(outcome)); });
    actions->emptyItems({home()}, testing::utcDate(2024, 1, 1), true,
                        [&](const auto& outcome) { log.events.push_back("old items " + describe(outcome)); });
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
            [&] { return std::vector<TrashLocation>{{TrashLocationKind::home(), files}}; });
        actions->emptyTrash(true, [&](const auto& outcome) { outcomes.push_back(describe(outcome)); });
        testing::runUntil(loop, [&] { return !outcomes.empty(); });
    }).join();
    ::chmod(files.c_str(), 0700);
    if (isOpenToUs) GTEST_SKIP() << "this process reads a folder of mode 000";

    EXPECT_TRUE(fs::exists(files / "kept"));
    const std::string denied = std::make_error_code(std::errc::permission_denied).message();
    EXPECT_EQ(outcomes, std::vector<std::string>{"failed: " + files.string() + ": " + denied});
}

} // namespace
} // namespace grubin
