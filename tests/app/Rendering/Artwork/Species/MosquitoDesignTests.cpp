/*
 * Checks the mosquito's artwork: the tight boxes of its outlines, its eye facet lattice, the draw
 * count, seed behaviour and canvas bounds of every painted part, pixel probes of the blood meal,
 * the banded hind foot and the shadow, and the numbers make() assembles. mosquitoParts() builds
 * one list of named parts with their expected random draw counts, and the three testsupport checks
 * and the picture writer all walk that list. Pixel probes turn artwork coordinates into bitmap
 * columns and rows by subtracting the picture area's lower corner and multiplying by the paint
 * scale. The last two tests write pictures and a contact sheet rather than compare numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/MosquitoDesign.hpp"
#include "Support/SpeciesContactSheet.hpp"
#include "Support/SpeciesParts.hpp"

namespace grubin {
namespace {

using namespace degree_literals;
using testsupport::expectBox;
using testsupport::SpeciesPart;

// The third field of each entry is the number of random draws its painting must take. The thorax's
// 220 + 60 hairs at four draws each give 1120, the abdomen's 60 hairs give 240 and the wing's 46
// give 184, while the solid parts take none.
std::vector<SpeciesPart> mosquitoParts() {
    const auto& legs = MosquitoDesign::legs();
    const auto& antenna = MosquitoDesign::antennae();
    const auto& wings = MosquitoDesign::wings();
    std::vector<SpeciesPart> parts{
        // Hairs take four draws each, fringe hairs too.
        {"thorax", &MosquitoDesign::thorax(), (220 + 60) * 4},
        {"abdomen", &MosquitoDesign::abdomen(), 60 * 4},
        {"bloodMeal", &MosquitoDesign::bloodMeal(), 0},
        {"head", &MosquitoDesign::head(), 0},
        // The tube's round root (radius 0.95, and half its rim line) is cut at x = −1.
        {"proboscis", &MosquitoDesign::proboscis(), 0, 0.075, 0},
        {"antenna0", &antenna.segments[0], 0},
        {"antenna1", &antenna.segments[1], 0},
        {"wing", &wings.art, 46 * 4},
        {"wingBlur", &wings.blur, 0},
    };
    // Adds the nine leg segments, three per pair, named leg<pair>.<segment>, for example leg2.2
    // for the hind foot. None of them draws randomly, which makes 18 parts in all.
    for (int pair = 0; pair < 3; ++pair) {
        for (int i = 0; i < 3; ++i) {
            parts.push_back({"leg" + std::to_string(pair) + "." + std::to_string(i), &legs[pair].segments[i], 0});
        }
    }
    return parts;
}

TEST(MosquitoOutlines, MatchTheirTightBoxes) {
    // Each outline's bounds must match within the last argument. The thorax's box of 1 to 33 by
    // ±9.85 lies inside the thorax canvas Rect(-3, -12, 39, 24) checked below, which spans −3 to
    // 36 by −12 to 12.
    expectBox(MosquitoDesign::thoraxPath().bounds(), 1, 33, -9.85, 9.85, 0.005);
    expectBox(MosquitoDesign::abdomenPath().bounds(), -56, 2, -5.74, 5.74, 0.005);
    expectBox(MosquitoDesign::wingOutline().bounds(), 0, 60.9, -5.93, 5.6, 0.005);
    // The shadow is checked to 1e-9, far tighter than the others, so its extremes must sit at ±56
    // by ±9 exactly.
    expectBox(MosquitoDesign::shadowOutline().bounds(), -56, 56, -9, 9, 1e-9);
}

TEST(MosquitoEyes, LatticeOf14RowsOf16Facets) {
    // Pins the lattice the eye painter gets for these three arguments; changing any of them can
    // change the facet count.
    EXPECT_EQ(Paint::facetLattice(4.6, 3.3, 0.62), (Paint::FacetLattice{.rows = 14, .columns = 16}));
}

// These three tests share one part list, so a part added to mosquitoParts() falls under all three
// checks and under the picture test.
TEST(MosquitoParts, EachTakesItsOwnCountOfDraws) { testsupport::expectDraws(mosquitoParts()); }

TEST(MosquitoParts, RepeatExactlyAndOnlyTheirJitterFollowsTheSeed) { testsupport::expectRepeats(mosquitoParts()); }

TEST(MosquitoParts, PaintNothingOutsideTheirCanvas) { testsupport::expectInsideCanvas(mosquitoParts()); }

TEST(MosquitoBloodMeal, FillsTheWholeAbdomenAndNothingElse) {
    RandomSource random(1);
    const auto meal = testsupport::paintPart(MosquitoDesign::bloodMeal(), 4, random, 2);
    const Rect painted = meal.paintedBounds();
    const Rect outline = MosquitoDesign::abdomenPath().bounds();
    // Every edge of the painted area must lie within 0.3 units of the abdomen outline's box, so
    // the meal neither falls short of the abdomen nor spills past it.
    EXPECT_NEAR(painted.minX(), outline.minX(), 0.3);
    EXPECT_NEAR(painted.maxX(), outline.maxX(), 0.3);
    EXPECT_NEAR(painted.minY(), outline.minY(), 0.3);
    EXPECT_NEAR(painted.maxY(), outline.maxY(), 0.3);
    // Well inside, from the swollen middle to the narrow tip, it is solid red.
    for (const Point probe : {Point{-26, 0}, Point{-5, -3}, Point{-50, 1}}) {
        // At a scale of 4, a probe at x −26 lands (−26 − minX) × 4 columns into the bitmap, with
        // rows counted with y growing upward.
        const Pixel pixel = meal.bitmap.pixelYUp(static_cast<int>((probe.x - meal.area.minX()) * 4),
                                                 static_cast<int>((probe.y - meal.area.minY()) * 4));
        // Solid means nearly opaque, with alpha above 230, and red at least twice the green.
        EXPECT_GT(pixel.alpha, 230) << probe.x;
        EXPECT_GT(pixel.red, 2 * pixel.green) << probe.x;
    }
}

TEST(MosquitoLegs, WhiteBandsShowOnlyInsideTheSegment) {
    // The hind foot: bands from 0.84, 12.6 and 23.1, each 2.52 wide, and white from 33.6 on.
    const PartArt& foot = MosquitoDesign::legs()[2].segments[2];
    RandomSource random(1);
    // At 10 pixels a unit, each 2.52-wide band spans about 25 columns, so single-pixel probes land
    // well inside it.
    const auto picture = testsupport::paintPart(foot, 10, random);
    const auto at = [&](double x, double y) {
        return picture.bitmap.pixelYUp(static_cast<int>((x - picture.area.minX()) * 10),
                                       static_cast<int>((y - picture.area.minY()) * 10));
    };
    // Each light probe sits inside a band: 2.0 lies between 0.84 and 0.84 + 2.52 = 3.36, 13.8 lies
    // in 12.6 to 15.12, and 24.3 lies in 23.1 to 25.62. The probes at 36 and 41 lie in the white
    // tip. Red above 200 counts as white.
    for (const double x : {2.0, 13.8, 24.3, 36.0, 41.0}) EXPECT_GT(at(x, 0).red, 200) << x;
    // The dark probes lie between the bands, where red must stay below 120.
    for (const double x : {6.0, 18.0, 30.0}) EXPECT_LT(at(x, 0).red, 120) << x;
    // The tip's rectangle reaches x 44.1, past the rounded end at 42.35: nothing white there.
    EXPECT_EQ(at(43.5, 0).alpha, 0);
}

TEST(MosquitoShadow, IsTheUnionOfItsTwoOvals) {
    RandomSource random(1);
    // The picture area runs from −60 to 60 by −10 to 10, wider than the shadow's ±56 by ±9, so no
    // edge is cut.
    const auto picture = testsupport::paintArt(Rect(-60, -10, 120, 20), 4, random, [](ArtCanvas& c) {
        Paint::fill(c, MosquitoDesign::shadowOutline(), Ink::black(1));
    });
    // Every probe must be fully opaque. For example, the probe (18, 0) maps to column (18 + 60) ×
    // 4 = 312 and row (0 + 10) × 4 = 40.
    for (const Point probe : {Point{18, 0}, Point{18, 8}, Point{-40, 0}, Point{10, 5}}) {
        const Pixel pixel = picture.bitmap.pixelYUp(static_cast<int>((probe.x + 60) * 4),
                                                    static_cast<int>((probe.y + 10) * 4));
        EXPECT_EQ(pixel.alpha, 255) << probe.x << ", " << probe.y;
    }
}

TEST(MosquitoDesign, AssemblesBodyBloodMealHeadProboscisAntennaeLegsAndWings) {
    // make()'s Z values rise from the legs at 0 through the abdomen at 20, the thorax at 30 and
    // the head at 40 to the wings at 50 and the elytra at 55.
    const InsectDesign design = MosquitoDesign::make();
    EXPECT_EQ(design.species, InsectSpecies::mosquito);
    EXPECT_EQ(design.thorax.canvas, Rect(-3, -12, 39, 24));
    EXPECT_EQ(design.thoraxZ, 30);
    EXPECT_EQ(design.abdomen.canvas, Rect(-59, -8, 64, 16));
    EXPECT_EQ(design.abdomenMount, (Point{3, 0}));
    EXPECT_EQ(design.abdomenZ, 20);
    ASSERT_TRUE(design.bloodMeal);
    // The meal shares the abdomen's canvas, so both are painted over exactly the same area.
    EXPECT_EQ(design.bloodMeal->canvas, design.abdomen.canvas);
    EXPECT_EQ(design.head.canvas, Rect(-3, -9, 20, 18));
    EXPECT_EQ(design.headMount, (Point{32, 0}));
    EXPECT_EQ(design.headZ, 40);
    EXPECT_EQ(design.legsZ, 0);
    EXPECT_EQ(design.wingsZ, 50);
    EXPECT_EQ(design.elytraZ, 55);
    EXPECT_FALSE(design.elytra || design.crumb);
    EXPECT_EQ(design.crumbMount, (Point{0, 0}));
    EXPECT_EQ(design.reach, 112);
    EXPECT_EQ(design.shadowOutline, MosquitoDesign::shadowOutline());

    const auto* proboscis = design.mouth.proboscis();
    ASSERT_TRUE(proboscis);
    // The proboscis canvas starts at x −1, where its round root is cut, and runs to 39.
    EXPECT_EQ(proboscis->art.canvas, Rect(-1, -2, 40, 4));
    EXPECT_EQ(proboscis->mount, (Point{10, 0}));
    EXPECT_EQ(proboscis->restScale, 1);
    EXPECT_EQ(proboscis->extendedScale, 0.55);

    ASSERT_TRUE(design.antennae);
    EXPECT_EQ(design.antennae->mount, (Point{9.6, -2}));
    // The short segment of 2.6 fits its canvas from −2 to 4, and the segment of 22 fits its canvas
    // from −1 to 24.
    EXPECT_EQ(design.antennae->lengths, (std::vector<double>{2.6, 22}));
    EXPECT_EQ(design.antennae->rest, (std::vector<double>{-24_deg, -6_deg}));
    EXPECT_EQ(design.antennae->sway, 0.18);
    EXPECT_EQ(design.antennae->segments[0].canvas, Rect(-2, -2, 6, 4));
    EXPECT_EQ(design.antennae->segments[1].canvas, Rect(-1, -3, 25, 6));

    ASSERT_TRUE(design.wings);
    EXPECT_EQ(design.wings->mount, (Point{23, -4.5}));
    EXPECT_EQ(design.wings->art.canvas, Rect(-2, -9, 66, 17));
    EXPECT_EQ(design.wings->blur.canvas, Rect(-2, -52, 66, 104));
    EXPECT_EQ(design.wings->restAngle, -176_deg);
    EXPECT_EQ(design.wings->spreadAngle, -88_deg);
    EXPECT_EQ(design.wings->flapAmplitude, 0.95);
    EXPECT_FALSE(design.wings->showsStrokes || design.wings->foreshortens || design.wings->hiddenAtRest);
}

TEST(MosquitoDesign, LegsTable) {
    struct Case {
        Point mount;
        std::vector<double> lengths;
        std::vector<double> rest;
        std::vector<double> flight;
        double swing;
        double lift;
        std::optional<std::vector<double>> groom;
    };
    // One row per leg pair, front pair first. Only the front and hind pairs have a groom pose.
    const Case cases[] = {
        {{21, -6}, {26, 28, 34}, {-30_deg, 18_deg, 10_deg}, {-58_deg, -20_deg, -6_deg}, 0.2, 0.14,
         std::vector<double>{-4_deg, 8_deg, 34_deg}},
        {{15, -7}, {28, 30, 38}, {-92_deg, -8_deg, -12_deg}, {-116_deg, -16_deg, -6_deg}, 0.18, 0.12, std::nullopt},
        {{9, -6}, {32, 34, 42}, {-150_deg, -14_deg, 24_deg}, {-164_deg, -6_deg, 10_deg}, 0.2, 0.14,
         std::vector<double>{-174_deg, 16_deg, 22_deg}},
    };
    const auto& legs = MosquitoDesign::legs();
    ASSERT_EQ(legs.size(), 3u);
    for (int pair = 0; pair < 3; ++pair) {
        const LegDesign& leg = legs[pair];
        const Case& c = cases[pair];
        SCOPED_TRACE(pair);
        EXPECT_EQ(leg.pair, pair);
        EXPECT_EQ(leg.mount, c.mount);
        EXPECT_EQ(leg.lengths, c.lengths);
        EXPECT_EQ(leg.rest, c.rest);
        EXPECT_EQ(leg.flight, c.flight);
        EXPECT_EQ(leg.swing, c.swing);
        EXPECT_EQ(leg.lift, c.lift);
        EXPECT_EQ(leg.groom, c.groom);
        ASSERT_EQ(leg.segments.size(), 3u);
        // Each segment canvas adds 2 units past each end and 2.5 to either side, so the front
        // femur of length 26 spans −2 to 28.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(leg.segments[i].canvas, Rect(-2, -2.5, c.lengths[i] + 4, 5));
    }
}

TEST(MosquitoPictures, EveryPartPlainAndMirroredAndTheWholeMosquito) {
    // Writes each part plain and mirrored, then the assembled mosquito; any checks are left to the
    // helper.
    testsupport::writeSpeciesPictures("mosquito", mosquitoParts(), MosquitoDesign::make());
}

TEST(PicturesOfTheMosquito, ContactSheetOfTheRiggedPoses) {
    // At rest over its shadow, walking, grooming, feeding, wings spread and beating, then with an
    // empty, a half and a full blood meal.
    EXPECT_TRUE(testsupport::writeSpeciesContactSheet(MosquitoDesign::make(), "species-mosquito", {0, 0.5, 1}));
}

} // namespace
} // namespace grubin
