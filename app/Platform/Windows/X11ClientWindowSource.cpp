/*
 * Reads the top-level windows from the X server into `ClientWindow` records. `clientWindows` asks
 * the root for the stacking list, the current desktop and the window tree together, then passes
 * the ids, topmost first, to `readWindows`. That sends every window's requests before `collect`
 * takes any reply, and `collect` turns one window's replies into a record or drops the window.
 * Small decoders read the window type, the class name and the strut from property replies. All
 * twelve cookies of a window are taken before any early return.
 */
#include "Platform/Windows/X11ClientWindowSource.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "Platform/X11/X11Connection.hpp"
#include "Platform/X11/X11Property.hpp"
#include "Platform/X11/X11Reply.hpp"

namespace grubin {

namespace {

/// The requests for one window, sent together.
struct WindowRequests {
    // One cookie per reply. `sendRequests` fills these by position, and the eight property cookies
    // share one type, so swapping two of those fields or two initializers compiles but pairs each
    // property with the wrong reply.
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t position;
    xcb_get_property_cookie_t type;
    xcb_get_property_cookie_t state;
    xcb_get_property_cookie_t desktop;
    xcb_get_property_cookie_t processID;
    xcb_get_property_cookie_t opacity;
    xcb_get_property_cookie_t frameExtents;
    xcb_get_property_cookie_t windowClass;
    xcb_get_property_cookie_t strut;
    xcb_get_property_cookie_t strutPartial;
};

// Translating (0, 0) gives the window's origin, inside its border, in root coordinates; `collect`
// adds the border back.
WindowRequests sendRequests(const X11Connection& connection, xcb_window_t window) {
    xcb_connection_t* c = connection.get();
    const EwmhAtoms& atoms = connection.ewmh();
    return WindowRequests{
        xcb_get_window_attributes(c, window),
        xcb_get_geometry(c, window),
        xcb_translate_coordinates(c, window, connection.root(), 0, 0),
        PropertyReply::request(c, window, atoms.windowType),
        PropertyReply::request(c, window, atoms.state),
        PropertyReply::request(c, window, atoms.desktop),
        PropertyReply::request(c, window, atoms.pid),
        PropertyReply::request(c, window, atoms.windowOpacity),
        PropertyReply::request(c, window, atoms.frameExtents),
        PropertyReply::request(c, window, XCB_ATOM_WM_CLASS),
        PropertyReply::request(c, window, atoms.strut),
        PropertyReply::request(c, window, atoms.strutPartial),
    };
}

/// The first type in the window's list that the program knows; EWMH lists them in order of
/// preference.
WindowType windowType(const PropertyReply& reply, const EwmhAtoms& atoms) {
    const auto types = reply.items32(XCB_ATOM_ATOM);
    // A missing or empty list, or one holding no known type, means a normal window.
    if (!types) return WindowType::normal;
    const std::array otherTypes{atoms.windowTypeToolbar,      atoms.windowTypeMenu,   atoms.windowTypeUtility,
                                atoms.windowTypeSplash,       atoms.windowTypeTooltip,
                                atoms.windowTypeNotification};
    for (const xcb_atom_t type : *types) {
        // Hints the server could not intern are `XCB_ATOM_NONE`; skipping `NONE` entries keeps
        // them from matching one. The first known type wins, so a list of utility then normal
        // gives `other`.
        if (type == XCB_ATOM_NONE) continue;
        if (type == atoms.windowTypeNormal) return WindowType::normal;
        if (type == atoms.windowTypeDialog) return WindowType::dialog;
        if (type == atoms.windowTypeDock) return WindowType::dock;
        if (type == atoms.windowTypeDesktop) return WindowType::desktop;
        if (std::find(otherTypes.begin(), otherTypes.end(), type) != otherTypes.end()) return WindowType::other;
    }
    return WindowType::normal;
}

/// The class part of `WM_CLASS`: two NUL-terminated strings, instance then class.
std::optional<std::string> windowClass(const PropertyReply& reply) {
    const auto text = reply.text(XCB_ATOM_STRING);
    if (!text) return std::nullopt;
    // For example, "xterm\0XTerm\0" ends the instance at index 5, leaving "XTerm\0", from which
    // the class is "XTerm".
    const std::size_t instanceEnd = text->find('\0');
    if (instanceEnd == std::string_view::npos) return std::nullopt;
    std::string_view rest = text->substr(instanceEnd + 1);
    const std::size_t classEnd = rest.find('\0');
    // A missing second terminator or an empty class gives no class.
    if (classEnd == std::string_view::npos || classEnd == 0) return std::nullopt;
    return std::string(rest.substr(0, classEnd));
}

/// The room kept along each edge: the partial strut's first four items when it is there, as
/// EWMH has it take the place of the older strut, else the older strut.
WindowStrut windowStrut(const PropertyReply& strut, const PropertyReply& strutPartial) {
    // Read only when the partial strut reads as twelve CARDINALs. Its first four items are left,
    // right, top and bottom, the same order as the older strut, so both fill `WindowStrut` alike.
    // With neither property, the default strut is returned.
    if (const auto partial = strutPartial.items32<12>(XCB_ATOM_CARDINAL)) {
        return WindowStrut{(*partial)[0], (*partial)[1], (*partial)[2], (*partial)[3]};
    }
    if (const auto widths = strut.items32<4>(XCB_ATOM_CARDINAL)) {
        const auto [left, right, top, bottom] = *widths;
        return WindowStrut{left, right, top, bottom};
    }
    return {};
}

std::optional<ClientWindow> collect(const X11Connection& connection, xcb_window_t window,
                                    const WindowRequests& requests) {
    xcb_connection_t* c = connection.get();
    const EwmhAtoms& atoms = connection.ewmh();
    // Every reply is taken, even after a miss, so none is left waiting in xcb.
    const auto attributes = takeReply(xcb_get_window_attributes_reply, c, requests.attributes);
    const auto geometry = takeReply(xcb_get_geometry_reply, c, requests.geometry);
    const auto position = takeReply(xcb_translate_coordinates_reply, c, requests.position);
    const auto type = PropertyReply::take(c, requests.type);
    const auto state = PropertyReply::take(c, requests.state);
    const auto desktop = PropertyReply::take(c, requests.desktop);
    const auto processID = PropertyReply::take(c, requests.processID);
    const auto opacity = PropertyReply::take(c, requests.opacity);
    const auto frameExtents = PropertyReply::take(c, requests.frameExtents);
    const auto classReply = PropertyReply::take(c, requests.windowClass);
    const auto strut = PropertyReply::take(c, requests.strut);
    const auto strutPartial = PropertyReply::take(c, requests.strutPartial);

    // A window destroyed after the list was read fails these core requests and is dropped here.
    if (!attributes || !geometry || !position) return std::nullopt;
    // Unviewable windows (unmapped, or with an unmapped ancestor) and override-redirect windows,
    // which the window manager does not manage, are left out.
    if (attributes->map_state != XCB_MAP_STATE_VIEWABLE || attributes->override_redirect) return std::nullopt;

    ClientWindow client;
    client.id = window;
    const double border = geometry->border_width;
    // For example, an origin of (100, 50) with a 2-pixel border and a 300 by 200 size gives bounds
    // (98, 48, 304, 204).
    client.bounds = DesktopRect{position->dst_x - border, position->dst_y - border, geometry->width + 2 * border,
                                geometry->height + 2 * border};
    // The window manager's frame (title bar and borders) belongs to the window as the user sees it.
    if (const auto extents = frameExtents.items32<4>(XCB_ATOM_CARDINAL)) {
        // Continuing the example, extents of 1, 1, 28, 1 (left, right, top, bottom) give (97, 20,
        // 306, 233).
        const auto [left, right, top, bottom] = *extents;
        client.bounds = DesktopRect{client.bounds.x - left, client.bounds.y - top,
                                    client.bounds.width + left + right, client.bounds.height + top + bottom};
    }
    client.type = windowType(type, atoms);
    if (const auto states = state.items32(XCB_ATOM_ATOM)) {
        // Each flag may appear anywhere in the list. A flag set by any entry stays set, and states
        // not tested here are ignored.
        for (const xcb_atom_t flag : *states) {
            if (flag == XCB_ATOM_NONE) continue;
            client.isAbove = client.isAbove || flag == atoms.stateAbove;
            client.isHidden = client.isHidden || flag == atoms.stateHidden;
            client.skipsTaskbar = client.skipsTaskbar || flag == atoms.stateSkipTaskbar;
        }
    }
    client.desktop = desktop.item32(XCB_ATOM_CARDINAL);
    client.processID = processID.item32(XCB_ATOM_CARDINAL);
    // The property is a fraction of 0xFFFFFFFF, so that value gives 1.0 and half of it about 0.5.
    // Without the property, the opacity stays empty.
    if (const auto value = opacity.item32(XCB_ATOM_CARDINAL)) client.opacity = double(*value) / 0xFFFFFFFFu;
    client.windowClass = windowClass(classReply);
    client.strut = windowStrut(strut, strutPartial);
    return client;
}

} // namespace

X11ClientWindowSource::X11ClientWindowSource(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)) {}

// Two passes, so that the server answers every request while the first replies are awaited.
// Windows `collect` drops are skipped, so the result can be shorter than `ids` and its indexes
// need not match them.
std::vector<ClientWindow> X11ClientWindowSource::readWindows(std::span<const xcb_window_t> ids) const {
    std::vector<WindowRequests> requests;
    requests.reserve(ids.size());
    for (const xcb_window_t id : ids) requests.push_back(sendRequests(*connection_, id));
    std::vector<ClientWindow> windows;
    windows.reserve(ids.size());
    for (std::size_t index = 0; index < ids.size(); ++index) {
        if (auto window = collect(*connection_, ids[index], requests[index])) windows.push_back(std::move(*window));
    }
    return windows;
}

std::optional<ClientWindowList> X11ClientWindowSource::clientWindows() {
    // A failed connection or a missing one (the constructor accepts null) reads nothing.
    if (!connection_ || connection_->hasFailed()) return std::nullopt;
    xcb_connection_t* c = connection_->get();
    const EwmhAtoms& atoms = connection_->ewmh();
    const auto stackingCookie = PropertyReply::request(c, connection_->root(), atoms.clientListStacking);
    const auto desktopCookie = PropertyReply::request(c, connection_->root(), atoms.currentDesktop);
    const auto treeCookie = xcb_query_tree(c, connection_->root());
    const auto stacking = PropertyReply::take(c, stackingCookie);
    const auto desktop = PropertyReply::take(c, desktopCookie);
    const auto tree = takeReply(xcb_query_tree_reply, c, treeCookie);
    // Checked again after the replies, so that a connection that broke while they were awaited
    // gives no list instead of an empty one.
    if (connection_->hasFailed()) return std::nullopt;

    // Both lists run bottom to top.
    std::vector<xcb_window_t> ids;
    // The root's children stand in when the stacking list cannot be read; with neither, the list
    // is empty.
    if (const auto managed = stacking.items32(XCB_ATOM_WINDOW)) {
        ids.assign(managed->begin(), managed->end());
    } else if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        ids.assign(children, children + xcb_query_tree_children_length(tree.get()));
    }
    // Topmost first, the front-to-back order the perch scan needs.
    std::reverse(ids.begin(), ids.end());
    // The current desktop is empty when the root does not carry it.
    return ClientWindowList{readWindows(ids), desktop.item32(XCB_ATOM_CARDINAL)};
}

std::optional<ClientWindow> X11ClientWindowSource::clientWindow(std::uint32_t id) {
    if (!connection_ || connection_->hasFailed()) return std::nullopt;
    const xcb_window_t window = id;
    // Goes through the same request and reply path as a full scan, so an unviewable or vanished
    // window gives nothing.
    auto windows = readWindows(std::span<const xcb_window_t>(&window, 1));
    if (windows.empty()) return std::nullopt;
    return std::move(windows.front());
}

} // namespace grubin
