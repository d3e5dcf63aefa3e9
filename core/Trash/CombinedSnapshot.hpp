#pragma once

#include <vector>

#include "Models/TrashSnapshot.hpp"

namespace grubin {

/// Sets the snapshot's item, file and byte totals, its oldest item's date and whether the home
/// Trash was refused, from its locations' summaries; a folder closed to the user counts nothing.
void totalLocations(TrashSnapshot& snapshot);

/// The whole Trash from its parts, each measured on its own: the home folder's part (the home
/// Trash and iCloud Drive's), which gives the date and the startup volume's figures, then the
/// volumes' parts in the locations' order. The totals and the oldest date cover every part, the
/// largest and oldest items are the first of all parts' lists, and it is complete when each part is.
TrashSnapshot combinedSnapshot(const TrashSnapshot& home, const std::vector<TrashSnapshot>& volumes);

} // namespace grubin
