/*
 * Tests TrashScanner, which measures Trash locations into a TrashSnapshot. A snapshot holds
 * per-location and total item, file and byte counts, the five largest and five oldest items, their
 * dates, and the capacity of a given volume. The scanner keeps figures between scans and reuses
 * them for folders whose own entries look unchanged. For that reason many tests pin modification
 * times with setModified and then check which later changes a rescan sees. The fixture counts date
 * conversions to tell a reread .trashinfo from a kept one. Cancellation, permission and
 * descriptor-limit tests check that a walk left unfinished is reported but not kept.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include "Foundation/SystemError.hpp"
#include "Trash/TrashScanner.hpp"
#include "TrashTestSupport.hpp"

namespace grubin {
namespace {

using testing::allocatedBytes;
using testing::makeFolder;
using testing::setModified;
using testing::TemporaryFolder;
using testing::writeFile;

/// A fake data home whose Trash has files/ and info/.
class TrashScannerTest : public ::testing::Test {
protected:
    std::filesystem::path files() const { return root / "data/Trash/files"; }
    std::filesystem::path info() const { return root / "data/Trash/info"; }
    TrashLocation home() const { return {TrashLocationKind::home(), files()}; }

    void SetUp() override {
        makeFolder(files());
        makeFolder(info());
    }
    void trashInfo(const std::string& name, const std::string& deletionDate) const {
        testing::writeText(info() / (name + ".trashinfo"), testing::trashInfoText(deletionDate));
    }
    // Every fixture scan uses the same fixed "now".
    TrashSnapshot scan(const std::vector<TrashLocation>& locations, const TrashScanner::CancelTest& cancel = {}) {
        return scanner.scan(locations, now, cancel);
    }

    TemporaryFolder root;
    // Counted by the converter. The cache tests use it to tell whether a .trashinfo date was read
    // again.
    int conversions = 0;
    // The first argument is the volume whose capacity the snapshot reports. A missing path gives
    // no capacity, as RefreshingCapacityKeepsTheMeasurement shows.
    TrashScanner scanner{root.path(), testing::utcConverter(&conversions)};
    /// Later than every file the tests make: no date of theirs lies in the future.
    Date now = testing::utcDate(2100, 1, 1);
};

TEST_F(TrashScannerTest, NoLocations) {
    // Even with nothing to scan, the snapshot carries the scan time and the volume's capacity.
    const auto snapshot = scan({});
    EXPECT_EQ(snapshot.itemCount, 0);
    EXPECT_TRUE(snapshot.locations.empty());
    EXPECT_TRUE(snapshot.largestItems.empty());
    EXPECT_FALSE(snapshot.isHomeTrashDenied);
    EXPECT_EQ(snapshot.scannedAt, now);
    ASSERT_TRUE(snapshot.startupVolumeTotalBytes);
    EXPECT_GT(*snapshot.startupVolumeTotalBytes, 0);
    ASSERT_TRUE(snapshot.startupVolumeAvailableBytes);
    EXPECT_LE(*snapshot.startupVolumeAvailableBytes, *snapshot.startupVolumeTotalBytes);
}

TEST_F(TrashScannerTest, MeasuresEachKindOfEntry) {
    // .DS_Store and .localized at the top level are not items.
    testing::writeText(files() / ".DS_Store", "x");
    testing::writeText(files() / ".localized", "x");
    writeFile(files() / "plain.txt", 10000);
    makeFolder(files() / "empty");
    makeFolder(root / "big");
    writeFile(root / "big/huge", 1 << 20);
    std::filesystem::create_directory_symlink(root / "big", files() / "link");
    // A hidden file, a subfolder with two files (one a .DS_Store) and a link: four files.
    writeFile(files() / "folder/.hidden", 5000);
    writeFile(files() / "folder/sub/a", 3000);
    writeFile(files() / "folder/sub/.DS_Store", 100);
    std::filesystem::create_symlink("/nowhere", files() / "folder/dangling");

    const auto snapshot = scan({home()});
    ASSERT_EQ(snapshot.locations.size(), 1u);
    const auto& summary = snapshot.locations[0];
    // Four items: plain.txt, empty, link and folder.
    EXPECT_EQ(summary.itemCount, 4);
    // plain.txt counts 1, the empty folder 0, and the link 1, without following its target. The
    // folder counts 4, including its nested .DS_Store and the dangling link.
    EXPECT_EQ(summary.fileCount, 1 + 0 + 1 + 4);
    const auto folderBytes = allocatedBytes(files() / "folder/.hidden") + allocatedBytes(files() / "folder/sub/a") +
                             allocatedBytes(files() / "folder/sub/.DS_Store");
    const auto plainBytes = allocatedBytes(files() / "plain.txt");
    // The link adds its own allocated bytes, not the megabyte behind it.
    const auto linkBytes = allocatedBytes(files() / "link");
    EXPECT_EQ(summary.totalBytes, plainBytes + linkBytes + folderBytes);
    EXPECT_TRUE(summary.isAccessible);
    EXPECT_EQ(snapshot.itemCount, 4);
    EXPECT_EQ(snapshot.totalBytes, summary.totalBytes);

    std::map<std::string, TrashItem> items;
    for (const auto& item : snapshot.largestItems) items[item.name()] = item;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items["plain.txt"].bytes, plainBytes);
    EXPECT_FALSE(items["plain.txt"].isFolder);
    EXPECT_EQ(items["plain.txt"].path, files() / "plain.txt");
    EXPECT_TRUE(items["empty"].isFolder);
    EXPECT_EQ(items["empty"].bytes, 0);
    EXPECT_FALSE(items["link"].isFolder);
    EXPECT_EQ(items["link"].bytes, linkBytes);
    EXPECT_EQ(items["folder"].bytes, folderBytes);
}

// Four entries, each dated a different way.
TEST_F(TrashScannerTest, DateAddedComesFromTheTrashInfoElseTheStatusChange) {
    writeFile(files() / "dated", 1);
    trashInfo("dated", "2020-05-06T07:08:09");
    writeFile(files() / "malformed", 1);
    // A date the converter cannot read falls back to the status change.
    testing::writeText(info() / "malformed.trashinfo", "[Trash Info]\nDeletionDate=yesterday\n");
    writeFile(files() / "linked", 1);
    trashInfo("elsewhere", "2001-01-01T00:00:00");
    // linked.trashinfo is a link to a valid .trashinfo, yet its entry still takes the status
    // change, so the link is not read through.
    std::filesystem::create_symlink(info() / "elsewhere.trashinfo", info() / "linked.trashinfo");
    writeFile(files() / "bare", 1);

    const auto snapshot = scan({home()});
    std::map<std::string, std::optional<Date>> dates;
    for (const auto& item : snapshot.largestItems) dates[item.name()] = item.addedAt;
    EXPECT_EQ(dates["dated"], testing::utcDate(2020, 5, 6, 7, 8, 9));
    struct stat status {};
    for (const char* name : {"malformed", "linked", "bare"}) {
        ASSERT_EQ(::lstat((files() / name).c_str(), &status), 0);
        // The status-change time, in whole seconds plus nanoseconds, as taken by lstat.
        const auto changed = Date::fromUnixSeconds(static_cast<double>(status.st_ctim.tv_sec) +
                                                   static_cast<double>(status.st_ctim.tv_nsec) * 1e-9);
        EXPECT_EQ(dates[name], changed) << name;
    }
    EXPECT_EQ(snapshot.oldestItemDate, testing::utcDate(2020, 5, 6, 7, 8, 9));
    EXPECT_EQ(snapshot.oldestItems.front().name(), "dated");
}

TEST_F(TrashScannerTest, ListsTheFiveLargestAndOldestWithTiesByName) {
    // Equal sizes and equal dates fall back to the names, upper case first.
    const char* names[] = {"b", "B", "a", "c", "d", "e", "f"};
    for (const char* name : names) {
        writeFile(files() / name, 4096);
        trashInfo(name, "2020-01-01T00:00:00");
    }
    // "big" is the largest but dated later. "undated" has a .trashinfo with no date, so it takes
    // its recent status change.
    writeFile(files() / "big", 3 * 4096);
    trashInfo("big", "2021-01-01T00:00:00");
    writeFile(files() / "undated", 1);
    testing::writeText(info() / "undated.trashinfo", "[Trash Info]\n");
    const auto snapshot = scan({home()});

    const auto namesOf = [](const std::vector<TrashItem>& items) {
        std::vector<std::string> list;
        for (const auto& item : items) list.push_back(item.name());
        return list;
    };
    // After big, equal sizes fall to byte order of names, which puts "B" before "a".
    EXPECT_EQ(namesOf(snapshot.largestItems), (std::vector<std::string>{"big", "B", "a", "b", "c"}));
    // The seven 2020 entries lead, ordered by name. big and undated come later and are not among
    // the first five.
    EXPECT_EQ(namesOf(snapshot.oldestItems), (std::vector<std::string>{"B", "a", "b", "c", "d"}));
    EXPECT_EQ(snapshot.itemCount, 9);
}

TEST_F(TrashScannerTest, MissingAndNotGenuineFoldersAreEmptyButReadable) {
    const TrashLocation missing{TrashLocationKind::home(), root / "nothing/Trash/files"};
    makeFolder(root / ("stick/.Trash-" + std::to_string(::getuid())));
    makeFolder(root / "elsewhere/files");
    writeFile(root / "elsewhere/files/secret", 4096);
    std::filesystem::create_directory_symlink(root / "elsewhere/files",
                                              root / ("stick/.Trash-" + std::to_string(::getuid())) / "files");
    const TrashLocation linked{TrashLocationKind::volume("stick"),
                               root / ("stick/.Trash-" + std::to_string(::getuid())) / "files"};
    writeFile(files() / "a", 1);

    const auto snapshot = scan({missing, linked, home()});
    ASSERT_EQ(snapshot.locations.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        // The missing folder and the linked one both give an all-zero summary that is still marked
        // accessible.
        EXPECT_EQ(snapshot.locations[i], (TrashLocationSummary{i == 0 ? missing : linked, 0, 0, 0, std::nullopt, true}));
    }
    EXPECT_EQ(snapshot.itemCount, 1);
    // A missing home Trash does not count as denied.
    EXPECT_FALSE(snapshot.isHomeTrashDenied);
}

TEST_F(TrashScannerTest, TheSameFolderReachedTwiceIsMeasuredOnce) {
    writeFile(files() / "a", 8192);
    // alias/files reaches the same folder as the home files folder.
    std::filesystem::create_directory_symlink(root / "data/Trash", root / "alias");
    const TrashLocation again{TrashLocationKind::home(), root / "alias/files"};
    const auto snapshot = scan({home(), again});
    ASSERT_EQ(snapshot.locations.size(), 2u);
    EXPECT_EQ(snapshot.locations[0].itemCount, 1);
    // The second path gets a zero summary, so the file is not measured twice.
    EXPECT_EQ(snapshot.locations[1], (TrashLocationSummary{again, 0, 0, 0, std::nullopt, true}));
    EXPECT_EQ(snapshot.itemCount, 1);
    EXPECT_EQ(snapshot.largestItems.size(), 1u);
}

TEST_F(TrashScannerTest, UnchangedFoldersAndTrashInfoComeFromTheCache) {
    writeFile(files() / "folder/deep/a", 4096);
    trashInfo("folder", "2020-01-01T00:00:00");
    // Pinning the folder's time keeps it from looking changed, since that is how changes are told
    // apart.
    setModified(files() / "folder", 1000000);
    const auto first = scan({home()});
    // One .trashinfo was read, so one conversion.
    EXPECT_EQ(conversions, 1);

    // A change two levels down leaves the folder's own entries, and so its figures, as they were.
    writeFile(files() / "folder/deep/b", 8192);
    // "b" changed only deep/, not the folder's own entries, so the cached figures return unchanged
    // and no .trashinfo is read again.
    const auto second = scan({home()});
    EXPECT_EQ(second.locations, first.locations);
    EXPECT_EQ(conversions, 1);

    // An entry added directly inside makes the folder walked again.
    writeFile(files() / "folder/c", 4096);
    const auto third = scan({home()});
    EXPECT_EQ(third.fileCount, 3);
    EXPECT_EQ(third.totalBytes, allocatedBytes(files() / "folder/deep/a") + allocatedBytes(files() / "folder/deep/b") +
                                    allocatedBytes(files() / "folder/c"));

    // A rewritten .trashinfo is read again.
    trashInfo("folder", "2019-01-01T00:00:00");
    EXPECT_EQ(scan({home()}).oldestItemDate, testing::utcDate(2019, 1, 1));
    EXPECT_EQ(conversions, 2);
}

TEST_F(TrashScannerTest, AReplacedFolderOfTheSameNameIsWalkedAgain) {
    writeFile(files() / "folder/a", 4096);
    setModified(files() / "folder", 1000000);
    scan({home()});
    // The old folder is moved away, and a new folder of the same name gets the same pinned time.
    std::filesystem::rename(files() / "folder", root / "old");
    writeFile(files() / "folder/a", 4096);
    writeFile(files() / "folder/b", 4096);
    setModified(files() / "folder", 1000000);
    // The new folder is walked again, so the scanner does not match folders by name and time
    // alone.
    EXPECT_EQ(scan({home()}).fileCount, 2);
}

TEST_F(TrashScannerTest, CancellingBeforeTheFirstLocation) {
    writeFile(files() / "folder/a", 4096);
    setModified(files() / "folder", 1000000);
    scan({home()});
    int calls = 0;
    // Cancelled at the first ask, the scan gives no location summaries.
    const auto cancelled = scan({home()}, [&] { return ++calls > 0; });
    EXPECT_TRUE(cancelled.locations.empty());
    EXPECT_EQ(cancelled.itemCount, 0);
    // The capacity is still read.
    EXPECT_TRUE(cancelled.startupVolumeTotalBytes);
    // The cache was neither pruned nor changed: a deep change stays unseen.
    writeFile(files() / "folder/deep/b", 4096);
    setModified(files() / "folder", 1000000);
    // Still 1: the figures from the earlier scan were neither dropped nor replaced by the
    // cancelled one.
    EXPECT_EQ(scan({home()}).fileCount, 1);
}

TEST_F(TrashScannerTest, CancellingDuringAWalkCachesNothingOfIt) {
    // 1100 empty files in one folder, so the walk reaches the asks at entries 512 and 1024.
    for (int i = 0; i < 1100; ++i) testing::writeText(files() / "many" / std::to_string(i), "");
    setModified(files() / "many", 1000000);
    // Asked before the location, before the entry, then at walked entries 512 and 1024.
    int calls = 0;
    // The fourth ask, at walked entry 1024, cancels the scan.
    const auto cancelled = scan({home()}, [&] { return ++calls == 4; });
    ASSERT_EQ(cancelled.locations.size(), 1u);
    EXPECT_EQ(cancelled.locations[0].itemCount, 1);
    // The walk stopped partway, at 1023 files.
    EXPECT_EQ(cancelled.locations[0].fileCount, 1023);
    EXPECT_TRUE(cancelled.locations[0].isAccessible);
    // The partial figures were not kept: the next scan counts all 1100.
    EXPECT_EQ(scan({home()}).fileCount, 1100);
}

TEST_F(TrashScannerTest, AnUnchangedTrashIsNotListedAgainButEveryChangeIsSeen) {
    writeFile(files() / "a", 4096);
    trashInfo("a", "2020-01-01T00:00:00");
    writeFile(files() / "folder/inner", 4096);
    setModified(files() / "folder", 1000000);
    // Dated well back, as a Trash left alone for a while is: its listing may be trusted.
    const auto settle = [&] {
        setModified(files(), 1000000);
        setModified(info(), 1000000);
    };
    settle();
    const auto first = scan({home()});
    EXPECT_EQ(first.itemCount, 2);
    // With nothing changed, the second scan gives the same summaries and item lists.
    const auto second = scan({home()});
    EXPECT_EQ(second.locations, first.locations);
    EXPECT_EQ(second.largestItems, first.largestItems);
    EXPECT_EQ(second.oldestItems, first.oldestItems);

    // A change inside a folder in the Trash is still looked for.
    writeFile(files() / "folder/second", 4096);
    EXPECT_EQ(scan({home()}).fileCount, 3);

    // A new entry, a new .trashinfo and a removed entry each move a folder's own stamp.
    writeFile(files() / "b", 4096);
    EXPECT_EQ(scan({home()}).itemCount, 3);
    settle();
    scan({home()});
    // The .trashinfo is written beside the old one and renamed over it, which changes the info
    // folder.
    testing::writeText(info() / "b.trashinfo.new", testing::trashInfoText("2019-01-01T00:00:00"));
    std::filesystem::rename(info() / "b.trashinfo.new", info() / "b.trashinfo");
    EXPECT_EQ(scan({home()}).oldestItemDate, testing::utcDate(2019, 1, 1));
    settle();
    scan({home()});
    std::filesystem::remove(files() / "a");
    EXPECT_EQ(scan({home()}).itemCount, 2);
}

TEST_F(TrashScannerTest, ChecksEveryFolderBelowWhenAskedAndMeasuresAgainOnlyWhatChanged) {
    writeFile(files() / "folder/deep/a", 4096);
    writeFile(files() / "folder/other/grows", 4096);
    // All three folders are pinned, so only content changes mark one as changed.
    for (const char* folder : {"folder/deep", "folder/other", "folder"}) setModified(files() / folder, 1000000);
    EXPECT_EQ(scan({home()}).fileCount, 2);
    const auto grownBefore = allocatedBytes(files() / "folder/other/grows");

    // "b" is new in deep/ and changes deep's time. grows is rewritten in place, which leaves
    // other/'s entries as they were.
    writeFile(files() / "folder/deep/b", 8192);
    writeFile(files() / "folder/other/grows", 3 * 4096);
    // A scan of the top level keeps the folder's figures while its own entries stay the same.
    EXPECT_EQ(scan({home()}).fileCount, 2);
    // everyFolder checks every folder below. Only deep/ is measured again; other/ keeps its old
    // figures.
    const auto deep = scanner.scan({home()}, now, {}, ScanDepth::everyFolder);
    EXPECT_EQ(deep.fileCount, 3);
    // The folder whose own entries did not change keeps its own figures: only "deep" was looked into.
    EXPECT_EQ(deep.totalBytes,
              allocatedBytes(files() / "folder/deep/a") + allocatedBytes(files() / "folder/deep/b") + grownBefore);
    // What the deeper scan found is kept.
    EXPECT_EQ(scan({home()}).fileCount, 3);
}

TEST_F(TrashScannerTest, AFolderThatChangedWhileItWasWalkedIsNotKept) {
    for (int i = 0; i < 1100; ++i) testing::writeText(files() / "big/sub" / std::to_string(i), "");
    setModified(files() / "big/sub", 1000000);
    setModified(files() / "big", 1000000);
    // Asked before the location, before the entry, then at walked entries 512 and 1024: at the
    // third call a file appears in the folder being walked.
    int calls = 0;
    scan({home()}, [&] {
        // At the third ask, at entry 512 of big/sub, a new file appears in the folder being
        // walked.
        if (++calls == 3) testing::writeText(files() / "big/sub/late", "");
        return false;
    });
    // The figures of that walk were not kept, so the next scan counts all 1101 files.
    EXPECT_EQ(scan({home()}).fileCount, 1101);
}

TEST_F(TrashScannerTest, ADeletionDateStillToComeSaysNothing) {
    writeFile(files() / "future", 1);
    // 2200 is after the fixture's now of 2100.
    trashInfo("future", "2200-01-01T00:00:00");
    writeFile(files() / "past", 1);
    trashInfo("past", "2020-01-01T00:00:00");
    const auto snapshot = scan({home()});
    std::map<std::string, std::optional<Date>> dates;
    for (const auto& item : snapshot.largestItems) dates[item.name()] = item.addedAt;
    struct stat status {};
    ASSERT_EQ(::lstat((files() / "future").c_str(), &status), 0);
    // A date after "now" falls back to the status change.
    EXPECT_EQ(dates["future"], Date::fromUnixSeconds(static_cast<double>(status.st_ctim.tv_sec) +
                                                     static_cast<double>(status.st_ctim.tv_nsec) * 1e-9));
    EXPECT_EQ(dates["past"], testing::utcDate(2020, 1, 1));
    // The recent status change makes "future" the newest of the oldest items.
    EXPECT_EQ(snapshot.oldestItems.back().name(), "future");
    // Once that moment has passed, the date holds.
    const auto later = scanner.scan({home()}, testing::utcDate(2201, 1, 1));
    EXPECT_EQ(later.oldestItems.back().addedAt, testing::utcDate(2200, 1, 1));
}

TEST_F(TrashScannerTest, RefreshingCapacityKeepsTheMeasurement) {
    writeFile(files() / "a", 4096);
    auto snapshot = scan({home()});
    // Spoil both capacity fields so a refresh has to replace them.
    snapshot.startupVolumeAvailableBytes = std::nullopt;
    snapshot.startupVolumeTotalBytes = 1;
    const auto later = now + 60;
    // The refresh reads capacity anew and sets the new time.
    const auto refreshed = scanner.refreshingCapacity(snapshot, later);
    EXPECT_EQ(refreshed.scannedAt, later);
    EXPECT_TRUE(refreshed.startupVolumeAvailableBytes);
    EXPECT_GT(refreshed.startupVolumeTotalBytes.value_or(0), 1);
    auto expected = refreshed;
    expected.startupVolumeAvailableBytes = snapshot.startupVolumeAvailableBytes;
    expected.startupVolumeTotalBytes = snapshot.startupVolumeTotalBytes;
    expected.scannedAt = snapshot.scannedAt;
    // Apart from the time and the two capacity fields, the refreshed snapshot equals the original.
    EXPECT_EQ(expected, snapshot);

    const TrashScanner nowhere("/nonexistent/volume", testing::utcConverter());
    // A volume that cannot be queried gives no capacity at all.
    const auto unknown = nowhere.refreshingCapacity(snapshot, later);
    EXPECT_EQ(unknown.startupVolumeAvailableBytes, std::nullopt);
    EXPECT_EQ(unknown.startupVolumeTotalBytes, std::nullopt);
}

TEST(TrashScannerPermissions, PermissionErrors) {
    // Both EACCES and EPERM count as permission errors. A missing file and an empty code do not.
    EXPECT_TRUE(isPermissionError(std::make_error_code(std::errc::permission_denied)));
    EXPECT_TRUE(isPermissionError(std::error_code(EPERM, std::system_category())));
    EXPECT_FALSE(isPermissionError(std::make_error_code(std::errc::no_such_file_or_directory)));
    EXPECT_FALSE(isPermissionError({}));
}

TEST(TrashScannerPermissions, ARefusedHomeTrash) {
    const auto findings = testing::runUnprivileged([] {
        testing::Findings check;
        TemporaryFolder root;
        const auto homeFiles = root / "data/Trash/files";
        writeFile(homeFiles / "a", 4096);
        writeFile(root / ("stick/.Trash-" + std::to_string(::getuid()) + "/files/b"), 4096);
        ::chmod(homeFiles.c_str(), 0);
        const TrashLocation home{TrashLocationKind::home(), homeFiles};
        const TrashLocation stick{TrashLocationKind::volume("stick"),
                                  root / ("stick/.Trash-" + std::to_string(::getuid())) / "files"};

        TrashScanner scanner(root.path(), testing::utcConverter());
        const auto snapshot = scanner.scan({home, stick}, Date{0}, {});
        check.expectEqual(snapshot.locations.size(), 2u, "summaries");
        if (snapshot.locations.size() == 2) {
            // A refused folder gives zero figures, is marked not accessible, and records
            // permission_denied as its error.
            TrashLocationSummary refused{home, 0, 0, 0, std::nullopt, false};
            refused.unreadable = std::make_error_code(std::errc::permission_denied);
            check.expectEqual(snapshot.locations[0], refused, "home summary");
        }
        check.expect(snapshot.isHomeTrashDenied, "home Trash denied");
        // The other location is still measured.
        check.expectEqual(snapshot.itemCount, 1, "items from the other folder");

        // The probe reports false only for a folder it is refused. A missing folder and an open
        // one both give true.
        check.expect(!TrashScanner::canReadHomeTrash(homeFiles), "probe of a closed folder");
        check.expect(TrashScanner::canReadHomeTrash(root / "missing"), "probe of a missing folder");
        check.expect(TrashScanner::canReadHomeTrash(root / "data/Trash"), "probe of an open folder");
        return check.text();
    });
    EXPECT_EQ(findings, "");
}

TEST(TrashScannerPermissions, AFolderThatCouldNotBeWalkedIsNotCached) {
    const auto findings = testing::runUnprivileged([] {
        testing::Findings check;
        TemporaryFolder root;
        const auto files = root / "Trash/files";
        writeFile(files / "closed/a", 4096);
        writeFile(files / "closed/b", 4096);
        ::chmod((files / "closed").c_str(), 0);
        TrashScanner scanner(root.path(), testing::utcConverter());
        const TrashLocation home{TrashLocationKind::home(), files};

        const auto first = scanner.scan({home}, Date{0}, {});
        // The folder counts as an item, but its files are unknown.
        check.expectEqual(first.itemCount, 1, "items while closed");
        check.expectEqual(first.fileCount, 0, "files while closed");
        check.expect(first.largestItems.size() == 1 && first.largestItems[0].isFolder, "a folder item");
        // Opening it again changes no modification time; it must be walked all the same.
        ::chmod((files / "closed").c_str(), 0700);
        // Without this rule, an unchanged time would bring back the closed walk's zero files.
        check.expectEqual(scanner.scan({home}, Date{0}, {}).fileCount, 2, "files once open");
        return check.text();
    });
    EXPECT_EQ(findings, "");
}

/// A folder `depth` levels deep under `top`, with one file at each level.
std::filesystem::path makeDeepTree(const std::filesystem::path& top, int depth) {
    // Each level's file goes through writeFile, which makes the folders on the way. Depth 3 gives
    // file, d/file and d/d/file.
    std::filesystem::path level = top;
    for (int i = 0; i < depth; ++i) {
        writeFile(level / "file", 10);
        level /= "d";
    }
    return level;
}

TEST(TrashScannerDepth, ATreeDeeperThanTheOpenFileLimitIsMeasuredWhole) {
    const auto findings = testing::runInChild([] {
        testing::Findings check;
        TemporaryFolder root;
        const auto files = root / "Trash/files";
        makeDeepTree(files / "deep", 120);
        TrashScanner scanner(root.path(), testing::utcConverter());
        const TrashLocation home{TrashLocationKind::home(), files};
        // The limit is lowered after the tree is made, so only the scan feels it.
        if (!testing::allowOnlyMoreOpenFiles(32)) return std::string("the limit could not be lowered");
        const auto snapshot = scanner.scan({home}, Date{0}, {});
        // Every one of the 120 levels is counted, so the walk does not need a descriptor per
        // level.
        check.expectEqual(snapshot.fileCount, 120, "files at every depth");
        check.expect(snapshot.isComplete, "a complete measurement");
        return check.text();
    });
    EXPECT_EQ(findings, "");
}

TEST(TrashScannerDepth, AWalkThatCouldNotFinishIsNeitherKeptNorCalledComplete) {
    const auto findings = testing::runInChild([] {
        testing::Findings check;
        TemporaryFolder root;
        const auto files = root / "Trash/files";
        makeDeepTree(files / "deep", 40);
        const TrashLocation home{TrashLocationKind::home(), files};
        rlimit usual{};
        ::getrlimit(RLIMIT_NOFILE, &usual);
        // From too few descriptors to open anything to enough for all: whatever a scan reports
        // as complete is whole, and what it could not finish is measured again once it can.
        bool sawIncomplete = false;
        // A fresh scanner for each limit from 1 to 32, so no figures carry over between rounds.
        for (rlim_t more = 1; more <= 32; ++more) {
            TrashScanner scanner(root.path(), testing::utcConverter());
            if (!testing::allowOnlyMoreOpenFiles(more)) return std::string("the limit could not be lowered");
            const auto limited = scanner.scan({home}, Date{0}, {});
            ::setrlimit(RLIMIT_NOFILE, &usual);
            const bool isWhole = limited.itemCount == 1 && limited.fileCount == 40;
            // A scan may stop short, but it must not call a partial measurement complete.
            check.expect(!limited.isComplete || isWhole, "a complete measurement of part of the tree");
            sawIncomplete = sawIncomplete || !limited.isComplete;
            const auto again = scanner.scan({home}, Date{0}, {});
            // Under the usual limit, the tree is measured whole. This shows the cut-short walk was
            // not kept.
            check.expect(again.isComplete && again.itemCount == 1 && again.fileCount == 40, "the next measurement");
        }
        // At least one of the low limits must cut a scan short, so the test really covers that
        // case.
        check.expect(sawIncomplete, "a measurement cut short");
        return check.text();
    });
    EXPECT_EQ(findings, "");
}

} // namespace
} // namespace grubin
