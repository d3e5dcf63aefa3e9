/*
 * Drives the infestation state from its inputs. Settings, the Trash snapshot, the call and focus
 * flags, ticks, pauses, previews, tool uses and captures each change state and then call
 * recompute. recompute settles the gourd, bounds the record's dates, follows the rule evaluation
 * and expires moments that have passed. It then chooses the phase in the order paused, quiet,
 * cleared or occupied, then scouting, and publishes the phase, tickets and next times through
 * observables. Finally it saves the persisted record when it differs from the last one stored.
 * Preview and scouting state live only in memory.
 */
#include "Infestation/InfestationController.hpp"

#include <algorithm>
#include <string>

#include "Infestation/RosterPlanner.hpp"
#include "Infestation/ScoutPlan.hpp"

namespace grubin {
namespace {

/// A moment compares strictly: one equal to now has passed. A date that is not a number has too.
bool hasPassed(const std::optional<Date>& moment, Date now) { return moment && !(*moment > now); }

// Keeps the earlier of the two dates; an absent candidate changes nothing.
void takeEarlier(std::optional<Date>& earliest, const std::optional<Date>& candidate) {
    if (candidate && (!earliest || *candidate < *earliest)) earliest = candidate;
}

InfestationRecord readRecord(StoredDocument& document) {
    // A missing or unreadable document yields a default record.
    return document.load([](const std::string& bytes) { return InfestationRecord::decoded(bytes); })
        .value_or(InfestationRecord{});
}

} // namespace

InfestationController::InfestationController(AppSettings settings, std::shared_ptr<KeyValueStoring> storage,
                                             Clock clock, Calendar calendar)
    : settings_(std::move(settings)), storage_(std::move(storage)), clock_(std::move(clock)), calendar_(calendar) {
    record_ = readRecord(document_);
    // A document that did not read stays in storage until the record next changes; then it is set aside.
    storedRecord_ = record_;
    recompute(clock_());
}

// Inputs

void InfestationController::update(const AppSettings& settings) {
    // Equal settings skip the recompute entirely.
    if (settings == settings_) return;
    settings_ = settings;
    recompute(clock_());
}

void InfestationController::update(std::optional<TrashSnapshot> snapshot) {
    // A nullopt snapshot means the Trash is unknown, which followSnapshot treats as neither
    // starting nor ending an occupation.
    snapshot_ = std::move(snapshot);
    recompute(clock_());
}

void InfestationController::setInCall(bool isInCall) {
    if (isInCall == isInCall_) return;
    isInCall_ = isInCall;
    recompute(clock_());
}

void InfestationController::setFocused(bool isFocused) {
    if (isFocused == isFocused_) return;
    isFocused_ = isFocused;
    recompute(clock_());
}

void InfestationController::tick() { recompute(clock_()); }

void InfestationController::pause(std::optional<TimeInterval> duration) {
    const Date now = clock_();
    if (duration) {
        // A timed pause replaces an indefinite one and the reverse; a 600 s pause gives
        // pausedUntil = now + 600.
        record_.pausedUntil = now + *duration;
        record_.isPausedIndefinitely = false;
    } else {
        record_.pausedUntil.reset();
        record_.isPausedIndefinitely = true;
    }
    recompute(now);
}

void InfestationController::resume() {
    record_.pausedUntil.reset();
    record_.isPausedIndefinitely = false;
    recompute(clock_());
}

void InfestationController::startPreview(TimeInterval duration, std::optional<InsectSpecies> species) {
    const Date now = clock_();
    previewUntil_ = now + duration;
    previewSpecies_ = species;
    recompute(now);
}

void InfestationController::endPreview() {
    previewUntil_.reset();
    previewSpecies_.reset();
    recompute(clock_());
}

// Tools and the gourd

bool InfestationController::exterminate(Extermination tool) {
    const Date now = clock_();
    // A use is refused while the tool's cooldown runs. For example, spray used 100 s ago still has
    // 80 s of its 180 s left.
    if (cooldownEnd(tool, now)) return false;
    if (!record_.lastExterminations) record_.lastExterminations.emplace();
    (*record_.lastExterminations)[std::string(rawValue(tool))] = now;
    // The house is cleared before recompute so that the new phase already shows the clearing.
    clearHouse(reprieve(tool), now);
    recompute(now);
    return true;
}

std::optional<Date> InfestationController::cooldownEnd(Extermination tool) const { return cooldownEnd(tool, clock_()); }

std::optional<Date> InfestationController::cooldownEnd(Extermination tool, Date now) const {
    if (!record_.lastExterminations) return std::nullopt;
    const auto found = record_.lastExterminations->find(std::string(rawValue(tool)));
    if (found == record_.lastExterminations->end()) return std::nullopt;
    const Date lastUse = found->second;
    const Date end = lastUse + cooldown(tool);
    // A use stamped in the future (the clock was set back) gives no cooldown at all.
    if (end > now && !(lastUse > now)) return end;
    return std::nullopt;
}

bool InfestationController::captureInGourd(std::int64_t count) {
    const Date now = clock_();
    GourdRecord gourd = record_.gourd.value_or(GourdRecord{});
    // The capture works on a copy, so a refused capture leaves the stored gourd untouched.
    if (!gourd.capture(count, now)) return false;
    record_.gourd = std::move(gourd);
    clearHouse(SpiritGourd::reprieve, now);
    recompute(now);
    return true;
}

GourdStatus InfestationController::gourdStatusAt(Date moment) const {
    return record_.gourd.value_or(GourdRecord{}).status(moment);
}

std::optional<Date> InfestationController::gourdReadyAt(std::int64_t count, Date now) const {
    return record_.gourd.value_or(GourdRecord{}).readyAt(count, now);
}

void InfestationController::clearHouse(TimeInterval duration, Date now) {
    // A clearing only ever extends: if the house is cleared until now + 1000 and the spray adds
    // 600, it stays at now + 1000.
    const Date until = std::max(record_.clearedUntil.value_or(now), now + duration);
    record_.clearedUntil = until;
    // Moving a running occupation's start to the clearing's end makes the population grow again
    // from that end.
    if (record_.occupiedSince) record_.occupiedSince = until;
    // Any tool use or capture ends a running preview.
    previewUntil_.reset();
    previewSpecies_.reset();
}

// Derived values

std::optional<InsectSpecies> InfestationController::previewedSpecies() const {
    // A species is reported only while a preview runs.
    if (!previewUntil_) return std::nullopt;
    return previewSpecies_;
}

bool InfestationController::isPaused() const { return isPausedAt(clock_()); }

bool InfestationController::isPausedAt(Date moment) const {
    return record_.isPausedIndefinitely || (record_.pausedUntil && *record_.pausedUntil > moment);
}

std::optional<Date> InfestationController::nextClosingTime() const {
    return settings_.quiet.hours.nextStart(clock_(), calendar_);
}

std::optional<Date> InfestationController::nextChangeAt() const {
    // The earliest of the phase's end, the next wave, the next scout and the next quiet-hours
    // start; nullopt when none of them is known.
    std::optional<Date> earliest = phase().until();
    takeEarlier(earliest, nextWaveAt());
    takeEarlier(earliest, nextScoutAt());
    takeEarlier(earliest, nextClosingTime());
    return earliest;
}

// Re-evaluation

void InfestationController::recompute(Date now) {
    // The gourd and the record's dates are corrected first, so that the snapshot handling, expiry
    // and phase choice all see bounded dates.
    settleGourd(now);
    boundRecordDates(now);
    const RuleEvaluation evaluation =
        snapshot_ ? settings_.rules.evaluate(*snapshot_, now) : RuleEvaluation::idle();
    followSnapshot(evaluation, now);
    expire(now);

    const std::vector<GuestTicket> roster = RosterPlanner::roster(settings_.guests);
    Outcome outcome = basePhase(evaluation, roster, now);
    // basePhase returns before scoutVisit while paused, quiet or occupied, so the scouting
    // schedule is reset here and restarts fresh afterwards.
    if (isPausedAt(now) || quietReason(now) || record_.occupiedSince) scoutingSince_.reset();
    // A preview overrides whatever phase was chosen, including paused and quiet.
    if (previewUntil_) applyPreview(outcome, roster);

    evaluation_.set(evaluation);
    phase_.set(std::move(outcome.phase));
    tickets_.set(std::move(outcome.tickets));
    nextWaveAt_.set(outcome.nextWaveAt);
    nextScoutAt_.set(outcome.nextScoutAt);
    // Persisting last keeps the stored record in line with the values just published.
    persistIfChanged();
}

void InfestationController::settleGourd(Date now) {
    if (record_.gourd) record_.gourd->settle(now);
    gourdStatus_.set(gourdStatusAt(now));
}

void InfestationController::boundRecordDates(Date now) {
    // No single action clears for longer, so anything later comes from a clock set back.
    const Date latestClearing = now + longestReprieve;
    // Example: after the clock is set back a day, clearedUntil is limited to now +
    // longestReprieve.
    if (record_.clearedUntil && *record_.clearedUntil > latestClearing) record_.clearedUntil = latestClearing;
    const Date earliestStart = occupationStart(now);
    // An occupation start later than the clearing's end, or later than now when nothing is
    // cleared, is pulled back to that moment.
    if (record_.occupiedSince && *record_.occupiedSince > earliestStart) record_.occupiedSince = earliestStart;
}

void InfestationController::followSnapshot(const RuleEvaluation& evaluation, Date now) {
    // Without a snapshot nothing is known about the Trash, so an occupation neither starts nor ends.
    if (!snapshot_) return;
    if (!evaluation.isTriggered()) {
        // Rules that are no longer triggered end the occupation at once.
        record_.occupiedSince.reset();
        return;
    }
    // A new occupation starts no earlier than the end of a running clearing, so guests arrive only
    // after the reprieve.
    if (!record_.occupiedSince) record_.occupiedSince = occupationStart(now);
}

Date InfestationController::occupationStart(Date now) const {
    return std::max(now, record_.clearedUntil.value_or(now));
}

void InfestationController::expire(Date now) {
    if (hasPassed(record_.pausedUntil, now)) record_.pausedUntil.reset();
    if (hasPassed(record_.clearedUntil, now)) record_.clearedUntil.reset();
    if (hasPassed(previewUntil_, now)) {
        previewUntil_.reset();
        previewSpecies_.reset();
    }
}

InfestationController::Outcome InfestationController::basePhase(const RuleEvaluation& evaluation,
                                                                 const std::vector<GuestTicket>& roster, Date now) {
    if (isPausedAt(now)) {
        // An indefinite pause reports no end.
        const std::optional<Date> until = record_.isPausedIndefinitely ? std::nullopt : record_.pausedUntil;
        return {InfestationPhase::paused(until), {}, std::nullopt, std::nullopt};
    }
    if (const auto reason = quietReason(now)) return {InfestationPhase::quiet(*reason), {}, std::nullopt, std::nullopt};
    if (snapshot_ && record_.occupiedSince) {
        // While a clearing runs, the occupation keeps its start but shows no guests and no waves.
        if (record_.clearedUntil) return {InfestationPhase::cleared(*record_.clearedUntil), {}, std::nullopt, std::nullopt};
        return occupation(roster, *record_.occupiedSince, now);
    }
    if (auto visit = scoutVisit(evaluation, now)) return std::move(*visit);
    return {};
}

InfestationController::Outcome InfestationController::occupation(const std::vector<GuestTicket>& roster, Date since,
                                                                  Date now) const {
    const auto total = static_cast<std::int64_t>(roster.size());
    const PopulationGrowth growth = settings_.habits.growth;
    const GrowthInterval interval = settings_.habits.growthInterval;
    // The present count comes from the time elapsed since the start, and the tickets are that many
    // from the front of the roster, so guests arrive in roster order.
    const std::int64_t present = RosterPlanner::population(total, now - since, growth, interval);
    return {InfestationPhase::occupied(since),
            std::vector<GuestTicket>(roster.begin(), roster.begin() + present),
            RosterPlanner::nextWave(total, since, now, growth, interval),
            std::nullopt};
}

std::optional<InfestationController::Outcome> InfestationController::scoutVisit(const RuleEvaluation& evaluation,
                                                                                 Date now) {
    const std::optional<GuestTicket> scout = ScoutPlan::ticket(settings_.guests);
    // Scouts come only when they are enabled, the snapshot is known, the Trash is not empty, the
    // rules are not triggered, the intensity reaches the threshold, no clearing runs, and a scout
    // ticket exists.
    const bool conditionsHold = settings_.habits.scouts && snapshot_ && !evaluation.trashIsEmpty &&
                                !evaluation.isTriggered() && evaluation.intensity() >= ScoutPlan::threshold &&
                                !record_.clearedUntil && scout;
    if (!conditionsHold) {
        // Any broken condition drops the schedule, so the next visits count from when the
        // conditions next hold.
        scoutingSince_.reset();
        return std::nullopt;
    }
    // The first moment the conditions hold anchors the schedule for as long as they keep holding.
    if (!scoutingSince_) scoutingSince_ = now;
    const ScoutPlan::Schedule schedule = ScoutPlan::schedule(*scoutingSince_, now);
    if (schedule.visit) {
        // During a visit only the scout is present, and the visit's end is both the phase's end
        // and the next scouting change.
        return Outcome{InfestationPhase::scouting(schedule.visit->end), {*scout}, std::nullopt, schedule.visit->end};
    }
    // Between visits the house is vacant and reports when the next visit starts.
    return Outcome{InfestationPhase::vacant(), {}, std::nullopt, schedule.next};
}

void InfestationController::applyPreview(Outcome& outcome, const std::vector<GuestTicket>& roster) const {
    outcome.phase = InfestationPhase::preview(*previewUntil_);
    // A preview reports no wave or scout times.
    outcome.nextWaveAt.reset();
    outcome.nextScoutAt.reset();
    if (!previewSpecies_) {
        // Without a species, the preview shows the whole roster.
        outcome.tickets = roster;
        return;
    }
    // The species is shown even when the guest list leaves it out; guests already present stay.
    for (const GuestTicket& ticket : RosterPlanner::roster(settings_.guests.only(*previewSpecies_))) {
        // Tickets are matched by id, which is species and ordinal, so a guest already present is
        // not added twice.
        const bool isPresent = std::any_of(outcome.tickets.begin(), outcome.tickets.end(),
                                           [&](const GuestTicket& present) { return present.id() == ticket.id(); });
        if (!isPresent) outcome.tickets.push_back(ticket);
    }
}

std::optional<QuietReason> InfestationController::quietReason(Date moment) const {
    // Calls quiet the house only when that setting is on, focus always does, and closed hours
    // report the end of their stretch.
    if (settings_.quiet.duringCalls && isInCall_) return QuietReason::call();
    if (isFocused_) return QuietReason::focus();
    if (const auto stretch = settings_.quiet.hours.interval(moment, calendar_)) return QuietReason::closedHours(stretch->end);
    return std::nullopt;
}

void InfestationController::persistIfChanged() {
    // The record is compared with the last saved copy, not the last computed one.
    if (record_ == storedRecord_) return;
    const auto encoded = record_.encoded();
    // A record JSON cannot hold leaves the previous document in place.
    if (!encoded) return;
    (void)document_.save(*encoded);
    storedRecord_ = record_;
}

} // namespace grubin
