#pragma once

#include <functional>
#include <vector>

#include "Foundation/Date.hpp"
#include "Models/TrashSnapshot.hpp"

namespace grubin {

/// How far below the Trash folders' own entries a scan looks for changes.
enum class ScanDepth {
    /// A folder in the Trash keeps its figures while its own list of entries is unchanged.
    topLevel,
    /// Every folder at every depth is checked for a change (its change time), and what changed is
    /// measured again.
    everyFolder,
};

/// What the trash monitor needs of a scanner; the real one is `TrashScanner`.
class TrashMeasuring {
public:
    using CancelTest = std::function<bool()>;

    virtual ~TrashMeasuring() = default;

    /// Measures `locations`; the result of a scan whose cancel test said yes is thrown away.
    virtual TrashSnapshot scan(const std::vector<TrashLocation>& locations, Date now, const CancelTest& shouldCancel,
                               ScanDepth depth) = 0;
    /// A copy of `snapshot` with fresh capacity figures, dated `now`.
    virtual TrashSnapshot refreshingCapacity(const TrashSnapshot& snapshot, Date now) const = 0;
};

} // namespace grubin
