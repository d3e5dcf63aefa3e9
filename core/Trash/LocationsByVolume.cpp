/*
 * Splits Trash locations into this computer's own and groups of the rest keyed by
 * VolumeWork::volumeOf of their path. A linear search finds each volume's group, so groups keep
 * the order their volume first appears.
 */
#include "Trash/LocationsByVolume.hpp"

#include <algorithm>

#include "Trash/VolumeWork.hpp"

namespace grubin {

LocationsByVolume::LocationsByVolume(const std::vector<TrashLocation>& locations) {
    for (const TrashLocation& location : locations) {
        if (!location.isOnVolume()) {
            own.push_back(location);
            continue;
        }
        const std::string volume = VolumeWork::volumeOf(location.path);
        auto line = std::find_if(volumes.begin(), volumes.end(), [&](const VolumeLocations& entry) { return entry.first == volume; });
        if (line == volumes.end()) line = volumes.insert(volumes.end(), VolumeLocations{volume, {}});
        line->second.push_back(location);
    }
}

} // namespace grubin
