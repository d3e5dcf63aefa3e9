#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grubin {

/// One line of /proc/self/mountinfo, escapes decoded.
struct MountInfoEntry {
    unsigned major = 0;
    unsigned minor = 0;
    std::string root;
    std::string mountPoint;
    std::vector<std::string> mountOptions;
    std::string fileSystemType;
    std::string source;
    std::vector<std::string> superOptions;
};

/// The lines of a mountinfo text; lines that do not have its shape are left out.
std::vector<MountInfoEntry> parseMountInfo(std::string_view text);

/// A mounted volume a user would see.
struct MountedVolume {
    std::filesystem::path mountPoint;
    /// The last component of the mount point: the label under /media/$USER or /run/media/$USER.
    std::string name;
    unsigned major = 0;
    unsigned minor = 0;
    bool isRootFileSystem = false;
    bool isReadOnly = false;
    /// Not a network file system.
    bool isLocal = true;

    /// A volume is the same volume while it stays mounted at the same place from the same device.
    bool isSameVolume(const MountedVolume& other) const {
        return mountPoint == other.mountPoint && major == other.major && minor == other.minor;
    }
};

/// A volume as the user knows it, by its name, and as its work is keyed, by its mount point: two
/// volumes may bear one name.
struct NamedVolume {
    std::string name;
    std::string mountPoint;

    friend bool operator==(const NamedVolume&, const NamedVolume&) = default;
};

/// The mounted volumes, read through an injected source of mountinfo text.
class MountTable {
public:
    /// Gives the mountinfo text, or nullopt when it cannot be read.
    using Reader = std::function<std::optional<std::string>()>;

    explicit MountTable(Reader reader) : reader_(std::move(reader)) {}
    /// The table of this process, from /proc/self/mountinfo.
    static MountTable system();
    static MountTable fromText(std::string text);

    /// The visible volumes in table order, one per device and root (a bind mount of a folder
    /// already listed is left out); nullopt when the table cannot be read. System file systems,
    /// mounts under /proc, /sys, /dev, /run (but /run/media), /boot and /snap, and mounts marked
    /// x-gvfs-hide are hidden.
    std::optional<std::vector<MountedVolume>> volumes() const;

private:
    Reader reader_;
};

} // namespace grubin
