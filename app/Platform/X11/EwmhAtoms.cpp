/*
 * Fills an `EwmhAtoms` by interning every hint name in one call. The table pairs each name with
 * the address of the field that receives its atom, and two loops split the names out and write the
 * results back by index. Adding a hint means adding a field, a row and one to the array's size;
 * the size must equal the number of rows. A name the server cannot intern leaves its field as
 * returned by `internAtoms`.
 */
#include "Platform/X11/EwmhAtoms.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "Platform/X11/X11Connection.hpp"

namespace grubin {

EwmhAtoms EwmhAtoms::intern(const X11Connection& connection) {
    EwmhAtoms atoms;
    // The pointers point into the local `atoms`, which is returned only after every write through
    // them.
    const std::array<std::pair<std::string_view, xcb_atom_t*>, 28> names{{
        {"UTF8_STRING", &atoms.utf8String},
        {"_NET_CLIENT_LIST", &atoms.clientList},
        {"_NET_CLIENT_LIST_STACKING", &atoms.clientListStacking},
        {"_NET_CURRENT_DESKTOP", &atoms.currentDesktop},
        {"_NET_WORKAREA", &atoms.workArea},
        {"_NET_ACTIVE_WINDOW", &atoms.activeWindow},
        {"_NET_WM_WINDOW_TYPE", &atoms.windowType},
        {"_NET_WM_WINDOW_TYPE_NORMAL", &atoms.windowTypeNormal},
        {"_NET_WM_WINDOW_TYPE_DIALOG", &atoms.windowTypeDialog},
        {"_NET_WM_WINDOW_TYPE_DOCK", &atoms.windowTypeDock},
        {"_NET_WM_WINDOW_TYPE_DESKTOP", &atoms.windowTypeDesktop},
        {"_NET_WM_WINDOW_TYPE_TOOLBAR", &atoms.windowTypeToolbar},
        {"_NET_WM_WINDOW_TYPE_MENU", &atoms.windowTypeMenu},
        {"_NET_WM_WINDOW_TYPE_UTILITY", &atoms.windowTypeUtility},
        {"_NET_WM_WINDOW_TYPE_SPLASH", &atoms.windowTypeSplash},
        {"_NET_WM_WINDOW_TYPE_NOTIFICATION", &atoms.windowTypeNotification},
        {"_NET_WM_WINDOW_TYPE_TOOLTIP", &atoms.windowTypeTooltip},
        {"_NET_WM_STATE", &atoms.state},
        {"_NET_WM_STATE_ABOVE", &atoms.stateAbove},
        {"_NET_WM_STATE_HIDDEN", &atoms.stateHidden},
        {"_NET_WM_STATE_SKIP_TASKBAR", &atoms.stateSkipTaskbar},
        {"_NET_WM_STATE_FULLSCREEN", &atoms.stateFullscreen},
        {"_NET_WM_DESKTOP", &atoms.desktop},
        {"_NET_WM_PID", &atoms.pid},
        {"_NET_WM_WINDOW_OPACITY", &atoms.windowOpacity},
        {"_NET_FRAME_EXTENTS", &atoms.frameExtents},
        {"_NET_WM_STRUT", &atoms.strut},
        {"_NET_WM_STRUT_PARTIAL", &atoms.strutPartial},
    }};
    // Only the names go to `internAtoms`; their positions are what tie each result back to its
    // field.
    std::array<std::string_view, names.size()> texts;
    for (std::size_t index = 0; index < names.size(); ++index) texts[index] = names[index].first;
    const auto interned = connection.internAtoms(texts);
    // Assumes `interned` has one atom per name, in the order of `texts`.
    for (std::size_t index = 0; index < names.size(); ++index) *names[index].second = interned[index];
    return atoms;
}

} // namespace grubin
