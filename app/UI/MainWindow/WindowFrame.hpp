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
};

/// `frame` pushed back onto `visible`, never smaller than `minimum`: a window larger than the
/// visible area keeps to its left and bottom edges.
WindowFrame fitToScreen(const WindowFrame& frame, const WindowFrame& visible, WindowSize minimum);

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
