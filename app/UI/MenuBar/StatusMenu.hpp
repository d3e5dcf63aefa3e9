#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/PauseOption.hpp"
#include "Foundation/Date.hpp"
#include "Infestation/Extermination.hpp"

class QMenu;

namespace grubin {

class AppModel;

/// What an entry of the status menu asks of the model when chosen.
enum class StatusMenuCommand {
    openApp,
    togglePreview,
    shoo,
    spray,
    fire,
    gourd,
    resume,
    pauseOneHour,
    pauseUntilTomorrow,
    pauseIndefinitely,
    emptyTrash,
    emptyOlderItems,
    openTrash,
    quit,
};

/// One entry: a separator, a command, or (without a command) the pause entry holding `submenu`.
struct StatusMenuEntry {
    bool isSeparator = false;
    std::string title;
    bool isEnabled = true;
    std::optional<StatusMenuCommand> command;
    /// Shown as Ctrl+Q: quitting alone.
    bool showsQuitShortcut = false;
    std::vector<StatusMenuEntry> submenu;

    friend bool operator==(const StatusMenuEntry&, const StatusMenuEntry&) = default;
};

/// Where the status menu is shown: from the tray icon, or (without a tray host) as a menu of the
/// main window's menu bar, whose application menu already holds the one Quit and its Ctrl+Q.
enum class StatusMenuHost { tray, windowMenuBar };

/// The house's commands as the model stands at `now`, top to bottom; titles and enabled states
/// are fixed here and not revisited while the menu is open. Quit ends the tray's menu only.
std::vector<StatusMenuEntry> statusMenuEntries(const AppModel& model, Date now,
                                               StatusMenuHost host = StatusMenuHost::tray);

/// Carries out a command; the model checks again whatever it checks.
void perform(AppModel& model, StatusMenuCommand command);

/// Fills `menu` with the entries of the model now. Each item holds the model weakly and does
/// nothing once it is gone; the items belong to `menu`, so deleting it frees their handlers.
/// The quit item shows Ctrl+Q without taking the key from the program's windows.
void fillStatusMenu(QMenu& menu, AppModel& model, Date now,
                    StatusMenuHost host = StatusMenuHost::tray);

} // namespace grubin
