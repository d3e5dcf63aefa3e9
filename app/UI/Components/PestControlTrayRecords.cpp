/*
 * Derives the records the pest-control cabinet draws, in a fixed order: shoo, one per
 * Extermination case, then the gourd. One busy flag covers the whole tray: it is true while the
 * model's pest control is busy or any press animation runs. It takes availability from every tool
 * and sets the tray's status line. When not busy, the status line reports that there are no guests
 * if none are visible, and otherwise stays empty. Each tool takes its lamp, tone, status text and
 * lit state from the first of its cases that holds, in the order written. Actions stay empty for
 * the tray to fill in.
 */
#include "UI/Components/PestControlTrayRecords.hpp"

#include "Model/AppModel.hpp"
#include "Infestation/Extermination.hpp"
#include "Infestation/SpiritGourd.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"

namespace grubin {
namespace {

using Glow = IndicatorLamp::Glow;
using Tone = StatusPlate::Tone;

// True if the model reports busy or any of the three press animations is running.
bool isBusy(const AppModel& model, const PestControlPressState& press) {
    return model.isPestControlBusy() || press.firing || press.uncorking || press.clapping;
}

PestTool shooTool(const AppModel& model, bool busy, const PestControlPressState& press) {
    // Shoo needs at least one visible guest and no busy state; otherwise its lamp is off and its
    // tone dim.
    const bool available = model.visibleGuests().value() >= 1 && !busy;
    PestTool tool;
    tool.id = "shoo";
    tool.glyph = {PestToolKind::shoo, press.gust};
    tool.title = L10n::Action::shoo();
    tool.plate = L10n::PestControl::shooPlate();
    tool.lamp = available ? Glow::green : Glow::off;
    tool.status = L10n::PestControl::harmless();
    tool.tone = available ? Tone::neutral : Tone::dim;
    tool.isAvailable = available;
    tool.isLit = available;
    return tool;
}

/// Seconds left until `end`; 0 for none, a past end or anything that is not a number.
double remainingSeconds(std::optional<Date> end, Date now) {
    // Example: end 100 at now 97.5 gives 2.5, and end 90 gives -10, clamped to 0; a NaN fails the
    // comparison and gives 0.
    const double remaining = end ? *end - now : 0;
    return remaining > 0 ? remaining : 0;
}

PestTool exterminationTool(const AppModel& model, Extermination kind, Date now, bool busy,
                           const PestControlPressState& press) {
    const double remaining = remainingSeconds(model.infestation().cooldownEnd(kind), now);
    // Active only while the model is exterminating with this very kind.
    const bool active = model.isExterminating().value() && model.activeExtermination().value() == kind;
    // Availability also needs the cooldown to be over.
    const bool available = model.visibleGuests().value() > 0 && !busy && remaining == 0;
    const bool pressing = press.firing == kind;

    PestTool tool;
    tool.id = std::string(rawValue(kind));
    // Only the kind being pressed gets the discharge value; the other glyph stays at 0.
    tool.glyph = {kind == Extermination::spray ? PestToolKind::spray : PestToolKind::fire, pressing ? press.discharge : 0};
    tool.title = L10n::PestControl::title(kind);
    tool.plate = L10n::PestControl::plate(kind);
    // Example: a 60 s cooldown with 15 s left gives a charge of 0.75; with none left it is 1.
    tool.charge = 1 - remaining / cooldown(kind);
    tool.isAvailable = available;
    tool.isOut = active;
    // A press or an active run beats a cooldown, and a cooldown beats readiness.
    if (pressing || active) {
        tool.status = L10n::PestControl::underWay();
        tool.tone = Tone::alarm;
        tool.lamp = Glow::red;
        tool.isLit = true;
    } else if (remaining > 0) {
        // now + remaining is the cooldown's end, so the countdown runs to it.
        tool.status = Formatters::countdown(now + remaining, now);
        tool.tone = Tone::charging;
        tool.lamp = Glow::amber;
    } else if (available) {
        tool.status = L10n::PestControl::ready();
        tool.tone = Tone::ready;
        tool.lamp = Glow::green;
        tool.isLit = true;
    } else {
        tool.status = L10n::PestControl::ready();
        tool.tone = Tone::dim;
        tool.lamp = Glow::off;
    }
    return tool;
}

PestTool gourdTool(const AppModel& model, Date now, bool busy, const PestControlPressState& press) {
    const std::int64_t occupied = model.infestation().gourdStatusAt(now).occupied;
    const bool available = model.canUseGourd() && !busy;
    // Capturing covers both the tray's own press and the model's gathering.
    const bool capturing = press.uncorking || model.isGatheringInGourd().value();

    PestTool tool;
    tool.id = "gourd";
    tool.glyph = {PestToolKind::gourd, press.uncorking ? 1.0 : 0.0};
    tool.title = L10n::Gourd::title();
    tool.plate = L10n::PestControl::gourdPlate();
    // The charge is the free fraction: for a capacity of 8 with 2 occupied, 6/8 = 0.75.
    tool.charge = static_cast<double>(SpiritGourd::capacity - occupied) / static_cast<double>(SpiritGourd::capacity);
    tool.isAvailable = available;
    tool.isOut = model.isGatheringInGourd().value();
    if (capturing) {
        tool.status = L10n::Gourd::capturing();
        tool.tone = Tone::alarm;
        tool.lamp = Glow::red;
        tool.isLit = true;
        // While capturing, the status shows the capturing text instead of the occupancy.
        return tool;
    }
    tool.status = L10n::Gourd::occupancy(occupied);
    if (occupied > 0) {
        tool.tone = Tone::charging;
        // A partly filled gourd is always lit; its lamp is green when usable and amber otherwise.
        tool.lamp = available ? Glow::green : Glow::amber;
        tool.isLit = true;
    } else if (available) {
        tool.tone = Tone::ready;
        tool.lamp = Glow::green;
        tool.isLit = true;
    } else {
        tool.tone = Tone::dim;
        tool.lamp = Glow::off;
    }
    return tool;
}

} // namespace

// Busy is computed once, so every tool and the status line agree on it.
PestControlTrayView pestControlTrayView(const AppModel& model, Date now, const PestControlPressState& press) {
    const bool busy = isBusy(model, press);
    PestControlTrayView view;
    view.tools.push_back(shooTool(model, busy, press));
    for (const Extermination kind : EnumCases<Extermination>::all) {
        view.tools.push_back(exterminationTool(model, kind, now, busy, press));
    }
    view.tools.push_back(gourdTool(model, now, busy, press));
    if (busy) view.status = L10n::PestControl::underWay();
    else if (model.visibleGuests().value() == 0) view.status = L10n::PestControl::noGuests();
    // The same deadlines the tray hands to its clock for tracking.
    view.cooldownEnds = pestControlDeadlines(model, now);
    return view;
}

} // namespace grubin
