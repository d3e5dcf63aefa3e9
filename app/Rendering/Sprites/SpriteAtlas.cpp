/*
 * Packs equally sized sprite frames into one atlas bitmap, grid cell by grid cell. pack records,
 * for each frame key, the frame's unit rectangle in the atlas and the unit rectangle of its
 * painted part. Pixel copies go through place, which turns the atlas' bottom-up coordinates into
 * top-down rows. silhouette makes a one-colour copy of a frame.
 */
#include "Rendering/Sprites/SpriteAtlas.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Sprites/AlphaBounds.hpp"

namespace grubin {

namespace {

/// Transparent pixels around each frame in its cell.
constexpr int cellPadding = 3;
// The fill colour of silhouette.
constexpr Color charColor{0.07, 0.045, 0.03, 1};

/// Copies `image` into `atlas` with its lower-left pixel at (x, y) from the atlas' lower-left.
void place(Bitmap& atlas, const Bitmap& image, int x, int y) {
    // The copy width is cut at the atlas' right edge, so a frame that overhangs loses its right
    // columns.
    const int width = std::min(image.width(), atlas.width() - x);
    // Bitmap rows run from the top, so a y from the bottom becomes a row; for example, atlas
    // height 100, y 10 and image height 20 give topRow 70.
    const int topRow = atlas.height() - y - image.height();
    for (int row = 0; row < image.height(); ++row) {
        const int target = topRow + row;
        if (target < 0 || target >= atlas.height() || width <= 0) continue;
        // Each pixel is 4 bytes, and the row offsets use each bitmap's own stride.
        std::memcpy(atlas.data() + static_cast<std::size_t>(target) * static_cast<std::size_t>(atlas.stride()) +
                        static_cast<std::size_t>(x) * 4,
                    image.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(image.stride()),
                    static_cast<std::size_t>(width) * 4);
    }
}

/// The unit rectangle of `image` (origin bottom-left) around its pixels that are not wholly
/// transparent, `reach` pixels more on each side within the image; the whole image when there
/// are none.
Rect paintedPart(const Bitmap& image, int reach) {
    // A threshold of 1 counts any pixel that is not wholly transparent, unlike AlphaBounds'
    // default.
    const auto painted = AlphaBounds::of(image, 1);
    if (!painted) return Rect(0, 0, 1, 1);
    const double width = image.width();
    const double height = image.height();
    const int left = std::max(0, painted->left - reach);
    const int right = std::min(image.width(), painted->right() + reach);
    const int top = std::max(0, painted->top - reach);
    const int bottom = std::min(image.height(), painted->bottom() + reach);
    // Top-down pixel bounds become a bottom-up unit rectangle, so a painted bottom at row 7 of 10
    // gives y 0.3.
    return Rect(left / width, (height - bottom) / height, (right - left) / width, (bottom - top) / height);
}

} // namespace

SpriteAtlas SpriteAtlas::pack(const std::vector<SpriteFrameList>& lists) {
    const Bitmap* first = nullptr;
    long long count = 0;
    for (const SpriteFrameList& list : lists) {
        for (const auto& image : list.images) {
            // The first frame found fixes the cell size for all frames, and lists without images
            // are passed over.
            if (!first) first = image.get();
            ++count;
        }
    }
    // With no frames, the atlas is left empty, with no image and no entries.
    if (!first) return {};

    const long long cellWidth = first->width() + 2LL * cellPadding;
    const long long cellHeight = first->height() + 2LL * cellPadding;
    // The column count is sized so the total width is about the total height. For example, 10
    // cells of 106 by 56 give ceil(sqrt(10 × 56 / 106)) = 3 columns and 4 rows, for 318 by 224
    // pixels.
    const long long columns = std::max(
        1LL, static_cast<long long>(std::ceil(std::sqrt(static_cast<double>(count) * static_cast<double>(cellHeight) /
                                                        static_cast<double>(cellWidth)))));
    // The last row may be only partly filled.
    const long long rows = (count + columns - 1) / columns;
    const long long width = columns * cellWidth;
    const long long height = rows * cellHeight;
    // Sizes are computed in long long so the check runs before any narrowing to int.
    if (width > maximumSide || height > maximumSide) return {};
    auto atlas = Bitmap::make(static_cast<int>(width), static_cast<int>(height));
    if (!atlas) return {};

    SpriteAtlas result;
    long long number = 0;
    for (const SpriteFrameList& list : lists) {
        // Skipping empty lists keeps them out of both maps; two lists with the same key append to
        // the same vectors.
        if (list.images.empty()) continue;
        std::vector<Rect>& rects = result.frames[list.key];
        std::vector<Rect>& parts = result.paintedParts[list.key];
        for (const auto& image : list.images) {
            const long long column = number % columns;
            const long long row = number / columns;
            const int x = static_cast<int>(column * cellWidth + cellPadding);
            // Frame 0 goes in the top row, because y is counted from the bottom and rows are
            // flipped.
            const int y = static_cast<int>((rows - 1 - row) * cellHeight + cellPadding);
            place(*atlas, *image, x, y);
            const double w = static_cast<double>(width);
            const double h = static_cast<double>(height);
            // Each rectangle is the frame's own pixels, without the padding, divided by the atlas
            // size.
            rects.push_back(Rect(x / w, y / h, image->width() / w, image->height() / h));
            // The painted part is relative to the frame, not to the atlas.
            parts.push_back(paintedPart(*image, filterReach));
            ++number;
        }
    }
    // The bitmap becomes shared and immutable only once every frame is in place.
    result.image = std::move(*atlas).share();
    return result;
}

std::shared_ptr<const Bitmap> SpriteAtlas::silhouette(const Bitmap& image) {
    auto copy = image.copy();
    // nullptr when the bitmap copy fails.
    if (!copy) return nullptr;
    {
        Context context(*copy);
        // With sourceIn, the fill shows only where the copy already has alpha, and it takes the
        // copy's alpha, so the colour changes while the shape stays the same.
        context.setBlendMode(BlendMode::sourceIn);
        context.setFillColor(charColor);
        context.fillRect(Rect(0, 0, copy->width(), copy->height()));
    }
    return std::move(*copy).share();
}

} // namespace grubin
