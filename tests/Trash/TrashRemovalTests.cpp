/*
 * Tests that the tree-removal functions refuse any name that is not a single plain entry name and
 * touch nothing when they do. They also test that a purge removes a tree deeper than the number of
 * files the process may still open.
 */
#include <gtest/gtest.h>

#include <fcntl.h>

#include <string>

#include "Trash/TrashFolder.hpp"
#include "Trash/TrashPurger.hpp"
#include "Trash/TrashRemoval.hpp"
#include "TrashTestSupport.hpp"

namespace grubin {
namespace {

using testing::TemporaryFolder;
using testing::writeFile;
namespace fs = std::filesystem;

TEST(TrashRemovalNames, TakesOnlyAPlainEntryName) {
    TemporaryFolder root;
    const auto files = root / "Trash/files";
    writeFile(files / "kept/inside", 10);
    testing::writeText(root / "Trash/info/kept.trashinfo", testing::trashInfoText("2020-01-01T00:00:00"));
    writeFile(root / "outside/victim", 10);
    const FileDescriptor parent(::open(files.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(parent.isOpen());

    // Refused: empty, "." and "..", any name containing a slash, an absolute path, and a name of
    // length 6 that carries an embedded NUL.
    const std::string refused[] = {"", ".", "..", "../info", "kept/..", "kept/", (root / "outside/victim").string(),
                                   std::string("kept\0x", 6)};
    for (const auto& name : refused) {
        EXPECT_FALSE(isPlainEntryName(name)) << name;
        // Each refused name gives invalid_argument before anything on disk changes.
        EXPECT_EQ(removeTree(parent.get(), name), std::errc::invalid_argument) << name;
    }
    auto opened = TrashFolder::open({TrashLocationKind::home(), files});
    ASSERT_TRUE(std::holds_alternative<TrashFolder>(opened));
    // removeTrashEntry applies the same name check to an opened TrashFolder.
    EXPECT_EQ(removeTrashEntry(std::get<TrashFolder>(opened), ".."), std::errc::invalid_argument);

    EXPECT_TRUE(fs::exists(files / "kept/inside"));
    EXPECT_TRUE(fs::exists(root / "Trash/info/kept.trashinfo"));
    EXPECT_TRUE(fs::exists(root / "outside/victim"));
    // Leading dots, "..." and spaces are plain names.
    for (const char* name : {"kept", ".hidden", "...", "with space"}) EXPECT_TRUE(isPlainEntryName(name)) << name;
}

TEST(TrashRemovalDepth, RemovesATreeDeeperThanTheOpenFileLimit) {
    // Runs in a child process so that lowering the open-file limit does not affect the rest of the
    // tests.
    const auto findings = testing::runInChild([] {
        testing::Findings check;
        TemporaryFolder root;
        const auto files = root / "Trash/files";
        fs::path level = files / "deep";
        for (int depth = 0; depth < 120; ++depth) {
            writeFile(level / "file", 10);
            level /= "d";
        }
        testing::writeText(root / "Trash/info/deep.trashinfo", testing::trashInfoText("2020-01-01T00:00:00"));
        // With allowOnlyMoreOpenFiles(32), 120 nested levels cannot each hold a descriptor open
        // while the tree is removed.
        if (!testing::allowOnlyMoreOpenFiles(32)) return std::string("the limit could not be lowered");
        const TrashPurger purger(testing::utcConverter());
        check.expectEqual(purger.purge({{TrashLocationKind::home(), files}}, testing::utcDate(2024, 1, 1)),
                          TrashPurger::Result{1, {}}, "the purge");
        check.expect(!fs::exists(files / "deep"), "the tree is gone");
        check.expect(!fs::exists(root / "Trash/info/deep.trashinfo"), "its .trashinfo is gone");
        return check.text();
    });
    EXPECT_EQ(findings, "");
}

} // namespace
} // namespace grubin
