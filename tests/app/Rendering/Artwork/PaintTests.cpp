/*
 * Unit tests for Paint. They check the counts and fans that `facetLattice` and `wingBlurStreaks`
 * compute, and how `gradient` pairs colours with locations. They also check how many random draws
 * each operation takes, replayed through hasDrawn, and that one seed repeats the same pixels.
 * Further tests check which operations leave fill or stroke settings in place, and that the shadow
 * and specks stay inside their path. Most tests paint the 40 × 40 area centred on the origin
 * through paintArt with a freshly seeded RandomSource.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>

#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Support/DrawCounting.hpp"
#include "Support/PartPainting.hpp"

namespace grubin {
namespace {

using testsupport::hasDrawn;
using testsupport::paintArt;

// One fixed seed lets hasDrawn replay a reference source to count how far a painting advanced it.
constexpr std::uint64_t seed = 0x5eed;
// The area runs from -20 to 20 on each axis, so at scale 4 it is 160 pixels with the origin at
// pixel 80.
const Rect area(-20, -20, 40, 40);
constexpr double scale = 4;

Path circle(double radius) { return ArtShape::ellipse({0, 0}, radius, radius, 0); }

TEST(FacetLattice, CountsRowsAndColumnsAsWritten) {
    struct Case {
        double rx, ry, facet;
        Paint::FacetLattice lattice;
    };
    // 2 × 7.6 / 0.95 gives exactly 16 columns. Zero radii still give a 2 × 2 lattice. A zero,
    // negative or infinite facet, or a NaN radius, gives an empty lattice.
    const Case cases[] = {
        {7.6, 5.9, 0.95, {16, 18}}, // 2·7.6 / 0.95 is exactly 16
        {2.7, 1.7, 0.42, {11, 14}}, // the ant's eye
        {2.8, 2.2, 0.5, {12, 13}},
        {0, 0, 1, {2, 2}},
        {2, 2, 0, {0, 0}},
        {2, 2, -1, {0, 0}},
        {std::nan(""), 2, 1, {0, 0}},
        {2, 2, std::numeric_limits<double>::infinity(), {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Paint::facetLattice(c.rx, c.ry, c.facet), c.lattice) << c.rx << " " << c.ry << " " << c.facet;
    }
}

TEST(WingBlurStreaks, FanOutFromMinusToPlusHalfAngleFaintestInTheMiddle) {
    const double beta = 0.5;
    struct Case {
        int streaks;
        std::vector<double> angles;
        std::vector<double> alphas;
    };
    // With beta 0.5 and 5 streaks, the angles step by beta/2 from -beta to beta. The alphas fall
    // by 0.04 per step from 0.11 at the ends to 0.03 in the middle. A single streak sits at -beta,
    // and zero or negative counts give no streaks.
    const Case cases[] = {
        {5, {-beta, -beta / 2, 0, beta / 2, beta}, {0.11, 0.07, 0.03, 0.07, 0.11}},
        {2, {-beta, beta}, {0.11, 0.11}},
        {1, {-beta}, {0.11}},
        {0, {}, {}},
        {-3, {}, {}},
    };
    for (const Case& c : cases) {
        const auto streaks = Paint::wingBlurStreaks(beta, c.streaks);
        ASSERT_EQ(streaks.size(), c.angles.size()) << c.streaks;
        for (std::size_t i = 0; i < streaks.size(); ++i) {
            EXPECT_NEAR(streaks[i].angle, c.angles[i], 1e-12) << c.streaks << " " << i;
            EXPECT_NEAR(streaks[i].alpha, c.alphas[i], 1e-12) << c.streaks << " " << i;
        }
    }
}

TEST(PaintGradient, PairsColoursWithLocations) {
    const Gradient gradient = Paint::gradient({Ink::white(1), Ink::black(0.5)}, {0, 1});
    // Colours pair with locations by position.
    EXPECT_EQ(gradient, (Gradient{{{0, Ink::white(1)}, {1, Ink::black(0.5)}}}));
}

TEST(PaintDraws, EachOperationTakesItsDrawsInOrder) {
    const Path disc = circle(10);
    struct Case {
        std::string name;
        std::function<void(ArtCanvas&)> paint;
        int draws;
    };
    // The draws per item are 3 per speck (radius, x, y), 4 per hair for fuzz with a direction and
    // 5 without. A density-2 fringe over 3 points makes 6 hairs of 4 draws, so 24. Zero counts and
    // the shaded or stroked operations take no draws.
    const Case cases[] = {
        {"speckle: radius, x, y", [&](ArtCanvas& c) {
             Paint::speckle(c, disc, {.count = 7, .radius = {0.2, 0.5}, .color = Ink::black(0.3)});
         }, 7 * 3},
        {"fuzz with a direction: x, y, spread, length", [&](ArtCanvas& c) {
             Paint::fuzz(c, {.clip = &disc, .in = Rect(-5, -5, 10, 10), .count = 9, .length = {1, 2}, .width = 0.2,
                             .color = Ink::black(1), .direction = std::numbers::pi, .spread = 0.35});
         }, 9 * 4},
        {"fuzz without: x, y, angle, spread, length", [&](ArtCanvas& c) {
             Paint::fuzz(c, {.clip = nullptr, .in = Rect(-5, -5, 10, 10), .count = 9, .length = {1, 2}, .width = 0.2,
                             .color = Ink::black(1), .direction = std::nullopt, .spread = std::numbers::pi});
         }, 9 * 5},
        {"fringe of density 2: two hairs a point", [&](ArtCanvas& c) {
             Paint::fringe(c, {.along = {{0, 5}, {3, 4}, {5, 0}}, .outward = {0, 0}, .length = {1, 3}, .width = 0.2,
                               .color = Ink::black(1), .density = 2});
         }, 3 * 2 * 4},
        {"no hairs", [&](ArtCanvas& c) {
             Paint::fuzz(c, {.in = Rect(0, 0, 1, 1), .count = 0});
             Paint::speckle(c, disc, {.count = 0});
         }, 0},
        {"the rest draw nothing", [&](ArtCanvas& c) {
             Paint::shell(c, disc, {.light = Ink::hex(0x7A6250), .base = Ink::hex(0x3A2B22), .dark = Ink::hex(0x080504),
                                    .gloss = 0.6, .rim = 1.6});
             Paint::bristle(c, {.root = {0, 0}, .angle = 0.5, .length = 3, .width = 0.7, .color = Ink::black(1),
                                .curl = 0.2});
             Paint::compoundEye(c, {.center = {0, 0}, .rx = 2.7, .ry = 1.7, .rotation = 0.2,
                                    .light = Ink::hex(0x7A7670), .base = Ink::hex(0x2E2B28),
                                    .dark = Ink::hex(0x050505), .facet = 0.42});
             Paint::membrane(c, {.outline = disc, .tint = Ink::white(0.2), .veins = {}, .veinColor = Ink::black(0.5),
                                 .veinWidth = 0.3});
             Paint::wingBlur(c, {.length = 15, .halfAngle = 0.6, .color = Ink::white(1), .streaks = 5});
             Paint::innerShadow(c, disc, {.color = Ink::black(1), .blur = 2});
         }, 0},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh source at the shared seed, so hasDrawn measures only that case's
        // draws.
        RandomSource random(seed);
        paintArt(area, 2, random, c.paint);
        EXPECT_TRUE(hasDrawn(random, seed, c.draws)) << c.name;
    }
}

TEST(PaintRepeat, TheSameSeedGivesTheSamePixels) {
    const Path disc = circle(12);
    const auto paint = [&](ArtCanvas& c) {
        Paint::speckle(c, disc, {.count = 40, .radius = {0.3, 0.8}, .color = Ink::black(0.5)});
        Paint::fuzz(c, {.in = disc.bounds(), .count = 30, .length = {1, 3}, .width = 0.2, .color = Ink::hex(0x884422),
                        .spread = std::numbers::pi});
    };
    RandomSource first(seed);
    RandomSource second(seed);
    RandomSource other(seed + 1);
    const auto a = paintArt(area, scale, first, paint);
    const auto b = paintArt(area, scale, second, paint);
    const auto c = paintArt(area, scale, other, paint);
    // Equal seeds must give equal bitmaps, and seed + 1 must differ, which shows the draws reach
    // the pixels.
    EXPECT_TRUE(a.bitmap.samePixels(b.bitmap));
    EXPECT_FALSE(a.bitmap.samePixels(c.bitmap));
}

/// The colour a fill with no colour of its own leaves after `paint`.
Pixel fillColourAfter(const std::function<void(ArtCanvas&)>& paint) {
    RandomSource random(seed);
    // Sets a green fill and runs paint. It then fills the square x 15...20, y 15...20 without
    // setting a colour. At scale 1, pixel (37,37) counted from the bottom is design point (17,17),
    // inside that square.
    const auto painted = paintArt(area, 1, random, [&](ArtCanvas& c) {
        c.context.setFillColor(Ink::hex(0x00FF00));
        paint(c);
        c.context.fillRect(Rect(15, 15, 5, 5));
    });
    return painted.bitmap.pixelYUp(37, 37);
}

/// Whether a line stroked after `paint` with only a new colour and width has round caps.
bool strokesRoundAfter(const std::function<void(ArtCanvas&)>& paint) {
    RandomSource random(seed);
    // A 6-wide line runs from (-10,15) to (0,15). Pixel (22,35) is design (2,15), which lies two
    // units past the end, inside a round cap of radius 3.
    const auto painted = paintArt(area, 1, random, [&](ArtCanvas& c) {
        paint(c);
        c.context.setStrokeColor(Ink::hex(0x0000FF));
        c.context.setLineWidth(6);
        c.context.moveTo({-10, 15});
        c.context.lineTo({0, 15});
        c.context.strokePath();
    });
    // Two units past the line's end, inside a round cap of radius 3, outside a butt end.
    return painted.bitmap.pixelYUp(22, 35).alpha > 0;
}

TEST(PaintState, FillAndStrokeSettingsStaySetForTheDirectStepsThatFollow) {
    const Path disc = circle(4);
    const Pixel red{255, 0, 0, 255};
    const Pixel green{0, 255, 0, 255};
    // fill, bristle and membrane leave their red fill set. speckle and compoundEye put the green
    // back.
    EXPECT_EQ(fillColourAfter([&](ArtCanvas& c) { Paint::fill(c, disc, Ink::hex(0xFF0000)); }), red);
    EXPECT_EQ(fillColourAfter([&](ArtCanvas& c) {
                  Paint::bristle(c, {.root = {0, 0}, .angle = 0, .length = 3, .width = 1, .color = Ink::hex(0xFF0000)});
              }),
              red);
    EXPECT_EQ(fillColourAfter([&](ArtCanvas& c) {
                  Paint::membrane(c, {.outline = disc, .tint = Ink::hex(0xFF0000), .veinColor = Ink::black(1),
                                      .veinWidth = 0.2});
              }),
              red);
    // The hairs, specks and eyes restore what they set.
    EXPECT_EQ(fillColourAfter([&](ArtCanvas& c) {
                  Paint::speckle(c, disc, {.count = 5, .radius = {0.2, 0.4}, .color = Ink::hex(0xFF0000)});
                  Paint::compoundEye(c, {.center = {0, 0}, .rx = 3, .ry = 2, .light = Ink::hex(0xFF0000),
                                         .base = Ink::hex(0xFF0000), .dark = Ink::hex(0xFF0000), .facet = 0.5});
              }),
              green);

    // The default cap is not round. stroke and shell leave round caps set, while fuzz, fringe and
    // wingBlur do not.
    EXPECT_FALSE(strokesRoundAfter([](ArtCanvas&) {}));
    EXPECT_TRUE(strokesRoundAfter([&](ArtCanvas& c) { Paint::stroke(c, disc, Ink::black(1), 0.5); }));
    EXPECT_TRUE(strokesRoundAfter([&](ArtCanvas& c) {
        Paint::shell(c, disc, {.light = Ink::white(1), .base = Ink::black(1), .dark = Ink::black(1), .rim = 0.4});
    }));
    EXPECT_FALSE(strokesRoundAfter([&](ArtCanvas& c) {
        Paint::fuzz(c, {.in = Rect(0, 0, 2, 2), .count = 3, .length = {1, 2}, .width = 0.2, .color = Ink::black(1)});
        Paint::fringe(c, {.along = {{0, 0}}, .outward = {1, 1}, .length = {1, 2}, .width = 0.2, .color = Ink::black(1),
                          .density = 2});
        Paint::wingBlur(c, {.length = 10, .halfAngle = 0.5, .color = Ink::black(1), .streaks = 3});
    }));
}

TEST(PaintInnerShadow, DarkensTheEdgeInsideAndNothingOutside) {
    RandomSource random(seed);
    // At scale 4, 42 pixels is 10.5 units and 44 pixels is 11 units, both outside the radius-10
    // circle. 38 pixels is 9.5 units, just inside the edge, where the shadow must show.
    const auto painted = paintArt(area, scale, random, [](ArtCanvas& c) {
        Paint::innerShadow(c, circle(10), {.color = Ink::black(1), .blur = 2});
    });
    const Bitmap& bitmap = painted.bitmap;
    const int centre = 80;
    EXPECT_EQ(bitmap.pixelYUp(centre + 42, centre).alpha, 0);    // 10.5 units out
    EXPECT_EQ(bitmap.pixelYUp(centre, centre + 44).alpha, 0);
    EXPECT_GT(bitmap.pixelYUp(centre + 38, centre).alpha, 50);   // 9.5 units out, inside
    EXPECT_LT(bitmap.pixelYUp(centre, centre).alpha, 10);        // the middle stays clear
}

TEST(PaintSpeckle, StaysInsideItsPath) {
    RandomSource random(seed);
    // 400 specks of radius up to 1.5 are painted. The painted bounds, in design units, must stay
    // within the disc's box plus 0.01, so specks near the edge must not spill over it.
    const auto painted = paintArt(area, scale, random, [](ArtCanvas& c) {
        Paint::speckle(c, circle(10), {.count = 400, .radius = {0.5, 1.5}, .color = Ink::black(1)});
    });
    const Rect box = painted.paintedBounds();
    EXPECT_GE(box.minX(), -10.01);
    EXPECT_LE(box.maxX(), 10.01);
    EXPECT_GE(box.minY(), -10.01);
    EXPECT_LE(box.maxY(), 10.01);
}

} // namespace
} // namespace grubin
