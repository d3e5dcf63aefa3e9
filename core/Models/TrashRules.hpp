#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Foundation/ClosedRange.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Json.hpp"
#include "Models/RuleEvaluation.hpp"
#include "Models/RuleKind.hpp"
#include "Models/ThresholdRule.hpp"

namespace grubin {

struct TrashSnapshot;

/// The user's conditions under which the Trash counts as full enough for guests.
/// At least one rule is always switched on once the record is normalised.
struct TrashRules {
    static constexpr std::int64_t megabyte = 1'000'000;
    static constexpr std::int64_t gigabyte = 1'000'000'000;
    /// Bytes, 1 MB to 10 TB.
    static constexpr ClosedRange<std::int64_t> sizeRange{megabyte, 10'000'000'000'000};
    /// Entries.
    static constexpr ClosedRange<std::int64_t> countRange{1, 100'000};
    /// Days of 86400 seconds.
    static constexpr ClosedRange<std::int64_t> ageRange{1, 365};
    /// Percent of the startup volume that is free.
    static constexpr ClosedRange<std::int64_t> diskRange{1, 50};
    static constexpr std::array<std::int64_t, 4> countPresets{10, 50, 100, 500};
    static constexpr std::array<std::int64_t, 4> agePresets{1, 3, 7, 30};
    static constexpr std::array<std::int64_t, 4> diskPresets{5, 10, 15, 20};

    ThresholdRule totalSize;
    ThresholdRule itemCount;
    ThresholdRule oldestItemAge;
    ThresholdRule lowDiskSpace;

    static TrashRules defaults();
    /// The age thresholds an item can reach before the desktop removes it on its own after
    /// `desktopRetentionDays`; every threshold when the desktop keeps items (none).
    static ClosedRange<std::int64_t> reachableAgeRange(std::optional<std::int64_t> desktopRetentionDays);

    /// Thresholds clamped into their ranges, and `totalSize` switched on when nothing is.
    TrashRules normalized() const;

    bool isEnabled(RuleKind kind) const;
    /// The switched-on kinds, in `RuleKind` order.
    std::vector<RuleKind> enabledKinds() const;
    /// False only for the last rule that is switched on.
    bool canDisable(RuleKind kind) const;
    /// Switches a rule; switching off the last rule that is on is refused with false.
    bool setEnabled(bool enabled, RuleKind kind);

    RuleEvaluation evaluate(const TrashSnapshot& snapshot, Date now) const;

    Json toJson() const;
    /// All four rules with both of their members are required; nothing is repaired here.
    static std::optional<TrashRules> fromJson(const Json& json);

    friend bool operator==(const TrashRules&, const TrashRules&) = default;

private:
    const ThresholdRule& rule(RuleKind kind) const;
    ThresholdRule& rule(RuleKind kind);
    double progress(RuleKind kind, const TrashSnapshot& snapshot, Date now) const;
};

} // namespace grubin

template <>
struct std::hash<grubin::TrashRules> {
    size_t operator()(const grubin::TrashRules& rules) const noexcept;
};
