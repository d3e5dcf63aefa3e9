/*
 * Formats the texts the menu shows: the status line, the current value of each Trash rule from the
 * latest snapshot, and each rule's threshold from the settings. Readings fall back to the
 * localized none text when there is no snapshot, when the home Trash is denied, or when the
 * snapshot cannot give that reading.
 */
#include <string>

#include "Model/AppModel.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"

namespace grubin {

StatusLine AppModel::statusLine() const {
    // Gathers the trash-access need, phase, visible guests, whether a snapshot exists and the app
    // clock's time into one input for the free statusLine function.
    return grubin::statusLine({needsTrashAccess(), phase(), visibleGuests_.value(), snapshot().has_value(), appClock_()});
}

std::string AppModel::currentValue(RuleKind kind) const {
    const auto& current = snapshot();
    if (!current || current->isHomeTrashDenied) return L10n::Stats::none();
    switch (kind) {
    case RuleKind::totalSize: return Formatters::bytes(current->totalBytes);
    case RuleKind::itemCount: return Formatters::count(current->itemCount);
    case RuleKind::oldestItemAge:
        if (const auto age = current->oldestItemAge(appClock_())) return Formatters::age(*age);
        return L10n::Stats::none();
    case RuleKind::lowDiskSpace:
        if (const auto free = current->freeSpacePercent()) return Formatters::percent(*free);
        return L10n::Stats::none();
    }
    // Reached only for a kind outside the enumerated cases.
    return L10n::Stats::none();
}

std::string AppModel::fileCountValue() const {
    const auto& current = snapshot();
    if (!current || current->isHomeTrashDenied) return L10n::Stats::none();
    return Formatters::count(current->fileCount);
}

std::string AppModel::ruleSummary(RuleKind kind) const {
    const TrashRules& rules = settings().rules;
    std::string thresholdText;
    switch (kind) {
    case RuleKind::totalSize: thresholdText = Formatters::bytes(rules.totalSize.threshold); break;
    case RuleKind::itemCount:
        thresholdText =
            Formatters::count(rules.itemCount.threshold) + " " + L10n::Rules::items(rules.itemCount.threshold);
        break;
    // Days are written as plain digits in every language.
    case RuleKind::oldestItemAge:
        thresholdText =
            std::to_string(rules.oldestItemAge.threshold) + " " + L10n::Rules::days(rules.oldestItemAge.threshold);
        break;
    case RuleKind::lowDiskSpace:
        thresholdText = L10n::Rules::percentFreeSummary(Formatters::percent(rules.lowDiskSpace.threshold));
        break;
    }
    // The result is the rule's title, a space and the threshold text built above.
    return L10n::Rules::title(kind) + " " + thresholdText;
}

} // namespace grubin
