#pragma once

#include <optional>
#include <string>

#include "Infestation/InfestationPhase.hpp"
#include "UI/MenuBar/StatusIcon.hpp"

namespace grubin {

class AppModel;

/// The icon that tells the house's state: needing disk access outranks every phase.
StatusIcon::State statusIconState(bool needsTrashAccess, const InfestationPhase& phase);

/// Everything the tray item shows, read from the model at one moment.
struct StatusItemLook {
    /// The icon is wanted: the setting is on and the desktop has a tray to show it in.
    bool isVisible = false;
    StatusIcon::State state = StatusIcon::State::quiet;
    /// One space and the Trash's size while the size is asked for and readable; else empty.
    std::string title;
    /// The program's name, an em dash and the status line; the size title, when there is one,
    /// on a second line, since a tray shows no text beside its icons.
    std::string toolTip;

    friend bool operator==(const StatusItemLook&, const StatusItemLook&) = default;
};

StatusItemLook statusItemLook(const AppModel& model, bool hasTrayHost);

/// What was last put on the tray item, so a refresh writes only what changed; a value still
/// unset always counts as changed.
struct StatusItemShown {
    std::optional<bool> visibility;
    std::optional<StatusIcon::State> state;
    std::optional<std::string> title;
    std::optional<std::string> toolTip;
};

/// The writes a refresh makes to bring `shown` to `look`.
struct StatusItemWrites {
    std::optional<bool> visibility;
    std::optional<StatusIcon::State> state;
    std::optional<std::string> toolTip;

    bool isEmpty() const { return !visibility && !state && !toolTip; }
};

/// Decides the writes and records them in `shown`. The title has no place of its own on a tray;
/// it changes the tooltip, which carries it.
StatusItemWrites takeWrites(StatusItemShown& shown, const StatusItemLook& look);

} // namespace grubin
