/*
 * Holds the pure rules behind the pest-control page: the column count for a width, the grouping of
 * tools into grid rows, each tool's sheet of fixed properties, and whether the gourd's detail is
 * shown. No state is kept; the section calls these on each arrangement and each refresh.
 */
#include "UI/Sections/PestControlSheet.hpp"

#include <algorithm>

#include "Infestation/Extermination.hpp"
#include "Infestation/SpiritGourd.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"

namespace grubin {

namespace {

constexpr double pestTwoColumnWidth = 560;

} // namespace

// A NaN width fails the comparison and so counts as narrow.
int pestControlColumns(double pageWidth) { return pageWidth >= pestTwoColumnWidth ? 2 : 1; }

// Tools are cut into runs of `columns` in tool order. With 2 and four tools: [0, 2) then [2, 4);
// with 3 it would be three then one. Zero or negative columns count as 1.
std::vector<std::vector<PestToolKind>> pestToolRows(int columns) {
    const std::size_t perRow = static_cast<std::size_t>(std::max(columns, 1));
    std::vector<std::vector<PestToolKind>> rows;
    for (std::size_t start = 0; start < allPestToolKinds.size(); start += perRow) {
        const std::size_t end = std::min(start + perRow, allPestToolKinds.size());
        rows.emplace_back(allPestToolKinds.begin() + static_cast<std::ptrdiff_t>(start),
                          allPestToolKinds.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return rows;
}

// Only the shoo's scatter time comes from the caller; every other value is a constant of
// Extermination or SpiritGourd. The shoo gets three rows, spray and fire two each, the gourd four.
std::vector<PestPropertyRow> pestToolProperties(PestToolKind kind, double scatterDuration) {
    using namespace L10n::PestControl;
    const auto recharge = [](double seconds) { return PestPropertyRow{rechargeAfter(), Formatters::duration(seconds)}; };
    const auto clearFor = [](double seconds) { return PestPropertyRow{reprieveFor(), Formatters::duration(seconds)}; };
    switch (kind) {
    case PestToolKind::shoo:
        return {{scatterFor(), Formatters::duration(scatterDuration)}, {rechargeAfter(), alwaysAtHand()},
                {reprieveFor(), none()}};
    case PestToolKind::spray:
        return {recharge(cooldown(Extermination::spray)), clearFor(reprieve(Extermination::spray))};
    case PestToolKind::fire:
        return {recharge(cooldown(Extermination::fire)), clearFor(reprieve(Extermination::fire))};
    case PestToolKind::gourd:
        return {{capacity(), guests(SpiritGourd::capacity)},
                {digestion(), Formatters::duration(SpiritGourd::digestion)},
                recharge(SpiritGourd::cooldown),
                clearFor(SpiritGourd::reprieve)};
    }
    // Reached only by a value outside the enum's cases; such a tool gets an empty sheet.
    return {};
}

// Matched against the localized empty text, so it holds only when the model and the page use the
// same language; any other text is shown as it is.
std::optional<std::string> shownGourdDetail(const std::string& detail) {
    if (detail == L10n::Gourd::empty()) return std::nullopt;
    return detail;
}

} // namespace grubin
