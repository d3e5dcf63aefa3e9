/*
 * Tests TrashPurger, which lists Trash entries dated strictly before a cutoff and removes them
 * along with their .trashinfo files. They also cover the removal helpers the purger uses. The
 * fixture builds an empty home Trash, with files/ and info/ folders, under a fresh temporary root.
 * The fixture's purger dates entries from their .trashinfo and otherwise from their status change;
 * purgerDating swaps in a reader that dates entries by name. Most tests list with items(), purge
 * with purge(), and compare the returned removal count and failure texts against what is left on
 * disk. Tests that need lowered privileges, a lowered descriptor limit or private mounts run
 * inside helpers that return findings text, which is empty when every check held.
 */
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <system_error>

#include "Trash/RemovalProgress.hpp"
#include "Trash/TrashPurger.hpp"
#include "Trash/TrashRemoval.hpp"
#include "TrashTestSupport.hpp"

namespace grubin {
namespace {

using testing::makeFolder;
using testing::TemporaryFolder;
using testing::writeFile;
namespace fs = std::filesystem;

// Each test gets its own temporary root, so no test sees another's entries.
class TrashPurgerTest : public ::testing::Test {
protected:
    fs::path files() const { return root / "data/Trash/files"; }
    fs::path info() const { return root / "data/Trash/info"; }
    // Only the files folder is given. The purge finds each entry's .trashinfo in the sibling info
    // folder, as the removals below show.
    TrashLocation home() const { return {TrashLocationKind::home(), files()}; }

    // Both folders exist before any test body runs, so a test starts from an existing, empty Trash
    // rather than a missing one.
    void SetUp() override {
        makeFolder(files());
        makeFolder(info());
    }
    /// An entry of the home Trash with its .trashinfo.
    void trash(const std::string& name, const std::string& deletionDate) const {
        // The entry and its .trashinfo share the name, with ".trashinfo" appended; this pairing is
        // what lets purge() remove both.
        writeFile(files() / name, 100);
        testing::writeText(info() / (name + ".trashinfo"), testing::trashInfoText(deletionDate));
    }
    /// A reader that dates entries by name; other entries have no date.
    TrashPurger purgerDating(std::map<std::string, Date> dates) const {
        // The map is moved into the lambda, so the purger owns its copy. Lookup goes by the last
        // path component only. An entry missing from the map gets std::nullopt, and items() never
        // lists an undated entry.
        return TrashPurger(testing::utcConverter(), [dates = std::move(dates)](const fs::path& entry) -> std::optional<Date> {
            const auto found = dates.find(entry.filename().string());
            if (found == dates.end()) return std::nullopt;
            return found->second;
        });
    }
    std::vector<std::string> names(const std::vector<fs::path>& entries) const {
        std::vector<std::string> list;
        // Paths are made relative to the temporary root so expectations can be fixed strings such
        // as "data/Trash/files/old", whatever the temporary folder is called.
        for (const auto& entry : entries) list.push_back(entry.lexically_relative(root.path()).string());
        return list;
    }

    TemporaryFolder root;
    // Has no reader of its own, so it uses the default dating checked by
    // DefaultDatesComeFromTheTrashInfoElseTheStatusChange.
    TrashPurger purger{testing::utcConverter()};
    // Midnight UTC at the start of 2024: entries dated 2020 fall before it and entries dated
    // 2024-06-01 fall after it.
    Date cutoff = testing::utcDate(2024, 1, 1);
};

// The cutoff is now minus days times 86400 seconds. For example, 30 days from 1000000 gives
// 1000000 - 2592000 = -1592000, a moment before the epoch. A negative count moves the cutoff
// forward: -1 gives 1086400.
TEST(TrashPurgerCutoff, SubtractsWholeDaysOfSeconds) {
    const Date now{1000000};
    EXPECT_EQ(TrashPurger::cutoff(0, now), now);
    EXPECT_EQ(TrashPurger::cutoff(30, now), Date{1000000 - 30 * 86400.0});
    EXPECT_EQ(TrashPurger::cutoff(-1, now), Date{1000000 + 86400.0});
}

TEST_F(TrashPurgerTest, ListsEntriesDatedStrictlyBeforeTheCutoff) {
    // Seven entries that differ only in the date the reader gives and in their names.
    for (const char* name : {"equal", "earlier", ".hidden", ".DS_Store", ".localized", "undated", "later"}) writeFile(files() / name, 1);
    // "equal" sits exactly on the cutoff and is not listed, because the test is strictly before.
    // .DS_Store and .localized are dated early yet skipped by name, while another hidden name such
    // as .hidden is listed. "undated" has no date and "later" is after the cutoff.
    const auto purger = purgerDating({{"equal", cutoff}, {"earlier", cutoff - 1}, {".hidden", cutoff - 5},
                                      {".DS_Store", cutoff - 5}, {".localized", cutoff - 5}, {"later", cutoff + 1}});
    auto listed = names(purger.items({home()}, cutoff));
    // Sorted because the test does not fix the listing order.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"data/Trash/files/.hidden", "data/Trash/files/earlier"}));

    // A reader that never finds a date leaves nothing to list, even with a cutoff of 1e12 seconds.
    const auto nothing = TrashPurger(testing::utcConverter(), [](const fs::path&) { return std::optional<Date>(); });
    EXPECT_TRUE(nothing.items({home()}, Date{1e12}).empty());
}

TEST_F(TrashPurgerTest, DefaultDatesComeFromTheTrashInfoElseTheStatusChange) {
    trash("old", "2020-01-01T00:00:00");
    trash("new", "2024-06-01T00:00:00");
    writeFile(files() / "bare", 1); // no .trashinfo: its status changed just now
    // Only the 2020 entry is before the 2024 cutoff.
    EXPECT_EQ(names(purger.items({home()}, cutoff)), (std::vector<std::string>{"data/Trash/files/old"}));
    // An hour past the current time lies after every date given here, so all three entries come
    // back, "bare" included through its status change.
    auto listed = names(purger.items({home()}, Date::systemNow() + 3600));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed.size(), 3u);
}

TEST_F(TrashPurgerTest, RemovesOldEntriesWholeWithTheirTrashInfo) {
    trash("old", "2020-01-01T00:00:00");
    fs::remove(files() / "old");
    // "old" becomes a folder tree holding a nested file, a hidden file and a link to "/".
    writeFile(files() / "old/sub/deep/file", 100);
    writeFile(files() / "old/.hidden", 100);
    fs::create_symlink("/", files() / "old/root-link");
    trash("new", "2024-06-01T00:00:00");

    // The whole tree counts as one removal, with no failures. The link to "/" is removed as a
    // link, not followed.
    EXPECT_EQ(purger.purge({home()}, cutoff), (TrashPurger::Result{1, {}}));
    // symlink_status is used so that a link left behind would still count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(files() / "old")));
    EXPECT_FALSE(fs::exists(info() / "old.trashinfo"));
    EXPECT_TRUE(fs::exists(files() / "new"));
    EXPECT_TRUE(fs::exists(info() / "new.trashinfo"));
    // No locations means nothing is done, which compares equal to a default Result.
    EXPECT_EQ(purger.purge({}, cutoff), TrashPurger::Result{});
}

// A look that is told to end, as when the volume it asks has been given up, asks nothing more;
// a purge cut so says what it cut short, and its part's removals count for the whole.
TEST_F(TrashPurgerTest, ALookEndsWhereItIsToldTo) {
    // Five entries, all before the cutoff.
    for (int item = 0; item < 5; ++item) trash("old " + std::to_string(item), "2020-01-01T00:00:00");
    int asked = 0;
    // A callback that always says yes lets the listing finish. asksForAll records how many asks a
    // full listing of five entries makes.
    EXPECT_EQ(purger.items({home()}, cutoff, [&] { return ++asked > 0; }).size(), 5u);
    const int asksForAll = asked;
    // With 0 yeses the first ask ends the look; with 2 it is the third. Either way the listing
    // comes back empty, not partial.
    for (const int answersBeforeNo : {0, 2}) {
        asked = 0;
        EXPECT_TRUE(purger.items({home()}, cutoff, [&] { return ++asked <= answersBeforeNo; }).empty());
        // Nothing is asked after the first no, so the count stops at answersBeforeNo + 1.
        EXPECT_EQ(asked, answersBeforeNo + 1);
    }

    const auto whole = std::make_shared<RemovalProgress>();
    asked = 0;
    // The part allows asksForAll + 2 yeses. The purge's listing uses asksForAll of them, which
    // leaves yeses for exactly two removals before the part answers no.
    RemovalProgress part(whole, [&] { return ++asked <= asksForAll + 2; });
    // Two entries go, then the next ask cancels the purge. This is reported as one failure ending
    // in the operation_canceled message.
    const auto result = purger.purge({home()}, cutoff, &part);
    EXPECT_EQ(result.removed, 2);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_TRUE(result.failures[0].ends_with(std::make_error_code(std::errc::operation_canceled).message()))
        << result.failures[0];
    // The part's removals are counted in the whole it was made from.
    EXPECT_EQ(whole->freed().items, 2);
    // Three of the five entries are still in the files folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(files()), fs::directory_iterator()), 3);

    // After stop(), purge() removes nothing and reports the files folder itself, as "<path>:
    // <message>".
    part.stop();
    const auto stopped = purger.purge({home()}, cutoff, &part);
    EXPECT_EQ(stopped, (TrashPurger::Result{0, {files().string() + ": " + std::make_error_code(std::errc::operation_canceled).message()}}));
}

TEST_F(TrashPurgerTest, TrashInfoLeftWithoutItsEntryGoesUncounted) {
    // A removal cut short after the entry went leaves its .trashinfo behind, whatever its date.
    trash("old", "2020-01-01T00:00:00");
    trash("new", "2024-06-01T00:00:00");
    // Two .trashinfo files with no entry, one dated before the cutoff and one after, plus a file
    // without the .trashinfo suffix.
    testing::writeText(info() / "cut-short.trashinfo", testing::trashInfoText("2020-01-01T00:00:00"));
    testing::writeText(info() / "recent-orphan.trashinfo", testing::trashInfoText("2024-06-01T00:00:00"));
    testing::writeText(info() / "notes.txt", "not a trashinfo");

    // Orphaned .trashinfo files are never listed, because listing goes by the entries in files/.
    EXPECT_EQ(names(purger.items({home()}, cutoff)), (std::vector<std::string>{"data/Trash/files/old"}));
    // The orphans go, but only the one entry is counted.
    EXPECT_EQ(purger.purge({home()}, cutoff), (TrashPurger::Result{1, {}}));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(info())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // Both orphans are gone whatever their dates. notes.txt stays because it lacks the .trashinfo
    // suffix.
    EXPECT_EQ(left, (std::vector<std::string>{"new.trashinfo", "notes.txt"}));
    EXPECT_TRUE(fs::exists(files() / "new"));
}

TEST_F(TrashPurgerTest, ALinkIsRemovedItselfNeverItsTarget) {
    writeFile(root / "precious/file", 100);
    // The Trash entry is a link to a folder outside the Trash that holds a file.
    fs::create_directory_symlink(root / "precious", files() / "link");
    testing::writeText(info() / "link.trashinfo", testing::trashInfoText("2020-01-01T00:00:00"));
    // The link counts as one removal.
    EXPECT_EQ(purger.purge({home()}, cutoff), (TrashPurger::Result{1, {}}));
    EXPECT_FALSE(fs::exists(fs::symlink_status(files() / "link")));
    // The link's target and its contents are untouched.
    EXPECT_TRUE(fs::exists(root / "precious/file"));
}

TEST_F(TrashPurgerTest, ALinkSwappedInAfterListingRedirectsNothing) {
    // Between listing and removal an entry and the whole files folder are replaced by links to
    // folders outside the Trash that hold the same names.
    writeFile(root / "precious/victim/file", 100);
    writeFile(root / "precious/other", 100);
    trash("victim", "2020-01-01T00:00:00");
    fs::remove(files() / "victim");
    writeFile(files() / "victim/inner", 100);
    trash("other", "2020-01-01T00:00:00");

    // The reader makes the swap when asked to date "other". It moves the real "victim" aside and
    // puts a link to precious/victim in its place. Then it moves the whole files folder to
    // real-files and links files to precious, which holds a "victim" and an "other" of its own.
    const auto swapping = TrashPurger(testing::utcConverter(), [&](const fs::path& entry) -> std::optional<Date> {
        if (entry.filename() == "other") {
            fs::rename(files() / "victim", root / "moved-victim");
            fs::create_directory_symlink(root / "precious/victim", files() / "victim");
            fs::rename(files(), root / "data/Trash/real-files");
            fs::create_directory_symlink(root / "precious", files());
        }
        return testing::utcDate(2020, 1, 1);
    });
    // Every entry is dated 2020, so both are due.
    const auto result = swapping.purge({home()}, cutoff);
    // Both removals succeed, and no failure is reported.
    EXPECT_EQ(result.removed, 2);
    EXPECT_TRUE(result.failures.empty());
    // Nothing under precious is removed, although it now sits behind the files path and holds the
    // same names.
    EXPECT_TRUE(fs::exists(root / "precious/victim/file"));
    EXPECT_TRUE(fs::exists(root / "precious/other"));
    // The moved-aside victim was never reached.
    EXPECT_TRUE(fs::exists(root / "moved-victim/inner"));
    // The removals acted on the folder as it was before the rename. There the "victim" link and
    // "other" were removed by name, leaving real-files empty.
    EXPECT_TRUE(fs::is_empty(root / "data/Trash/real-files"));
}

TEST_F(TrashPurgerTest, AVolumeTrashThatIsALinkContributesNothing) {
    // The per-user Trash on a volume is named .Trash- followed by the numeric user id.
    const auto own = root / ("stick/.Trash-" + std::to_string(::getuid()));
    makeFolder(own);
    writeFile(root / "elsewhere/files/old", 100);
    // The location's files folder is itself a link to a folder that holds "old".
    fs::create_directory_symlink(root / "elsewhere/files", own / "files");
    const TrashLocation stick{TrashLocationKind::volume("stick"), own / "files"};
    // Every entry would be dated at the epoch, so "old" would be due if the link were followed.
    const auto everything = purgerDating({{"old", Date{0}}});
    EXPECT_TRUE(everything.items({stick}, cutoff).empty());
    // The linked folder gives neither entries nor a failure.
    EXPECT_EQ(everything.purge({stick}, cutoff), TrashPurger::Result{});
    EXPECT_TRUE(fs::exists(root / "elsewhere/files/old"));
}

TEST_F(TrashPurgerTest, AFolderReachedTwiceIsPurgedOnce) {
    trash("old", "2020-01-01T00:00:00");
    // "alias" links to data/Trash, so alias/files is the same folder as the home files folder by
    // another path.
    fs::create_directory_symlink(root / "data/Trash", root / "alias");
    const TrashLocation again{TrashLocationKind::home(), root / "alias/files"};
    // The folder is listed once even though two locations reach it.
    EXPECT_EQ(purger.items({home(), again}, cutoff).size(), 1u);
    // The entry is removed once, and the second path adds no failure for the already-gone entry.
    EXPECT_EQ(purger.purge({home(), again}, cutoff), (TrashPurger::Result{1, {}}));
}

TEST(TrashPurgerPermissions, FailuresAreReportedAndTheRestStillGoes) {
    // Run unprivileged so that the mode bits below are enforced.
    const auto findings = testing::runUnprivileged([] {
        testing::Findings check;
        TemporaryFolder root;
        const auto files = root / "Trash/files";
        for (const char* name : {"a-stuck", "b-free", "c-stuck", "d-free"}) writeFile(files / name / "inside", 100);
        // Mode 0555 keeps the "inside" file of each stuck entry from being removed, so those
        // entries stay.
        for (const char* name : {"a-stuck", "c-stuck"}) ::chmod((files / name).c_str(), 0555);
        for (const char* name : {"a-stuck", "b-free", "c-stuck", "d-free"}) {
            testing::writeText(root / "Trash/info" / (std::string(name) + ".trashinfo"), testing::trashInfoText("2020-01-01T00:00:00"));
        }
        const TrashPurger purger(testing::utcConverter());
        const TrashLocation home{TrashLocationKind::home(), files};
        // Removals go in listing order, and so do the failure texts.
        TrashPurger::Result expected{2, {}};
        const std::string denied = std::make_error_code(std::errc::permission_denied).message();
        for (const auto& entry : purger.items({home}, testing::utcDate(2024, 1, 1))) {
            // A failure text is the entry name, ": ", and the system message. Expected texts are
            // built in listing order because the test does not fix that order.
            if (entry.filename().string().ends_with("stuck")) expected.failures.push_back(entry.filename().string() + ": " + denied);
        }
        const auto result = purger.purge({home}, testing::utcDate(2024, 1, 1));
        check.expectEqual(result, expected, "result");
        // Both stuck entries failed, and the two free ones were removed.
        check.expectEqual(expected.failures.size(), 2u, "entries that stay");
        check.expect(fs::exists(root / "Trash/info/a-stuck.trashinfo"), "the .trashinfo of an entry that stayed");
        check.expect(!fs::exists(root / "Trash/info/b-free.trashinfo"), "the .trashinfo of a removed entry");
        // d-free is listed after c-stuck, so the earlier failure did not stop the purge.
        check.expect(!fs::exists(files / "d-free"), "the entry after a failure");
        return check.text();
    });
    EXPECT_EQ(findings, "");
}

TEST(TrashPurgerPermissions, AFolderThatCannotBeListedIsAFailure) {
    const auto findings = testing::runUnprivileged([] {
        testing::Findings check;
        TemporaryFolder root;
        const auto files = root / "Trash/files";
        writeFile(files / "old", 100);
        testing::writeText(root / "Trash/info/old.trashinfo", testing::trashInfoText("2020-01-01T00:00:00"));
        ::chmod(files.c_str(), 0);
        const TrashPurger purger(testing::utcConverter());
        const TrashLocation home{TrashLocationKind::home(), files};
        const std::string denied = std::make_error_code(std::errc::permission_denied).message();
        // The failure names the whole files folder, by its full path.
        check.expectEqual(purger.purge({home}, testing::utcDate(2024, 1, 1)),
                          TrashPurger::Result{0, {files.string() + ": " + denied}}, "the purge of a closed folder");
        // The listing of a closed folder is simply empty.
        check.expect(purger.items({home}, testing::utcDate(2024, 1, 1)).empty(), "the listing of a closed folder");
        // A Trash that was never made holds nothing, and that is no failure.
        const TrashLocation missing{TrashLocationKind::home(), root / "nothing/Trash/files"};
        check.expectEqual(purger.purge({missing}, testing::utcDate(2024, 1, 1)), TrashPurger::Result{}, "a missing folder");
        ::chmod(files.c_str(), 0700);
        check.expect(fs::exists(files / "old"), "the entry in the closed folder");
        return check.text();
    });
    EXPECT_EQ(findings, "");
}

TEST_F(TrashPurgerTest, ADeletionDateStillToComeGivesWayToTheNextDate) {
    // Its .trashinfo says 2999; its status changed just now, well before the cutoff.
    trash("misdated", "2999-01-01T00:00:00");
    trash("new", "2099-06-01T00:00:00");
    // No reader is passed, and the clock is pinned to 2100-01-01. A .trashinfo date after that
    // clock is set aside in favour of the status change.
    const TrashPurger purger(testing::utcConverter(), {}, ::getuid(), [] { return testing::utcDate(2100, 1, 1); });
    // "misdated" falls back to its recent status change, before this 2099 cutoff, and is listed.
    // "new" keeps its 2099-06-01 date, which is after the cutoff, so it stays.
    const Date cutoff = testing::utcDate(2099, 1, 1);
    EXPECT_EQ(names(purger.items({home()}, cutoff)), (std::vector<std::string>{"data/Trash/files/misdated"}));
    EXPECT_EQ(purger.purge({home()}, cutoff), (TrashPurger::Result{1, {}}));
    EXPECT_FALSE(fs::exists(files() / "misdated"));
    EXPECT_TRUE(fs::exists(files() / "new"));
}

TEST(TrashPurgerMounts, WhatIsMountedInsideTheTrashStaysAndIsReportedBusy) {
    // A folder bound into a trashed folder from the same disk, a disk of its own mounted in it,
    // and a folder bound over an entry itself: the removal enters none of them.
    TemporaryFolder root;
    const auto files = root / "Trash/files";
    // The mounts below exist only inside this helper. If the system refuses them, the test is
    // skipped rather than failed.
    const auto run = testing::runWithPrivateMounts([&root, &files] {
        testing::Findings check;
        writeFile(files / "old/loose", 100);
        makeFolder(files / "old/sub/bound");
        makeFolder(files / "old/disk");
        makeFolder(files / "covered");
        writeFile(root / "elsewhere/precious", 100);
        writeFile(root / "beneath/precious", 100);
        for (const char* name : {"old", "covered"}) {
            testing::writeText(root / "Trash/info" / (std::string(name) + ".trashinfo"),
                               testing::trashInfoText("2020-01-01T00:00:00"));
        }
        // errno is read first, before anything else can change it.
        const auto refused = [](const char* what) {
            const int error = errno;
            return testing::skipAnswer(std::string(what) + ": " + testing::errorText(error));
        };
        if (::mount((root / "elsewhere").c_str(), (files / "old/sub/bound").c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return refused("a bind mount is not allowed here");
        }
        if (::mount((root / "beneath").c_str(), (files / "covered").c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return refused("a bind mount is not allowed here");
        }
        if (::mount("grubin-test", (files / "old/disk").c_str(), "tmpfs", 0, "size=64k") != 0) {
            return refused("mounting a tmpfs is not allowed here");
        }
        writeFile(files / "old/disk/precious", 100);
        // The bound folder shares the entry's device number, so a check of device numbers alone
        // would not notice it. The tmpfs has a device of its own.
        struct stat trashed {}, bound {}, disk {};
        ::stat((files / "old").c_str(), &trashed);
        ::stat((files / "old/sub/bound").c_str(), &bound);
        ::stat((files / "old/disk").c_str(), &disk);
        check.expect(bound.st_dev == trashed.st_dev, "the bound folder on the Trash's own disk");
        check.expect(disk.st_dev != trashed.st_dev, "the mounted disk on a disk of its own");

        const TrashPurger purger(testing::utcConverter());
        // Both entries fail as busy, and nothing is counted.
        auto result = purger.purge({{TrashLocationKind::home(), files}}, testing::utcDate(2024, 1, 1));
        // Sorted because the failure order is not fixed here.
        std::sort(result.failures.begin(), result.failures.end());
        const std::string busy = std::make_error_code(std::errc::device_or_resource_busy).message();
        check.expectEqual(result, (TrashPurger::Result{0, {"covered: " + busy, "old: " + busy}}), "result");
        check.expect(fs::exists(root / "elsewhere/precious"), "the file of the folder bound inside the entry");
        check.expect(fs::exists(files / "old/disk/precious"), "the file on the disk mounted inside the entry");
        check.expect(fs::exists(root / "beneath/precious"), "the file of the folder bound over an entry");
        // The entry's own file beside the mounts is removed, even though the entry as a whole
        // stays.
        check.expect(!fs::exists(files / "old/loose"), "the entry's own file beside the mounts is removed");
        check.expect(fs::exists(root / "Trash/info/old.trashinfo"), "the .trashinfo of the entry that stayed");
        return check.text();
    });
    if (run.skipReason) GTEST_SKIP() << *run.skipReason;
    EXPECT_EQ(run.findings, "");
}

TEST(TrashRemoval, RemovesDeepTreesAndReportsAMissingEntry) {
    TemporaryFolder root;
    fs::path deep = root / "tree";
    // Forty levels, each holding a file and a link to a folder outside the tree.
    for (int level = 0; level < 40; ++level) {
        writeFile(deep / "file", 10);
        fs::create_symlink(root / "outside", deep / "link");
        deep /= "sub";
    }
    writeFile(root / "outside/keep", 10);
    // removeTree works relative to an open descriptor of the parent folder and takes the entry's
    // name.
    const FileDescriptor parent(::open(root.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // An empty error code means success.
    EXPECT_FALSE(removeTree(parent.get(), "tree"));
    EXPECT_FALSE(fs::exists(root / "tree"));
    // None of the links was followed.
    EXPECT_TRUE(fs::exists(root / "outside/keep"));
    // A second call finds no entry and returns no_such_file_or_directory.
    EXPECT_EQ(removeTree(parent.get(), "tree"), std::errc::no_such_file_or_directory);
    // The failure text is the name, ": ", and the error's message.
    EXPECT_EQ(removalFailureText("tree", std::make_error_code(std::errc::no_such_file_or_directory)),
              "tree: " + std::make_error_code(std::errc::no_such_file_or_directory).message());
}

} // namespace
} // namespace grubin
