#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "Foundation/Date.hpp"
#include "Foundation/Json.hpp"

namespace grubin {

/// Which Trash a folder is: the home Trash, a named volume's Trash or the iCloud Drive Trash.
class TrashLocationKind {
public:
    enum class Case { home, volume, iCloudDrive };

    static TrashLocationKind home() { return TrashLocationKind(Case::home, {}); }
    static TrashLocationKind volume(std::string name) { return TrashLocationKind(Case::volume, std::move(name)); }
    static TrashLocationKind iCloudDrive() { return TrashLocationKind(Case::iCloudDrive, {}); }

    Case kind() const { return kind_; }
    /// The volume's name; empty for the other cases.
    const std::string& volumeName() const { return volumeName_; }

    Json toJson() const;
    /// Exactly one of the three case names must be a key; `error` receives the reason otherwise.
    static std::optional<TrashLocationKind> fromJson(const Json& json, std::string* error = nullptr);

    friend bool operator==(const TrashLocationKind&, const TrashLocationKind&) = default;

private:
    TrashLocationKind(Case kind, std::string volumeName) : kind_(kind), volumeName_(std::move(volumeName)) {}

    Case kind_;
    std::string volumeName_;
};

/// Which mount a folder lies on: its device, the mount's id, and the file system's own id. From
/// Linux 6.8 the kernel never reuses a mount id while the system runs; before, the next stick
/// mounted at a place often gets the last one's mount id and device number both, and the file
/// system's id (drawn from its UUID on ext4 and btrfs, the device number on XFS and FAT) or the
/// Trash folder's `FolderIdentity` has to tell them apart.
struct MountIdentity {
    dev_t device = 0;
    std::uint64_t mountId = 0;
    std::uint64_t fileSystemId = 0;

    friend bool operator==(const MountIdentity&, const MountIdentity&) = default;
};

/// Which folder a Trash folder is on its volume: its inode number and, where the file system
/// keeps one, its birth time. Another stick at the same place has another folder even where its
/// mount reads the same: FAT hands out inode numbers afresh at each mount, ext4 keeps birth times.
struct FolderIdentity {
    ino_t inode = 0;
    /// Nanoseconds since the epoch.
    std::optional<std::int64_t> birthTime;

    /// False only when something both tell differs.
    bool mayBe(const FolderIdentity& other) const {
        return inode == other.inode && (!birthTime || !other.birthTime || *birthTime == *other.birthTime);
    }

    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

/// One Trash folder to scan.
struct TrashLocation {
    TrashLocation(TrashLocationKind kind, std::filesystem::path path, std::optional<MountIdentity> mount = std::nullopt,
                  std::optional<FolderIdentity> folder = std::nullopt)
        : kind(std::move(kind)), path(std::move(path)), mount(mount), folder(folder) {}

    TrashLocationKind kind;
    std::filesystem::path path;
    /// For a volume's folder, the mount of the volume it was found on: it is measured and emptied
    /// only while that mount is still the one there. None where no such check is asked.
    std::optional<MountIdentity> mount;
    /// For a volume's folder a scan measured, that very folder: a run after a question that
    /// counted it empties it only while it is still the one there.
    std::optional<FolderIdentity> folder;

    /// Whether the folder lies on another volume than this computer's own.
    bool isOnVolume() const { return kind.kind() == TrashLocationKind::Case::volume; }

    friend bool operator==(const TrashLocation&, const TrashLocation&) = default;
};

/// The measurement of one Trash folder.
struct TrashLocationSummary {
    TrashLocation location;
    std::int64_t itemCount = 0;
    std::int64_t fileCount = 0;
    std::int64_t totalBytes = 0;
    std::optional<Date> oldestItemDate;
    /// False only when listing the folder failed for lack of permission.
    bool isAccessible = true;
    /// Why the folder, which may hold items, could not be opened or listed (its volume's server
    /// gone, an I/O error, no permission); none when it was, or when it is plainly not there.
    std::error_code unreadable{};

    friend bool operator==(const TrashLocationSummary&, const TrashLocationSummary&) = default;
};

/// One entry found directly inside a Trash folder.
struct TrashItem {
    std::filesystem::path path;
    std::int64_t bytes = 0;
    std::optional<Date> addedAt;
    bool isFolder = false;

    /// The last path component of `path`; a trailing slash does not enter it.
    std::string name() const;

    friend bool operator==(const TrashItem&, const TrashItem&) = default;
};

/// One measurement of all Trash folders.
struct TrashSnapshot {
    std::int64_t itemCount = 0;
    std::int64_t fileCount = 0;
    std::int64_t totalBytes = 0;
    std::optional<Date> oldestItemDate;
    std::optional<std::int64_t> startupVolumeAvailableBytes;
    std::optional<std::int64_t> startupVolumeTotalBytes;
    std::vector<TrashLocationSummary> locations;
    std::vector<TrashItem> largestItems;
    std::vector<TrashItem> oldestItems;
    bool isHomeTrashDenied = false;
    /// False when some folder could not be measured to its end (no descriptor to spare, a listing
    /// that failed): the figures then count only what was reached.
    bool isComplete = true;
    Date scannedAt;

    /// The snapshot of nothing measured, dated when first read; the same value afterwards.
    static const TrashSnapshot& empty();

    bool isEmpty() const { return itemCount == 0; }
    /// Seconds since the oldest item arrived, never negative; nullopt without an oldest item.
    std::optional<TimeInterval> oldestItemAge(Date now) const;
    /// Free space of the startup volume in percent, clamped into [0, 100].
    std::optional<double> freeSpacePercent() const;

    friend bool operator==(const TrashSnapshot&, const TrashSnapshot&) = default;
};

} // namespace grubin

template <>
struct std::hash<grubin::TrashLocationKind> {
    size_t operator()(const grubin::TrashLocationKind& kind) const noexcept;
};

template <>
struct std::hash<grubin::TrashLocation> {
    size_t operator()(const grubin::TrashLocation& location) const noexcept;
};

template <>
struct std::hash<grubin::TrashItem> {
    size_t operator()(const grubin::TrashItem& item) const noexcept;
};
