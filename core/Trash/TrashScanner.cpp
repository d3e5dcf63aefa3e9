#include "Trash/TrashScanner.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <limits>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "Foundation/SaturatingArithmetic.hpp"
#include "Foundation/SystemError.hpp"
#include "Trash/TrashFolder.hpp"
#include "Trash/TrashItemRanking.hpp"
#include "Trash/CombinedSnapshot.hpp"

namespace grubin {
namespace {

constexpr std::int64_t bytesPerBlock = 512;
/// How long before a listing a folder's stamp must date from for the stamp to be trusted later:
/// the file system dates changes in coarse steps, so a change made in the same step as the
/// listing could leave the stamp as it was.
constexpr double stampSettlingSeconds = 1.0;

std::int64_t saturatingProduct(std::uint64_t count, std::uint64_t unit) {
    std::uint64_t product = 0;
    if (__builtin_mul_overflow(count, unit, &product) ||
        product > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(product);
}

TrashLocationSummary emptySummary(const TrashLocation& location, bool isAccessible) {
    return TrashLocationSummary{location, 0, 0, 0, std::nullopt, isAccessible};
}

std::optional<DirectoryStamp> stampOfFolder(int fd) {
    struct statx status {};
    if (fd < 0 || ::statx(fd, "", AT_EMPTY_PATH, directoryStampMask, &status) != 0) return std::nullopt;
    return stampOf(status);
}

bool isBefore(const timespec& time, double unixSeconds) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9 < unixSeconds;
}

/// The file system's clock, which dates its changes, in Unix seconds.
double fileSystemNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool hasSameListing(const std::optional<DirectoryStamp>& lhs, const std::optional<DirectoryStamp>& rhs) {
    return lhs && rhs ? lhs->hasSameListing(*rhs) : !lhs && !rhs;
}

} // namespace

struct TrashScanner::ScanState {
    ScanState(Date now, ScanDepth depth, const CancelTest& shouldCancel)
        : now(now), depth(depth), shouldCancel(shouldCancel) {}

    Date now;
    ScanDepth depth;
    const CancelTest& shouldCancel;
    /// The Trash folders measured, so a folder reached under a second name is measured once.
    std::set<std::pair<dev_t, ino_t>> seenFolders;
    TrashItemRanking largest{TrashItemRanking::Key::size, listedItems};
    TrashItemRanking oldest{TrashItemRanking::Key::age, listedItems};
    /// A folder could not be measured to its end.
    bool isIncomplete = false;
    /// The path of the Trash folder being measured, from the scan's own list of locations.
    const std::filesystem::path* folderUrl = nullptr;

    bool cancelled() const { return shouldCancel && shouldCancel(); }
};

TrashScanner::TrashScanner(std::filesystem::path startupVolume, LocalTimeConverter toDate, uid_t uid)
    : startupVolume_(std::move(startupVolume)), toDate_(std::move(toDate)), uid_(uid) {}

TrashScanner::~TrashScanner() = default;

TrashSnapshot TrashScanner::scan(const std::vector<TrashLocation>& locations, Date now, const CancelTest& shouldCancel,
                                 ScanDepth depth) {
    ScanState state(now, depth, shouldCancel);
    std::vector<TrashLocationSummary> summaries;
    for (const auto& location : locations) {
        if (state.cancelled()) break;
        summaries.push_back(summarize(location, state));
    }
    if (!state.cancelled()) std::erase_if(measured_, [&](const auto& entry) { return !state.seenFolders.contains(entry.first); });

    const auto capacity = startupVolumeCapacity();
    TrashSnapshot snapshot;
    snapshot.startupVolumeAvailableBytes = capacity.available;
    snapshot.startupVolumeTotalBytes = capacity.total;
    snapshot.locations = std::move(summaries);
    snapshot.largestItems = state.largest.items();
    snapshot.oldestItems = state.oldest.items();
    snapshot.isComplete = !state.isIncomplete;
    snapshot.scannedAt = now;
    totalLocations(snapshot);
    return snapshot;
}

namespace {

bool isPlainlyAbsent(std::error_code error) {
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

/// A folder that is missing or closed to the user is measured as what it is; any other failure
/// to list it (no descriptor to spare, an I/O error) leaves the scan incomplete. Either way a
/// folder that is there but could not be read tells why.
TrashLocationSummary unlistedSummary(const TrashLocation& location, std::error_code error, bool& isIncomplete) {
    const bool isClosed = isPermissionError(error);
    if (error && !isPlainlyAbsent(error) && !isClosed) isIncomplete = true;
    TrashLocationSummary summary = emptySummary(location, !isClosed);
    if (!isPlainlyAbsent(error)) summary.unreadable = error;
    return summary;
}

void account(TrashLocationSummary& summary, std::int64_t bytes, std::int64_t files, const std::optional<Date>& added) {
    summary.itemCount = saturatingAdd<std::int64_t>(summary.itemCount, 1);
    summary.totalBytes = saturatingAdd(summary.totalBytes, bytes);
    summary.fileCount = saturatingAdd(summary.fileCount, files);
    if (added && (!summary.oldestItemDate || *added < *summary.oldestItemDate)) summary.oldestItemDate = added;
}

} // namespace

TrashLocationSummary TrashScanner::summarize(const TrashLocation& location, ScanState& state) {
    auto opened = TrashFolder::open(location, uid_);
    if (const auto* failure = std::get_if<TrashFolder::Failure>(&opened)) {
        // A volume folder that is not a genuine Trash counts as empty, never as refused.
        if (!failure->isGenuine) return emptySummary(location, true);
        return unlistedSummary(location, failure->error, state.isIncomplete);
    }
    const auto& folder = std::get<TrashFolder>(opened);
    const std::pair<dev_t, ino_t> key{folder.device(), folder.inode()};
    if (!state.seenFolders.insert(key).second) return emptySummary(location, true);

    // The stamps come before the listing, so that whatever changes after them moves them.
    const double stampedAt = fileSystemNow();
    const auto files = stampOfFolder(folder.fd());
    const auto info = stampOfFolder(folder.infoFd());
    MeasuredLocation& measured = measured_[key];
    const bool isUnchanged = state.depth == ScanDepth::topLevel && measured.hasSettledStamps && files &&
                             measured.files.hasSameListing(*files) && hasSameListing(measured.info, info);

    TrashLocationSummary summary = emptySummary(location, true);
    // What is counted here is this very folder's: a run after a question keeps to it.
    summary.location.folder = folder.identity();
    state.folderUrl = &location.path;
    if (isUnchanged) {
        remeasure(folder, measured, summary, state);
        return summary;
    }
    bool wasCancelled = false;
    if (const auto error = relist(folder, measured, summary, state, wasCancelled)) {
        return unlistedSummary(location, error, state.isIncomplete);
    }
    if (!wasCancelled) {
        const double settledBefore = stampedAt - stampSettlingSeconds;
        measured.hasSettledStamps =
            files && isBefore(files->modified, settledBefore) && (!info || isBefore(info->modified, settledBefore));
        if (files) measured.files = *files;
        measured.info = info;
    }
    return summary;
}

void TrashScanner::remeasure(const TrashFolder& folder, MeasuredLocation& measured, TrashLocationSummary& summary,
                             ScanState& state) {
    for (MeasuredEntry& entry : measured.entries) {
        if (state.cancelled()) return;
        if (entry.isFolder) {
            struct statx status {};
            if (::statx(folder.fd(), entry.name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, directoryStampMask,
                        &status) == 0) {
                const auto earlier = entry.folder;
                measureFolder(folder, entry.name.c_str(), stampOf(status), earlier, entry, state);
            }
        }
        const auto added = entry.dates.dateAdded(state.now);
        account(summary, entry.contents.bytes, entry.contents.files, added);
        state.largest.offer(entry.contents.bytes, added, entry.isFolder, entry.name, *state.folderUrl);
        state.oldest.offer(entry.contents.bytes, added, entry.isFolder, entry.name, *state.folderUrl);
    }
}

std::error_code TrashScanner::relist(const TrashFolder& folder, MeasuredLocation& measured,
                                     TrashLocationSummary& summary, ScanState& state, bool& wasCancelled) {
    std::unordered_map<std::string_view, const MeasuredEntry*> earlier;
    earlier.reserve(measured.entries.size());
    for (const MeasuredEntry& entry : measured.entries) earlier.emplace(entry.name, &entry);

    std::vector<MeasuredEntry> fresh;
    fresh.reserve(measured.entries.size());
    const auto error = folder.forEachEntry([&](const char* name, unsigned char) {
        if (isIgnoredName(name)) return true;
        if (state.cancelled()) {
            wasCancelled = true;
            return false;
        }
        const auto found = earlier.find(name);
        MeasuredEntry entry = measureEntry(folder, name, found == earlier.end() ? nullptr : found->second, state);
        const auto added = entry.dates.dateAdded(state.now);
        account(summary, entry.contents.bytes, entry.contents.files, added);
        state.largest.offer(entry.contents.bytes, added, entry.isFolder, entry.name, *state.folderUrl);
        state.oldest.offer(entry.contents.bytes, added, entry.isFolder, entry.name, *state.folderUrl);
        fresh.push_back(std::move(entry));
        return true;
    });
    if (error) {
        measured = MeasuredLocation{};
        return error;
    }
    // A listing broken off keeps what was measured before, whole.
    if (!wasCancelled) measured.entries = std::move(fresh);
    return {};
}

TrashScanner::MeasuredEntry TrashScanner::measureEntry(const TrashFolder& folder, const char* name,
                                                       const MeasuredEntry* earlier, ScanState& state) {
    MeasuredEntry entry;
    entry.name = name;
    struct statx status {};
    // An entry whose status cannot be read counts as one file of no bytes and no date.
    entry.contents = FolderContents{0, 1};
    if (::statx(folder.fd(), name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, trashEntryStatusMask, &status) != 0) {
        return entry;
    }
    entry.dates = statusDates(status);
    readDeletionDate(folder, name, earlier, entry);
    const std::int64_t ownBytes = (status.stx_mask & STATX_BLOCKS) ? saturatingProduct(status.stx_blocks, bytesPerBlock) : 0;
    entry.isFolder = (status.stx_mask & STATX_TYPE) && S_ISDIR(status.stx_mode);
    if (!entry.isFolder) {
        entry.contents = FolderContents{ownBytes, 1};
        return entry;
    }
    measureFolder(folder, name, stampOf(status), earlier ? earlier->folder : nullptr, entry, state);
    return entry;
}

void TrashScanner::measureFolder(const TrashFolder& folder, const char* name, const DirectoryStamp& stamp,
                                 const std::shared_ptr<const MeasuredFolder>& earlier, MeasuredEntry& entry,
                                 ScanState& state) {
    // A folder's modification time changes with its own list of entries; the identity tells a
    // folder from a later one of the same name.
    const bool isSameFolder = earlier && earlier->stamp.isSameDirectory(stamp);
    if (isSameFolder && state.depth == ScanDepth::topLevel && earlier->stamp.hasSameListing(stamp)) {
        entry.contents = earlier->contents;
        entry.folder = earlier;
        return;
    }
    // Checking every folder, those below that did not change keep their own figures.
    const auto walk = walker_.walk(folder.fd(), name, state.shouldCancel,
                                   isSameFolder && state.depth == ScanDepth::everyFolder ? &earlier->directories : nullptr);
    entry.folder = nullptr;
    // A folder that is closed or gone says nothing about what it holds: measured again next time.
    if (!walk) {
        entry.contents = FolderContents{};
        return;
    }
    entry.contents = walk->contents;
    if (walk->outcome == FolderWalk::Outcome::unfinished) state.isIncomplete = true;
    if (walk->canBeKept()) {
        entry.folder = std::make_shared<const MeasuredFolder>(MeasuredFolder{walk->stamp, walk->contents, std::move(walk->directories)});
    }
}

void TrashScanner::readDeletionDate(const TrashFolder& folder, const char* name, const MeasuredEntry* earlier,
                                    MeasuredEntry& entry) {
    if (folder.infoFd() < 0) return;
    if (earlier && earlier->infoStamp) {
        const auto stamp = trashInfoStamp(folder.infoFd(), name);
        if (stamp && *stamp == *earlier->infoStamp) {
            entry.infoStamp = stamp;
            entry.dates.deletion = earlier->dates.deletion;
            return;
        }
        if (!stamp) return;
    }
    entry.infoStamp = readTrashInfo(folder.infoFd(), name, trashInfoText_);
    if (entry.infoStamp) entry.dates.deletion = deletionDate(trashInfoText_, toDate_);
}

TrashScanner::Capacity TrashScanner::startupVolumeCapacity() const {
    struct statvfs volume {};
    if (::statvfs(startupVolume_.c_str(), &volume) != 0) return {};
    // Linux has no purgeable space: what is available to the user is the figure either way.
    return Capacity{saturatingProduct(volume.f_bavail, volume.f_frsize), saturatingProduct(volume.f_blocks, volume.f_frsize)};
}

TrashSnapshot TrashScanner::refreshingCapacity(const TrashSnapshot& snapshot, Date now) const {
    TrashSnapshot refreshed = snapshot;
    const auto capacity = startupVolumeCapacity();
    refreshed.startupVolumeAvailableBytes = capacity.available;
    refreshed.startupVolumeTotalBytes = capacity.total;
    refreshed.scannedAt = now;
    return refreshed;
}

bool TrashScanner::canReadHomeTrash(const std::filesystem::path& homeTrashPath) {
    DIR* folder = ::opendir(homeTrashPath.c_str());
    if (folder != nullptr) {
        ::closedir(folder);
        return true;
    }
    return errno != EPERM && errno != EACCES;
}

} // namespace grubin
