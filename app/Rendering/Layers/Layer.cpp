/*
 * Keeps a layer's drawn state and its place in the tree. Each setter ignores a write equal for
 * drawing and otherwise marks the layer's contents or subtree changed, telling the renderer found
 * at the top of the tree. Inserting detaches the layer from its old superlayer first and refuses
 * cycles and renderer roots. Removing lets the renderer damage where the subtree was painted
 * before it is unlinked.
 */
#include "Rendering/Layers/Layer.hpp"

#include <algorithm>
#include <cmath>

#include "Rendering/Layers/LayerRenderer.hpp"

namespace grubin {

namespace {

/// Equal for drawing: NaN written over NaN changes nothing either.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool same(Point a, Point b) { return same(a.x, b.x) && same(a.y, b.y); }
bool same(const Rect& a, const Rect& b) { return same(a.origin, b.origin) && same(a.size.width, b.size.width) && same(a.size.height, b.size.height); }
bool same(const AffineTransform& a, const AffineTransform& b) {
    return same(a.a, b.a) && same(a.b, b.b) && same(a.c, b.c) && same(a.d, b.d) && same(a.tx, b.tx) && same(a.ty, b.ty);
}

} // namespace

// Sublayers may outlive this layer through other owners, so their back pointer is cleared rather
// than left dangling.
Layer::~Layer() {
    for (const auto& sublayer : sublayers_) sublayer->superlayer_ = nullptr;
}

void Layer::setBounds(const Rect& bounds) {
    // An equal write marks nothing, so it costs no damage; NaN over NaN counts as equal.
    if (same(bounds, bounds_)) return;
    bounds_ = bounds;
    changed(Change::subtree);
}

void Layer::setPosition(Point position) {
    if (same(position, position_)) return;
    position_ = position;
    changed(Change::subtree);
}

void Layer::setAnchorPoint(Point anchorPoint) {
    if (same(anchorPoint, anchorPoint_)) return;
    anchorPoint_ = anchorPoint;
    changed(Change::subtree);
}

void Layer::setTransform(const AffineTransform& transform) {
    if (same(transform, transform_)) return;
    transform_ = transform;
    changed(Change::subtree);
}

void Layer::setOpacity(float opacity) {
    if (same(opacity, opacity_)) return;
    opacity_ = opacity;
    changed(Change::subtree);
}

void Layer::setContents(std::shared_ptr<const Bitmap> contents) {
    // Compared by pointer: another bitmap with the same pixels still counts as a change.
    if (contents == contents_) return;
    contents_ = std::move(contents);
    // Only this layer's own picture; its sublayers keep their marks.
    changed(Change::contents);
}

void Layer::setContentsRect(const Rect& contentsRect) {
    if (same(contentsRect, contentsRect_)) return;
    contentsRect_ = contentsRect;
    changed(Change::contents);
}

void Layer::setZPosition(double zPosition) {
    if (same(zPosition, zPosition_)) return;
    zPosition_ = zPosition;
    changed(Change::subtree);
}

void Layer::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    changed(Change::subtree);
}

void Layer::setMasksToBounds(bool masks) {
    if (masks == masksToBounds_) return;
    masksToBounds_ = masks;
    changed(Change::subtree);
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) { insertSublayer(layer, sublayers_.size()); }

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index) {
    // Silently refused: a null layer, a renderer's root, or this layer or one of its superlayers,
    // which would make a cycle.
    if (!layer || layer->renderer_ || layer->isAncestorOrSelf(this)) return;
    // Holds the layer while it changes hands.
    const std::shared_ptr<Layer> moving = layer;
    // Removed before the index is clamped, since moving a sublayer of this layer shrinks the list:
    // of 3 sublayers, moving the first to index 3 clamps to 2, the end.
    moving->removeFromSuperlayer();
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), moving);
    moving->superlayer_ = this;
    // Marks the whole moved subtree so the new renderer damages where it will now be painted.
    moving->changed(Change::subtree);
}

void Layer::removeFromSuperlayer() {
    Layer* superlayer = superlayer_;
    if (!superlayer) return;
    // Done before unlinking: afterwards `renderer()` could no longer reach the renderer through
    // the superlayer.
    if (LayerRenderer* renderer = superlayer->renderer()) renderer->forget(*this);
    auto& siblings = superlayer->sublayers_;
    const auto found = std::find_if(siblings.begin(), siblings.end(),
                                    [this](const std::shared_ptr<Layer>& sibling) { return sibling.get() == this; });
    // The superlayer may have held the last reference; this layer lives until the call ends.
    const std::shared_ptr<Layer> keepAlive = *found;
    siblings.erase(found);
    superlayer_ = nullptr;
}

AffineTransform Layer::transformToSuperlayer() const {
    // Bounds origin (10, 20), size 100×50, anchor (0.5, 0.5) gives the anchor (60, 45); with
    // position (200, 300) and an identity transform, (60, 45) lands on (200, 300).
    const double anchorX = bounds_.origin.x + anchorPoint_.x * bounds_.size.width;
    const double anchorY = bounds_.origin.y + anchorPoint_.y * bounds_.size.height;
    return AffineTransform::translation(-anchorX, -anchorY)
        .concatenating(transform_)
        .concatenating(AffineTransform::translation(position_.x, position_.y));
}

void Layer::changed(Change change) {
    if (change == Change::contents) {
        contentsChanged_ = true;
    } else {
        subtreeChanged_ = true;
    }
    // A detached subtree finds no renderer; its marks wait until it joins one.
    if (LayerRenderer* owner = renderer()) owner->noteChange();
}

LayerRenderer* Layer::renderer() const {
    const Layer* layer = this;
    while (layer->superlayer_) layer = layer->superlayer_;
    return layer->renderer_;
}

// Walks up from `layer`: true when this layer is `layer` or one of its superlayers.
bool Layer::isAncestorOrSelf(const Layer* layer) const {
    for (const Layer* candidate = layer; candidate; candidate = candidate->superlayer_) {
        if (candidate == this) return true;
    }
    return false;
}

} // namespace grubin
