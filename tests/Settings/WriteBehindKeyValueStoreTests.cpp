#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "Foundation/ManualMainLoop.hpp"
#include "Settings/FileKeyValueStore.hpp"
#include "Settings/ReportingKeyValueStore.hpp"
#include "Settings/SettingsStore.hpp"
#include "Settings/WriteBehindKeyValueStore.hpp"
#include "Support/StoppableFolder.hpp"
#include "Support/TemporaryFolder.hpp"

namespace grubin {
namespace {

namespace fs = std::filesystem;

/// The real calls, counting the files each name was given by a save and the writes refused, and
/// failing writes with a full disk while `isFull` holds or `fullWrites` are still to come.
class WatchedDisk final : public FileSystemCalls {
public:
    ssize_t write(int fd, const void* bytes, std::size_t count) override {
        if (!isFull && !takeFullWrite()) return FileSystemCalls::write(fd, bytes, count);
        ++refusedWrites;
        errno = ENOSPC;
        return -1;
    }
    int renameAt(int fromFolderFd, const char* from, int toFolderFd, const char* to) override {
        {
            const std::lock_guard lock(mutex_);
            ++saves_[to];
        }
        return FileSystemCalls::renameAt(fromFolderFd, from, toFolderFd, to);
    }
    int saves(const std::string& name) {
        const std::lock_guard lock(mutex_);
        return saves_[name];
    }

    std::atomic<bool> isFull = false;
    std::atomic<int> fullWrites = 0;
    std::atomic<int> refusedWrites = 0;

private:
    bool takeFullWrite() {
        int left = fullWrites.load();
        while (left > 0 && !fullWrites.compare_exchange_weak(left, left - 1)) {
        }
        return left > 0;
    }

    std::mutex mutex_;
    std::map<std::string, int> saves_;
};

std::string storedText(const fs::path& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

struct WriteBehindStoreTest : ::testing::Test {
    std::shared_ptr<ReportingKeyValueStore> makeStorage() {
        return std::make_shared<ReportingKeyValueStore>(
            std::make_shared<WriteBehindKeyValueStore>(std::make_shared<FileKeyValueStore>(folder, disk), loop),
            folder.string(), [this](const std::string& line) { told.push_back(line); });
    }

    testing::TemporaryFolder temporary;
    fs::path folder = temporary.path() / "grubin";
    std::shared_ptr<WatchedDisk> disk = std::make_shared<WatchedDisk>();
    ManualMainLoop loop;
    std::vector<std::string> told;
};

// The settings folder's disk stops answering: saves return at once, reads answer what was set,
// and once the disk answers each key is written once, with the last value it was given.
TEST_F(WriteBehindStoreTest, SavesWhileTheFolderDoesNotAnswerReturnAndTheLatestValueIsWrittenOnceItAnswers) {
    testing::StoppableFolder network(temporary.path() / "server", temporary.path() / "home");
    if (!network.isMounted()) GTEST_SKIP() << "no FUSE folder could be mounted (bindfs, /dev/fuse)";
    folder = temporary.path() / "home" / "grubin";
    auto storage = makeStorage();
    std::optional<std::string> readBack;
    EXPECT_TRUE(network.callsReturnWhileStopped([&] {
        storage->set(std::string("{\"sounds\":false}"), SettingsStore::storageKey);
        for (int shoos = 1; shoos <= 5; ++shoos) {
            storage->set("{\"shoos\":" + std::to_string(shoos) + "}", "Grubin.Ledger");
        }
        readBack = storage->data("Grubin.Ledger");
    }));
    EXPECT_EQ(readBack, std::optional<std::string>("{\"shoos\":5}"));

    storage->finishSaves();
    EXPECT_EQ(storedText(folder / "Grubin.Ledger.json"), "{\"shoos\":5}");
    EXPECT_EQ(storedText(folder / "Grubin.Settings.json"), "{\"sounds\":false}");
    EXPECT_EQ(disk->saves("Grubin.Ledger.json"), 1);
    EXPECT_EQ(disk->saves("Grubin.Settings.json"), 1);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(storage->saveFailure().value(), std::nullopt);
}

// Outcomes come later, on the main loop: a failure is told once and published until a save goes
// through, and a retry stores what was asked last under each key.
TEST_F(WriteBehindStoreTest, AFailedSaveIsToldOnceWhenItsOutcomeComesAndARetryStoresTheLatestValue) {
    auto storage = makeStorage();
    ASSERT_TRUE(storage->set(std::string("{\"shoos\":1}"), "Grubin.Ledger").isPending);
    storage->finishSaves();
    disk->isFull = true;
    storage->set(std::string("{\"shoos\":2}"), "Grubin.Ledger");
    storage->set(std::string("{\"shoos\":3}"), "Grubin.Ledger");
    storage->set(std::string("{\"sounds\":false}"), SettingsStore::storageKey);
    storage->finishSaves();
    EXPECT_EQ(told.size(), 2u);
    const SaveFailure full{folder.string(), std::error_code(ENOSPC, std::generic_category()).message()};
    EXPECT_EQ(storage->saveFailure().value(), std::optional<SaveFailure>(full));
    EXPECT_EQ(storage->data("Grubin.Ledger"), std::optional<std::string>("{\"shoos\":3}"));
    EXPECT_EQ(storedText(folder / "Grubin.Ledger.json"), "{\"shoos\":1}");

    disk->isFull = false;
    storage->retryFailedSaves();
    storage->finishSaves();
    EXPECT_EQ(storedText(folder / "Grubin.Ledger.json"), "{\"shoos\":3}");
    EXPECT_EQ(storedText(folder / "Grubin.Settings.json"), "{\"sounds\":false}");
    EXPECT_EQ(storage->saveFailure().value(), std::nullopt);
    EXPECT_EQ(told.size(), 2u);
}

// The last saving before the end gives a save that fails in it one more try: a disk full for a
// moment takes it then; one that stays full refuses it twice, and the failure is told and
// published as ever.
TEST_F(WriteBehindStoreTest, TheLastSavingTriesASaveThatFailsInItOnceMore) {
    const struct {
        const char* name;
        bool staysFull;
        const char* stored;
        int refusedWrites;
    } cases[] = {
        {"full for a moment", false, "{\"shoos\":2}", 1},
        {"full for good", true, "{\"shoos\":1}", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder = temporary.path() / c.name;
        disk = std::make_shared<WatchedDisk>();
        told.clear();
        auto storage = makeStorage();
        storage->set(std::string("{\"shoos\":1}"), "Grubin.Ledger");
        storage->finishSaves();
        disk->fullWrites = 1;
        disk->isFull = c.staysFull;
        storage->set(std::string("{\"shoos\":2}"), "Grubin.Ledger");
        storage->finishSavesAtTheEnd();
        EXPECT_EQ(storedText(folder / "Grubin.Ledger.json"), c.stored);
        EXPECT_EQ(disk->refusedWrites, c.refusedWrites);
        EXPECT_EQ(storage->saveFailure().value().has_value(), c.staysFull);
        if (c.staysFull) {
            EXPECT_EQ(told.size(), 1u);
        }
    }
}

// What could not be read is set aside on the writer before the first save replaces it, and told.
TEST_F(WriteBehindStoreTest, UnreadableSettingsAreSetAsideBeforeTheFirstSaveAndTold) {
    fs::create_directories(folder);
    std::ofstream(folder / "Grubin.Settings.json") << "{ not settings";
    auto storage = makeStorage();
    SettingsStore settings(storage, loop, 0);
    settings.update([](AppSettings& s) { s.general.playSounds = false; });
    EXPECT_FALSE(SettingsStore(storage, loop, 0).settings().general.playSounds);
    storage->finishSaves();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Grubin.Settings.json.corrupt"), std::string::npos) << told[0];
    EXPECT_EQ(storedText(folder / "Grubin.Settings.json.corrupt"), "{ not settings");
    EXPECT_FALSE(SettingsStore(std::make_shared<FileKeyValueStore>(folder), loop, 0).settings().general.playSounds);
}

// Outcomes reach the main loop by themselves; none is told after the store has gone.
TEST_F(WriteBehindStoreTest, OutcomesArriveThroughTheMainLoop) {
    disk->isFull = true;
    {
        auto storage = makeStorage();
        storage->set(std::string("{}"), "Grubin.Ledger");
        ASSERT_TRUE(testing::eventually([&] {
            loop.runPending();
            return !told.empty();
        }));
        EXPECT_NE(storage->saveFailure().value(), std::nullopt);
        storage->set(std::string("{\"shoos\":1}"), "Grubin.Frame");
    }
    told.clear();
    loop.runPending();
    EXPECT_TRUE(told.empty());
}

} // namespace
} // namespace grubin
