#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <xcb/shape.h>

#include <string>
#include <vector>

#include "Platform/X11/X11Reply.hpp"
#include "Rendering/Layers/PixelRect.hpp"
#include "Support/TestProgram.hpp"

namespace grubin::testing {

/// xcompmgr on a test's X server, for as long as it lives.
class CompositorProcess {
public:
    explicit CompositorProcess(const std::string& display)
        : pid_(startTestProgram({"xcompmgr"}, environmentWith({"DISPLAY=" + display}), {"", "/dev/null", {}})) {}
    ~CompositorProcess() { stop(); }
    CompositorProcess(const CompositorProcess&) = delete;
    CompositorProcess& operator=(const CompositorProcess&) = delete;

    bool isRunning() const { return pid_ > 0; }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

/// The rectangles of a window's shape of this kind, as the server holds them.
inline std::vector<xcb_rectangle_t> shapeRectangles(xcb_connection_t* connection, xcb_window_t window,
                                                    xcb_shape_kind_t kind) {
    const auto reply =
        takeReply(xcb_shape_get_rectangles_reply, connection, xcb_shape_get_rectangles(connection, window, kind));
    if (!reply) return {};
    const auto* first = xcb_shape_get_rectangles_rectangles(reply.get());
    return {first, first + xcb_shape_get_rectangles_rectangles_length(reply.get())};
}

/// The area of the shape's rectangles (which the server keeps apart).
inline long long shapeArea(const std::vector<xcb_rectangle_t>& rectangles) {
    long long area = 0;
    for (const auto& rectangle : rectangles) area += static_cast<long long>(rectangle.width) * rectangle.height;
    return area;
}

} // namespace grubin::testing
