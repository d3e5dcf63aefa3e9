/*
 * Keeps effect layers in step with looks computed each frame while writing as little as possible.
 * ShownLook remembers the last values written, and apply compares each new look with them. It
 * writes only opacity steps, frame changes, and moves past the thresholds, and it writes nothing
 * but opacity while the layer is hidden.
 */
#include "Rendering/Effects/EffectLayer.hpp"

#include <cmath>

#include "Foundation/NumericCast.hpp"
#include "Rendering/Canvas/AffineTransform.hpp"

namespace grubin {

namespace {

// Opacity is rounded to steps of 1/40. For example, 0.513 gives round(20.52) / 40 = 21/40 = 0.525.
constexpr double opacitySteps = 40;
constexpr double positionThreshold = 0.5;
constexpr double scaleThreshold = 0.01;
constexpr double angleThreshold = 0.008;

bool hasFiniteGeometry(const EffectLook& look) {
    return std::isfinite(look.position.x) && std::isfinite(look.position.y) && std::isfinite(look.scale) &&
           std::isfinite(look.angle);
}

} // namespace

std::int64_t frameIndex(double frames) { return saturatingCast<std::int64_t>(std::trunc(frames)); }

std::shared_ptr<Layer> makeEffectLayer() {
    auto layer = std::make_shared<Layer>();
    layer->setOpacity(0);
    return layer;
}

float ShownLook::quantizedOpacity(double opacity) {
    // A NaN would otherwise pass both comparisons and be written every frame.
    if (std::isnan(opacity) || opacity <= 0) return 0;
    const double clamped = opacity < 1 ? opacity : 1;
    return static_cast<float>(std::round(clamped * opacitySteps) / opacitySteps);
}

void ShownLook::apply(const EffectLook& look, Layer& layer, const Flipbook* flipbook) {
    const float shown = hasFiniteGeometry(look) ? quantizedOpacity(look.opacity) : 0.0f;
    if (shown != opacity) {
        layer.setOpacity(shown);
        opacity = shown;
    }
    // While the layer is hidden, its frame, position and transform stay stale. The stored values
    // let them catch up on the next visible look.
    if (shown <= 0) return;

    if (flipbook && flipbook->count() > 0) {
        const std::int64_t n = flipbook->count();
        // Negative frames wrap as well: frame −1 in a 6-frame strip gives ((−1 % 6) + 6) % 6 = 5.
        const std::int64_t wrapped = ((look.frame % n) + n) % n;
        if (wrapped != frame) {
            layer.setContentsRect(flipbook->rect(wrapped));
            frame = wrapped;
        }
    }
    if (std::abs(look.position.x - position.x) > positionThreshold ||
        std::abs(look.position.y - position.y) > positionThreshold || std::isnan(position.x)) {
        layer.setPosition(look.position);
        position = look.position;
    }
    if (std::abs(look.scale - scale) > scaleThreshold || std::abs(look.angle - angle) > angleThreshold ||
        std::isnan(scale)) {
        layer.setTransform(AffineTransform::rotation(look.angle).scaled(look.scale, look.scale));
        scale = look.scale;
        angle = look.angle;
    }
}

} // namespace grubin
