/*
 * Runs a private X server for the walk tests and reads what shows on it the way a person's tools
 * would. WalkDesktop starts an Xvfb server when constructed and connects an X11TestDesktop to it.
 * startWindowManager and startTrayHost spawn openbox and trayer with DISPLAY set to that server
 * and HOME set to a temporary folder, then poll with eventually until each program's mark appears.
 * windows() walks the window tree into SeenWindow records, which shownRectangles reads, while
 * cardinals, rootProperty and screenshot query the server directly. Everything that touches x11_
 * needs isRunning() to be true.
 */
#pragma once

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Display/DisplayScreen.hpp"
#include "Support/Eventually.hpp"
#include "Support/SpawnedProgram.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Support/X11TestDesktop.hpp"
#include "Support/XvfbServer.hpp"

namespace grubin::testing {

/// One window on the walk's X server as a person's tools (xwininfo, xprop) see it, in root
/// coordinates.
struct SeenWindow {
    // XCB_NONE means the record was never filled from the server.
    xcb_window_t window = XCB_NONE;
    std::string instance;
    std::string windowClass;
    std::string title;
    // The origin comes from translating the window's (0,0) to the root, so it includes every
    // ancestor's offset. Width and height come from the window's geometry.
    DesktopRect frame;
    bool isViewable = false;
};

/// The desktop the walk runs on: a private X server of the given size, and on demand a window
/// manager (openbox) and a tray host (trayer), each a child process that ends with the object.
class WalkDesktop {
public:
    // The depth is appended to the size, so "1280x800" becomes "1280x800x24". When the server
    // fails to start, x11_ stays null and isRunning() reports false.
    explicit WalkDesktop(const std::string& screen) : server_(screen + "x24") {
        if (server_.isRunning()) x11_ = std::make_unique<X11TestDesktop>(server_.display());
    }

    bool isRunning() const { return x11_ && x11_->isConnected(); }
    /// Ends the X server under everything that shows on it, as a crash or a session's end does.
    void stopServer() {
        // The connection is dropped while the server still answers. Afterwards isRunning() is
        // false and x11() must not be called.
        x11_.reset();
        server_.stop();
    }
    const std::string& display() const { return server_.display(); }
    // Dereferences x11_ without a check, so callers need isRunning() first.
    X11TestDesktop& x11() { return *x11_; }

    /// Starts openbox and waits until it manages the screen; false when it did not.
    bool startWindowManager() {
        // HOME points into the temporary folder, so the program keeps its home files there. Its
        // output goes to openbox.log in the same folder.
        windowManager_ = std::make_unique<SpawnedProgram>(
            "/usr/bin/openbox", std::vector<std::string>{"--sm-disable"},
            std::map<std::string, std::string>{{"DISPLAY", display()}, {"HOME", helpers_.path().string()}},
            helpers_ / "openbox.log");
        // A window manager that follows EWMH sets this root property once it manages the screen.
        // rootProperty only yields a value for a non-empty 32-bit property.
        return eventually([this] { return rootProperty("_NET_SUPPORTING_WM_CHECK").has_value(); });
    }

    /// The tray along the top right, 120 pixels wide whatever it holds.
    static std::vector<std::string> wideTopTray() {
        return {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120", "--height", "24"};
    }

    /// Starts trayer with `arguments` as the system tray and waits until it owns the tray selection.
    bool startTrayHost(std::vector<std::string> arguments = wideTopTray()) {
        trayHost_ = std::make_unique<SpawnedProgram>(
            "/usr/bin/trayer", std::move(arguments),
            std::map<std::string, std::string>{{"DISPLAY", display()}, {"HOME", helpers_.path().string()}},
            helpers_ / "trayer.log");
        return eventually(
            [this] {
                // _NET_SYSTEM_TRAY_S0 is the system tray selection for screen 0. A failed reply
                // counts as not yet owned, so polling goes on.
                auto cookie = xcb_get_selection_owner(x11_->get(), x11_->atom("_NET_SYSTEM_TRAY_S0"));
                std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
                    xcb_get_selection_owner_reply(x11_->get(), cookie, nullptr), &std::free);
                return reply && reply->owner != XCB_NONE;
            });
    }

    /// Every window in the tree, depth first.
    std::vector<SeenWindow> windows() {
        std::vector<SeenWindow> seen;
        // The root itself is not included, only its descendants.
        collect(x11_->root(), seen);
        return seen;
    }

    /// The bounding shape of `window` in root coordinates: what of it shows on a server without a
    /// compositor.
    std::vector<DesktopRect> shownRectangles(const SeenWindow& window) {
        std::vector<DesktopRect> rectangles;
        // The shape extension reports the rectangles relative to the window's own origin.
        auto cookie = xcb_shape_get_rectangles(x11_->get(), window.window, XCB_SHAPE_SK_BOUNDING);
        std::unique_ptr<xcb_shape_get_rectangles_reply_t, decltype(&std::free)> reply(
            xcb_shape_get_rectangles_reply(x11_->get(), cookie, nullptr), &std::free);
        // A failed request yields an empty list, the same as a window with no rectangles.
        if (!reply) return rectangles;
        const xcb_rectangle_t* items = xcb_shape_get_rectangles_rectangles(reply.get());
        const int count = xcb_shape_get_rectangles_rectangles_length(reply.get());
        for (int index = 0; index < count; ++index) {
            // Shifting by the frame origin moves each rectangle into root coordinates. A frame at
            // (100,50) and a rectangle at (0,0,20,10) give (100,50,20,10).
            rectangles.push_back({window.frame.x + items[index].x, window.frame.y + items[index].y,
                                  static_cast<double>(items[index].width), static_cast<double>(items[index].height)});
        }
        return rectangles;
    }

    /// A picture of the whole screen in the test output folder's `folder`; its file name.
    std::string screenshot(const std::string& folderName, const std::string& name) const {
        const std::filesystem::path folder = std::filesystem::path(GRUBIN_TEST_OUTPUT_DIR) / "walk" / folderName;
        std::error_code error;
        // The error_code overload keeps a failure here from throwing. A missing folder then
        // surfaces as a failed import.
        std::filesystem::create_directories(folder, error);
        const std::filesystem::path file = folder / (name + ".png");
        // ImageMagick's import captures the root window. The path is single-quoted so spaces in it
        // survive the shell, and stderr is discarded.
        const std::string command = "DISPLAY=" + display() + " import -window root '" + file.string() + "' 2>/dev/null";
        // A message is returned in place of a path, so callers can print the result either way.
        if (std::system(command.c_str()) != 0) return "(no screenshot: import failed)";
        return file.string();
    }

    std::optional<std::vector<std::uint32_t>> rootProperty(std::string_view name) { return cardinals(x11_->root(), name); }

    std::optional<std::vector<std::uint32_t>> cardinals(xcb_window_t window, std::string_view name) {
        // The length is counted in 32-bit units, so at most 64 values are read from offset 0, and
        // the property is not deleted.
        auto cookie = xcb_get_property(x11_->get(), 0, window, x11_->atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(x11_->get(), cookie, nullptr), &std::free);
        // xcb_get_property_value_length counts bytes, which is why the next line divides by 4. For
        // example, 8 bytes give two values.
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) <= 0) return std::nullopt;
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }

private:
    std::string text(xcb_window_t window, xcb_atom_t property) {
        // At most 256 units, or 1024 bytes, of text are read, and anything longer is cut off.
        auto cookie = xcb_get_property(x11_->get(), 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(x11_->get(), cookie, nullptr), &std::free);
        // Only 8-bit properties count as text. Any other format gives an empty string, the same as
        // a missing property.
        if (!reply || reply->format != 8) return {};
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    }

    // Each child is recorded before its own descendants, giving depth-first order.
    void collect(xcb_window_t parent, std::vector<SeenWindow>& seen) {
        auto treeCookie = xcb_query_tree(x11_->get(), parent);
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(x11_->get(), treeCookie, nullptr), &std::free);
        if (!tree) return;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        for (int index = 0; index < count; ++index) {
            SeenWindow window;
            window.window = children[index];
            // The three requests are each sent and awaited in turn.
            auto attributes = xcb_get_window_attributes_reply(
                x11_->get(), xcb_get_window_attributes(x11_->get(), window.window), nullptr);
            auto geometry = xcb_get_geometry_reply(x11_->get(), xcb_get_geometry(x11_->get(), window.window), nullptr);
            auto origin = xcb_translate_coordinates_reply(
                x11_->get(), xcb_translate_coordinates(x11_->get(), window.window, x11_->root(), 0, 0), nullptr);
            // If any of the three replies failed, this window is left out, but its children are
            // still visited below.
            if (attributes && geometry && origin) {
                window.isViewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
                window.frame = {static_cast<double>(origin->dst_x), static_cast<double>(origin->dst_y),
                                static_cast<double>(geometry->width), static_cast<double>(geometry->height)};
                const std::string classes = text(window.window, XCB_ATOM_WM_CLASS);
                // WM_CLASS holds two NUL-terminated strings. "xterm\0XTerm\0" gives instance
                // "xterm" and, after the trailing NUL is stripped, class "XTerm".
                const auto split = classes.find('\0');
                window.instance = classes.substr(0, split);
                if (split != std::string::npos) window.windowClass = classes.substr(split + 1);
                while (!window.windowClass.empty() && window.windowClass.back() == '\0') window.windowClass.pop_back();
                // _NET_WM_NAME is preferred, and WM_NAME is used when it is empty or not 8-bit.
                window.title = text(window.window, x11_->atom("_NET_WM_NAME"));
                if (window.title.empty()) window.title = text(window.window, XCB_ATOM_WM_NAME);
                seen.push_back(window);
            }
            // std::free accepts null, so a failed reply is freed safely. Freeing before recursing
            // keeps the replies from piling up through deep trees.
            std::free(attributes);
            std::free(geometry);
            std::free(origin);
            collect(window.window, seen);
        }
    }

    // Members are destroyed in reverse order, so the tray host and window manager go first, then
    // the folder and connection, and the server last.
    XvfbServer server_;
    std::unique_ptr<X11TestDesktop> x11_;
    // Serves as the spawned programs' HOME and holds their log files.
    TemporaryFolder helpers_;
    std::unique_ptr<SpawnedProgram> windowManager_;
    std::unique_ptr<SpawnedProgram> trayHost_;
};

} // namespace grubin::testing
