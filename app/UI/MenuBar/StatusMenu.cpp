/*
 * Builds the status menu as plain data, then turns that data into Qt menu items. statusMenuEntries
 * reads the model once at a given moment and fixes every title and enabled state.
 * addStatusMenuEntries walks the entries, recursing into the pause submenu, and binds each command
 * item to a closure that calls perform. perform maps each command back to one model call, so the
 * entry list can be compared without any widget.
 */
#include "UI/MenuBar/StatusMenu.hpp"

#include <QKeySequence>
#include <QMenu>

#include <string_view>

#include "Model/AppModel.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/MenuBar/ClosureMenuItem.hpp"

namespace grubin {
namespace {

const std::string statusMenuEllipsis = "\u2026";

StatusMenuEntry statusMenuSeparator() {
    StatusMenuEntry entry;
    entry.isSeparator = true;
    return entry;
}

StatusMenuEntry statusMenuCommand(std::string title, StatusMenuCommand chosenCommand, bool isEnabled = true) {
    StatusMenuEntry entry;
    entry.title = std::move(title);
    entry.command = chosenCommand;
    entry.isEnabled = isEnabled;
    return entry;
}

// With no cooldown the title is returned as is; otherwise the countdown from now to the cooldown's
// end, inside the recharging text, follows in parentheses.
std::string statusMenuRechargeTitle(std::string title, const std::optional<Date>& cooldownEnd, Date now) {
    if (!cooldownEnd) return title;
    return title + " (" + L10n::PestControl::recharging(Formatters::countdown(*cooldownEnd, now)) + ")";
}

// Strips one mark at the start or the end and reports whether it did, trying the two question-mark
// forms in turn. A text shorter than a mark skips that mark, so an empty string returns false.
bool removeStatusMenuQuestionMark(std::string& text, bool atEnd) {
    for (const std::string_view mark : {std::string_view("?"), std::string_view("\uFF1F")}) {
        if (text.size() < mark.size()) continue;
        const std::size_t at = atEnd ? text.size() - mark.size() : 0;
        if (text.compare(at, mark.size(), mark) != 0) continue;
        text.erase(at, mark.size());
        return true;
    }
    return false;
}

/// The translation asks a question; as a menu title it ends in an statusMenuEllipsis instead.
std::string olderItemsMenuTitle(std::int64_t days) {
    std::string title = L10n::EmptyTrash::olderTitle(days);
    while (removeStatusMenuQuestionMark(title, false)) {}
    while (removeStatusMenuQuestionMark(title, true)) {}
    return title + statusMenuEllipsis;
}

StatusMenuCommand statusMenuPauseCommand(PauseOption option) {
    switch (option) {
    case PauseOption::oneHour: return StatusMenuCommand::pauseOneHour;
    case PauseOption::untilTomorrow: return StatusMenuCommand::pauseUntilTomorrow;
    case PauseOption::indefinitely: return StatusMenuCommand::pauseIndefinitely;
    }
    // Reached only with a value outside the three listed options, which falls back to the
    // indefinite pause.
    return StatusMenuCommand::pauseIndefinitely;
}

// Separators become menu separators, and an entry without a command becomes a submenu filled by
// recursion. Every other entry becomes an item whose closure copies the command and the weak model
// reference; once the model is gone the lock fails and the item does nothing.
void addStatusMenuEntries(QMenu& menu, const std::vector<StatusMenuEntry>& entries, const AppModel::WeakRef& model) {
    for (const StatusMenuEntry& entry : entries) {
        if (entry.isSeparator) {
            menu.addSeparator();
            continue;
        }
        const QString title = QString::fromStdString(entry.title);
        if (!entry.command) {
            QMenu* submenu = menu.addMenu(title);
            submenu->setEnabled(entry.isEnabled);
            addStatusMenuEntries(*submenu, entry.submenu, model);
            continue;
        }
        const StatusMenuCommand chosen = *entry.command;
        ClosureMenuItem* item = ClosureMenuItem::add(
            menu, title,
            [model, chosen] {
                if (AppModel* owner = model.lock()) perform(*owner, chosen);
            },
            entry.showsQuitShortcut ? QKeySequence(QKeySequence::Quit) : QKeySequence());
        // The key is shown; the program's windows keep theirs.
        if (entry.showsQuitShortcut) item->setShortcutContext(Qt::WidgetShortcut);
        item->setEnabled(entry.isEnabled);
    }
}

} // namespace

std::vector<StatusMenuEntry> statusMenuEntries(const AppModel& model, Date now, StatusMenuHost host) {
    std::vector<StatusMenuEntry> entries;
    entries.push_back(statusMenuCommand(L10n::Action::openApp(), StatusMenuCommand::openApp));
    entries.push_back(statusMenuSeparator());
    entries.push_back(statusMenuCommand(model.isPreviewing() ? L10n::Action::endPreview() : L10n::Action::preview(),
                              StatusMenuCommand::togglePreview));
    // Shoo is enabled only while some guest is visible and pest control is idle.
    entries.push_back(statusMenuCommand(L10n::Action::shoo(), StatusMenuCommand::shoo,
                              model.visibleGuests().value() > 0 && !model.isPestControlBusy()));
    // One entry per extermination tool, in the enum's order; spray maps to its own command and
    // every other tool maps to fire.
    for (const Extermination tool : EnumCases<Extermination>::all) {
        entries.push_back(statusMenuCommand(statusMenuRechargeTitle(L10n::PestControl::title(tool), model.cooldownEnd(tool), now),
                                  tool == Extermination::spray ? StatusMenuCommand::spray : StatusMenuCommand::fire,
                                  model.canExterminate(tool)));
    }
    std::string gourdTitle = L10n::Gourd::title();
    // The gourd title gains an occupancy count only when at least one is held at now; zero leaves
    // the plain title.
    if (const std::int64_t held = model.infestation().gourdStatusAt(now).occupied; held > 0) {
        gourdTitle += " (" + L10n::Gourd::occupancy(held) + ")";
    }
    entries.push_back(statusMenuCommand(gourdTitle, StatusMenuCommand::gourd, model.canUseGourd()));
    // A paused model offers a single Resume. Otherwise Pause is a submenu with one item per pause
    // option, and leaving its command unset is what makes it a submenu.
    if (model.isPaused()) {
        entries.push_back(statusMenuCommand(L10n::Action::resume(), StatusMenuCommand::resume));
    } else {
        StatusMenuEntry pause;
        pause.title = L10n::Action::pause();
        for (const PauseOption option : EnumCases<PauseOption>::all) {
            pause.submenu.push_back(statusMenuCommand(title(option), statusMenuPauseCommand(option)));
        }
        entries.push_back(std::move(pause));
    }
    entries.push_back(statusMenuSeparator());
    const auto& snapshot = model.snapshot();
    const bool emptying = model.isEmptying().value();
    // Emptying needs a snapshot with at least one item and no emptying in progress; no snapshot at
    // all disables it.
    entries.push_back(statusMenuCommand(L10n::Action::emptyTrashMenu() + statusMenuEllipsis, StatusMenuCommand::emptyTrash,
                              snapshot && snapshot->itemCount > 0 && !emptying));
    entries.push_back(statusMenuCommand(olderItemsMenuTitle(model.olderItemsDays()), StatusMenuCommand::emptyOlderItems,
                              model.hasOlderItems() && !emptying));
    entries.push_back(statusMenuCommand(L10n::Action::openTrashMenu(), StatusMenuCommand::openTrash));
    // The window's menu bar already holds the application's Quit, so this host stops here with no
    // separator or Quit.
    if (host == StatusMenuHost::windowMenuBar) return entries;
    entries.push_back(statusMenuSeparator());
    StatusMenuEntry quit = statusMenuCommand(L10n::Action::quit(), StatusMenuCommand::quit);
    quit.showsQuitShortcut = true;
    entries.push_back(std::move(quit));
    return entries;
}

// Each command makes exactly one model call and returns; openApp opens the main window on the
// overview section.
void perform(AppModel& model, StatusMenuCommand chosen) {
    switch (chosen) {
    case StatusMenuCommand::openApp: model.openMainWindow(MainSection::overview); return;
    case StatusMenuCommand::togglePreview: model.togglePreview(); return;
    case StatusMenuCommand::shoo: model.shoo(); return;
    case StatusMenuCommand::spray: model.exterminate(Extermination::spray); return;
    case StatusMenuCommand::fire: model.exterminate(Extermination::fire); return;
    case StatusMenuCommand::gourd: model.useGourd(); return;
    case StatusMenuCommand::resume: model.resume(); return;
    case StatusMenuCommand::pauseOneHour: model.pause(PauseOption::oneHour); return;
    case StatusMenuCommand::pauseUntilTomorrow: model.pause(PauseOption::untilTomorrow); return;
    case StatusMenuCommand::pauseIndefinitely: model.pause(PauseOption::indefinitely); return;
    case StatusMenuCommand::emptyTrash: model.requestEmptyTrash(); return;
    case StatusMenuCommand::emptyOlderItems: model.requestEmptyOlderItems(); return;
    case StatusMenuCommand::openTrash: model.openTrash(); return;
    case StatusMenuCommand::quit: model.quit(); return;
    }
}

// The items get only a weak reference, so an open menu never keeps the model alive.
void fillStatusMenu(QMenu& menu, AppModel& model, Date now, StatusMenuHost host) {
    addStatusMenuEntries(menu, statusMenuEntries(model, now, host), model.weakRef());
}

} // namespace grubin
