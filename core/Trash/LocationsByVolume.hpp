#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Models/TrashSnapshot.hpp"

namespace grubin {

/// One other volume's Trash folders, under the volume's key in `VolumeWork`.
using VolumeLocations = std::pair<std::string, std::vector<TrashLocation>>;

/// Trash folders sorted by where they are worked on: this computer's own (the home Trash, iCloud
/// Drive's) apart from each other volume's, which go to that volume's line.
struct LocationsByVolume {
    std::vector<TrashLocation> own;
    /// In the order the volumes are first met.
    std::vector<VolumeLocations> volumes;

    explicit LocationsByVolume(const std::vector<TrashLocation>& locations);
};

} // namespace grubin
