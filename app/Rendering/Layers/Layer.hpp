#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"
#include "Rendering/Canvas/AffineTransform.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Layers/PixelRect.hpp"

namespace grubin {

class LayerRenderer;

/// One node of a retained picture: a rectangle with an optional image, placed in its superlayer
/// and holding sublayers. Nothing animates; a write takes effect when the renderer next paints
/// (at the end of the outermost `Transaction`, or on `LayerRenderer::render`).
///
/// Geometry, all y-up: a layer's own space is its `bounds` (the origin matters: sublayers are
/// placed in it). A point p of that space lands in the superlayer's space at
///     position + transform · (p − (bounds.origin + anchorPoint ⊙ bounds.size)),
/// so `anchorPoint` (a unit point, (0.5, 0.5) by default, may lie outside 0...1) is the point of
/// the bounds that sits on `position` and about which `transform` turns and scales.
///
/// The contents image is stretched over the bounds, upright: its top row along the bounds' max-y
/// edge. `contentsRect` picks a unit rectangle of the image, origin at its bottom-left corner.
///
/// Drawing order: sublayers by `zPosition`, equal ones in the order they were added; every
/// sublayer above its superlayer's own contents. Opacity multiplies down the tree (no group
/// opacity). A hidden layer, a layer of opacity 0 or NaN, and one whose geometry is not finite
/// or collapses to nothing is skipped with its sublayers.
///
/// Layers belong to no thread: a tree may be built on a worker; one thread uses it at a time.
/// A superlayer holds its sublayers strongly; others may share them too.
class Layer {
public:
    Layer() = default;
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    const Rect& bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    Point position() const { return position_; }
    void setPosition(Point position);
    Point anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(Point anchorPoint);
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& transform);
    float opacity() const { return opacity_; }
    void setOpacity(float opacity);
    const std::shared_ptr<const Bitmap>& contents() const { return contents_; }
    void setContents(std::shared_ptr<const Bitmap> contents);
    const Rect& contentsRect() const { return contentsRect_; }
    void setContentsRect(const Rect& contentsRect);
    double zPosition() const { return zPosition_; }
    void setZPosition(double zPosition);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool masksToBounds() const { return masksToBounds_; }
    /// Clips the layer's contents and sublayers to its bounds.
    void setMasksToBounds(bool masks);

    /// Adds `layer` above the others (taking it from its old superlayer). Refused for this layer
    /// itself, one of its superlayers, or the root of a renderer.
    void addSublayer(const std::shared_ptr<Layer>& layer);
    /// As `addSublayer`, at `index` among the sublayers (clamped to the end).
    void insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index);
    void removeFromSuperlayer();
    Layer* superlayer() const { return superlayer_; }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }

    /// The map from this layer's space to its superlayer's.
    AffineTransform transformToSuperlayer() const;

private:
    friend class LayerRenderer;

    /// What a write changed: only this layer's own picture, or everything drawn under it.
    enum class Change { contents, subtree };
    void changed(Change change);
    LayerRenderer* renderer() const;
    bool isAncestorOrSelf(const Layer* layer) const;

    Rect bounds_;
    Point position_;
    Point anchorPoint_{0.5, 0.5};
    AffineTransform transform_;
    float opacity_ = 1;
    std::shared_ptr<const Bitmap> contents_;
    Rect contentsRect_{0, 0, 1, 1};
    double zPosition_ = 0;
    bool hidden_ = false;
    bool masksToBounds_ = false;

    Layer* superlayer_ = nullptr;
    std::vector<std::shared_ptr<Layer>> sublayers_;

    // Kept by the renderer whose tree this is.
    LayerRenderer* renderer_ = nullptr;
    bool contentsChanged_ = false;
    bool subtreeChanged_ = false;
    /// Where the layer's own picture was last painted; empty when it painted nothing.
    PixelRect paintedBox_;
};

} // namespace grubin
