#pragma once

#include <optional>
#include <string>

namespace grubin {

class KeyValueStoring;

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

/// The frame saved under `key`; none when nothing is saved or what is saved is unreadable, not
/// finite or not positive in size.
std::optional<WindowFrame> savedFrame(const KeyValueStoring& store, const std::string& key);
void saveFrame(KeyValueStoring& store, const std::string& key, const WindowFrame& frame);

} // namespace grubin
