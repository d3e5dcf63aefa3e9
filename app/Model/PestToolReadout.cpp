/*
 * Gives each of the four pest-control tools its raw text, its extermination, its localised title
 * and help, and the status a plate shows for it, all read from the application model at a given
 * `now`. `pestToolReadout` picks a fixed readout for shoo, the gourd helper for the gourd, and the
 * extermination helper for spray and fire. `pestControlDeadlines` gathers the moments at which
 * those readouts next change, so a caller knows when to ask again.
 */
#include "Model/PestToolReadout.hpp"

#include "Model/AppModel.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"

namespace grubin {

// Each enumerator has its own case, so the empty view after the switch is reached only for a value
// outside the four enumerators.
std::string_view rawValue(PestToolKind kind) {
    switch (kind) {
    case PestToolKind::shoo: return "shoo";
    case PestToolKind::spray: return "spray";
    case PestToolKind::fire: return "fire";
    case PestToolKind::gourd: return "gourd";
    }
    return {};
}

// A linear search through `allPestToolKinds` for an exact, case-sensitive match: "spray" gives
// spray, while "Spray" or "" gives none.
std::optional<PestToolKind> pestToolKind(std::string_view raw) {
    for (const PestToolKind kind : allPestToolKinds) {
        if (rawValue(kind) == raw) return kind;
    }
    return std::nullopt;
}

// Only spray and fire map to an extermination; `pestToolReadout` depends on this, since it handles
// shoo and the gourd before it dereferences the result.
std::optional<Extermination> extermination(PestToolKind kind) {
    if (kind == PestToolKind::spray) return Extermination::spray;
    if (kind == PestToolKind::fire) return Extermination::fire;
    return std::nullopt;
}

std::string pestToolTitle(PestToolKind kind) {
    switch (kind) {
    case PestToolKind::shoo: return L10n::Action::shoo();
    case PestToolKind::spray: return L10n::Action::spray();
    case PestToolKind::fire: return L10n::Action::torch();
    case PestToolKind::gourd: return L10n::Gourd::title();
    }
    return {};
}

std::string pestToolDetail(PestToolKind kind) {
    switch (kind) {
    case PestToolKind::shoo: return L10n::Action::shooHelp();
    case PestToolKind::spray: return L10n::Action::sprayHelp();
    case PestToolKind::fire: return L10n::Action::torchHelp();
    case PestToolKind::gourd: return L10n::Gourd::help();
    }
    return {};
}

namespace {

// Precedence runs from under way, to recharging, to ready. The cooldown test is strict, so an end
// exactly at `now` already reads as ready.
PestToolReadout exterminationReadout(const AppModel& model, Extermination tool, Date now) {
    if (model.isExterminating().value() && model.activeExtermination().value() == tool) {
        return {L10n::PestControl::underWay(), StatusTone::alarm};
    }
    const std::optional<Date> end = model.infestation().cooldownEnd(tool);
    if (end && *end > now) return {Formatters::countdown(*end, now), StatusTone::charging};
    return {L10n::PestControl::ready(), StatusTone::ready};
}

// Capturing outranks occupancy. Otherwise the tone comes from the count: 0 held reads ready, 3
// held reads charging.
PestToolReadout gourdReadout(const AppModel& model, Date now) {
    if (model.isGatheringInGourd().value()) return {L10n::Gourd::capturing(), StatusTone::alarm};
    const std::int64_t held = model.infestation().gourdStatusAt(now).occupied;
    return {L10n::Gourd::occupancy(held), held > 0 ? StatusTone::charging : StatusTone::ready};
}

} // namespace

PestToolReadout pestToolReadout(const AppModel& model, PestToolKind kind, Date now) {
    if (kind == PestToolKind::shoo) return {L10n::PestControl::harmless(), StatusTone::neutral};
    if (kind == PestToolKind::gourd) return gourdReadout(model, now);
    // Reached only for spray and fire, the two kinds `extermination` maps, so the optional holds a
    // value here.
    return exterminationReadout(model, *extermination(kind), now);
}

// The entries are in the order the alias documents: spray cooldown, fire cooldown, gourd cooldown,
// last digestion. The gourd's status is read once, at `now`, and supplies both of its entries.
PestControlDeadlines pestControlDeadlines(const AppModel& model, Date now) {
    const InfestationController& infestation = model.infestation();
    const GourdStatus gourd = infestation.gourdStatusAt(now);
    return {infestation.cooldownEnd(Extermination::spray), infestation.cooldownEnd(Extermination::fire),
            gourd.cooldownEnd, gourd.lastDigestion};
}

} // namespace grubin
