#pragma once

#include <optional>
#include <string>

namespace grubin {

class StoredDocument;

/// A window frame in screen points with the origin at the bottom left and y growing upward.
struct WindowFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const WindowFrame&, const WindowFrame&) = default;
};

struct WindowSize {
    double width = 0;
    double height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

/// What the window manager adds around a window (title bar and borders), in points.
struct FrameMargins {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    friend bool operator==(const FrameMargins&, const FrameMargins&) = default;
};

/// A window's frame on its screen and the smallest size it may be made there.
struct WindowPlacement {
    WindowFrame frame;
    WindowSize minimum;
};

/// `frame` (without its `decorations`) pushed back onto `visible`, decorations included, so the
/// title bar and every edge can be reached. The minimum is `minimum` where the visible area holds
/// it, else all the area holds: the window never opens larger than its screen.
WindowPlacement fitToScreen(const WindowFrame& frame, const WindowFrame& visible, WindowSize minimum,
                            FrameMargins decorations = {});

/// The width a page may use inside a page area `areaWidth` points wide: at most 780, less the
/// page's margins.
double pageWidth(double areaWidth);

/// The key the main window's frame is kept under.
inline constexpr const char* mainWindowFrameKey = "Grubin.MainWindow";

/// The frame kept in `document`; none when nothing is kept or what is kept is unreadable, not
/// finite or not positive in size (that is set aside at the next save).
std::optional<WindowFrame> savedFrame(StoredDocument& document);
void saveFrame(StoredDocument& document, const WindowFrame& frame);

} // namespace grubin
