/*
 * Covers ReportingKeyValueStore wrapped around a file store and driven through SettingsStore or
 * directly. Each run of failed saves is written once to the reporting callback, with the file name
 * and the system's reason. The current failure is published as an observable value until a save
 * succeeds. retryFailedSaves replays each key's last failed value unless a newer save has replaced
 * it. FillingDisk makes writes fail with ENOSPC while its flag is set.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "Foundation/ManualMainLoop.hpp"
#include "Settings/FileKeyValueStore.hpp"
#include "Settings/ReportingKeyValueStore.hpp"
#include "Settings/SettingsStore.hpp"
#include "Support/ChildProcess.hpp"
#include "Support/TemporaryFolder.hpp"

namespace grubin {
namespace {

namespace fs = std::filesystem;

/// Writes fail with a full disk while `isFull` holds.
class FillingDisk final : public FileSystemCalls {
public:
    ssize_t write(int fd, const void* bytes, std::size_t count) override {
        if (!isFull) return FileSystemCalls::write(fd, bytes, count);
        // errno is set before returning -1, as a real failed write does, so the store can report
        // the system's reason.
        errno = ENOSPC;
        return -1;
    }
    bool isFull = false;
};

// The platform's text for an errno code, which reported lines and published failures are expected
// to contain.
std::string systemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

bool lineMentions(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

struct ReportingStoreTest : ::testing::Test {
    // Builds the reporting store over a file store in folder, uses folder's text as the published
    // location, and collects every reported line in told.
    std::shared_ptr<ReportingKeyValueStore> makeStorage(std::shared_ptr<FileSystemCalls> calls = std::make_shared<FileSystemCalls>()) {
        return std::make_shared<ReportingKeyValueStore>(std::make_shared<FileKeyValueStore>(folder, std::move(calls)),
                                                        folder.string(),
                                                        [this](const std::string& line) { told.push_back(line); });
    }

    testing::TemporaryFolder temporary;
    fs::path folder = temporary.path() / "grubin";
    ManualMainLoop loop;
    std::vector<std::string> told;
};

TEST_F(ReportingStoreTest, AFullDiskIsToldOnceAndTheFailureLastsUntilASaveGoesThrough) {
    auto disk = std::make_shared<FillingDisk>();
    auto storage = makeStorage(disk);
    SettingsStore settings(storage, loop, 0);
    std::vector<std::optional<SaveFailure>> published;
    const Connection connection =
        storage->saveFailure().subscribe([&](const std::optional<SaveFailure>& failure) { published.push_back(failure); });

    // Two updates and a flush may each attempt a save, but only one line is expected while the
    // failure lasts.
    disk->isFull = true;
    settings.update([](AppSettings& s) { s.general.playSounds = false; });
    settings.update([](AppSettings& s) { s.general.playSounds = true; });
    settings.flush();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(lineMentions(told[0], "Grubin.Settings.json")) << told[0];
    EXPECT_TRUE(lineMentions(told[0], systemReason(ENOSPC))) << told[0];
    EXPECT_EQ(storage->saveFailure().value(), (SaveFailure{folder.string(), systemReason(ENOSPC)}));

    disk->isFull = false;
    settings.flush();
    EXPECT_EQ(storage->saveFailure().value(), std::nullopt);
    // The subscriber first sees the current nullopt, then the failure, then nullopt once a save
    // goes through. Repeated failures publish nothing new.
    EXPECT_EQ(published, (std::vector<std::optional<SaveFailure>>{std::nullopt, SaveFailure{folder.string(), systemReason(ENOSPC)},
                                                                  std::nullopt}));
    EXPECT_EQ(told.size(), 1u);
}

// What failed to be saved is still saved once the disk takes it again, each key with what it last
// asked for; a key saved since keeps its newer value.
TEST_F(ReportingStoreTest, RetryingStoresWhatTheLastFailedSaveOfEachKeyAskedFor) {
    auto disk = std::make_shared<FillingDisk>();
    auto storage = makeStorage(disk);
    ASSERT_TRUE(storage->set(std::string("{\"shoos\":1}"), "Grubin.Ledger").succeeded());
    disk->isFull = true;
    EXPECT_FALSE(storage->set(std::string("{\"shoos\":2}"), "Grubin.Ledger").succeeded());
    EXPECT_FALSE(storage->set(std::string("{\"shoos\":3}"), "Grubin.Ledger").succeeded());
    EXPECT_FALSE(storage->set(std::string("{\"paused\":false}"), "Grubin.InfestationRecord").succeeded());
    EXPECT_FALSE(storage->set(std::string("{\"sounds\":false}"), "Grubin.Settings").succeeded());

    // A retry while the disk is still full changes nothing on disk and keeps the failure
    // published.
    storage->retryFailedSaves();
    EXPECT_EQ(storage->data("Grubin.Ledger"), std::optional<std::string>("{\"shoos\":1}"));
    EXPECT_NE(storage->saveFailure().value(), std::nullopt);

    disk->isFull = false;
    // This newer save replaces the failed paused:false, so the retry must not write the older
    // value back.
    ASSERT_TRUE(storage->set(std::string("{\"paused\":true}"), "Grubin.InfestationRecord").succeeded());
    storage->retryFailedSaves();
    // The ledger gets 3, the last of its two failed values.
    EXPECT_EQ(storage->data("Grubin.Ledger"), std::optional<std::string>("{\"shoos\":3}"));
    EXPECT_EQ(storage->data("Grubin.InfestationRecord"), std::optional<std::string>("{\"paused\":true}"));
    EXPECT_EQ(storage->data("Grubin.Settings"), std::optional<std::string>("{\"sounds\":false}"));
    EXPECT_EQ(storage->saveFailure().value(), std::nullopt);
    // One line for each file, none again for the retry that failed.
    EXPECT_EQ(told.size(), 3u);
}

TEST_F(ReportingStoreTest, SettingUnreadableSettingsAsideIsTold) {
    fs::create_directories(folder);
    std::ofstream(folder / "Grubin.Settings.json") << "{ not settings";
    auto storage = makeStorage();
    SettingsStore settings(storage, loop, 0);
    EXPECT_TRUE(told.empty());
    // The first update meets the unreadable settings, and their move aside is reported with both
    // paths rather than published as a save failure.
    settings.update([](AppSettings& s) { s.general.playSounds = false; });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(lineMentions(told[0], (folder / "Grubin.Settings.json").string())) << told[0];
    EXPECT_TRUE(lineMentions(told[0], "Grubin.Settings.json.corrupt")) << told[0];
    EXPECT_EQ(storage->saveFailure().value(), std::nullopt);
}

TEST(ReportingStoreAccess, AReadOnlyFolderAndAnUnreadableFileAreToldAndPublished) {
    const auto findings = testing::runUnprivileged([] {
        testing::Findings check;
        const std::string denied = systemReason(EACCES);
        // Two rounds: first a read-only folder at mode 0500, then a file at mode 0. Each must
        // report EACCES in one line and publish it.
        for (const bool isFileClosed : {false, true}) {
            testing::TemporaryFolder temporary;
            const auto folder = temporary.path() / "grubin";
            // The settings file is created with a plain store before access is taken away.
            check.expect(FileKeyValueStore(folder).set(std::string("{}"), SettingsStore::storageKey).succeeded(),
                         "the first save");
            if (isFileClosed) {
                ::chmod((folder / "Grubin.Settings.json").c_str(), 0);
            } else {
                ::chmod(folder.c_str(), 0500);
            }
            std::vector<std::string> told;
            auto storage = std::make_shared<ReportingKeyValueStore>(
                std::make_shared<FileKeyValueStore>(folder), folder.string(),
                [&told](const std::string& line) { told.push_back(line); });
            ManualMainLoop loop;
            SettingsStore settings(storage, loop, 0);
            settings.update([](AppSettings& s) { s.general.playSounds = false; });
            settings.update([](AppSettings& s) { s.general.playSounds = true; });
            const std::string which = isFileClosed ? "a closed file: " : "a read-only folder: ";
            check.expectEqual(told.size(), std::size_t{1}, which + "the lines told");
            check.expect(!told.empty() && lineMentions(told[0], "Grubin.Settings.json") && lineMentions(told[0], denied),
                         which + "the line names the file and the reason");
            check.expectEqual(storage->saveFailure().value(), std::optional<SaveFailure>(SaveFailure{folder.string(), denied}),
                              which + "the published failure");
            ::chmod(folder.c_str(), 0700);
        }
        return check.text();
    });
    EXPECT_EQ(findings, "");
}

} // namespace
} // namespace grubin
