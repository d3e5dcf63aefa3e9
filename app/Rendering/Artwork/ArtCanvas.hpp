#pragma once

#include <functional>

#include "Foundation/RandomSource.hpp"
#include "Geometry/Rect.hpp"
#include "Rendering/Canvas/Context.hpp"

namespace grubin {

/// What a part's drawing code paints with, for one rendering of one part.
///
/// `context`'s transform maps the part's design units (100 to a body length, y up) to pixels;
/// its other state is the context's fresh state. `random` is this rendering's own source, seeded
/// from the part's key, so the draws taken from it in painting order repeat on every rendering.
struct ArtCanvas {
    Context& context;
    /// Device pixels per design unit.
    double pixelsPerUnit = 1;
    RandomSource& random;

    /// A shadow blur or offset in design units as device pixels (shadows ignore the transform).
    double blur(double designUnits) const { return designUnits * pixelsPerUnit; }
};

/// One drawable part: the rectangle of its own design frame that its bitmap covers, and the code
/// that paints it there. Whatever is painted outside `canvas` is lost.
///
/// The drawing code may run on any thread and several times at once, each with its own canvas:
/// it touches nothing but its canvas and values that never change.
struct PartArt {
    Rect canvas;
    std::function<void(ArtCanvas&)> draw;
};

} // namespace grubin
