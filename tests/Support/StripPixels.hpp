#pragma once

#include <cmath>
#include <cstdint>

#include "Geometry/Point.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Effects/Flipbook.hpp"

namespace grubin::testsupport {

/// Straight (not premultiplied) colour of a pixel, each component 0...1.
struct StraightColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
};

inline StraightColor straight(Pixel pixel) {
    if (pixel.alpha == 0) return {};
    const double a = pixel.alpha;
    return {pixel.red / a, pixel.green / a, pixel.blue / a, a / 255};
}

/// The pixel under `point` (in points, y up) of a still drawn at `scale` pixels per point.
inline Pixel stillPixel(const Bitmap& image, Point point, double scale) {
    return image.pixelYUp(static_cast<int>(std::floor(point.x * scale)), static_cast<int>(std::floor(point.y * scale)));
}

/// The pixel under `point` (in points, y up) of frame `frame` of a strip drawn at `scale`.
inline Pixel cellPixel(const Flipbook& strip, int frame, Point point, double scale) {
    const Bitmap& image = *strip.image();
    const Rect cell = strip.rect(frame);
    const int left = static_cast<int>(std::lround(cell.origin.x * image.width()));
    const int bottom = static_cast<int>(std::lround(cell.origin.y * image.height()));
    return image.pixelYUp(left + static_cast<int>(std::floor(point.x * scale)),
                          bottom + static_cast<int>(std::floor(point.y * scale)));
}

/// The whole-pixel box of frame `frame` of a strip: left, bottom (y up), width, height.
struct CellBox {
    int left = 0;
    int bottom = 0;
    int width = 0;
    int height = 0;
};

inline CellBox cellBox(const Flipbook& strip, int frame) {
    const Bitmap& image = *strip.image();
    const Rect cell = strip.rect(frame);
    return {static_cast<int>(std::lround(cell.origin.x * image.width())),
            static_cast<int>(std::lround(cell.origin.y * image.height())),
            static_cast<int>(std::lround(cell.size.width * image.width())),
            static_cast<int>(std::lround(cell.size.height * image.height()))};
}

/// Largest difference of any component between the same pixels of two cells.
inline int largestCellDifference(const Flipbook& strip, int first, int second) {
    const Bitmap& image = *strip.image();
    const CellBox a = cellBox(strip, first);
    const CellBox b = cellBox(strip, second);
    int largest = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const Pixel p = image.pixelYUp(a.left + x, a.bottom + y);
            const Pixel q = image.pixelYUp(b.left + x, b.bottom + y);
            for (const int d : {p.red - q.red, p.green - q.green, p.blue - q.blue, p.alpha - q.alpha}) {
                largest = std::max(largest, std::abs(d));
            }
        }
    }
    return largest;
}

/// Sum of alpha over a cell, and the alpha-weighted centre of it in cell pixels.
struct AlphaMass {
    double total = 0;
    double centreX = 0;
    double centreY = 0;
};

inline AlphaMass alphaMass(const Flipbook& strip, int frame) {
    const Bitmap& image = *strip.image();
    const CellBox box = cellBox(strip, frame);
    AlphaMass mass;
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            const double a = image.pixelYUp(box.left + x, box.bottom + y).alpha;
            mass.total += a;
            mass.centreX += a * x;
            mass.centreY += a * y;
        }
    }
    if (mass.total > 0) {
        mass.centreX /= mass.total;
        mass.centreY /= mass.total;
    }
    return mass;
}

} // namespace grubin::testsupport
