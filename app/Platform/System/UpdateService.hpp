#pragma once

#include <optional>
#include <string>

#include "Foundation/Date.hpp"
#include "Model/UpdateChecking.hpp"
#include "Foundation/Signal.hpp"

namespace grubin {

/// The program's updates. On Linux they come through the package manager, so there is no
/// updater: a check can never start and the interface shows updates as unavailable. The values
/// and the rules the interface relies on are kept. Main thread only.
class UpdateService final : public UpdateChecking {
public:
    /// Whether the program updates itself at all; the interface shows "unavailable" without.
    static constexpr bool isAvailable = false;

    const Observable<bool>& canCheckForUpdates() const { return canCheckForUpdates_; }
    const Observable<bool>& automaticallyChecksForUpdates() const { return automaticallyChecksForUpdates_; }
    const Observable<std::optional<Date>>& lastUpdateCheckDate() const { return lastUpdateCheckDate_; }
    /// The version of a found update left for the program to announce; never any here.
    const Observable<std::optional<std::string>>& pendingVersion() const { return pendingVersion_; }

    /// There is no updater to observe or start.
    void start() { hasStarted_ = true; }
    bool hasStarted() const { return hasStarted_; }
    /// Does nothing while no check can start, which is always.
    void checkForUpdates() override {}
    /// Keeps the choice; with no updater nothing else follows.
    void setAutomaticallyChecksForUpdates(bool automatically) { automaticallyChecksForUpdates_.set(automatically); }
    Stream<Notice> willChange() const override {
        return merge<Notice>({stream(canCheckForUpdates_.willChange), stream(automaticallyChecksForUpdates_.willChange),
                              stream(lastUpdateCheckDate_.willChange), stream(pendingVersion_.willChange)});
    }

private:
    bool hasStarted_ = false;
    Observable<bool> canCheckForUpdates_{false};
    Observable<bool> automaticallyChecksForUpdates_{true};
    Observable<std::optional<Date>> lastUpdateCheckDate_{std::nullopt};
    Observable<std::optional<std::string>> pendingVersion_{std::nullopt};
};

} // namespace grubin
