#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "Geometry/Point.hpp"
#include "Rendering/Effects/Flipbook.hpp"
#include "Rendering/Layers/Layer.hpp"

namespace grubin {

/// The frame a running count of frames has reached: its integer part, toward zero. The one
/// place where effect times become integers, so a NaN gives 0 and a huge count saturates
/// instead of reaching an undefined cast.
std::int64_t frameIndex(double frames);

/// A new layer for an effect: invisible (opacity 0) until a look shows it. Contents, bounds,
/// anchor point and position are the caller's.
std::shared_ptr<Layer> makeEffectLayer();

/// The wanted look of an effect layer at one moment, as a look function of time gives it.
struct EffectLook {
    /// Where the layer's anchor point goes.
    Point position;
    double scale = 1;
    /// Radians, counter-clockwise in y-up space.
    double angle = 0;
    /// Any value; clamped when applied.
    double opacity = 1;
    /// A flipbook frame; any integer, wrapped into the strip when applied.
    std::int64_t frame = 0;
};

/// What was last written to one effect layer, so a look writes only what changed beyond small
/// thresholds: opacity in steps of 1/40, position past 0.5 pt, scale past 0.01, angle past
/// 0.008 rad, the frame when its index changes. While the layer is invisible only its opacity
/// is written.
struct ShownLook {
    /// NaN: never written.
    Point position{NAN, NAN};
    double scale = NAN;
    double angle = NAN;
    /// A fresh effect layer's opacity.
    float opacity = 0;
    /// No wrapped index equals it.
    std::int64_t frame = -1;

    /// The opacity a look shows: clamped to 0...1 (NaN counts as 0) and rounded to 1/40.
    static float quantizedOpacity(double opacity);

    /// Writes `look` to `layer`; with a flipbook, its frame selects the contents rectangle. A
    /// look whose position, scale or angle is not finite shows as nothing, so no NaN reaches
    /// the layer.
    void apply(const EffectLook& look, Layer& layer, const Flipbook* flipbook);
};

} // namespace grubin
