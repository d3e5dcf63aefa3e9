#pragma once

#include <memory>

#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Layers/Layer.hpp"

// The layers of the gourd and the tools: still pictures and strips placed by their owner every
// frame, with only the properties that changed written.
namespace grubin {

/// The unit anchor point of a picture hung by its centre.
inline constexpr Point centredAnchor{0.5, 0.5};

/// A new layer on top of `parent`'s sublayers showing `image` (none: an empty layer) over
/// (0, 0, size), with `anchor` as its unit anchor point.
std::shared_ptr<Layer> addArtLayer(Layer& parent, std::shared_ptr<const Bitmap> image, Size size, Point anchor);

/// Puts `layer` at `at`, turned by `angle` and scaled by `scale`, with `opacity`, writing the
/// position and the transform only when they differ from the layer's and the opacity only when it
/// differs by more than 0.005. A value that is not finite is not written. Nothing for no layer.
void placeArtLayer(Layer* layer, Point at, double angle, double scale, float opacity);

/// Empties `container`: every sublayer out of it.
void removeSublayers(Layer& container);

} // namespace grubin
