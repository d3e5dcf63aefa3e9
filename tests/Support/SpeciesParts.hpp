#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Rendering/Artwork/ArtworkCache.hpp"
#include "Rendering/Artwork/InsectDesign.hpp"
#include "Support/DesignSketch.hpp"
#include "Support/DrawCounting.hpp"
#include "Support/PartPainting.hpp"

namespace grubin::testsupport {

/// One part of a species' artwork, with what its recipe says of it.
struct SpeciesPart {
    std::string name;
    const PartArt* art = nullptr;
    /// The draws one painting takes from the part's source.
    int draws = 0;
    /// How far the recipe paints past the canvas's left and right edges (cut off in its bitmap).
    double leftOverhang = 0;
    double rightOverhang = 0;
    /// Casts a shadow with an offset: the offset is in device space, so the mirrored bitmap's
    /// shadow falls the same way as the plain one's and the two are not mirror images there.
    bool offsetShadow = false;
};

/// The largest channel difference between a bitmap and another turned top to bottom.
inline int mirrorDifference(const Bitmap& plain, const Bitmap& mirrored) {
    int worst = 0;
    for (int row = 0; row < plain.height(); ++row) {
        for (int x = 0; x < plain.width(); ++x) {
            const Pixel a = plain.pixel(x, row);
            const Pixel b = mirrored.pixel(x, plain.height() - 1 - row);
            worst = std::max({worst, std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue),
                              std::abs(a.alpha - b.alpha)});
        }
    }
    return worst;
}

/// A box within `tolerance` of the given edges.
inline void expectBox(const Rect& box, double minX, double maxX, double minY, double maxY, double tolerance) {
    EXPECT_NEAR(box.minX(), minX, tolerance);
    EXPECT_NEAR(box.maxX(), maxX, tolerance);
    EXPECT_NEAR(box.minY(), minY, tolerance);
    EXPECT_NEAR(box.maxY(), maxY, tolerance);
}

/// Each part takes exactly its count of draws.
inline void expectDraws(const std::vector<SpeciesPart>& parts) {
    constexpr std::uint64_t seed = 0xA47;
    for (const SpeciesPart& part : parts) {
        RandomSource random(seed);
        paintPart(*part.art, 2, random);
        EXPECT_TRUE(hasDrawn(random, seed, part.draws)) << part.name;
    }
}

/// Equal seeds give equal pixels; another seed changes only a part that draws.
inline void expectRepeats(const std::vector<SpeciesPart>& parts) {
    constexpr std::uint64_t seed = 0x5eed;
    for (const SpeciesPart& part : parts) {
        RandomSource first(seed);
        RandomSource second(seed);
        RandomSource other(seed + 1);
        const auto a = paintPart(*part.art, 3, first);
        const auto b = paintPart(*part.art, 3, second);
        const auto c = paintPart(*part.art, 3, other);
        EXPECT_TRUE(a.bitmap.samePixels(b.bitmap)) << part.name;
        EXPECT_EQ(a.bitmap.samePixels(c.bitmap), part.draws == 0) << part.name;
    }
}

/// Nothing is painted beyond the canvas but the overhangs the recipe has (to the nearest pixel).
inline void expectInsideCanvas(const std::vector<SpeciesPart>& parts) {
    constexpr double scale = 4;
    constexpr double margin = 6;
    for (const SpeciesPart& part : parts) {
        RandomSource random(1);
        const Rect painted = paintPart(*part.art, scale, random, margin).paintedBounds();
        const Rect& canvas = part.art->canvas;
        ASSERT_FALSE(painted.isNull()) << part.name;
        const double left = part.leftOverhang > 0 ? canvas.minX() - part.leftOverhang - 1 / scale : canvas.minX();
        const double right = part.rightOverhang > 0 ? canvas.maxX() + part.rightOverhang + 1 / scale : canvas.maxX();
        EXPECT_GE(painted.minX(), left) << part.name;
        EXPECT_LE(painted.maxX(), right) << part.name;
        EXPECT_GE(painted.minY(), canvas.minY()) << part.name;
        EXPECT_LE(painted.maxY(), canvas.maxY()) << part.name;
        // An overhang is real: the recipe does reach past the edge.
        if (part.leftOverhang > 0) {
            EXPECT_LT(painted.minX(), canvas.minX()) << part.name;
        }
        if (part.rightOverhang > 0) {
            EXPECT_GT(painted.maxX(), canvas.maxX()) << part.name;
        }
    }
}

/// Writes every part plain and mirrored at a few scales, and the whole design, under
/// `species`/ in the tests' output folder; the cached sides are each other's mirror image.
/// The canvases must be whole numbers of units, so that scale 1 fills whole pixels.
inline void writeSpeciesPictures(const std::string& species, const std::vector<SpeciesPart>& parts,
                                 const InsectDesign& design) {
    ArtworkCache cache;
    for (const SpeciesPart& part : parts) {
        for (const double scale : {1.0, 3.0, 8.0}) {
            const auto plain = cache.image(*part.art, species + "." + part.name, scale, false);
            const auto mirrored = cache.image(*part.art, species + "." + part.name, scale, true);
            ASSERT_TRUE(plain && mirrored) << part.name;
            // At whole-pixel sizes the sides are mirror images, but for the rasteriser's rounding at
            // the edges and in blurs.
            if (scale == 1 && !part.offsetShadow) {
                EXPECT_LE(mirrorDifference(*plain, *mirrored), 16) << part.name;
            }
            const std::string suffix = std::to_string(static_cast<int>(1000 * ArtworkCache::bucket(scale))) + ".png";
            EXPECT_TRUE(writeTestPicture(*plain, species + "/" + species + "-" + part.name + "-R-" + suffix));
            EXPECT_TRUE(writeTestPicture(*mirrored, species + "/" + species + "-" + part.name + "-L-" + suffix));
        }
    }
    EXPECT_TRUE(writeTestPicture(sketchDesign(design, 4, cache), species + "/" + species + ".png"));
}

} // namespace grubin::testsupport
