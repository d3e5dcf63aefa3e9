#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "Foundation/RandomSource.hpp"
#include "Geometry/Rect.hpp"
#include "Rendering/Artwork/ArtCanvas.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Canvas/Png.hpp"

namespace grubin::testsupport {

/// A picture painted straight onto an `ArtCanvas` covering `area` (design units) at `scale`
/// pixels per unit, y up, for tests that hand the drawing code a random source of their own.
struct PaintedArt {
    Bitmap bitmap;
    Rect area;
    double scale = 1;

    /// The box (design units) of the pixels that are not fully transparent; null when none is.
    Rect paintedBounds() const {
        int left = bitmap.width();
        int right = -1;
        int bottom = bitmap.height();
        int top = -1;
        for (int y = 0; y < bitmap.height(); ++y) {
            for (int x = 0; x < bitmap.width(); ++x) {
                if (bitmap.pixelYUp(x, y).alpha == 0) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        }
        if (right < 0) return Rect::null();
        return Rect(area.minX() + left / scale, area.minY() + bottom / scale, (right + 1 - left) / scale,
                    (top + 1 - bottom) / scale);
    }
};

/// Paints `draw` over `area`; the area's corners land on whole pixels when scale × area is whole.
template <typename Draw>
PaintedArt paintArt(const Rect& area, double scale, RandomSource& random, Draw&& draw) {
    auto bitmap = Bitmap::make(static_cast<int>(std::ceil(area.width() * scale)),
                               static_cast<int>(std::ceil(area.height() * scale)));
    {
        Context context(*bitmap);
        context.scale(scale, scale);
        context.translate(-area.minX(), -area.minY());
        ArtCanvas canvas{context, scale, random};
        draw(canvas);
    }
    return {std::move(*bitmap), area, scale};
}

/// A part painted over its canvas grown by `margin` units on every side.
inline PaintedArt paintPart(const PartArt& part, double scale, RandomSource& random, double margin = 0) {
    return paintArt(part.canvas.insetBy(-margin, -margin), scale, random, part.draw);
}

/// Writes a picture into the tests' output folder, to be looked at.
inline bool writeTestPicture(const Bitmap& bitmap, const std::string& name) {
    const std::filesystem::path file = std::filesystem::path(GRUBIN_TEST_OUTPUT_DIR) / name;
    std::filesystem::create_directories(file.parent_path());
    return !writePng(bitmap, file);
}

} // namespace grubin::testsupport
