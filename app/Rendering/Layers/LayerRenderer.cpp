#include "Rendering/Layers/LayerRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Layers/LayerPainting.hpp"
#include "Rendering/Layers/Transaction.hpp"

namespace grubin {

namespace {

/// Far beyond any bitmap, and small enough for every cast.
constexpr double coordinateLimit = 1e7;

int floorPixel(double value) { return static_cast<int>(std::floor(std::fmax(-coordinateLimit, std::fmin(coordinateLimit, value)))); }
int ceilPixel(double value) { return static_cast<int>(std::ceil(std::fmax(-coordinateLimit, std::fmin(coordinateLimit, value)))); }

/// The storage pixels a y-up rectangle touches in a picture `height` pixels tall, with one
/// pixel more on each side for the antialiased rim, within `limit`.
PixelRect boxOf(const Rect& deviceRect, double height, const PixelRect& limit) {
    if (deviceRect.isNull() || !std::isfinite(deviceRect.minX()) || !std::isfinite(deviceRect.maxX()) ||
        !std::isfinite(deviceRect.minY()) || !std::isfinite(deviceRect.maxY())) {
        return {};
    }
    const int left = floorPixel(deviceRect.minX()) - 1;
    const int right = ceilPixel(deviceRect.maxX()) + 1;
    const int top = floorPixel(height - deviceRect.maxY()) - 1;
    const int bottom = ceilPixel(height - deviceRect.minY()) + 1;
    return PixelRect{left, top, right - left, bottom - top}.intersected(limit);
}

/// Calls `visit` with the start and byte length of each of the rectangle's rows.
template <typename Visit>
void forEachRow(Bitmap& bitmap, const PixelRect& rect, Visit visit) {
    const std::size_t bytes = static_cast<std::size_t>(rect.width) * 4;
    for (int row = rect.top; row < rect.bottom(); ++row) {
        visit(bitmap.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(bitmap.stride()) +
                  static_cast<std::size_t>(rect.left) * 4,
              bytes);
    }
}

/// Copies the rectangle from `source` into `target`, both at least as large, and returns the
/// box around the pixels that changed. A moving or turning sprite leaves much of its damage as
/// it was (the corners of its box, what it covers both before and after), and whoever shows the
/// picture need not take those pixels again.
PixelRect copyChangedPixels(const Bitmap& source, Bitmap& target, const PixelRect& rect) {
    int left = rect.right();
    int right = rect.left;
    int top = rect.bottom();
    int bottom = rect.top;
    for (int row = rect.top; row < rect.bottom(); ++row) {
        const auto start = [&](const Bitmap& bitmap) {
            return static_cast<std::size_t>(row) * static_cast<std::size_t>(bitmap.stride()) +
                   static_cast<std::size_t>(rect.left) * 4;
        };
        const auto* from = reinterpret_cast<const std::uint32_t*>(source.data() + start(source));
        auto* to = reinterpret_cast<std::uint32_t*>(target.data() + start(target));
        if (std::memcmp(from, to, static_cast<std::size_t>(rect.width) * 4) == 0) continue;
        // Four pixels at a time to the first and past the last that differ, then one at a time.
        constexpr int block = 4;
        int first = 0;
        while (first + block <= rect.width && std::memcmp(from + first, to + first, block * 4) == 0) first += block;
        while (from[first] == to[first]) ++first;
        int last = rect.width;
        while (last - block >= first && std::memcmp(from + last - block, to + last - block, block * 4) == 0) last -= block;
        while (from[last - 1] == to[last - 1]) --last;
        std::memcpy(to + first, from + first, static_cast<std::size_t>(last - first) * 4);
        left = std::min(left, rect.left + first);
        right = std::max(right, rect.left + last);
        top = std::min(top, row);
        bottom = row + 1;
    }
    return bottom > top ? PixelRect{left, top, right - left, bottom - top} : PixelRect{};
}

/// Whether merging two rectangles wastes no more than their overlap saves.
bool worthMerging(const PixelRect& a, const PixelRect& b) { return a.united(b).area() <= a.area() + b.area(); }

} // namespace

std::unique_ptr<LayerRenderer> LayerRenderer::make(int width, int height, double scale, std::shared_ptr<Layer> root) {
    if (!root || root->superlayer() || root->renderer_ || !std::isfinite(scale) || !(scale > 0)) return nullptr;
    auto bitmap = Bitmap::make(width, height);
    if (!bitmap) return nullptr;
    return std::unique_ptr<LayerRenderer>(new LayerRenderer(std::move(*bitmap), scale, std::move(root)));
}

LayerRenderer::LayerRenderer(Bitmap bitmap, double scale, std::shared_ptr<Layer> root)
    : bitmap_(std::move(bitmap)), scale_(scale), root_(std::move(root)) {
    root_->renderer_ = this;
}

LayerRenderer::~LayerRenderer() {
    root_->renderer_ = nullptr;
    if (queuedForCommit_) Transaction::cancelRepaint(*this);
}

void LayerRenderer::noteChange() {
    needsRender_ = true;
    if (Transaction::isOpen()) {
        if (!queuedForCommit_) {
            queuedForCommit_ = true;
            Transaction::repaintAtCommit(*this);
        }
        return;
    }
    if (!announced_) {
        announced_ = true;
        changedOutsideTransaction.emit();
    }
}

void LayerRenderer::forget(Layer& layer) {
    addDamage(layer.paintedBox_);
    layer.paintedBox_ = {};
    for (const auto& sublayer : layer.sublayers_) forget(*sublayer);
    noteChange();
}

void LayerRenderer::addDamage(const PixelRect& rect) {
    PixelRect merged = rect.intersected({0, 0, bitmap_.width(), bitmap_.height()});
    if (merged.isEmpty()) return;
    // Swallow every rectangle it overlaps well, again with each grown result.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < damage_.size(); ++i) {
            if (!worthMerging(merged, damage_[i])) continue;
            merged = merged.united(damage_[i]);
            damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(i));
            grew = true;
            break;
        }
    }
    damage_.push_back(merged);
    while (damage_.size() > maximumDamageRects) {
        // The pair whose union adds the least area.
        std::size_t first = 0;
        std::size_t second = 1;
        long long leastWaste = std::numeric_limits<long long>::max();
        for (std::size_t i = 0; i < damage_.size(); ++i) {
            for (std::size_t j = i + 1; j < damage_.size(); ++j) {
                const long long waste = damage_[i].united(damage_[j]).area() - damage_[i].area() - damage_[j].area();
                if (waste < leastWaste) {
                    leastWaste = waste;
                    first = i;
                    second = j;
                }
            }
        }
        const PixelRect joined = damage_[first].united(damage_[second]);
        damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(second));
        damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(first));
        addDamage(joined);
    }
}

PixelRect LayerRenderer::deviceBox(const Rect& deviceRect) const {
    return boxOf(deviceRect, bitmap_.height(), {0, 0, bitmap_.width(), bitmap_.height()});
}

void LayerRenderer::collectDamage(Layer& layer, const AffineTransform& toDevice, const PixelRect& clip, bool visible,
                                  bool inheritedChange) {
    const bool changed = inheritedChange || layer.subtreeChanged_ || layer.contentsChanged_;
    const bool subtreeChanged = inheritedChange || layer.subtreeChanged_;
    layer.subtreeChanged_ = false;
    layer.contentsChanged_ = false;

    PixelRect box;
    PixelRect sublayerClip = clip;
    if (visible) {
        const Rect& bounds = layer.bounds_;
        if (layer.masksToBounds_) sublayerClip = clip.intersected(deviceBox(toDevice.apply(bounds)));
        if (layer.contents_ && bounds.width() > 0 && bounds.height() > 0) {
            box = deviceBox(toDevice.apply(bounds)).intersected(sublayerClip);
        }
    }
    if (changed || box != layer.paintedBox_) {
        addDamage(layer.paintedBox_);
        addDamage(box);
        layer.paintedBox_ = box;
    }
    for (const auto& sublayer : layer.sublayers_) {
        const bool sublayerVisible = visible && layerpainting::isDrawable(*sublayer);
        const AffineTransform sublayerToDevice =
            sublayerVisible ? sublayer->transformToSuperlayer().concatenating(toDevice) : toDevice;
        collectDamage(*sublayer, sublayerToDevice, sublayerClip, sublayerVisible, subtreeChanged);
    }
}

AffineTransform LayerRenderer::rootToDevice() const {
    const Point origin = root_->bounds_.origin;
    return AffineTransform::translation(-origin.x, -origin.y).concatenating(AffineTransform::scale(scale_, scale_));
}

bool LayerRenderer::rootIsVisible() const { return !root_->hidden_ && root_->opacity_ > 0; }

std::vector<PixelRect> LayerRenderer::render() {
    if (!needsRender_) return {};
    if (!paintedOnce_) {
        renderAll();
        return {PixelRect{0, 0, bitmap_.width(), bitmap_.height()}};
    }
    needsRender_ = false;
    announced_ = false;
    collectDamage(*root_, rootToDevice(), {0, 0, bitmap_.width(), bitmap_.height()}, rootIsVisible(), false);
    std::vector<PixelRect> rects = std::move(damage_);
    damage_.clear();
    if (rects.empty()) return rects;
    std::vector<PixelRect> changed = repaint(rects);
    if (!changed.empty()) repainted.emit(changed);
    return changed;
}

void LayerRenderer::renderAll() {
    paintedOnce_ = true;
    const PixelRect whole{0, 0, bitmap_.width(), bitmap_.height()};
    // Brings every painted box and change mark up to date; the damage is all of it anyway.
    collectDamage(*root_, rootToDevice(), whole, rootIsVisible(), true);
    damage_.clear();
    needsRender_ = false;
    announced_ = false;
    bitmap_.clear();
    if (rootIsVisible()) {
        Context context(bitmap_);
        context.concatenate(rootToDevice());
        layerpainting::paintTree(context, *root_, 1.0f, nullptr);
    }
    repainted.emit(std::vector<PixelRect>{whole});
}

std::vector<PixelRect> LayerRenderer::repaint(const std::vector<PixelRect>& rects) {
    // The damage is painted into a scratch picture of the same size, unclipped, and copied in:
    // a clip, or a picture of another size, would make Cairo round antialiased edges
    // differently from a full repaint, while the same operation on the same grid gives the same
    // pixels. Layers that touch no damaged rectangle are skipped.
    if (!scratch_) {
        scratch_ = Bitmap::make(bitmap_.width(), bitmap_.height());
        if (!scratch_) return {};
    }
    for (const PixelRect& rect : rects) forEachRow(*scratch_, rect, [](std::uint8_t* row, std::size_t bytes) {
        std::memset(row, 0, bytes);
    });
    if (rootIsVisible()) {
        Context context(*scratch_);
        context.concatenate(rootToDevice());
        // Only what lies in the damage is copied in, so only that needs painting.
        const layerpainting::ContentsFilter wanted = [&](const Rect& box) -> std::optional<Rect> {
            const PixelRect pixels = deviceBox(box);
            PixelRect damaged;
            for (const PixelRect& rect : rects) damaged = damaged.united(rect.intersected(pixels));
            if (damaged.isEmpty()) return std::nullopt;
            return Rect(damaged.left, scratch_->height() - damaged.bottom(), damaged.width, damaged.height);
        };
        layerpainting::paintTree(context, *root_, 1.0f, &wanted);
    }
    std::vector<PixelRect> changed;
    for (const PixelRect& rect : rects) {
        const PixelRect box = copyChangedPixels(*scratch_, bitmap_, rect);
        if (!box.isEmpty()) changed.push_back(box);
    }
    return changed;
}

} // namespace grubin
