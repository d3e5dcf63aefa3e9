#include "Trash/TrashScanner.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "Foundation/SaturatingArithmetic.hpp"
#include "Foundation/UnicodeText.hpp"
#include "Trash/TrashEntryDate.hpp"
#include "Trash/TrashFolder.hpp"

namespace grubin {
namespace {

constexpr std::int64_t bytesPerBlock = 512;

bool isIgnoredName(std::string_view name) { return name == ".DS_Store" || name == ".localized"; }

std::int64_t saturatingProduct(std::uint64_t count, std::uint64_t unit) {
    std::uint64_t product = 0;
    if (__builtin_mul_overflow(count, unit, &product) ||
        product > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(product);
}

bool comesBeforeByName(const TrashItem& lhs, const TrashItem& rhs) {
    return compareCanonically(lhs.name(), rhs.name()) < 0;
}

bool isLarger(const TrashItem& lhs, const TrashItem& rhs) {
    if (lhs.bytes != rhs.bytes) return lhs.bytes > rhs.bytes;
    return comesBeforeByName(lhs, rhs);
}

bool isOlder(const TrashItem& lhs, const TrashItem& rhs) {
    if (*lhs.addedAt != *rhs.addedAt) return *lhs.addedAt < *rhs.addedAt;
    return comesBeforeByName(lhs, rhs);
}

/// Keeps the first `listedItems` of everything offered, in the order a stable sort would give:
/// an item goes after every item it does not come before.
template <typename ComesBefore>
void offerRanked(std::vector<TrashItem>& ranked, const TrashItem& item, ComesBefore comesBefore) {
    const auto position = std::upper_bound(ranked.begin(), ranked.end(), item, comesBefore);
    if (position - ranked.begin() >= static_cast<std::ptrdiff_t>(TrashScanner::listedItems)) return;
    ranked.insert(position, item);
    if (ranked.size() > TrashScanner::listedItems) ranked.pop_back();
}

TrashLocationSummary emptySummary(const TrashLocation& location, bool isAccessible) {
    return TrashLocationSummary{location, 0, 0, 0, std::nullopt, isAccessible};
}

} // namespace

struct TrashScanner::ScanState {
    /// The paths of all top-level entries met; the caches keep only these.
    std::unordered_set<std::string> seenPaths;
    /// The folders measured, so a folder reached under a second name is measured once.
    std::set<std::pair<dev_t, ino_t>> seenFolders;
    std::vector<TrashItem> largestItems;
    std::vector<TrashItem> oldestItems;
};

TrashScanner::TrashScanner(std::filesystem::path startupVolume, LocalTimeConverter toDate, uid_t uid)
    : startupVolume_(std::move(startupVolume)), toDate_(std::move(toDate)), uid_(uid) {}

TrashSnapshot TrashScanner::scan(const std::vector<TrashLocation>& locations, Date now, const CancelTest& shouldCancel) {
    const auto cancelled = [&shouldCancel] { return shouldCancel && shouldCancel(); };
    ScanState state;
    std::vector<TrashLocationSummary> summaries;
    for (const auto& location : locations) {
        if (cancelled()) break;
        summaries.push_back(summarize(location, state, shouldCancel));
    }
    if (!cancelled()) {
        std::erase_if(contentsCache_, [&](const auto& entry) { return !state.seenPaths.contains(entry.first); });
        std::erase_if(dateCache_, [&](const auto& entry) { return !state.seenPaths.contains(entry.first); });
    }

    const auto capacity = startupVolumeCapacity();
    TrashSnapshot snapshot;
    for (const auto& summary : summaries) {
        if (summary.location.kind.kind() == TrashLocationKind::Case::home && !summary.isAccessible) {
            snapshot.isHomeTrashDenied = true;
        }
        if (!summary.isAccessible) continue;
        snapshot.itemCount = saturatingAdd(snapshot.itemCount, summary.itemCount);
        snapshot.fileCount = saturatingAdd(snapshot.fileCount, summary.fileCount);
        snapshot.totalBytes = saturatingAdd(snapshot.totalBytes, summary.totalBytes);
        if (summary.oldestItemDate && (!snapshot.oldestItemDate || *summary.oldestItemDate < *snapshot.oldestItemDate)) {
            snapshot.oldestItemDate = summary.oldestItemDate;
        }
    }
    snapshot.startupVolumeAvailableBytes = capacity.available;
    snapshot.startupVolumeTotalBytes = capacity.total;
    snapshot.locations = std::move(summaries);
    snapshot.largestItems = std::move(state.largestItems);
    snapshot.oldestItems = std::move(state.oldestItems);
    snapshot.scannedAt = now;
    return snapshot;
}

TrashLocationSummary TrashScanner::summarize(const TrashLocation& location, ScanState& state,
                                             const CancelTest& shouldCancel) {
    auto opened = TrashFolder::open(location, uid_);
    if (const auto* failure = std::get_if<TrashFolder::Failure>(&opened)) {
        // A volume folder that is not a genuine Trash counts as empty, never as refused.
        return emptySummary(location, !failure->isGenuine || !isPermissionError(failure->error));
    }
    const auto& folder = std::get<TrashFolder>(opened);
    if (!state.seenFolders.emplace(folder.device(), folder.inode()).second) return emptySummary(location, true);

    TrashLocationSummary summary = emptySummary(location, true);
    const auto listingError = folder.forEachEntry([&](const char* name, unsigned char) {
        if (isIgnoredName(name)) return true;
        if (shouldCancel && shouldCancel()) return false;
        measureEntry(folder, name, summary, state, shouldCancel);
        return true;
    });
    if (listingError) return emptySummary(location, !isPermissionError(listingError));
    return summary;
}

void TrashScanner::measureEntry(const TrashFolder& folder, const char* name, TrashLocationSummary& summary,
                                ScanState& state, const CancelTest& shouldCancel) {
    struct statx status {};
    const bool hasStatus =
        ::statx(folder.fd(), name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, trashEntryStatusMask, &status) == 0;

    const auto url = folder.url() / name;
    std::string key = url.string();
    summary.itemCount = saturatingAdd<std::int64_t>(summary.itemCount, 1);
    const auto measured = contents(folder, name, hasStatus ? &status : nullptr, key, shouldCancel);
    summary.totalBytes = saturatingAdd(summary.totalBytes, measured.bytes);
    summary.fileCount = saturatingAdd(summary.fileCount, measured.files);

    const auto added = hasStatus ? dateAdded(folder, name, status, key) : std::nullopt;
    if (added && (!summary.oldestItemDate || *added < *summary.oldestItemDate)) summary.oldestItemDate = added;
    state.seenPaths.insert(std::move(key));

    const bool isFolder = hasStatus && (status.stx_mask & STATX_TYPE) && S_ISDIR(status.stx_mode);
    const TrashItem item{url, measured.bytes, added, isFolder};
    offerRanked(state.largestItems, item, isLarger);
    if (item.addedAt) offerRanked(state.oldestItems, item, isOlder);
}

FolderContents TrashScanner::contents(const TrashFolder& folder, const char* name, const struct statx* status,
                                      const std::string& key, const CancelTest& shouldCancel) {
    if (status == nullptr) return FolderContents{0, 1};
    const std::int64_t ownBytes =
        (status->stx_mask & STATX_BLOCKS) ? saturatingProduct(status->stx_blocks, bytesPerBlock) : 0;
    if (!(status->stx_mask & STATX_TYPE) || !S_ISDIR(status->stx_mode)) return FolderContents{ownBytes, 1};

    // The folder's modification time changes with its own list of entries; deeper changes wait
    // until that list changes. The identity tells a folder from a later one of the same name.
    const FolderStamp stamp{makedev(status->stx_dev_major, status->stx_dev_minor), status->stx_ino,
                            status->stx_mtime.tv_sec, status->stx_mtime.tv_nsec};
    if (const auto cached = contentsCache_.find(key); cached != contentsCache_.end() && cached->second.stamp == stamp) {
        return cached->second.contents;
    }
    const auto walk = walkFolder(folder.fd(), name, shouldCancel);
    // A walk that could not start says nothing about the folder: measure it again next time.
    if (!walk) return FolderContents{};
    if (!walk->wasCancelled) contentsCache_[key] = CachedContents{stamp, walk->contents};
    return walk->contents;
}

std::optional<Date> TrashScanner::dateAdded(const TrashFolder& folder, const char* name, const struct statx& status,
                                            const std::string& key) {
    if (const auto stamp = trashInfoStamp(folder.infoFd(), name)) {
        auto cached = dateCache_.find(key);
        if (cached == dateCache_.end() || !(cached->second.stamp == *stamp)) {
            const auto date = deletionDate(folder.infoFd(), name, *stamp, toDate_);
            cached = dateCache_.insert_or_assign(key, CachedDate{*stamp, date}).first;
        }
        if (cached->second.date) return cached->second.date;
    }
    return statusDate(status);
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

bool TrashScanner::canReadHomeTrash(const std::filesystem::path& homeTrashURL) {
    DIR* folder = ::opendir(homeTrashURL.c_str());
    if (folder != nullptr) {
        ::closedir(folder);
        return true;
    }
    return errno != EPERM && errno != EACCES;
}

bool TrashScanner::isPermissionError(std::error_code error) {
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

} // namespace grubin
