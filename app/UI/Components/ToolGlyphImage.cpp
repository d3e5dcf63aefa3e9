/*
 * Turns a ToolGlyph into a premultiplied ARGB image by drawing it on the art canvas. The images
 * are kept in a process-wide cache keyed by glyph, point size and pixel ratio. drawToolGlyph asks
 * toolGlyphImage for an image at the painter's device scale; toolGlyphImage calls renderToolGlyph
 * only on a miss. The image is then placed so that the margin round the frame falls outside it.
 */
#include "UI/Components/ToolGlyphImage.hpp"

#include <QColorSpace>
#include <QPainter>

#include <cmath>
#include <functional>

#include "Foundation/NumericCast.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "UI/Components/ToolGlyphs.hpp"
#include "UI/Theme/DeviceScale.hpp"
#include "UI/Theme/ImageCache.hpp"

namespace grubin {
namespace {

// Doubles are compared exactly, so any change in the glyph's value, the size or the ratio makes a
// separate entry.
struct GlyphKey {
    ToolGlyph glyph;
    double width;
    double height;
    double pixelRatio;

    friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& key) const {
        std::size_t hash = std::hash<int>()(static_cast<int>(key.glyph.kind));
        // Each field's hash is folded in by a multiply and an xor; the unsigned arithmetic wraps
        // on overflow.
        for (const double value : {key.glyph.value, key.width, key.height, key.pixelRatio}) {
            hash = hash * 1099511628211u ^ std::hash<double>()(value);
        }
        return hash;
    }
};

// An animation draws a few dozen inputs per tool; sizes and ratios are few.
constexpr std::size_t cachedGlyphs = 512;
// 8 << 20 is 8,388,608 bytes.
constexpr std::size_t cachedGlyphBytes = 8 << 20;

ImageCache<GlyphKey, GlyphKeyHash>& glyphCache() {
    static ImageCache<GlyphKey, GlyphKeyHash> cache(cachedGlyphs, cachedGlyphBytes);
    return cache;
}

// Example: a 29 by 29 frame gets ceil(8.7) = 9 points on each side, so at ratio 2 the image is (29
// + 18) × 2 = 94 pixels square.
double margin(QSizeF size) { return std::ceil(glyphImageMargin * std::min(size.width(), size.height())); }

void drawGlyph(const ToolGlyph& glyph, const GlyphCanvas& canvas) {
    switch (glyph.kind) {
    case PestToolKind::shoo: return ShooGlyph{glyph.value}.draw(canvas);
    case PestToolKind::spray: return SprayCanGlyph{glyph.value}.draw(canvas);
    case PestToolKind::fire: return FlameGlyph{glyph.value}.draw(canvas);
    case PestToolKind::gourd: return GourdGlyph{glyph.value != 0}.draw(canvas);
    }
}

} // namespace

QImage renderToolGlyph(const ToolGlyph& glyph, QSizeF size, double pixelRatio) {
    // Written as !(x > 0), so NaN is rejected along with zero and negative values.
    if (!(size.width() > 0) || !(size.height() > 0) || !(pixelRatio > 0)) return {};
    const double room = margin(size);
    const int width = saturatingCast<int>(std::ceil((size.width() + 2 * room) * pixelRatio));
    const int height = saturatingCast<int>(std::ceil((size.height() + 2 * room) * pixelRatio));
    std::optional<Bitmap> bitmap = Bitmap::make(width, height);
    if (!bitmap) return {};
    {
        Context context(*bitmap);
        // Points with y down, the frame's corner at the margin.
        context.translate(0, height);
        context.scale(pixelRatio, -pixelRatio);
        drawGlyph(glyph, {context, Rect(room, room, size.width(), size.height()), pixelRatio});
    }
    // copy() gives the image its own pixels. Without it the QImage would point into the bitmap's
    // buffer, which ends with this function.
    QImage image = QImage(bitmap->data(), bitmap->width(), bitmap->height(), bitmap->stride(),
                          QImage::Format_ARGB32_Premultiplied)
                       .copy();
    image.setColorSpace(QColorSpace::SRgb);
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

QImage toolGlyphImage(const ToolGlyph& glyph, QSizeF size, double pixelRatio) {
    const GlyphKey key{glyph, size.width(), size.height(), pixelRatio};
    if (const QImage* kept = glyphCache().find(key)) return *kept;
    QImage image = renderToolGlyph(glyph, size, pixelRatio);
    // Failed renders are not cached, so they are tried again on the next call.
    if (image.isNull()) return image;
    return glyphCache().insert(key, std::move(image));
}

void drawToolGlyph(QPainter& painter, const ToolGlyph& glyph, const QRectF& frame) {
    const QImage image = toolGlyphImage(glyph, frame.size(), deviceScale(painter));
    if (image.isNull()) return;
    const double room = margin(frame.size());
    // Shifted up and left by the margin so the glyph's frame lands on frame; the device pixel
    // ratio makes the image span the frame plus its margin in points.
    painter.drawImage(frame.topLeft() - QPointF(room, room), image);
}

} // namespace grubin
