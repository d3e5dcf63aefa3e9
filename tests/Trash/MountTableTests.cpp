/*
 * Tests how mountinfo text is parsed and turned into volumes. Parsing must skip malformed lines
 * and the optional fields before the dash, and decode octal escapes in paths. volumes must keep
 * only visible volumes, once per device and root. A reader that yields no text gives nullopt,
 * while the system's own table must be readable.
 */
#include <gtest/gtest.h>

#include "Trash/MountTable.hpp"

namespace grubin {
namespace {

TEST(MountTable, ParsesLinesWithOptionalFieldsAndEscapes) {
    const auto entries = parseMountInfo(
        "36 35 98:0 /mnt1 /media/me/My\\040Disk rw,noatime master:1 shared:2 - ext3 /dev/root rw,errors=continue\n"
        "garbage line\n"
        "40 35 8:17 / /mnt/back\\134slash ro - vfat /dev/sdb1\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].major, 98u);
    EXPECT_EQ(entries[0].minor, 0u);
    EXPECT_EQ(entries[0].root, "/mnt1");
    EXPECT_EQ(entries[0].mountPoint, "/media/me/My Disk");
    EXPECT_EQ(entries[0].mountOptions, (std::vector<std::string>{"rw", "noatime"}));
    EXPECT_EQ(entries[0].fileSystemType, "ext3");
    EXPECT_EQ(entries[0].source, "/dev/root");
    EXPECT_EQ(entries[0].superOptions, (std::vector<std::string>{"rw", "errors=continue"}));
    // The second line has nothing after its source, which gives empty super options.
    EXPECT_EQ(entries[1].mountPoint, "/mnt/back\\slash");
    EXPECT_TRUE(entries[1].superOptions.empty());
}

TEST(MountTable, ListsVisibleVolumesOncePerDeviceAndRoot) {
    const auto table = MountTable::fromText(
        "1 0 254:0 / / rw - ext4 /dev/vda rw\n"
        "2 1 0:20 / /proc rw - proc proc rw\n"
        "3 1 0:23 / /tmp rw - tmpfs tmpfs rw\n"
        "4 1 8:1 / /boot/efi rw - vfat /dev/sda1 rw\n"
        "5 1 8:17 / /media/me/USB rw,nosuid - vfat /dev/sdb1 rw\n"
        "6 1 8:17 / /mnt/again rw - vfat /dev/sdb1 rw\n"
        "7 1 8:17 /sub /mnt/part rw - vfat /dev/sdb1 rw\n"
        "8 1 8:33 / /run/media/me/Card ro - exfat /dev/sdc1 rw\n"
        "9 1 8:34 / /run/user/1000/doc rw - fuse.portal portal rw\n"
        "10 1 0:50 / /mnt/share rw - nfs4 server:/share rw\n"
        "11 1 8:49 / /mnt/hidden rw,x-gvfs-hide - ext4 /dev/sdd1 rw\n"
        "12 1 0:60 / /mnt/cg rw - cgroup2 cgroup2 rw\n");
    const auto volumes = table.volumes();
    ASSERT_TRUE(volumes);
    std::vector<std::string> points;
    for (const auto& volume : *volumes) points.push_back(volume.mountPoint.string());
    // Dropped here: /proc, /tmp, /boot/efi, /mnt/again (same device and root as /media/me/USB),
    // the fuse portal, the x-gvfs-hide mount and cgroup2. /mnt/part stays because its root /sub
    // differs.
    EXPECT_EQ(points, (std::vector<std::string>{"/", "/media/me/USB", "/mnt/part", "/run/media/me/Card", "/mnt/share"}));

    EXPECT_TRUE((*volumes)[0].isRootFileSystem);
    EXPECT_FALSE((*volumes)[1].isRootFileSystem);
    EXPECT_EQ((*volumes)[1].name, "USB");
    EXPECT_EQ((*volumes)[1].major, 8u);
    EXPECT_EQ((*volumes)[1].minor, 17u);
    EXPECT_FALSE((*volumes)[1].isReadOnly);
    // The Card mount is read-only from its mount options ("ro") though its super options say "rw".
    EXPECT_TRUE((*volumes)[3].isReadOnly);
    EXPECT_TRUE((*volumes)[3].isLocal);
    // The nfs4 share is not local.
    EXPECT_FALSE((*volumes)[4].isLocal);
}

TEST(MountTable, AnUnreadableTableGivesNothing) {
    EXPECT_EQ(MountTable([] { return std::optional<std::string>(); }).volumes(), std::nullopt);
    EXPECT_TRUE(MountTable::system().volumes().has_value());
}

} // namespace
} // namespace grubin
