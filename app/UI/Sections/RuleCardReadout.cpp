/*
 * Turns rule settings and evaluation results into what a rule card shows: the lamp's glow, the
 * bar's progress, fill colour and width, the threshold field's value, range, width and unit, and
 * the size selector's titles and choice. setThreshold writes a committed field value back into
 * TrashRules, turning megabytes into bytes for the size rule. It is the counterpart of
 * thresholdField, which reads the same threshold in the field's unit. All functions are stateless.
 */
#include "UI/Sections/RuleCardReadout.hpp"

#include <algorithm>
#include <cmath>

#include "Foundation/SaturatingArithmetic.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"

namespace grubin {

namespace {

constexpr double ruleAmberProgress = 0.7;
constexpr double ruleSmallestFill = 5;
constexpr ClosedRange<std::int64_t> ruleMegabyteFieldRange{1, 10'000'000};
constexpr double ruleSizeFieldWidth = 64;
constexpr double ruleCountFieldWidth = 54;
constexpr double ruleNarrowFieldWidth = 44;

} // namespace

IndicatorLamp::Glow ruleLampGlow(const std::optional<RuleResult>& result, bool isEnabled) {
    // The result is checked before isEnabled, so a met rule lights red even while it is switched
    // off.
    if (result && result->isSatisfied) return IndicatorLamp::Glow::red;
    return isEnabled ? IndicatorLamp::Glow::green : IndicatorLamp::Glow::off;
}

double ruleProgressShown(bool needsTrashAccess, const std::optional<RuleResult>& result) {
    if (needsTrashAccess || !result) return 0;
    return result->progress;
}

RuleFill ruleFill(double progress) {
    if (progress >= 1) return RuleFill::red;
    if (progress >= ruleAmberProgress) return RuleFill::amber;
    return RuleFill::brass;
}

std::optional<double> ruleFillWidth(double width, double progress) {
    // Written as !(progress > 0) so that a NaN progress, which fails every comparison, also gives
    // no fill.
    if (!(progress > 0)) return std::nullopt;
    // For a width of 200, progress 0.5 gives 100 and 1.4 is limited to 1, giving 200. Progress
    // 0.01 gives 2, which is raised to the 5-point minimum.
    return std::max(width * std::min(progress, 1.0), ruleSmallestFill);
}

bool isBeyondDesktopRetention(std::int64_t days, std::int64_t retentionDays) {
    return !TrashRules::reachableAgeRange(retentionDays).contains(days);
}

ThresholdField thresholdField(RuleKind kind, const TrashRules& rules, std::optional<std::int64_t> desktopRetentionDays) {
    switch (kind) {
    case RuleKind::totalSize:
        // The stored threshold is in bytes. Dividing it by TrashRules::megabyte gives the field's
        // whole megabytes.
        return {rules.totalSize.threshold / TrashRules::megabyte, ruleMegabyteFieldRange, ruleSizeFieldWidth,
                L10n::Units::megabytes()};
    case RuleKind::itemCount:
        return {rules.itemCount.threshold, TrashRules::countRange, ruleCountFieldWidth,
                L10n::Rules::items(rules.itemCount.threshold)};
    case RuleKind::oldestItemAge:
        // The age field's range depends on the desktop's retention, so it can narrow when the
        // desktop removes Trash items after some days.
        return {rules.oldestItemAge.threshold, TrashRules::reachableAgeRange(desktopRetentionDays), ruleNarrowFieldWidth,
                L10n::Rules::days(rules.oldestItemAge.threshold)};
    case RuleKind::lowDiskSpace:
        return {rules.lowDiskSpace.threshold, TrashRules::diskRange, ruleNarrowFieldWidth, L10n::Rules::percentFree()};
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

void setThreshold(TrashRules& rules, RuleKind kind, std::int64_t committed) {
    switch (kind) {
    // The multiplication saturates, so a field value near the top of its range cannot overflow the
    // byte threshold.
    case RuleKind::totalSize: rules.totalSize.threshold = saturatingMultiply(committed, TrashRules::megabyte); return;
    case RuleKind::itemCount: rules.itemCount.threshold = committed; return;
    case RuleKind::oldestItemAge: rules.oldestItemAge.threshold = committed; return;
    case RuleKind::lowDiskSpace: rules.lowDiskSpace.threshold = committed; return;
    }
}

std::vector<std::string> sizeOptionTitles() {
    std::vector<std::string> titles;
    for (SizePreset preset : allCases<SizePreset>())
        titles.push_back(L10n::Rules::preset(preset) + " " + Formatters::bytes(bytes(preset)));
    titles.push_back(L10n::Rules::custom());
    return titles;
}

int sizeSelection(std::int64_t size, bool showsCustomSize) {
    if (showsCustomSize) return customSizeOption;
    const std::optional<SizePreset> preset = matchingSizePreset(size);
    // The preset's enumerator value is used as its option index, matching the order in which
    // sizeOptionTitles lists the presets.
    return preset ? static_cast<int>(*preset) : customSizeOption;
}

} // namespace grubin
