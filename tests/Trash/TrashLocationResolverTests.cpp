/*
 * Checks how TrashLocationResolver picks Trash folders. It covers the home Trash taken from the
 * data home, an iCloud Drive Trash when its folder exists, and per-volume Trash folders found
 * through a mount table given as text. A fixture builds a throwaway home, data and media tree
 * under a temporary folder and writes matching table lines. Each test then makes folders, links
 * and modes on disk and compares what resolve or volumeTrashes returns. isGenuine and
 * isRealDirectory are checked against the same kind of tree.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "Trash/TrashFolder.hpp"
#include "Trash/TrashLocationResolver.hpp"
#include "TrashTestSupport.hpp"

namespace grubin {
namespace {

using testing::makeFolder;
using testing::TemporaryFolder;

/// A fake home folder with its own data home, and volumes mounted (in a fake table) below it.
class TrashLocationResolverTest : public ::testing::Test {
protected:
    std::filesystem::path home() const { return root / "home"; }
    std::filesystem::path dataHome() const { return root / "data"; }
    std::filesystem::path volume(const std::string& name) const { return root / "media" / name; }
    std::string uidText() const { return std::to_string(uid); }

    /// One table line for a volume with a made-up device number.
    std::string mountLine(const std::string& name, unsigned minor, const std::string& options = "rw",
                          const std::string& type = "ext4") const {
        // Creates the mount point on disk, since the resolver looks under it. The line follows the
        // mountinfo layout (IDs, major:minor, root, mount point, options, separator, type, source)
        // with major 8 and the given minor.
        makeFolder(volume(name));
        return "30 1 8:" + std::to_string(minor) + " / " + volume(name).string() + " " + options + " - " + type +
               " /dev/sdx rw\n";
    }

    // asUser lets a test resolve for another uid than the one owning the created folders; by
    // default it is the test process's own.
    TrashLocationResolver resolver(const std::string& table, std::optional<uid_t> asUser = std::nullopt) const {
        return TrashLocationResolver(home(), dataHome().string(), MountTable::fromText(table), asUser.value_or(uid));
    }

    std::vector<std::string> urls(const std::vector<TrashLocation>& locations) const {
        std::vector<std::string> list;
        // Paths relative to the temporary root keep the expected values independent of where the
        // temporary folder lands.
        for (const auto& location : locations) list.push_back(location.path.lexically_relative(root.path()).string());
        return list;
    }

    void makeSharedTrash(const std::string& name, mode_t mode) const {
        // The mode is set on .Trash alone: 01777 gives the sticky, world-writable folder, and 0777
        // gives the same without the sticky bit.
        makeFolder(volume(name) / ".Trash" / uidText() / "files");
        ::chmod((volume(name) / ".Trash").c_str(), mode);
    }

    TemporaryFolder root;
    uid_t uid = ::getuid();
};

TEST_F(TrashLocationResolverTest, HomeTrashFollowsTheDataHome) {
    // An absolute data home gives <data home>/Trash/files. A relative or unset one falls back to
    // <home>/.local/share, and with no home at all the result is the bare relative ".Trash".
    EXPECT_EQ(resolver("").homeTrashPath(), dataHome() / "Trash/files");
    const TrashLocationResolver relative(home(), "relative/data", MountTable::fromText(""), uid);
    EXPECT_EQ(relative.homeTrashPath(), home() / ".local/share/Trash/files");
    const TrashLocationResolver unset(home(), std::nullopt, MountTable::fromText(""), uid);
    EXPECT_EQ(unset.homeTrashPath(), home() / ".local/share/Trash/files");
    const TrashLocationResolver homeless("", std::nullopt, MountTable::fromText(""), uid);
    EXPECT_EQ(homeless.homeTrashPath(), ".Trash");
}

TEST_F(TrashLocationResolverTest, OnlyTheHomeTrashWhenNothingElseIsAsked) {
    const auto table = mountLine("Disk", 17);
    // The first flag turns on volumes and the second iCloud Drive, as the later tests show; with
    // both off the mounted Disk is ignored.
    const auto locations = resolver(table).resolve(TrashLocationOptions{false, false});
    ASSERT_EQ(locations.size(), 1u);
    EXPECT_EQ(locations[0].kind, TrashLocationKind::home());
    EXPECT_EQ(locations[0].path, dataHome() / "Trash/files");
}

TEST_F(TrashLocationResolverTest, ICloudDriveOnlyWhenItsFolderExists) {
    // Without the CloudDocs folder the iCloud option adds nothing, so only the home Trash is
    // returned.
    EXPECT_EQ(resolver("").resolve(TrashLocationOptions{false, true}).size(), 1u);
    makeFolder(home() / "Library/Mobile Documents/com~apple~CloudDocs");
    const auto locations = resolver("").resolve(TrashLocationOptions{false, true});
    ASSERT_EQ(locations.size(), 2u);
    EXPECT_EQ(locations[1].kind, TrashLocationKind::iCloudDrive());
    EXPECT_EQ(locations[1].path, home() / "Library/Mobile Documents/com~apple~CloudDocs/.Trash");
}

TEST_F(TrashLocationResolverTest, OrderIsHomeThenICloudDriveThenVolumes) {
    makeFolder(home() / "Library/Mobile Documents/com~apple~CloudDocs");
    makeFolder(volume("Disk") / (".Trash-" + uidText()) / "files");
    const auto locations = resolver(mountLine("Disk", 17)).resolve(TrashLocationOptions{true, true});
    ASSERT_EQ(locations.size(), 3u);
    EXPECT_EQ(locations[0].kind, TrashLocationKind::home());
    EXPECT_EQ(locations[1].kind, TrashLocationKind::iCloudDrive());
    EXPECT_EQ(locations[2].kind, TrashLocationKind::volume("Disk"));
}

TEST_F(TrashLocationResolverTest, VolumeTrashFolders) {
    const std::string own = ".Trash-" + uidText() + "/files";
    const std::string shared = ".Trash/" + uidText() + "/files";
    std::string table;

    // Each volume gets its own minor, so no two lines share a device number; the expected list
    // below gives the outcome for each.
    table += mountLine("Fresh", 1); // no Trash yet: the one it will get
    table += mountLine("Own", 2);
    makeFolder(volume("Own") / own);
    table += mountLine("Shared", 3);
    makeSharedTrash("Shared", 01777);
    table += mountLine("NotSticky", 4); // the shared folder is unusable; the own one is to come
    makeSharedTrash("NotSticky", 0777);
    table += mountLine("Both", 5);
    makeSharedTrash("Both", 01777);
    makeFolder(volume("Both") / own);
    table += mountLine("NoFilesYet", 6);
    makeFolder(volume("NoFilesYet") / (".Trash-" + uidText()));
    table += mountLine("LinkedTrash", 7);
    makeFolder(root / "elsewhere/files");
    // A .Trash-<uid> that is a link, even to a real folder holding files, keeps the volume out of
    // the list.
    std::filesystem::create_symlink(root / "elsewhere", volume("LinkedTrash") / (".Trash-" + uidText()));
    table += mountLine("LinkedFiles", 8);
    makeFolder(volume("LinkedFiles") / (".Trash-" + uidText()));
    // A files folder that is a link inside a real .Trash-<uid> is left out too.
    std::filesystem::create_symlink(root / "elsewhere/files", volume("LinkedFiles") / own);
    table += mountLine("PlainFile", 9);
    // A plain file where .Trash-<uid> should be rules the volume out, not even offering the folder
    // to come.
    testing::writeText(volume("PlainFile") / (".Trash-" + uidText()), "x");
    // A network mount with no Trash yet is skipped, while NetworkWithTrash below is listed because
    // its own folder already exists.
    table += mountLine("Network", 10, "rw", "nfs4");
    table += mountLine("NetworkWithTrash", 11, "rw", "cifs");
    makeFolder(volume("NetworkWithTrash") / own);
    // A read-only mount is skipped even though its own Trash folder exists.
    table += mountLine("ReadOnly", 12, "ro");
    makeFolder(volume("ReadOnly") / own);

    const auto locations = resolver(table).volumeTrashes();
    // Order follows the table, and on a volume with both folders the shared one comes first.
    EXPECT_EQ(urls(locations), (std::vector<std::string>{
                                   "media/Fresh/" + own, "media/Own/" + own, "media/Shared/" + shared,
                                   "media/NotSticky/" + own, "media/Both/" + shared, "media/Both/" + own,
                                   "media/NoFilesYet/" + own, "media/NetworkWithTrash/" + own}));
    // The kind's volume name is the last part of the mount point.
    EXPECT_EQ(locations[1].kind, TrashLocationKind::volume("Own"));
}

TEST_F(TrashLocationResolverTest, AnotherUsersTrashIsNotListed) {
    // The folders belong to the user running the tests, not to this one.
    const uid_t stranger = uid + 4242;
    // Both folders are owned by the process's user, but the resolver is asked for stranger, so
    // neither may be listed.
    makeFolder(volume("Stick") / (".Trash-" + std::to_string(stranger)) / "files");
    makeFolder(volume("Stick") / ".Trash" / std::to_string(stranger) / "files");
    ::chmod((volume("Stick") / ".Trash").c_str(), 01777);
    EXPECT_TRUE(resolver(mountLine("Stick", 17), stranger).volumeTrashes().empty());
}

TEST_F(TrashLocationResolverTest, TheHomeFileSystemAndTheRootHoldNoVolumeTrash) {
    makeFolder(dataHome());
    // The data home's device number is read so that a table line can claim that same file system
    // under another mount point.
    struct stat status {};
    ASSERT_EQ(::stat(dataHome().c_str(), &status), 0);
    makeFolder(volume("SameAsHome") / (".Trash-" + uidText()) / "files");
    // The first line mounts "/" as 8:99, and the second mounts the data home's device at
    // SameAsHome. The Trash under SameAsHome must not be listed, and nothing for the root either.
    const std::string table = "1 0 8:99 / / rw - ext4 /dev/sda rw\n30 1 " + std::to_string(major(status.st_dev)) + ":" +
                              std::to_string(minor(status.st_dev)) + " /elsewhere " +
                              volume("SameAsHome").string() + " rw - ext4 /dev/sdy rw\n";
    EXPECT_TRUE(resolver(table).volumeTrashes().empty());
}

TEST_F(TrashLocationResolverTest, AFolderReachedTwiceIsListedOnce) {
    // The same file system mounted a second time under another device number, and a second
    // entry whose mount point leads to the first one.
    makeFolder(volume("Disk") / (".Trash-" + uidText()) / "files");
    // Alias is a link to Disk's mount point, mounted as 8:18, and the third line repeats Disk's
    // 8:17 entry exactly.
    std::filesystem::create_symlink(volume("Disk"), root / "media/Alias");
    const std::string table = mountLine("Disk", 17) + "31 1 8:18 / " + (root / "media/Alias").string() +
                              " rw - ext4 /dev/sdx rw\n" + mountLine("Disk", 17);
    // volumeTrashes keeps two of the three entries, but resolve lists the one folder only once,
    // after the home Trash.
    EXPECT_EQ(resolver(table).volumeTrashes().size(), 2u);
    const auto locations = resolver(table).resolve(TrashLocationOptions{true, false});
    EXPECT_EQ(urls(locations),
              (std::vector<std::string>{"data/Trash/files", "media/Disk/.Trash-" + uidText() + "/files"}));
}

TEST_F(TrashLocationResolverTest, GenuineVolumeTrash) {
    // Every location built here is of volume kind, which is what makes isGenuine inspect the
    // folders on disk.
    const auto volumeTrash = [&](const std::filesystem::path& path) { return TrashLocation{TrashLocationKind::volume("V"), path}; };
    const auto ownFolder = volume("V") / (".Trash-" + uidText());
    makeFolder(ownFolder / "files");
    makeSharedTrash("V", 01777);
    const auto sharedFiles = volume("V") / ".Trash" / uidText() / "files";

    EXPECT_TRUE(isGenuine(volumeTrash(ownFolder / "files"), uid));
    EXPECT_TRUE(isGenuine(volumeTrash(sharedFiles), uid));
    // The same folder fails for another uid, since the test user owns it.
    EXPECT_FALSE(isGenuine(volumeTrash(ownFolder / "files"), uid + 4242));
    // The .Trash-<uid> folder itself is rejected, as are a files folder outside the Trash layout
    // and one on a volume that does not exist.
    EXPECT_FALSE(isGenuine(volumeTrash(ownFolder), uid));
    EXPECT_FALSE(isGenuine(volumeTrash(volume("V") / "elsewhere/files"), uid));
    EXPECT_FALSE(isGenuine(volumeTrash(volume("Missing") / (".Trash-" + uidText()) / "files"), uid));

    ::chmod((volume("V") / ".Trash").c_str(), 0777);
    // Dropping the sticky bit from .Trash makes the shared folder fail.
    EXPECT_FALSE(isGenuine(volumeTrash(sharedFiles), uid));

    // A link in place of either folder, even to a real directory, is not trusted.
    std::filesystem::rename(ownFolder / "files", root / "real-files");
    std::filesystem::create_directory_symlink(root / "real-files", ownFolder / "files");
    EXPECT_FALSE(isGenuine(volumeTrash(ownFolder / "files"), uid));
    std::filesystem::remove(ownFolder / "files");
    makeFolder(root / "real-own/files");
    std::filesystem::remove_all(ownFolder);
    std::filesystem::create_directory_symlink(root / "real-own", ownFolder);
    // Here files is a real directory but is reached through a linked .Trash-<uid>, and it is still
    // rejected.
    EXPECT_FALSE(isGenuine(volumeTrash(ownFolder / "files"), uid));

    // Home and iCloud Drive locations pass with no folder on disk, so the checks above apply only
    // to volume kinds.
    EXPECT_TRUE(isGenuine(TrashLocation{TrashLocationKind::home(), root / "missing/Trash/files"}, uid));
    EXPECT_TRUE(isGenuine(TrashLocation{TrashLocationKind::iCloudDrive(), root / "missing/.Trash"}, uid));
}

// Only a directory reached without following a link counts: a file, a link to a directory and a
// missing path all fail.
TEST(TrashLocation, IsRealDirectory) {
    TemporaryFolder root;
    makeFolder(root / "folder");
    testing::writeText(root / "file", "x");
    std::filesystem::create_directory_symlink(root / "folder", root / "link");
    EXPECT_TRUE(isRealDirectory(root / "folder"));
    EXPECT_FALSE(isRealDirectory(root / "file"));
    EXPECT_FALSE(isRealDirectory(root / "link"));
    EXPECT_FALSE(isRealDirectory(root / "missing"));
}

} // namespace
} // namespace grubin
