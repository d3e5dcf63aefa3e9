#pragma once

#include <functional>
#include <optional>

#include "Geometry/Rect.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Layers/Layer.hpp"

namespace grubin {

/// Draws `layer`'s contents and its sublayers into the context, with the context's user space
/// taken as the layer's own bounds space (the layer's position, anchor point and transform are
/// not applied; its opacity, hiding and masking are). Sprite frames and specimen pictures are
/// rendered this way.
void renderLayer(Context& context, const Layer& layer);

namespace layerpainting {

/// The part of the contents covering a device rectangle (y-up pixels) that needs painting; none
/// when no part does.
using ContentsFilter = std::function<std::optional<Rect>(const Rect& deviceBox)>;

/// False for a layer skipped with its sublayers: hidden, of opacity 0 or NaN, or placed by
/// geometry that is not finite or collapses to nothing.
bool isDrawable(const Layer& layer);
/// `layer`'s own contents and sublayers under the context's current transform.
void paintTree(Context& context, const Layer& layer, float inheritedOpacity, const ContentsFilter* filter);

} // namespace layerpainting

} // namespace grubin
