/*
 * Holds one X connection shared by the overlay windows and tracks two facts about the screen:
 * whether a compositing manager owns the _NET_WM_CM_S selection, and the rectangle of the active
 * window when it is full-screen. open places the object in a shared_ptr before start runs, because
 * start gives the event reader a pointer from weak_from_this. Events go through handle, which
 * rereads compositor or active-window state or passes everything else to each window in windows_.
 * Windows and factories made here keep the display alive through shared_from_this.
 */
#include "Overlay/X11OverlayDisplay.hpp"

#include <xcb/xfixes.h>

#include <string>

#include "Platform/X11/X11Connection.hpp"
#include "Platform/X11/X11EventReader.hpp"
#include "Platform/X11/X11Property.hpp"
#include "Platform/X11/X11Reply.hpp"
#include "Overlay/X11OverlayWindow.hpp"

namespace grubin {

namespace {

// Returns the first TrueColor visual of depth 32, whose alpha channel lets windows be translucent;
// none when the screen has no such depth.
std::optional<xcb_visualid_t> findArgbVisual(const xcb_screen_t& screen) {
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0; xcb_depth_next(&depths)) {
        if (depths.data->depth != 32) continue;
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
            if (visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) return visuals.data->visual_id;
        }
    }
    return std::nullopt;
}

} // namespace

std::shared_ptr<X11OverlayDisplay> X11OverlayDisplay::open(const std::string& display) {
    auto connection = X11Connection::open(display);
    if (!connection) return nullptr;
    std::shared_ptr<X11OverlayDisplay> overlayDisplay(new X11OverlayDisplay(std::move(connection)));
    overlayDisplay->start();
    return overlayDisplay;
}

X11OverlayDisplay::X11OverlayDisplay(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)) {}

X11OverlayDisplay::~X11OverlayDisplay() {
    // The reader goes first so no event reaches handle while the colormap is freed; the flush
    // sends the free to the server at once.
    reader_.reset();
    if (argbColormap_ != XCB_NONE) xcb_free_colormap(connection_->get(), argbColormap_);
    connection_->flush();
}

void X11OverlayDisplay::start() {
    xcb_connection_t* c = connection_->get();
    compositorSelection_ = connection_->internAtom("_NET_WM_CM_S" + std::to_string(connection_->screenNumber()));
    argbVisual_ = findArgbVisual(connection_->screen());
    if (argbVisual_) {
        argbColormap_ = xcb_generate_id(c);
        // A window on the 32-bit visual needs a colormap made for that visual.
        xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, argbColormap_, connection_->root(), *argbVisual_);
    }
    // The compositor's arrival and departure come as selection events of XFixes.
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (fixes && fixes->present) {
        // XFixes expects the client to state its version before making other requests; without a
        // reply no selection events are asked for, and the compositor is read only once, here.
        const auto version = takeReply(xcb_xfixes_query_version_reply, c, xcb_xfixes_query_version(c, 5, 0));
        if (version) {
            hasFixes_ = true;
            fixesFirstEvent_ = fixes->first_event;
            xcb_xfixes_select_selection_input(c, connection_->root(), compositorSelection_,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        }
    }
    // The active window, for the full-screen programs the overlay stays below.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, connection_->root(), XCB_CW_EVENT_MASK, &rootEvents);
    std::weak_ptr<X11OverlayDisplay> weak = weak_from_this();
    // Because the reader holds only a weak pointer, it can outlive the display without calling
    // into a destroyed object.
    reader_ = std::make_unique<X11EventReader>(connection_, [weak](const xcb_generic_event_t& event) {
        if (const auto strong = weak.lock()) strong->handle(event);
    });
    // Both states are read after the event masks are set, so a change made just before is either
    // in the read or in the queue; drain then handles what is already queued.
    readCompositor();
    readActiveWindow();
    drain();
}

std::unique_ptr<OverlayWindow> X11OverlayDisplay::makeWindow(const DisplayScreen& screen) {
    return std::make_unique<X11OverlayWindow>(shared_from_this(), screen);
}

OverlayWindowFactory X11OverlayDisplay::windowFactory() {
    return [display = shared_from_this()](const DisplayScreen& screen) { return display->makeWindow(screen); };
}

void X11OverlayDisplay::drain() {
    if (reader_) reader_->drain();
}

void X11OverlayDisplay::readCompositor() {
    xcb_connection_t* c = connection_->get();
    const auto owner = takeReply(xcb_get_selection_owner_reply, c, xcb_get_selection_owner(c, compositorSelection_));
    // A failed reply counts as no compositor; the signal fires only on a change.
    const bool present = owner && owner->owner != XCB_NONE;
    if (present == hasCompositor_) return;
    hasCompositor_ = present;
    compositorChanged_.emit();
}

void X11OverlayDisplay::readActiveWindow() {
    xcb_connection_t* c = connection_->get();
    const EwmhAtoms& ewmh = connection_->ewmh();
    const auto active = PropertyReply::take(c, PropertyReply::request(c, connection_->root(), ewmh.activeWindow))
                            .item32(XCB_ATOM_WINDOW);
    const xcb_window_t window = active.value_or(XCB_NONE);
    // A new active window gets our event mask, so its state changes, size changes and destruction
    // are reported to us.
    if (window != activeWindow_) {
        activeWindow_ = window;
        // Its state and size changes tell when it goes full-screen or leaves it.
        if (window != XCB_NONE) {
            const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &events);
        }
    }
    // Cleared on every read, so a window that left full-screen, has gone, or is one of our own
    // overlays leaves no stale rectangle.
    activeFullScreen_.reset();
    if (window == XCB_NONE || windows_.contains(window)) return;
    // All three requests are sent before any reply is awaited, so the three answers cost one round
    // trip.
    const auto stateCookie = PropertyReply::request(c, window, ewmh.state);
    const auto geometryCookie = xcb_get_geometry(c, window);
    // The position from get_geometry is relative to the parent, so the origin comes from
    // translating (0, 0) into root coordinates; a window at root (1920, 0) of 2560 by 1440 gives
    // the rectangle 1920, 0, 2560, 1440.
    const auto placeCookie = xcb_translate_coordinates(c, window, connection_->root(), 0, 0);
    const auto state = PropertyReply::take(c, stateCookie);
    const auto geometry = takeReply(xcb_get_geometry_reply, c, geometryCookie);
    const auto place = takeReply(xcb_translate_coordinates_reply, c, placeCookie);
    const auto atoms = state.items32(XCB_ATOM_ATOM);
    if (!atoms || !geometry || !place) return;
    bool isFullScreen = false;
    // The test against XCB_ATOM_NONE keeps an uninterned full-screen atom from matching an entry
    // of None.
    for (const auto atom : *atoms) isFullScreen = isFullScreen || (atom == ewmh.stateFullscreen && atom != XCB_ATOM_NONE);
    if (!isFullScreen) return;
    activeFullScreen_ = DesktopRect{static_cast<double>(place->dst_x), static_cast<double>(place->dst_y),
                                    static_cast<double>(geometry->width), static_cast<double>(geometry->height)};
}

void X11OverlayDisplay::handle(const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & 0x7f;
    // XFixes event codes are assigned at run time, so they are matched before the fixed core codes
    // of the switch.
    if (hasFixes_ && type == fixesFirstEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
        readCompositor();
        return;
    }
    switch (type) {
    case XCB_PROPERTY_NOTIFY: {
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        const EwmhAtoms& ewmh = connection_->ewmh();
        if ((notify.window == connection_->root() && notify.atom == ewmh.activeWindow) ||
            (notify.window == activeWindow_ && notify.atom == ewmh.state)) {
            readActiveWindow();
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY:
    case XCB_DESTROY_NOTIFY: {
        // Destroy and configure notices hold the window at the same place, so reading it through
        // the configure layout serves both.
        const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        if (configure.window == activeWindow_) readActiveWindow();
        break;
    }
    default:
        // The completions of the windows' shared-memory puts.
        for (const auto& [id, window] : windows_) window->handleEvent(event);
        break;
    }
}

} // namespace grubin
