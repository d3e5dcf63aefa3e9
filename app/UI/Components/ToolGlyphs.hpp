#pragma once

#include "Geometry/Rect.hpp"
#include "Rendering/Canvas/Color.hpp"
#include "Rendering/Canvas/Path.hpp"

namespace grubin {

class Context;

/// A design drawn on a 24 × 24 grid (y down), fitted into any frame: scaled by the frame's
/// shorter side over 24 and centred, so a frame that is not square keeps equal margins.
struct GlyphPath {
    static constexpr double gridSize = 24;

    Path design;

    /// The scale of the grid in `frame`.
    static double scale(const Rect& frame);
    Path path(const Rect& frame) const;
};

/// Where a glyph draws: a context whose user space is the frame's y-down points, and the device
/// pixels per point, which shadows and glows are measured in.
struct GlyphCanvas {
    Context& context;
    Rect frame;
    double pixelRatio = 1;

    /// A point of the frame given as fractions of its width and height.
    Point anchor(double x, double y) const;
    /// A shadow of `blur` points moved `offset` points (y down), whatever the transform.
    void setShadow(Vector offset, double blur, Color color) const;
};

/// A gust of wind, carried off to the right and faded as `gust` grows; 0 is at rest.
struct ShooGlyph {
    double gust = 0;
    void draw(const GlyphCanvas& canvas) const;
};

/// A yellow enamel spray can; `burst` grows its mist out of the nozzle and tips the can back.
struct SprayCanGlyph {
    static constexpr Color enamel{0.980, 0.780, 0.160, 1};
    static constexpr Color mist{0.900, 0.970, 0.900, 1};

    double burst = 0;
    void draw(const GlyphCanvas& canvas) const;
};

/// A flame; `burst` stretches it upward and brightens its glow.
struct FlameGlyph {
    double burst = 0;
    void draw(const GlyphCanvas& canvas) const;
};

/// The spirit gourd in purple lacquer; uncorked, its cork is lifted off and tilted.
struct GourdGlyph {
    bool uncorked = false;
    void draw(const GlyphCanvas& canvas) const;
};

} // namespace grubin
