#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Foundation/Signal.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Rendering/Layers/PixelRect.hpp"

namespace grubin {

/// Paints a layer tree into a bitmap of its own and keeps it up to date by repainting only what
/// changed: each write damages the boxes where the layers it affects were painted and where they
/// will be, and a render clears and repaints just those (merged when there are many). The
/// result always equals a full repaint; an unchanged tree costs nothing.
///
/// The bitmap shows the root's bounds (its own position and transform are not applied) at
/// `scale` pixels per unit, y-up: bounds.origin lands at the bitmap's bottom-left corner.
///
/// It repaints when the outermost `Transaction` on the changing thread ends, or on `render()`.
/// No thread affinity; one thread at a time.
class LayerRenderer {
public:
    /// None when the size is not a bitmap size or the scale is not finite and positive.
    static std::unique_ptr<LayerRenderer> make(int width, int height, double scale, std::shared_ptr<Layer> root);
    ~LayerRenderer();
    LayerRenderer(const LayerRenderer&) = delete;
    LayerRenderer& operator=(const LayerRenderer&) = delete;

    Layer& root() { return *root_; }
    const Bitmap& bitmap() const { return bitmap_; }
    double scale() const { return scale_; }

    /// Whether a write since the last render may have changed the picture.
    bool needsRender() const { return needsRender_; }
    /// Repaints what changed; returns the boxes around the pixels that changed (none when
    /// nothing did).
    std::vector<PixelRect> render();
    /// Repaints everything, as the first render does.
    void renderAll();

    /// After a repaint that changed pixels, with the boxes around them.
    Signal<std::vector<PixelRect>> repainted;
    /// The tree changed while no transaction was open: someone should call `render()` soon.
    Signal<> changedOutsideTransaction;

    /// More separate damage rectangles than this are merged, the closest pairs first.
    static constexpr std::size_t maximumDamageRects = 24;

private:
    friend class Layer;
    friend class Transaction;

    LayerRenderer(Bitmap bitmap, double scale, std::shared_ptr<Layer> root);

    void noteChange();
    /// A layer leaves the tree: where its subtree was painted is damaged.
    void forget(Layer& layer);
    void addDamage(const PixelRect& rect);
    /// Compares each layer's box with where it was painted, damaging what changed.
    void collectDamage(Layer& layer, const AffineTransform& toDevice, const PixelRect& clip, bool visible,
                       bool inheritedChange);
    PixelRect deviceBox(const Rect& deviceRect) const;
    /// From the root's bounds space to the bitmap's y-up pixels.
    AffineTransform rootToDevice() const;
    bool rootIsVisible() const;
    /// Repaints the rectangles; returns the boxes around the pixels that changed.
    std::vector<PixelRect> repaint(const std::vector<PixelRect>& rects);

    Bitmap bitmap_;
    double scale_;
    std::shared_ptr<Layer> root_;
    std::vector<PixelRect> damage_;
    /// Where damaged rectangles are painted before they are copied in; kept between frames.
    std::optional<Bitmap> scratch_;
    bool needsRender_ = true;
    bool paintedOnce_ = false;
    bool queuedForCommit_ = false;
    bool announced_ = false;
};

} // namespace grubin
