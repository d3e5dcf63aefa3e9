/*
 * Holds the four trash rules: their defaults, clamping into ranges, switching with at least one
 * kept on, evaluation against a snapshot, and JSON. evaluate walks RuleKind order and asks
 * progress for each kind, which reaches its rule through the private rule(kind) switch. setEnabled
 * and normalized both keep at least one rule switched on. JSON keys are the kinds' raw values, and
 * a read fails unless all four rules can be read.
 */
#include "Models/TrashRules.hpp"

#include <algorithm>
#include <utility>

#include "Foundation/Hash.hpp"
#include "Models/TrashSnapshot.hpp"

namespace grubin {
namespace {

constexpr double secondsPerDay = 86400;
/// Keeps the low-disk-space progress finite when no space is free at all.
constexpr double smallestFreePercent = 0.01;

// fromJson does not clamp, so a zero or negative threshold is raised to 1 here instead of being
// divided by; the low-disk-space rule does not use this.
double atLeastOne(std::int64_t threshold) { return std::max(static_cast<double>(threshold), 1.0); }

} // namespace

// Only the size rule is on, at 1 GB, so the defaults already have one rule switched on.
TrashRules TrashRules::defaults() {
    return TrashRules{
        .totalSize = {true, gigabyte},
        .itemCount = {false, 100},
        .oldestItemAge = {false, 7},
        .lowDiskSpace = {false, 10},
    };
}

ClosedRange<std::int64_t> TrashRules::reachableAgeRange(std::optional<std::int64_t> desktopRetentionDays) {
    if (!desktopRetentionDays) return ageRange;
    // A retention of a day or less still leaves the smallest threshold to choose.
    return {ageRange.lowerBound, ageRange.clamped(*desktopRetentionDays - 1)};
}

TrashRules TrashRules::normalized() const {
    TrashRules rules = *this;
    rules.totalSize.threshold = sizeRange.clamped(totalSize.threshold);
    rules.itemCount.threshold = countRange.clamped(itemCount.threshold);
    rules.oldestItemAge.threshold = ageRange.clamped(oldestItemAge.threshold);
    rules.lowDiskSpace.threshold = diskRange.clamped(lowDiskSpace.threshold);
    // Clamping does not touch the switches; a record with every rule off gets the size rule
    // switched on, never another one.
    if (rules.enabledKinds().empty()) rules.totalSize.isEnabled = true;
    return rules;
}

const ThresholdRule& TrashRules::rule(RuleKind kind) const {
    switch (kind) {
    case RuleKind::totalSize: return totalSize;
    case RuleKind::itemCount: return itemCount;
    case RuleKind::oldestItemAge: return oldestItemAge;
    case RuleKind::lowDiskSpace: return lowDiskSpace;
    }
    // Reached only for a value outside the four enumerators.
    return totalSize;
}

ThresholdRule& TrashRules::rule(RuleKind kind) {
    // Reuses the const switch, so both overloads map each kind to the same member.
    return const_cast<ThresholdRule&>(std::as_const(*this).rule(kind));
}

bool TrashRules::isEnabled(RuleKind kind) const { return rule(kind).isEnabled; }

std::vector<RuleKind> TrashRules::enabledKinds() const {
    std::vector<RuleKind> kinds;
    for (RuleKind kind : allCases<RuleKind>()) {
        if (isEnabled(kind)) kinds.push_back(kind);
    }
    return kinds;
}

bool TrashRules::canDisable(RuleKind kind) const {
    // Example: with only totalSize on, canDisable(totalSize) is false, while canDisable(itemCount)
    // is true because that rule is already off.
    return !isEnabled(kind) || enabledKinds().size() >= 2;
}

bool TrashRules::setEnabled(bool enabled, RuleKind kind) {
    // Switching on is always accepted; switching off is checked first, so the record never ends
    // with no rule on.
    if (!enabled && !canDisable(kind)) return false;
    rule(kind).isEnabled = enabled;
    return true;
}

double TrashRules::progress(RuleKind kind, const TrashSnapshot& snapshot, Date now) const {
    const std::int64_t threshold = rule(kind).threshold;
    switch (kind) {
    // Example: 2 GB in the Trash against the 1 GB default threshold gives 2.0.
    case RuleKind::totalSize: return static_cast<double>(snapshot.totalBytes) / atLeastOne(threshold);
    case RuleKind::itemCount: return static_cast<double>(snapshot.itemCount) / atLeastOne(threshold);
    case RuleKind::oldestItemAge: {
        const auto age = snapshot.oldestItemAge(now);
        if (!age) return 0;
        // Age in seconds over the threshold in seconds. Example: an oldest item 14 days old
        // against 7 days gives 2.0; with no oldest item the progress is 0.
        return *age / (atLeastOne(threshold) * secondsPerDay);
    }
    case RuleKind::lowDiskSpace: {
        const auto freePercent = snapshot.freeSpacePercent();
        if (!freePercent) return 0;
        // The threshold enters as it is: unlike the others it is not raised to 1.
        return static_cast<double>(threshold) / std::max(*freePercent, smallestFreePercent);
    }
    }
    return 0;
}

RuleEvaluation TrashRules::evaluate(const TrashSnapshot& snapshot, Date now) const {
    RuleEvaluation evaluation;
    evaluation.trashIsEmpty = snapshot.itemCount == 0;
    for (RuleKind kind : allCases<RuleKind>()) {
        RuleResult result;
        result.kind = kind;
        result.isEnabled = isEnabled(kind);
        // An empty Trash gives every rule progress 0 and none satisfied, whatever the thresholds;
        // switched-off rules still get their progress, so results always hold four entries.
        result.progress = evaluation.trashIsEmpty ? 0.0 : progress(kind, snapshot, now);
        result.isSatisfied = result.isEnabled && !evaluation.trashIsEmpty && result.progress >= 1;
        evaluation.results.push_back(result);
    }
    return evaluation;
}

Json TrashRules::toJson() const {
    Json json = Json::object();
    // Keys are the kinds' raw values, the same keys fromJson looks up.
    for (RuleKind kind : allCases<RuleKind>()) json[std::string(rawValue(kind))] = rule(kind).toJson();
    return json;
}

std::optional<TrashRules> TrashRules::fromJson(const Json& json) {
    TrashRules rules;
    for (RuleKind kind : allCases<RuleKind>()) {
        const Json* stored = member(json, rawValue(kind));
        const auto read = stored ? ThresholdRule::fromJson(*stored) : std::nullopt;
        // One missing or unreadable rule fails the whole record, and the rules read so far are
        // dropped.
        if (!read) return std::nullopt;
        rules.rule(kind) = *read;
    }
    return rules;
}

} // namespace grubin

size_t std::hash<grubin::TrashRules>::operator()(const grubin::TrashRules& rules) const noexcept {
    // Hashes all eight members that equality compares.
    return grubin::hashValues(rules.totalSize.isEnabled, rules.totalSize.threshold, rules.itemCount.isEnabled,
                              rules.itemCount.threshold, rules.oldestItemAge.isEnabled, rules.oldestItemAge.threshold,
                              rules.lowDiskSpace.isEnabled, rules.lowDiskSpace.threshold);
}
