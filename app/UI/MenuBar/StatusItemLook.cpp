/*
 * Turns the model into what the tray icon should show, and compares that with what was last shown
 * so `refresh` writes only the differences.
 */
#include "UI/MenuBar/StatusItemLook.hpp"

#include "Model/AppModel.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"

namespace grubin {

StatusIcon::State statusIconState(bool needsTrashAccess, const InfestationPhase& phase) {
    using State = StatusIcon::State;
    // Needing Trash access outranks every infestation phase.
    if (needsTrashAccess) return State::attention;
    switch (phase.kind()) {
    case InfestationPhase::Case::occupied:
    case InfestationPhase::Case::scouting:
    case InfestationPhase::Case::preview: return State::infested;
    case InfestationPhase::Case::paused:
    case InfestationPhase::Case::quiet: return State::paused;
    case InfestationPhase::Case::cleared:
    case InfestationPhase::Case::vacant: return State::quiet;
    }
    // Reached only for a kind value outside the listed cases.
    return State::quiet;
}

StatusItemLook statusItemLook(const AppModel& model, bool hasTrayHost) {
    const GeneralSettings& general = model.settings().general;
    StatusItemLook look;
    // Without a tray host the icon counts as hidden even when the setting asks for it.
    look.isVisible = general.showMenuBarIcon && hasTrayHost;
    const bool needsAccess = model.needsTrashAccess();
    look.state = statusIconState(needsAccess, model.phase());
    const auto& snapshot = model.snapshot();
    // The size is shown only when the setting is on, access is granted and a snapshot exists.
    if (general.showTrashSizeInMenuBar && !needsAccess && snapshot) {
        // Built up rather than joined with +: GCC 12 warns falsely (-Wrestrict) on a literal + string.
        std::string title(" ");
        title += Formatters::bytes(snapshot->totalBytes);
        look.title = std::move(title);
    }
    look.toolTip = L10n::App::name() + " \u2014 " + model.statusLine().text;
    // `append(title, 1)` drops the title's leading space, so " 1.2 GB" appears as "1.2 GB" on its
    // own line.
    if (!look.title.empty()) look.toolTip.append("\n").append(look.title, 1);
    return look;
}

StatusItemWrites takeWrites(StatusItemShown& shown, const StatusItemLook& look) {
    StatusItemWrites writes;
    if (shown.visibility != look.isVisible) {
        writes.visibility = look.isVisible;
        shown.visibility = look.isVisible;
    }
    if (shown.state != look.state) {
        writes.state = look.state;
        shown.state = look.state;
    }
    // The title is kept in `shown` but gives no write of its own.
    if (shown.title != look.title) shown.title = look.title;
    if (shown.toolTip != look.toolTip) {
        writes.toolTip = look.toolTip;
        shown.toolTip = look.toolTip;
    }
    return writes;
}

} // namespace grubin
