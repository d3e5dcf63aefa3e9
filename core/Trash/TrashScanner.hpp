#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "Models/TrashSnapshot.hpp"
#include "Trash/FolderWalk.hpp"
#include "Trash/TrashInfo.hpp"
#include "Trash/TrashMeasuring.hpp"

namespace grubin {

class TrashFolder;

/// Measures the Trash folders into one snapshot. It reads metadata and .trashinfo files only,
/// never writes or deletes, and keeps from scan to scan the measurements of top-level folders
/// whose own list of entries has not changed, and the dates of unchanged .trashinfo files.
///
/// One scanner serves one thread at a time.
class TrashScanner final : public TrashMeasuring {
public:
    /// Length of the largest-items and oldest-items lists.
    static constexpr std::size_t listedItems = 5;


    /// `startupVolume` is a path on the volume whose capacity is reported (the home folder);
    /// `toDate` turns a .trashinfo DeletionDate, a wall-clock reading, into a point in time.
    TrashScanner(std::filesystem::path startupVolume, LocalTimeConverter toDate, uid_t uid = ::getuid());

    /// Measures `locations` in order. The cancel test is asked before each location, before each
    /// top-level entry, at every 512th entry of a folder walk and once at the end; a cancelled
    /// scan still returns what it measured, and keeps its caches unpruned.
    TrashSnapshot scan(const std::vector<TrashLocation>& locations, Date now,
                       const CancelTest& shouldCancel = {}) override;

    /// A copy of `snapshot` with fresh capacity figures, dated `now`.
    TrashSnapshot refreshingCapacity(const TrashSnapshot& snapshot, Date now) const override;

    /// False only when the folder cannot be opened for want of permission (a missing one is readable).
    static bool canReadHomeTrash(const std::filesystem::path& homeTrashURL);

    /// EPERM or EACCES.
    static bool isPermissionError(std::error_code error);

private:
    struct FolderStamp {
        dev_t device = 0;
        ino_t inode = 0;
        std::int64_t modifiedSeconds = 0;
        std::uint32_t modifiedNanoseconds = 0;

        friend bool operator==(const FolderStamp&, const FolderStamp&) = default;
    };
    struct CachedContents {
        FolderStamp stamp;
        FolderContents contents;
    };
    struct CachedDate {
        TrashInfoStamp stamp;
        std::optional<Date> date;
    };
    struct ScanState;

    TrashLocationSummary summarize(const TrashLocation& location, ScanState& state, const CancelTest& shouldCancel);
    void measureEntry(const TrashFolder& folder, const char* name, TrashLocationSummary& summary, ScanState& state,
                      const CancelTest& shouldCancel);
    FolderContents contents(const TrashFolder& folder, const char* name, const struct statx* status,
                            const std::string& key, const CancelTest& shouldCancel);
    std::optional<Date> dateAdded(const TrashFolder& folder, const char* name, const struct statx& status,
                                  const std::string& key);

    struct Capacity {
        std::optional<std::int64_t> available;
        std::optional<std::int64_t> total;
    };
    Capacity startupVolumeCapacity() const;

    std::filesystem::path startupVolume_;
    LocalTimeConverter toDate_;
    uid_t uid_;
    std::unordered_map<std::string, CachedContents> contentsCache_;
    std::unordered_map<std::string, CachedDate> dateCache_;
};

} // namespace grubin
