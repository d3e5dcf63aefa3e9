#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Models/TrashSnapshot.hpp"
#include "Trash/FolderWalk.hpp"
#include "Trash/TrashEntryDate.hpp"
#include "Trash/TrashInfo.hpp"
#include "Trash/TrashMeasuring.hpp"

namespace grubin {

class TrashFolder;

/// Measures the Trash folders into one snapshot. It reads metadata and .trashinfo files only,
/// never writes or deletes.
///
/// What it measured is kept from scan to scan: a Trash folder whose own list of entries and whose
/// info folder are both unchanged is not listed again, and only its subfolders are looked at; a
/// folder in it keeps its figures while its own list of entries is unchanged (a scan of
/// `ScanDepth::everyFolder` also checks every folder below, and measures again only what
/// changed); a .trashinfo file is read again only when it changed. A walk that was broken off,
/// could not be finished, or met a folder that changed while it was walked is never kept.
///
/// One scanner serves one thread at a time.
class TrashScanner final : public TrashMeasuring {
public:
    /// Length of the largest-items and oldest-items lists.
    static constexpr std::size_t listedItems = 5;

    /// `startupVolume` is a path on the volume whose capacity is reported (the home folder);
    /// `toDate` turns a .trashinfo DeletionDate, a wall-clock reading, into a point in time.
    TrashScanner(std::filesystem::path startupVolume, LocalTimeConverter toDate, uid_t uid = ::getuid());
    ~TrashScanner() override;

    /// Measures `locations` in order. The cancel test is asked before each location, before each
    /// top-level entry, at every 512th entry of a folder walk and once at the end; a cancelled
    /// scan still returns what it measured, and keeps what it measured before.
    TrashSnapshot scan(const std::vector<TrashLocation>& locations, Date now, const CancelTest& shouldCancel = {},
                       ScanDepth depth = ScanDepth::topLevel) override;

    /// A copy of `snapshot` with fresh capacity figures, dated `now`.
    TrashSnapshot refreshingCapacity(const TrashSnapshot& snapshot, Date now) const override;

    /// False only when the folder cannot be opened for want of permission (a missing one is readable).
    static bool canReadHomeTrash(const std::filesystem::path& homeTrashPath);

private:
    /// A folder in the Trash as its last walk that could be kept measured it.
    struct MeasuredFolder {
        /// The folder when the walk entered it.
        DirectoryStamp stamp;
        FolderContents contents;
        std::vector<DirectoryRecord> directories;
    };
    /// One top-level entry of a Trash folder as last measured.
    struct MeasuredEntry {
        std::string name;
        FolderContents contents;
        EntryDates dates;
        std::optional<TrashInfoStamp> infoStamp;
        bool isFolder = false;
        /// A folder's kept measurement; none when it must be walked again.
        std::shared_ptr<const MeasuredFolder> folder;
    };
    /// A Trash folder as last listed.
    struct MeasuredLocation {
        DirectoryStamp files;
        std::optional<DirectoryStamp> info;
        /// Both stamps were old enough when read that any later change moves them.
        bool hasSettledStamps = false;
        std::vector<MeasuredEntry> entries;
    };
    struct ScanState;

    TrashLocationSummary summarize(const TrashLocation& location, ScanState& state);
    /// Goes through what was measured before, looking only at the folders.
    void remeasure(const TrashFolder& folder, MeasuredLocation& measured, TrashLocationSummary& summary,
                   ScanState& state);
    /// Lists the folder and measures every entry, taking from `measured` what is unchanged.
    std::error_code relist(const TrashFolder& folder, MeasuredLocation& measured, TrashLocationSummary& summary,
                           ScanState& state, bool& wasCancelled);
    MeasuredEntry measureEntry(const TrashFolder& folder, const char* name, const MeasuredEntry* earlier,
                               ScanState& state);
    /// Measures the folder `name` anew unless `earlier` still stands for it.
    void measureFolder(const TrashFolder& folder, const char* name, const DirectoryStamp& stamp,
                       const std::shared_ptr<const MeasuredFolder>& earlier, MeasuredEntry& entry, ScanState& state);
    void readDeletionDate(const TrashFolder& folder, const char* name, const MeasuredEntry* earlier,
                          MeasuredEntry& entry);

    struct Capacity {
        std::optional<std::int64_t> available;
        std::optional<std::int64_t> total;
    };
    Capacity startupVolumeCapacity() const;

    std::filesystem::path startupVolume_;
    LocalTimeConverter toDate_;
    uid_t uid_;
    /// Keyed by the device and inode of each Trash folder measured in the last scan.
    std::map<std::pair<dev_t, ino_t>, MeasuredLocation> measured_;
    FolderWalker walker_;
    /// The text of the .trashinfo file being read, its buffer reused.
    std::string trashInfoText_;
};

} // namespace grubin
