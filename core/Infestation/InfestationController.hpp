#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Foundation/Calendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Signal.hpp"
#include "Foundation/SignalStream.hpp"
#include "Infestation/Extermination.hpp"
#include "Infestation/GourdStatus.hpp"
#include "Infestation/GuestTicket.hpp"
#include "Infestation/InfestationPhase.hpp"
#include "Infestation/InfestationRecord.hpp"
#include "Infestation/SpiritGourd.hpp"
#include "Models/AppSettings.hpp"
#include "Models/InsectSpecies.hpp"
#include "Models/RuleEvaluation.hpp"
#include "Models/TrashSnapshot.hpp"
#include "Settings/KeyValueStoring.hpp"
#include "Settings/StoredDocument.hpp"

namespace grubin {

/// The rules engine of the house. From the settings, the newest trash snapshot, calls, Focus, the
/// user's pauses and previews, the tools, the gourd and the clock it decides the phase and the
/// guests that must be present, and keeps the part of its state that must outlive the program in
/// storage. It owns no timer: its driver calls `tick()` periodically and at `nextChangeAt()`.
/// Main thread only.
class InfestationController {
public:
    static constexpr std::string_view recordKey = "Grubin.InfestationRecord";
    /// The longest clearing any single action grants; a later stored clearing is cut to it.
    static constexpr TimeInterval longestReprieve = [] {
        TimeInterval longest = SpiritGourd::reprieve;
        for (Extermination tool : allCases<Extermination>()) {
            if (reprieve(tool) > longest) longest = reprieve(tool);
        }
        return longest;
    }();

    /// Reads the stored record (the empty record when there is none or it does not read) and
    /// evaluates once, so the published values are meaningful at once.
    InfestationController(AppSettings settings, std::shared_ptr<KeyValueStoring> storage, Clock clock,
                          Calendar calendar);

    // Inputs. Each re-evaluates at once unless it changes nothing.
    void update(const AppSettings& settings);
    /// Always re-evaluates; none is allowed and keeps the occupation as it is.
    void update(std::optional<TrashSnapshot> snapshot);
    void setInCall(bool isInCall);
    void setFocused(bool isFocused);
    void tick();

    /// Pauses for `duration` seconds, or until `resume()` without one. A running preview goes on.
    void pause(std::optional<TimeInterval> duration);
    void resume();
    /// Shows the whole guest list, or `species` alone beside the present guests, for `duration`
    /// seconds, whatever the phase; replaces a running preview.
    void startPreview(TimeInterval duration, std::optional<InsectSpecies> species);
    void endPreview();

    /// Records a use of `tool` and clears the house for its reprieve; false while it recharges.
    bool exterminate(Extermination tool);
    /// When `tool` may be used again; none when it can be used now.
    std::optional<Date> cooldownEnd(Extermination tool) const;

    /// Reserves room for `count` guests in the gourd and clears the house for the gourd's
    /// reprieve; false, changing nothing, when the gourd refuses them.
    bool captureInGourd(std::int64_t count);
    GourdStatus gourdStatusAt(Date moment) const;
    /// When the gourd will have room for `count` guests and no cooldown; none when it has now,
    /// and for a count outside 1 to its capacity.
    std::optional<Date> gourdReadyAt(std::int64_t count, Date now) const;

    /// The species previewed alone while a preview runs; none for a whole-list preview.
    std::optional<InsectSpecies> previewedSpecies() const;
    bool isPaused() const;
    /// The next start of quiet hours after now.
    std::optional<Date> nextClosingTime() const;
    /// The earliest moment at which the outcome can change without any input: the phase's own
    /// end, the next wave, the next scout or the start of quiet hours. None when nothing is due.
    std::optional<Date> nextChangeAt() const;

    const AppSettings& settings() const { return settings_; }
    const InfestationRecord& record() const { return record_; }

    // Published values, notified in this order and only when they change: gourd status,
    // evaluation, phase, tickets, next wave, next scout. A new subscriber gets the current value.
    const InfestationPhase& phase() const { return phase_.value(); }
    const RuleEvaluation& evaluation() const { return evaluation_.value(); }
    /// The guests that must be present, in arrival order.
    const std::vector<GuestTicket>& tickets() const { return tickets_.value(); }
    const std::optional<Date>& nextWaveAt() const { return nextWaveAt_.value(); }
    /// When the scout comes or leaves next.
    const std::optional<Date>& nextScoutAt() const { return nextScoutAt_.value(); }
    const GourdStatus& gourdStatus() const { return gourdStatus_.value(); }

    [[nodiscard]] Connection subscribePhase(std::function<void(const InfestationPhase&)> slot) {
        return phase_.subscribe(std::move(slot));
    }
    [[nodiscard]] Connection subscribeEvaluation(std::function<void(const RuleEvaluation&)> slot) {
        return evaluation_.subscribe(std::move(slot));
    }
    [[nodiscard]] Connection subscribeTickets(std::function<void(const std::vector<GuestTicket>&)> slot) {
        return tickets_.subscribe(std::move(slot));
    }
    [[nodiscard]] Connection subscribeNextWaveAt(std::function<void(const std::optional<Date>&)> slot) {
        return nextWaveAt_.subscribe(std::move(slot));
    }
    [[nodiscard]] Connection subscribeNextScoutAt(std::function<void(const std::optional<Date>&)> slot) {
        return nextScoutAt_.subscribe(std::move(slot));
    }
    [[nodiscard]] Connection subscribeGourdStatus(std::function<void(const GourdStatus&)> slot) {
        return gourdStatus_.subscribe(std::move(slot));
    }
    /// Told before any of the published values changes.
    Stream<Notice> willChange() const {
        return merge<Notice>({stream(gourdStatus_.willChange), stream(evaluation_.willChange), stream(phase_.willChange),
                              stream(tickets_.willChange), stream(nextWaveAt_.willChange),
                              stream(nextScoutAt_.willChange)});
    }

private:
    /// What one re-evaluation decides beside the record.
    struct Outcome {
        InfestationPhase phase = InfestationPhase::vacant();
        std::vector<GuestTicket> tickets;
        std::optional<Date> nextWaveAt;
        std::optional<Date> nextScoutAt;
    };

    /// Decides everything against the single moment `now`, publishes what changed and stores the
    /// record when it differs from what storage holds.
    void recompute(Date now);
    void settleGourd(Date now);
    void boundRecordDates(Date now);
    void followSnapshot(const RuleEvaluation& evaluation, Date now);
    /// An occupation never starts before the current clearing ends, nor in the future without one.
    Date occupationStart(Date now) const;
    void expire(Date now);
    Outcome basePhase(const RuleEvaluation& evaluation, const std::vector<GuestTicket>& roster, Date now);
    Outcome occupation(const std::vector<GuestTicket>& roster, Date since, Date now) const;
    std::optional<Outcome> scoutVisit(const RuleEvaluation& evaluation, Date now);
    void applyPreview(Outcome& outcome, const std::vector<GuestTicket>& roster) const;
    std::optional<QuietReason> quietReason(Date moment) const;
    bool isPausedAt(Date moment) const;
    std::optional<Date> cooldownEnd(Extermination tool, Date now) const;
    /// Clears the house until at least `now + reprieve` and moves an occupation's start to the
    /// clearing's end, so the guests come back from their first wave; ends a running preview.
    void clearHouse(TimeInterval duration, Date now);
    void persistIfChanged();

    AppSettings settings_;
    std::optional<TrashSnapshot> snapshot_;
    InfestationRecord record_;
    /// What storage holds, or what we took it to hold when it did not read.
    InfestationRecord storedRecord_;
    std::optional<Date> previewUntil_;
    std::optional<InsectSpecies> previewSpecies_;
    /// Since when the scout conditions have held without interruption.
    std::optional<Date> scoutingSince_;
    bool isInCall_ = false;
    bool isFocused_ = false;
    std::shared_ptr<KeyValueStoring> storage_;
    /// A stored record that does not read is set aside before the first store replaces it.
    StoredDocument document_{*storage_, std::string(recordKey)};
    Clock clock_;
    Calendar calendar_;

    Observable<InfestationPhase> phase_{InfestationPhase::vacant()};
    Observable<RuleEvaluation> evaluation_{RuleEvaluation::idle()};
    Observable<std::vector<GuestTicket>> tickets_;
    Observable<std::optional<Date>> nextWaveAt_;
    Observable<std::optional<Date>> nextScoutAt_;
    Observable<GourdStatus> gourdStatus_;
};

} // namespace grubin
