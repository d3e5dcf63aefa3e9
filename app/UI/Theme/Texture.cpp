/*
 * Generates each interface texture from a fixed recipe and hands it out as a cached Qt image or as
 * a tiling fill. A recipe gives the pixel size, the random seed and the drawing steps. render runs
 * those steps on a fresh PixelCanvas, make wraps the result as a premultiplied sRGB QImage at two
 * pixels per point, and image keeps one such image per kind for the rest of the process.
 * TextureFill paints or brushes with the cached image, so the first paint of a kind also generates
 * it.
 */
#include "UI/Theme/Texture.hpp"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <mutex>

#include "Foundation/RandomSource.hpp"
#include "UI/Theme/PixelCanvas.hpp"

namespace grubin {
namespace {

// Indexed by the enum's value, so the entries must stay in TextureKind's order: leather, paper,
// card, walnut, felt, brushedMetal. Each recipe has a fixed seed, so every render of a kind draws
// the same pixels.
const std::array<TextureRecipe, allTextureKinds.size()> recipes{{
    {256, 256, 11,
     [](PixelCanvas& canvas) {
         canvas.base(78, 51, 33);
         canvas.pebbles(1600, {1.5, 4.2}, 0.16f, 0.07f);
         canvas.noise(7);
     }},
    {256, 256, 23,
     [](PixelCanvas& canvas) {
         canvas.base(243, 235, 214);
         canvas.blotches(18, {30, 90}, 0.025f);
         canvas.fibers(140, {8, 28}, 0.05f);
         canvas.noise(5);
     }},
    {256, 256, 29,
     [](PixelCanvas& canvas) {
         canvas.base(252, 248, 236);
         canvas.fibers(90, {6, 20}, 0.035f);
         canvas.noise(3);
     }},
    // The one texture taller than wide: the grain runs down its length.
    {256, 512, 41,
     [](PixelCanvas& canvas) {
         canvas.base(86, 54, 34);
         canvas.woodGrain();
         canvas.noise(5);
     }},
    {256, 256, 67,
     [](PixelCanvas& canvas) {
         canvas.base(30, 84, 50);
         canvas.blotches(14, {20, 60}, 0.04f);
         canvas.fibers(1400, {2, 6}, 0.07f);
         canvas.noise(5);
     }},
    {256, 256, 53,
     [](PixelCanvas& canvas) {
         canvas.base(206, 207, 211);
         canvas.brushed(16);
         canvas.noise(3);
     }},
}};

// Relies on TextureKind's enumerators keeping their default values 0 to 5, which are the positions
// in recipes and in the per-kind caches.
std::size_t indexOf(TextureKind kind) { return static_cast<std::size_t>(kind); }

} // namespace

const TextureRecipe& textureRecipe(TextureKind kind) { return recipes[indexOf(kind)]; }

namespace Texture {

std::optional<Bitmap> render(TextureKind kind) {
    const TextureRecipe& recipe = textureRecipe(kind);
    // A new source seeded from the recipe on each call, so repeated renders of one kind give the
    // same pixels.
    RandomSource random(recipe.seed);
    PixelCanvas canvas(recipe.width, recipe.height, random);
    recipe.draw(canvas);
    return canvas.makeImage();
}

QImage make(TextureKind kind) {
    const std::optional<Bitmap> bitmap = render(kind);
    // Without an image the views that tile it show only their other layers.
    if (!bitmap) return {};
    // The canvas and Qt share one pixel layout; the copy owns its pixels.
    QImage image = QImage(bitmap->data(), bitmap->width(), bitmap->height(), bitmap->stride(),
                          QImage::Format_ARGB32_Premultiplied)
                       .copy();
    image.setColorSpace(QColorSpace::SRgb);
    image.setDevicePixelRatio(texturePixelsPerPoint);
    return image;
}

const QImage& image(TextureKind kind) {
    static std::array<std::once_flag, allTextureKinds.size()> made;
    static std::array<QImage, allTextureKinds.size()> images;
    const std::size_t index = indexOf(kind);
    // call_once runs make only once per kind, even when threads ask at the same time. If make
    // throws, the flag stays unset and a later call tries again. An empty image from make is kept
    // like any other result.
    std::call_once(made[index], [&] { images[index] = make(kind); });
    return images[index];
}

} // namespace Texture

void TextureFill::paint(QPainter& painter, const QRectF& frame) const {
    const QImage& tile = Texture::image(texture);
    // A null tile draws nothing, and so does a frame without a positive width and height. The
    // negated comparisons also reject NaN sizes.
    if (tile.isNull() || !(frame.width() > 0) || !(frame.height() > 0)) return;
    // Tile size in points. For example, the 256 by 512 pixel walnut covers 128 by 256 points.
    const double tileWidth = tile.width() / texturePixelsPerPoint;
    const double tileHeight = tile.height() / texturePixelsPerPoint;
    // Each tile, cut where the frame ends, so nothing outside the frame is touched.
    for (double top = frame.top(); top < frame.bottom(); top += tileHeight) {
        const double height = std::min(tileHeight, frame.bottom() - top);
        for (double left = frame.left(); left < frame.right(); left += tileWidth) {
            // Example: a frame 300 points wide with 128-point tiles draws tiles at 0, 128 and 256.
            // The last tile is 44 points wide and takes the left 88 pixels of the image.
            const double width = std::min(tileWidth, frame.right() - left);
            painter.drawImage(QRectF(left, top, width, height), tile,
                              QRectF(0, 0, width * texturePixelsPerPoint, height * texturePixelsPerPoint));
        }
    }
}

QBrush TextureFill::brush(QPointF origin) const {
    QBrush brush(Texture::image(texture));
    // A texture brush repeats its image from the painter's origin. The translation moves that grid
    // so that a tile starts at origin.
    brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
    return brush;
}

} // namespace grubin
