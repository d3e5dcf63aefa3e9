/*
 * Paints a layer tree through a Context by recursion: each layer saves the context, clips to its
 * bounds if asked, draws its contents at the opacity inherited down the tree, then paints its
 * drawable sublayers in z order, each under its own transform to the superlayer. A contents filter
 * may narrow or skip what a layer's contents draw. `renderLayer` paints a root in its own bounds
 * space without a filter.
 */
#include "Rendering/Layers/LayerPainting.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace grubin {

namespace layerpainting {

namespace {

bool isFiniteRect(const Rect& rect) {
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
           std::isfinite(rect.size.height);
}

/// Sublayers in drawing order: by z, ties in the order they were added.
template <typename Visit>
void forEachInDrawingOrder(const Layer& layer, Visit visit) {
    const auto& sublayers = layer.sublayers();
    const auto byZ = [](const std::shared_ptr<Layer>& a, const std::shared_ptr<Layer>& b) {
        return a->zPosition() < b->zPosition();
    };
    // The common case, all z equal, needs no copy; equal z counts as sorted, so the order they
    // were added holds.
    if (std::is_sorted(sublayers.begin(), sublayers.end(), byZ)) {
        for (const auto& sublayer : sublayers) visit(*sublayer);
        return;
    }
    std::vector<const Layer*> ordered;
    ordered.reserve(sublayers.size());
    for (const auto& sublayer : sublayers) ordered.push_back(sublayer.get());
    // Stable, so equal z keeps the order they were added: z [1, 0, 1] paints the second, then the
    // first, then the third.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Layer* a, const Layer* b) { return a->zPosition() < b->zPosition(); });
    for (const Layer* sublayer : ordered) visit(*sublayer);
}

} // namespace

bool isDrawable(const Layer& layer) {
    // The negated test also rejects NaN and negative opacity.
    if (layer.isHidden() || !(layer.opacity() > 0)) return false;
    if (!isFiniteRect(layer.bounds()) || !std::isfinite(layer.position().x) || !std::isfinite(layer.position().y) ||
        !std::isfinite(layer.anchorPoint().x) || !std::isfinite(layer.anchorPoint().y)) {
        return false;
    }
    const AffineTransform& t = layer.transform();
    // A zero determinant flattens the layer to a line or point.
    return t.isFinite() && t.determinant() != 0;
}

void paintTree(Context& context, const Layer& layer, float inheritedOpacity, const ContentsFilter* filter) {
    // Clamped above only; a parent at 0.5 and a child at 0.4 draw at 0.2.
    const float opacity = inheritedOpacity * std::min(layer.opacity(), 1.0f);
    context.save();
    if (layer.masksToBounds()) {
        context.addRect(layer.bounds());
        context.clip();
    }
    const Rect& bounds = layer.bounds();
    if (layer.contents() && bounds.width() > 0 && bounds.height() > 0 && isFiniteRect(layer.contentsRect())) {
        // Without a filter the kept area is the null rect, the value restored after drawing; a
        // filter answering none skips these contents but not the sublayers.
        const std::optional<Rect> wanted =
            filter ? (*filter)(context.transform().apply(bounds)) : std::optional<Rect>(Rect::null());
        if (wanted) {
            context.setAlpha(opacity);
            context.setKeptArea(*wanted);
            context.drawImage(*layer.contents(), bounds.standardized(), layer.contentsRect());
            context.setKeptArea(Rect::null());
        }
    }
    forEachInDrawingOrder(layer, [&](const Layer& sublayer) {
        if (!isDrawable(sublayer)) return;
        // Each sublayer's transform is undone before the next sibling.
        context.save();
        context.concatenate(sublayer.transformToSuperlayer());
        paintTree(context, sublayer, opacity, filter);
        context.restore();
    });
    context.restore();
}

} // namespace layerpainting

void renderLayer(Context& context, const Layer& layer) {
    // Only hiding and opacity are checked for the root; its geometry is not applied here.
    if (layer.isHidden() || !(layer.opacity() > 0)) return;
    layerpainting::paintTree(context, layer, 1.0f, nullptr);
}

} // namespace grubin
