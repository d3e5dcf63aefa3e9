/*
 * Adds art layers once, with their picture, bounds and anchor, then places them each frame by
 * writing only the properties that changed, and clears a container of its sublayers.
 */
#include "Rendering/Effects/ArtLayers.hpp"

#include <cmath>

namespace grubin {

namespace {

/// Opacity changes smaller than this are not worth a write.
constexpr float opacityThreshold = 0.005f;

} // namespace

std::shared_ptr<Layer> addArtLayer(Layer& parent, std::shared_ptr<const Bitmap> image, Size size, Point anchor) {
    auto layer = std::make_shared<Layer>();
    layer->setContents(std::move(image));
    layer->setBounds(Rect(0, 0, size.width, size.height));
    layer->setAnchorPoint(anchor);
    parent.addSublayer(layer);
    return layer;
}

void placeArtLayer(Layer* layer, Point at, double angle, double scale, float opacity) {
    if (!layer) return;
    if (std::isfinite(at.x) && std::isfinite(at.y) && at != layer->position()) layer->setPosition(at);
    // The transform is rebuilt from the angle and the scale on every call, but it is only written
    // when it differs from the layer's current transform.
    const AffineTransform transform = AffineTransform::rotation(angle).scaled(scale, scale);
    if (transform.isFinite() && transform != layer->transform()) layer->setTransform(transform);
    // For example, a stored opacity of 0.500 and a new one of 0.504 differ by less than 0.005, so
    // nothing is written.
    if (std::isfinite(opacity) && std::abs(opacity - layer->opacity()) > opacityThreshold) layer->setOpacity(opacity);
}

// Removes the last sublayer until none is left, which depends on removeFromSuperlayer shrinking
// the container's list.
void removeSublayers(Layer& container) {
    while (!container.sublayers().empty()) container.sublayers().back()->removeFromSuperlayer();
}

} // namespace grubin
