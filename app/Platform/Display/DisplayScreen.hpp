#pragma once

#include <string>

namespace grubin {

/// A rectangle in the desktop's own coordinates: origin at the top-left corner of the virtual
/// desktop, y growing downwards. Qt's screen and window geometry use it in logical pixels, the X
/// server's root window in device pixels; each use says which.
struct DesktopRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool contains(double px, double py) const { return x <= px && px < right() && y <= py && py < bottom(); }

    friend bool operator==(const DesktopRect&, const DesktopRect&) = default;
};

/// One screen as Qt reports it. Qt keeps each screen's top-left corner at its device-pixel
/// position on the root window and divides only its size by the screen's scale, so the root
/// rectangle of a screen is (x, y, width × ratio, height × ratio).
struct DisplayScreen {
    /// The output's name ("DP-1"); empty when the system gives none.
    std::string name;
    /// Logical pixels.
    DesktopRect geometry;
    /// Logical pixels; the part panels and the work area leave free.
    DesktopRect availableGeometry;
    double devicePixelRatio = 1;
    /// Hertz; 0 when unknown.
    double refreshRate = 0;

    /// The screen's rectangle on the root window, in device pixels.
    DesktopRect rootGeometry() const {
        const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
        return {geometry.x, geometry.y, geometry.width * ratio, geometry.height * ratio};
    }

    friend bool operator==(const DisplayScreen&, const DisplayScreen&) = default;
};

} // namespace grubin
