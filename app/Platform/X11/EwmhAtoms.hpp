#pragma once

#include <xcb/xcb.h>

namespace grubin {

class X11Connection;

/// The freedesktop.org window-manager hints the program reads, interned together in one round
/// trip. An atom the server could not intern stays XCB_ATOM_NONE, which no property carries.
struct EwmhAtoms {
    xcb_atom_t utf8String = XCB_ATOM_NONE;

    // On the root window.
    xcb_atom_t clientList = XCB_ATOM_NONE;
    xcb_atom_t clientListStacking = XCB_ATOM_NONE;
    xcb_atom_t currentDesktop = XCB_ATOM_NONE;
    xcb_atom_t workArea = XCB_ATOM_NONE;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;

    // On client windows.
    xcb_atom_t windowType = XCB_ATOM_NONE;
    xcb_atom_t windowTypeNormal = XCB_ATOM_NONE;
    xcb_atom_t windowTypeDialog = XCB_ATOM_NONE;
    xcb_atom_t windowTypeDock = XCB_ATOM_NONE;
    xcb_atom_t windowTypeDesktop = XCB_ATOM_NONE;
    xcb_atom_t windowTypeToolbar = XCB_ATOM_NONE;
    xcb_atom_t windowTypeMenu = XCB_ATOM_NONE;
    xcb_atom_t windowTypeUtility = XCB_ATOM_NONE;
    xcb_atom_t windowTypeSplash = XCB_ATOM_NONE;
    xcb_atom_t windowTypeNotification = XCB_ATOM_NONE;
    xcb_atom_t windowTypeTooltip = XCB_ATOM_NONE;
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t stateAbove = XCB_ATOM_NONE;
    xcb_atom_t stateHidden = XCB_ATOM_NONE;
    xcb_atom_t stateSkipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t stateFullscreen = XCB_ATOM_NONE;
    xcb_atom_t desktop = XCB_ATOM_NONE;
    xcb_atom_t pid = XCB_ATOM_NONE;
    xcb_atom_t windowOpacity = XCB_ATOM_NONE;
    xcb_atom_t frameExtents = XCB_ATOM_NONE;
    xcb_atom_t strut = XCB_ATOM_NONE;
    xcb_atom_t strutPartial = XCB_ATOM_NONE;

    static EwmhAtoms intern(const X11Connection& connection);
};

} // namespace grubin
