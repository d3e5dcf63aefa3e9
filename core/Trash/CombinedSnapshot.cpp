/*
 * Merges per-part Trash snapshots into one: locations are concatenated, the ranked item lists are
 * ranked again together, and the totals are recomputed from the merged locations.
 */
#include "Trash/CombinedSnapshot.hpp"

#include "Foundation/SaturatingArithmetic.hpp"
#include "Trash/TrashItemRanking.hpp"
#include "Trash/TrashScanner.hpp"

namespace grubin {

void totalLocations(TrashSnapshot& snapshot) {
    // Everything is reset first, so the totals come only from the locations, whatever the snapshot
    // held before.
    snapshot.itemCount = snapshot.fileCount = snapshot.totalBytes = 0;
    snapshot.oldestItemDate.reset();
    snapshot.isHomeTrashDenied = false;
    for (const auto& summary : snapshot.locations) {
        // A refused home Trash is flagged before the skip below, which keeps it out of the totals.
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
}

TrashSnapshot combinedSnapshot(const TrashSnapshot& home, const std::vector<TrashSnapshot>& volumes) {
    TrashSnapshot combined;
    combined.startupVolumeAvailableBytes = home.startupVolumeAvailableBytes;
    combined.startupVolumeTotalBytes = home.startupVolumeTotalBytes;
    combined.scannedAt = home.scannedAt;
    // Both rankings use the scanner's list length, and each part offers its own already ranked
    // lists.
    TrashItemRanking largest(TrashItemRanking::Key::size, TrashScanner::listedItems);
    TrashItemRanking oldest(TrashItemRanking::Key::age, TrashScanner::listedItems);
    const auto add = [&](const TrashSnapshot& part) {
        combined.locations.insert(combined.locations.end(), part.locations.begin(), part.locations.end());
        for (const TrashItem& item : part.largestItems) largest.offer(item);
        for (const TrashItem& item : part.oldestItems) oldest.offer(item);
        // The parts' flags combine with AND, so one incomplete part makes the whole incomplete.
        combined.isComplete = combined.isComplete && part.isComplete;
    };
    add(home);
    for (const TrashSnapshot& part : volumes) add(part);
    combined.largestItems = largest.items();
    combined.oldestItems = oldest.items();
    // Totals are recomputed over the merged locations rather than summed from the parts' own
    // totals.
    totalLocations(combined);
    return combined;
}

} // namespace grubin
