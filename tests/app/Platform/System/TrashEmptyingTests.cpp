/*
 * Tests for removeTrashContents, which takes a list of TrashLocation values, each a kind plus the
 * path of a Trash "files" folder, and returns a result whose failures list names what could not be
 * removed. Each case builds a fake Trash inside a TemporaryFolder, with its "info" folder beside
 * "files", and runs the call. It then checks which names remain on disk and that anything reached
 * only through links is untouched. The permission case runs in an unprivileged helper so that
 * chmod restrictions actually block removal.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "Platform/System/TrashEmptying.hpp"
#include "Trash/TrashTestSupport.hpp"

namespace grubin {
namespace {

using testing::makeFolder;
using testing::TemporaryFolder;
using testing::writeFile;
using testing::writeText;
namespace fs = std::filesystem;

// Sorting makes the result independent of directory iteration order, so it can be compared
// directly with an expected vector.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class TrashEmptyingTest : public ::testing::Test {
protected:
    // The layout mirrors a home Trash: info() is the sibling of files(), and removal is expected
    // to reach both.
    fs::path files() const { return root / "data/Trash/files"; }
    fs::path info() const { return root / "data/Trash/info"; }
    TrashLocation home() const { return {TrashLocationKind::home(), files()}; }
    // Trashes one item as a 10-byte file plus its matching "<name>.trashinfo" record, the pair the
    // emptying is expected to remove together.
    void trash(const std::string& name) const {
        writeFile(files() / name, 10);
        writeText(info() / (name + ".trashinfo"), testing::trashInfoText("2020-01-01T00:00:00"));
    }

    TemporaryFolder root;
};

// Hidden names and .localized are removed like any other entry, while .DS_Store stays. The nested
// tree goes along with its record. The directory link is removed without descending into it, so
// precious/file survives. An orphan .trashinfo is removed, but a file in info without that suffix
// is kept.
TEST_F(TrashEmptyingTest, EverythingGoesButDsStoreWithTheTrashInfoAndNoLinkIsFollowed) {
    trash("plain");
    trash(".hidden");
    trash(".localized");
    writeFile(files() / ".DS_Store", 10);
    writeFile(files() / "tree/deep/deeper/file", 10);
    writeText(info() / "tree.trashinfo", testing::trashInfoText("2020-01-01T00:00:00"));
    writeFile(root / "precious/file", 10);
    fs::create_directory_symlink(root / "precious", files() / "link");
    writeText(info() / "orphan.trashinfo", testing::trashInfoText("2020-01-01T00:00:00"));
    writeText(info() / "notes.txt", "not a trashinfo");

    EXPECT_TRUE(removeTrashContents({home()}).failures.empty());
    EXPECT_EQ(namesIn(files()), std::vector<std::string>{".DS_Store"});
    EXPECT_EQ(namesIn(info()), std::vector<std::string>{"notes.txt"});
    EXPECT_TRUE(fs::exists(root / "precious/file"));
}

// None of these locations is a usable Trash, so each must be skipped silently: an empty failures
// list and the linked folder's content still present.
TEST_F(TrashEmptyingTest, MissingFoldersAndLookAlikesAddNothingAndAreNotTouched) {
    // A volume whose shared .Trash is a link to a folder elsewhere is no Trash at all.
    const auto uid = std::to_string(::getuid());
    writeFile(root / ("elsewhere/" + uid + "/files/keep"), 10);
    makeFolder(root / "stick");
    fs::create_directory_symlink(root / "elsewhere", root / "stick/.Trash");
    const TrashLocation lookAlike{TrashLocationKind::volume("stick"), root / ("stick/.Trash/" + uid + "/files")};
    const TrashLocation missing{TrashLocationKind::home(), root / "nowhere/Trash/files"};
    const TrashLocation plainFile{TrashLocationKind::iCloudDrive(), root / "file-not-folder"};
    writeFile(plainFile.path, 10);

    EXPECT_TRUE(removeTrashContents({missing, lookAlike, plainFile}).failures.empty());
    EXPECT_TRUE(fs::exists(root / ("elsewhere/" + uid + "/files/keep")));
}

// "alias" is a link to "data", so both locations resolve to the same folder; no failure may be
// reported for the second visit.
TEST_F(TrashEmptyingTest, AFolderReachedTwiceIsEmptiedOnce) {
    trash("once");
    fs::create_directory_symlink(root / "data", root / "alias");
    const TrashLocation again{TrashLocationKind::home(), root / "alias/Trash/files"};
    EXPECT_TRUE(removeTrashContents({home(), again}).failures.empty());
    EXPECT_TRUE(namesIn(files()).empty());
}

TEST_F(TrashEmptyingTest, AVolumeTrashOfTheUserIsEmptied) {
    // A per-user volume Trash is named ".Trash-<uid>" and has its own files and info folders.
    const auto perUser = root / ("stick/.Trash-" + std::to_string(::getuid()));
    writeFile(perUser / "files/item", 10);
    writeText(perUser / "info/item.trashinfo", testing::trashInfoText("2020-01-01T00:00:00"));
    EXPECT_TRUE(removeTrashContents({{TrashLocationKind::volume("stick"), perUser / "files"}}).failures.empty());
    EXPECT_TRUE(namesIn(perUser / "files").empty());
    EXPECT_TRUE(namesIn(perUser / "info").empty());
}

// Expected failures are reported in order: a stuck entry by its name alone, and an unreadable
// Trash by its full path.
TEST(TrashEmptyingPermissions, WhatStaysIsReportedAndAnUnreadableTrashIsAFailure) {
    const auto findings = testing::runUnprivileged([] {
        testing::Findings check;
        TemporaryFolder root;
        const auto files = root / "Trash/files";
        for (const char* name : {"a-stuck", "b-free"}) writeFile(files / name / "inside", 10);
        ::chmod((files / "a-stuck").c_str(), 0555);
        const auto closed = root / "Closed/Trash/files";
        writeFile(closed / "secret", 10);
        ::chmod(closed.c_str(), 0);

        // The expected text is built from std::errc so it matches whatever message the platform
        // gives for EACCES.
        const std::string denied = std::make_error_code(std::errc::permission_denied).message();
        const auto failures = removeTrashContents({{TrashLocationKind::home(), files},
                                                   {TrashLocationKind::iCloudDrive(), closed}}).failures;
        check.expectEqual(failures,
                          std::vector<std::string>{"a-stuck: " + denied, closed.string() + ": " + denied}, "failures");
        // "b-free" sorts after the stuck entry, so this shows removal continues past a failure.
        check.expect(!fs::exists(files / "b-free"), "the entry beside the stuck one");
        ::chmod(closed.c_str(), 0700);
        check.expect(fs::exists(closed / "secret"), "the unreadable folder's entry");
        return check.text();
    });
    EXPECT_EQ(findings, "");
}

} // namespace
} // namespace grubin
