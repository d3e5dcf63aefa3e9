/*
 * Checks how SettingsStore keeps AppSettings over a key-value storage, publishes each real change
 * to subscribers and saves it once a delay has passed on a ManualMainLoop. The fixture builds
 * every store over one shared InMemoryKeyValueStore, so tests can count writes, read the saved
 * JSON back, and have a later store load what an earlier one saved. A scheduled save fires only
 * when the test advances the loop's clock. Bytes that cannot be parsed must be set aside before a
 * save replaces them, and when that fails the store reports a saveFailure and leaves them where
 * they are. The on-disk cases run FileKeyValueStore in a temporary folder against an oversized
 * file and an unreadable one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "Foundation/ManualMainLoop.hpp"
#include "Settings/FileKeyValueStore.hpp"
#include "Settings/InMemoryKeyValueStore.hpp"
#include "Settings/SettingsStore.hpp"
#include "Support/ChildProcess.hpp"
#include "Support/TemporaryFolder.hpp"

namespace grubin {
namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    // Builds a store over the fixture's storage and loop, so a second store in the same test loads
    // what the first one saved. The second clear drops anything delivered while subscribing, so
    // published_ holds only what later updates publish.
    std::unique_ptr<SettingsStore> makeStore(TimeInterval delay = 0.4) {
        auto store = std::make_unique<SettingsStore>(storage_, loop_, delay);
        published_.clear();
        connection_ = store->subscribe([this](const AppSettings& settings) { published_.push_back(settings); });
        published_.clear();
        return store;
    }
    // Decodes whatever is saved under storageKey, or gives nullopt if nothing is saved yet; the
    // value() call makes a test fail loudly if the saved bytes are not JSON.
    std::optional<AppSettings> stored() const {
        const auto bytes = storage_->data(SettingsStore::storageKey);
        if (!bytes) return std::nullopt;
        return AppSettings::fromJson(parseJson(*bytes).value());
    }

    std::shared_ptr<InMemoryKeyValueStore> storage_ = std::make_shared<InMemoryKeyValueStore>();
    ManualMainLoop loop_;
    std::vector<AppSettings> published_;
    Connection connection_;
};

// An end of 2000 is clamped to 1439, the largest value kept. After that, a no-op update and an
// update of 5000, which clamps to the same 1439, leave the record as it was, so neither publishes
// nor writes.
TEST_F(SettingsStoreTest, UpdatesThatNormaliseToTheCurrentRecordPublishAndScheduleNothing) {
    // A zero delay makes the first update write at once, which gives the baseline write count.
    auto store = makeStore(0);
    store->update([](AppSettings& s) { s.quiet.hours.end = 2000; });
    ASSERT_EQ(store->settings().quiet.hours.end, 1439);
    ASSERT_EQ(published_.size(), 1u);
    const auto writes = storage_->writeCount();

    store->update([](AppSettings&) {});
    store->update([](AppSettings& s) { s.quiet.hours.end = 5000; });
    EXPECT_EQ(published_.size(), 1u);
    EXPECT_EQ(storage_->writeCount(), writes);
}

TEST_F(SettingsStoreTest, DebouncesABurstIntoOneWrite) {
    auto store = makeStore(0.4);
    store->update([](AppSettings& s) { s.general.playSounds = false; });
    loop_.advance(0.1);
    store->update([](AppSettings& s) { s.quiet.duringCalls = false; });
    loop_.advance(0.39);
    EXPECT_EQ(storage_->writeCount(), 0u);
    loop_.advance(0.02);
    EXPECT_EQ(storage_->writeCount(), 1u);
    ASSERT_TRUE(stored());
    EXPECT_FALSE(stored()->general.playSounds);
    EXPECT_FALSE(stored()->quiet.duringCalls);
    EXPECT_EQ(published_.size(), 2u);
}

// Both delays save inside update and leave nothing queued on the loop. The flag is toggled because
// the second store loads the first one's value, so setting it to a fixed value would not be a
// change.
TEST_F(SettingsStoreTest, ZeroOrNegativeDelayWritesAtOnce) {
    for (const TimeInterval delay : {0.0, -1.0}) {
        auto store = makeStore(delay);
        const auto writes = storage_->writeCount();
        store->update([](AppSettings& s) { s.general.garbageTruck = !s.general.garbageTruck; });
        EXPECT_EQ(storage_->writeCount(), writes + 1);
        EXPECT_EQ(loop_.pendingCount(), 0u);
    }
}

// The first flush writes even with no pending change, because the storage is still empty. The
// second flush writes the update and cancels its timer, so running the loop 1 s past the 0.4 delay
// adds no third write.
TEST_F(SettingsStoreTest, FlushWritesOnceAndCancelsThePendingSave) {
    auto store = makeStore();
    store->flush();
    EXPECT_EQ(storage_->writeCount(), 1u);
    store->update([](AppSettings& s) { s.general.playSounds = false; });
    store->flush();
    loop_.advance(1);
    EXPECT_EQ(storage_->writeCount(), 2u);
}

// Building a store over empty storage writes nothing. Destroying it while a save is scheduled
// drops that save, so advancing the loop afterwards finds nothing to run.
TEST_F(SettingsStoreTest, EmptyStorageStaysEmptyAndDestroyingDropsAPendingSave) {
    {
        auto store = makeStore();
        EXPECT_EQ(store->settings(), AppSettings::defaults());
        store->update([](AppSettings& s) { s.general.playSounds = false; });
    }
    loop_.advance(1);
    EXPECT_EQ(storage_->writeCount(), 0u);
}

// The first reset finds only the three kept fields changed, so the record stays equal and nothing
// is saved. The second reset restores the defaults for everything except the language, the
// statistics consent and the onboarding flag.
TEST_F(SettingsStoreTest, ResetKeepsLanguageConsentAndOnboarding) {
    auto store = makeStore(0);
    store->update([](AppSettings& s) {
        s.general.language = AppLanguage::german;
        s.general.anonymousStatistics = false;
        s.general.hasCompletedOnboarding = true;
    });
    const auto writes = storage_->writeCount();
    store->resetToDefaults();
    EXPECT_EQ(storage_->writeCount(), writes);  // nothing else differed

    store->update([](AppSettings& s) {
        s.general.desktopBinOrigin = Point{5, 6};
        s.quiet.hours.isEnabled = true;
        s.rules.itemCount.threshold = 77;
    });
    store->resetToDefaults();
    AppSettings expected = AppSettings::defaults();
    expected.general.language = AppLanguage::german;
    expected.general.anonymousStatistics = false;
    expected.general.hasCompletedOnboarding = true;
    EXPECT_EQ(store->settings(), expected);
}

// "{}" loads as the defaults, and a partial record keeps its stored field over the defaults.
// Unparsable bytes load as the defaults but stay untouched until the first save, which moves them
// to the set-aside slot before writing the new record, with no failure reported.
TEST_F(SettingsStoreTest, LoadsStoredRecordsAndSetsUnreadableBytesAside) {
    storage_->set(std::string("{}"), SettingsStore::storageKey);
    EXPECT_EQ(makeStore()->settings(), AppSettings::defaults());

    storage_->set(std::string("{\"general\":{\"playSounds\":false}}"), SettingsStore::storageKey);
    EXPECT_FALSE(makeStore()->settings().general.playSounds);

    storage_->set(std::string("not json"), SettingsStore::storageKey);
    auto store = makeStore(0);
    EXPECT_EQ(store->settings(), AppSettings::defaults());
    EXPECT_EQ(storage_->data(SettingsStore::storageKey), "not json");
    store->update([](AppSettings& s) { s.general.playSounds = false; });
    EXPECT_EQ(storage_->setAside(SettingsStore::storageKey), "not json");
    EXPECT_FALSE(stored()->general.playSounds);
    EXPECT_EQ(store->saveFailure(), std::nullopt);
}

/// Keeps bytes in memory but cannot set them aside until allowed to.
class NoRoomAside final : public KeyValueStoring {
public:
    StoredValue read(const std::string& key) const override { return inner.read(key); }
    StorageResult set(std::optional<std::string> value, const std::string& key) override {
        return inner.set(std::move(value), key);
    }
    StorageResult setAsideCorrupt(const std::string& key) override {
        // Reports a full disk, with a message that names the key, until hasRoom is set.
        if (!hasRoom) return StorageResult::failed("no room to keep " + key, ENOSPC);
        return inner.setAsideCorrupt(key);
    }

    InMemoryKeyValueStore inner;
    bool hasRoom = false;
};

// While setting aside fails, flush must keep the unreadable bytes where they are and report the
// set-aside error instead of writing over them.
TEST(SettingsStoreSetAside, BytesThatCannotBeSetAsideAreNeverSavedOver) {
    auto storage = std::make_shared<NoRoomAside>();
    storage->set(std::string("not json"), SettingsStore::storageKey);
    ManualMainLoop loop;
    SettingsStore store(storage, loop, 0);
    store.update([](AppSettings& s) { s.general.playSounds = false; });
    store.flush();
    EXPECT_EQ(storage->data(SettingsStore::storageKey), "not json");
    ASSERT_TRUE(store.saveFailure());
    EXPECT_NE(store.saveFailure()->find("no room to keep Grubin.Settings"), std::string::npos) << *store.saveFailure();

    // Once there is room, the next save sets them aside and goes through.
    storage->hasRoom = true;
    store.flush();
    EXPECT_EQ(store.saveFailure(), std::nullopt);
    EXPECT_EQ(storage->inner.setAside(SettingsStore::storageKey), "not json");
    EXPECT_NE(storage->data(SettingsStore::storageKey), "not json");
}

// The file holds "{" padded with zero bytes to one byte past readLimit, so it is treated as
// corrupt without being read. The first save moves the whole file to ".corrupt" with its size
// intact and writes a fresh record, which a new store then loads.
TEST(SettingsStoreOnDisk, AFileTooLargeToBeSettingsIsSetAsideUnread) {
    testing::TemporaryFolder temporary;
    const auto folder = temporary.path() / "grubin";
    std::filesystem::create_directories(folder);
    {
        // The stream is a temporary, so it is closed and its byte is on disk before resize_file
        // grows the file.
        std::ofstream(folder / "Grubin.Settings.json") << "{";
    }
    std::filesystem::resize_file(folder / "Grubin.Settings.json", FileKeyValueStore::readLimit + 1);
    ManualMainLoop loop;
    SettingsStore store(std::make_shared<FileKeyValueStore>(folder), loop, 0);
    EXPECT_EQ(store.settings(), AppSettings::defaults());
    store.update([](AppSettings& s) { s.general.playSounds = false; });
    EXPECT_EQ(store.saveFailure(), std::nullopt);
    EXPECT_EQ(std::filesystem::file_size(folder / "Grubin.Settings.json.corrupt"), FileKeyValueStore::readLimit + 1);
    EXPECT_FALSE(SettingsStore(std::make_shared<FileKeyValueStore>(folder), loop, 0).settings().general.playSounds);
}

// chmod 0 only blocks a process that does not bypass file permissions, so the check runs through
// runUnprivileged and gathers its results as text in Findings. Empty text means every expectation
// held. The store must start from the defaults, fail the flush with a message naming the file, and
// leave the original bytes for a later reader once the mode is restored.
TEST(SettingsStoreOnDisk, SettingsThatCannotBeReadAreNeverSavedOver) {
    const auto findings = testing::runUnprivileged([] {
        testing::Findings check;
        testing::TemporaryFolder temporary;
        const auto folder = temporary.path() / "grubin";
        const std::string stored = "{\"general\":{\"playSounds\":false}}";
        check.expect(FileKeyValueStore(folder).set(stored, SettingsStore::storageKey).succeeded(), "the first save");
        ::chmod((folder / "Grubin.Settings.json").c_str(), 0);

        ManualMainLoop loop;
        SettingsStore store(std::make_shared<FileKeyValueStore>(folder), loop, 0);
        check.expect(store.settings().general.playSounds, "the defaults while the file is closed");
        store.update([](AppSettings& s) { s.general.garbageTruck = !s.general.garbageTruck; });
        store.flush();
        check.expect(store.saveFailure() && store.saveFailure()->find("Grubin.Settings.json") != std::string::npos,
                     "a failure that names the file");
        ::chmod((folder / "Grubin.Settings.json").c_str(), 0600);
        check.expectEqual(FileKeyValueStore(folder).data(SettingsStore::storageKey), std::optional<std::string>(stored),
                          "the closed file");
        return check.text();
    });
    EXPECT_EQ(findings, "");
}

} // namespace
} // namespace grubin
