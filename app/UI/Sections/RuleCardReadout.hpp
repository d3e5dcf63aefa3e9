#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/ClosedRange.hpp"
#include "Models/RuleEvaluation.hpp"
#include "Models/RuleKind.hpp"
#include "Models/SizePreset.hpp"
#include "Models/TrashRules.hpp"
#include "UI/Components/IndicatorLamp.hpp"

namespace grubin {

/// A rule card's lamp: red while the published evaluation finds the rule met, else green while
/// the rule is on, else off.
IndicatorLamp::Glow ruleLampGlow(const std::optional<RuleResult>& result, bool isEnabled);

/// The progress a card's bar shows: nothing while the home Trash cannot be read, else the
/// evaluation's progress (not limited above), 0 without a result.
double ruleProgressShown(bool needsTrashAccess, const std::optional<RuleResult>& result);

/// The colour of a progress bar's fill, decided on the unlimited progress.
enum class RuleFill { brass, amber, red };
RuleFill ruleFill(double progress);

/// The fill's width in a bar `width` points wide: the progress limited to 0...1 of the width, at
/// least 5 points; none at 0 (or a progress that is not a number).
std::optional<double> ruleFillWidth(double width, double progress);

/// Whether an age threshold of `days` can never be reached while the desktop removes Trash items
/// after `retentionDays`.
bool isBeyondDesktopRetention(std::int64_t days, std::int64_t retentionDays);

/// What a card's threshold field shows and accepts, and the unit after it.
struct ThresholdField {
    /// In the field's unit: whole megabytes for the size rule.
    std::int64_t value;
    ClosedRange<std::int64_t> range;
    double width;
    std::string unit;

    friend bool operator==(const ThresholdField&, const ThresholdField&) = default;
};
ThresholdField thresholdField(RuleKind kind, const TrashRules& rules, std::optional<std::int64_t> desktopRetentionDays);

/// `rules` with `kind`'s threshold set from a number committed in its field (megabytes for the
/// size rule).
void setThreshold(TrashRules& rules, RuleKind kind, std::int64_t committed);

/// The size selector's options: the three presets in order, then custom.
inline constexpr int customSizeOption = 3;
std::vector<std::string> sizeOptionTitles();
/// The option shown as chosen: custom while the user picked it or no preset matches exactly.
int sizeSelection(std::int64_t bytes, bool showsCustomSize);

} // namespace grubin
