/*
 * Gives a test direct XCB access to its own X server through a shared X11Connection. With it a
 * test can create plain windows, write properties the way clients and window managers do, fake
 * pointer motion and clicks through the XTest extension, and read a pixel back. XCB only queues
 * the property and input requests, so callers use sync when the server must have handled them
 * before the next check. A failed open leaves the connection null, which isConnected reports;
 * every other member dereferences it.
 */
#pragma once

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Display/DisplayScreen.hpp"
#include "Platform/X11/X11Connection.hpp"
#include "Platform/X11/X11Reply.hpp"

namespace grubin::testing {

/// What a test does on its private X server from a client of its own: windows and their
/// properties (as programs and window managers set them), and input through XTest.
class X11TestDesktop {
public:
    explicit X11TestDesktop(const std::string& display) : connection_(X11Connection::open(display)) {}

    bool isConnected() const { return connection_ != nullptr; }
    const X11Connection& connection() const { return *connection_; }
    xcb_connection_t* get() const { return connection_->get(); }
    xcb_window_t root() const { return connection_->root(); }
    xcb_atom_t atom(std::string_view name) const { return connection_->internAtom(name); }

    /// A top-level window filled with `color` (0xRRGGBB), mapped unless told otherwise.
    xcb_window_t createWindow(DesktopRect rect, std::uint32_t color = 0x808080, bool mapped = true,
                              bool overrideRedirect = false, std::uint32_t eventMask = 0) {
        const xcb_window_t window = xcb_generate_id(get());
        // The values follow the order of the mask bits, as XCB requires: background pixel,
        // override-redirect, then event mask. With override-redirect set, a window manager leaves
        // the window alone.
        const std::uint32_t values[] = {color, overrideRedirect ? 1u : 0u, eventMask};
        // Position and size are cast to the protocol's 16-bit fields, so values outside their
        // range do not survive.
        xcb_create_window(get(), XCB_COPY_FROM_PARENT, window, root(), static_cast<std::int16_t>(rect.x),
                          static_cast<std::int16_t>(rect.y), static_cast<std::uint16_t>(rect.width),
                          static_cast<std::uint16_t>(rect.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                          values);
        if (mapped) xcb_map_window(get(), window);
        return window;
    }

    void setProperty(xcb_window_t window, std::string_view name, xcb_atom_t type, std::uint8_t format,
                     const void* data, std::uint32_t count) {
        // REPLACE overwrites any earlier value; `count` is in units of `format` bits, not bytes.
        xcb_change_property(get(), XCB_PROP_MODE_REPLACE, window, atom(name), type, format, count, data);
    }
    void setCardinals(xcb_window_t window, std::string_view name, std::vector<std::uint32_t> values,
                      xcb_atom_t type = XCB_ATOM_CARDINAL) {
        // Each value goes as a 32-bit item, and the vector lives until the request is queued.
        setProperty(window, name, type, 32, values.data(), static_cast<std::uint32_t>(values.size()));
    }
    void setAtoms(xcb_window_t window, std::string_view name, const std::vector<std::string_view>& atomNames) {
        std::vector<std::uint32_t> atoms;
        // Each name is interned with a reply per name, and the atoms are stored as an ATOM-typed
        // 32-bit list.
        for (const auto atomName : atomNames) atoms.push_back(atom(atomName));
        setCardinals(window, name, atoms, XCB_ATOM_ATOM);
    }
    void setText(xcb_window_t window, std::string_view name, std::string_view text, xcb_atom_t type = XCB_ATOM_STRING) {
        setProperty(window, name, type, 8, text.data(), static_cast<std::uint32_t>(text.size()));
    }
    void setWindowClass(xcb_window_t window, std::string_view instance, std::string_view windowClass) {
        // WM_CLASS holds the instance and the class as two NUL-terminated strings one after the
        // other: "term" and "Term" give the 10 bytes "term\0Term\0".
        std::string text(instance);
        text.push_back('\0');
        text.append(windowClass);
        text.push_back('\0');
        xcb_change_property(get(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(text.size()), text.data());
    }
    /// What a window manager announces: the managed windows, bottom to top.
    void setStacking(const std::vector<xcb_window_t>& bottomToTop) {
        // Both root-window lists get the same bottom-to-top order, with window IDs copied into
        // 32-bit WINDOW-typed items.
        setCardinals(root(), "_NET_CLIENT_LIST_STACKING", {bottomToTop.begin(), bottomToTop.end()}, XCB_ATOM_WINDOW);
        setCardinals(root(), "_NET_CLIENT_LIST", {bottomToTop.begin(), bottomToTop.end()}, XCB_ATOM_WINDOW);
    }

    void movePointer(int x, int y) {
        // Motion is absolute on the root window: a detail of 0 marks the coordinates as not
        // relative.
        xcb_test_fake_input(get(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root(), static_cast<std::int16_t>(x),
                            static_cast<std::int16_t>(y), 0);
    }
    /// A press and release of `button` (4 to 7 are wheel steps).
    void click(std::uint8_t button) {
        xcb_test_fake_input(get(), XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(get(), XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    /// The pixel of `drawable` at (x, y), 0xRRGGBB; 0 when it cannot be read.
    std::uint32_t pixel(xcb_drawable_t drawable, int x, int y) const {
        // Asks for a 1×1 Z-pixmap image with all planes; takeReply yields null when the request
        // fails.
        const auto image = takeReply(xcb_get_image_reply, get(),
                                     xcb_get_image(get(), XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<std::int16_t>(x),
                                                   static_cast<std::int16_t>(y), 1, 1, ~0u));
        // A failed read and a reply too short to hold 32 bits both give 0, which a black pixel
        // also gives.
        if (!image || xcb_get_image_data_length(image.get()) < 4) return 0;
        std::uint32_t value = 0;
        std::memcpy(&value, xcb_get_image_data(image.get()), 4);
        // The top byte is masked away to leave the 0xRRGGBB bits.
        return value & 0xffffff;
    }

    /// Everything sent has been handled by the server.
    void sync() const { connection_->sync(); }

private:
    std::shared_ptr<X11Connection> connection_;
};

} // namespace grubin::testing
