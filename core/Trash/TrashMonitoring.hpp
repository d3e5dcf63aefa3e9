#pragma once

#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "Foundation/Signal.hpp"
#include "Foundation/SignalStream.hpp"
#include "Models/TrashLocationOptions.hpp"
#include "Models/TrashSnapshot.hpp"
#include "Trash/MountTable.hpp"

namespace grubin {

/// A volume on which a Trash was found and which then could not be read (its share's process
/// gone, an I/O error, no permission), with the system's reason.
struct UnreadableVolume {
    NamedVolume volume;
    std::error_code reason;

    friend bool operator==(const UnreadableVolume&, const UnreadableVolume&) = default;
};

/// What the application model needs of the trash monitor; the real one is `TrashMonitor`.
/// Main thread only.
class TrashMonitoring {
public:
    using Completion = std::function<void(const std::optional<TrashSnapshot>&)>;

    virtual ~TrashMonitoring() = default;

    /// None until the first scan has finished.
    virtual const Observable<std::optional<TrashSnapshot>>& snapshot() const = 0;
    virtual const Observable<std::vector<TrashLocation>>& locations() const = 0;
    /// The volumes that do not answer, each once: nothing came from them for the silence limit
    /// while their Trash was looked for or measured. Their figures are left out from when they
    /// are named; they are looked at again later, and their next answer brings them back.
    virtual const Observable<std::vector<NamedVolume>>& unansweredVolumes() const = 0;
    /// The volumes on which a Trash was found that could not be read at their last look or scan,
    /// each once; a volume that does not answer is not among them. Their figures are left out
    /// while they are named; they are looked at again later, and once read they are measured again.
    virtual const Observable<std::vector<UnreadableVolume>>& unreadableVolumes() const = 0;

    /// Takes new options; rebuilds the locations only when they changed and the monitor runs.
    virtual void setOptions(const TrashLocationOptions& options) = 0;
    /// Resolves the locations again and rescans from scratch; nothing while stopped.
    virtual void rebuildLocations() = 0;
    /// Asks for a full scan; `completion` receives its snapshot on the main thread, or none when
    /// the monitor is (or gets) stopped first.
    virtual void requestScan(bool restart, Completion completion) = 0;

    /// Told before the snapshot, the locations, or the unanswered or unreadable volumes change.
    Stream<Notice> willChange() const {
        return merge<Notice>({stream(snapshot().willChange), stream(locations().willChange),
                              stream(unansweredVolumes().willChange), stream(unreadableVolumes().willChange)});
    }
};

} // namespace grubin
