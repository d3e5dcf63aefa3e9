/*
 * Checks the fruit fly's artwork: outline boxes, its eye facet lattice and the shared per-part
 * checks. It also checks that only foot segments paint past their round end, that the shadow
 * covers both of its ovals, and the fields FruitFlyDesign::make and FruitFlyDesign::legs return.
 * fruitFlyParts lists the body parts, proboscis, antenna segments, wing and wing blur, then every
 * leg segment by loop, for the testsupport helpers. Two tests write pictures from make: one of
 * each part and the whole fly, and one contact sheet of rigged poses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/FruitFlyDesign.hpp"
#include "Support/SpeciesContactSheet.hpp"
#include "Support/SpeciesParts.hpp"

namespace grubin {
namespace {

using namespace degree_literals;
using testsupport::expectBox;
using testsupport::SpeciesPart;

// Draw counts: the thorax takes 90 · 3 + 120 · 4 = 750, the abdomen 160 · 4 = 640, and the wing's
// 40 fringe hairs 160. The head, antennae, blur and all nine leg segments take none. The
// proboscis's 0.625 is the rear radius 1.5 plus a half rim line of 0.125, less the 1 unit to the
// canvas edge at −1.
std::vector<SpeciesPart> fruitFlyParts() {
    const auto& legs = FruitFlyDesign::legs();
    const auto& antenna = FruitFlyDesign::antennae();
    const auto& wings = FruitFlyDesign::wings();
    std::vector<SpeciesPart> parts{
        // Specks take three draws each, hairs four; the fringe four a hair.
        {"thorax", &FruitFlyDesign::thorax(), 90 * 3 + 120 * 4},
        {"abdomen", &FruitFlyDesign::abdomen(), 160 * 4},
        {"head", &FruitFlyDesign::head(), 0},
        // The tube's round rear end (radius 1.5, and half its rim line) is cut at x = −1.
        {"proboscis", &FruitFlyDesign::proboscis(), 0, 0.625, 0},
        {"antenna0", &antenna.segments[0], 0},
        {"antenna1", &antenna.segments[1], 0},
        {"wing", &wings.art, 40 * 4},
        {"wingBlur", &wings.blur, 0},
    };
    for (int pair = 0; pair < 3; ++pair) {
        for (int i = 0; i < 3; ++i) {
            parts.push_back({"leg" + std::to_string(pair) + "." + std::to_string(i), &legs[pair].segments[i], 0});
        }
    }
    return parts;
}

// The wing outline starts at x 0 and spans y −14.52 to 10.56, which is not centred on the midline.
// Only the shadow's box is held to 1e-9.
TEST(FruitFlyOutlines, MatchTheirTightBoxes) {
    expectBox(FruitFlyDesign::thoraxPath().bounds(), -5, 30, -13.56, 13.56, 0.005);
    expectBox(FruitFlyDesign::abdomenPath().bounds(), -49, 3, -13.89, 13.89, 0.005);
    expectBox(FruitFlyDesign::headPath().bounds(), -0.39, 19.55, -14.64, 14.64, 0.005);
    expectBox(FruitFlyDesign::wingOutline().bounds(), 0, 70.81, -14.52, 10.56, 0.005);
    expectBox(FruitFlyDesign::shadowOutline().bounds(), -56, 54, -17, 17, 1e-9);
}

TEST(FruitFlyEyes, LatticeOf16RowsOf18Facets) {
    // 2·7.6 / 0.95 is exactly 16 in double precision: 18 columns, not 17.
    EXPECT_EQ(Paint::facetLattice(7.6, 5.9, 0.95), (Paint::FacetLattice{.rows = 16, .columns = 18}));
}

TEST(FruitFlyParts, EachTakesItsOwnCountOfDraws) { testsupport::expectDraws(fruitFlyParts()); }

TEST(FruitFlyParts, RepeatExactlyAndOnlyTheirJitterFollowsTheSeed) { testsupport::expectRepeats(fruitFlyParts()); }

TEST(FruitFlyParts, PaintNothingOutsideTheirCanvas) { testsupport::expectInsideCanvas(fruitFlyParts()); }

// Each segment is painted alone and its painted right edge is compared with capEnd, which is
// length + end width / 2 + 0.3. For the front foot, 9 + 0.6 + 0.3 = 9.9, which the claws pass at 9
// + 1.4 = 10.4. The front middle segment's 11 + 0.95 + 0.3 = 12.25 must not be passed.
TEST(FruitFlyLegs, OnlyTheFootCarriesClaws) {
    // The claws reach 1.4 past the segment's end, beyond its round cap (half its end width and
    // half the rim line); the bristles lean back inside it.
    const double endWidths[3][3] = {{2.6, 1.9, 1.2}, {2.6, 1.9, 1.2}, {2.7, 1.9, 1.2}};
    const auto& legs = FruitFlyDesign::legs();
    for (int pair = 0; pair < 3; ++pair) {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::to_string(pair) + "." + std::to_string(i));
            // A fresh source seeded 1 for each segment keeps every paint independent of the ones
            // before it.
            RandomSource random(1);
            const Rect painted = testsupport::paintPart(legs[pair].segments[i], 10, random).paintedBounds();
            const double capEnd = legs[pair].lengths[i] + endWidths[pair][i] / 2 + 0.3;
            // Passing capEnd must be true for the foot, index 2, and false for the others.
            EXPECT_EQ(painted.maxX() > capEnd, i == 2);
        }
    }
}

// Fills the shadow in black over x −60 to 60 and y −20 to 20 at 2 pixels per unit, then requires
// full alpha at every probe.
TEST(FruitFlyShadow, IsTheUnionOfItsTwoOvals) {
    RandomSource random(1);
    const auto picture = testsupport::paintArt(Rect(-60, -20, 120, 40), 2, random, [](ArtCanvas& c) {
        Paint::fill(c, FruitFlyDesign::shadowOutline(), Ink::black(1));
    });
    // Where the ovals overlap, under the abdomen, and where only one of them lies.
    for (const Point probe : {Point{-20, 0}, Point{-20, 11}, Point{40, 0}, Point{-50, 0}}) {
        // A probe (x, y) maps to pixel ((x + 60) · 2, (y + 20) · 2), so (−20, 11) lands on (80,
        // 62) and (40, 0) on (200, 40).
        const Pixel pixel = picture.bitmap.pixelYUp(static_cast<int>((probe.x + 60) * 2), static_cast<int>((probe.y + 20) * 2));
        EXPECT_EQ(pixel.alpha, 255) << probe.x << ", " << probe.y;
    }
}

// The proboscis rests at a quarter of its full scale and extends to 1. Of the optional parts,
// wings and antennae are set and bloodMeal, elytra and crumb are not. None of the wing flags
// showsStrokes, foreshortens and hiddenAtRest holds.
TEST(FruitFlyDesign, AssemblesBodyProboscisAntennaeLegsAndWings) {
    const InsectDesign design = FruitFlyDesign::make();
    EXPECT_EQ(design.species, InsectSpecies::fruitFly);
    EXPECT_EQ(design.thorax.canvas, Rect(-8, -17, 42, 34));
    EXPECT_EQ(design.abdomen.canvas, Rect(-52, -17, 58, 34));
    EXPECT_EQ(design.head.canvas, Rect(-3, -18, 26, 36));
    EXPECT_EQ(design.thoraxZ, 30);
    EXPECT_EQ(design.abdomenMount, (Point{-1, 0}));
    EXPECT_EQ(design.abdomenZ, 20);
    EXPECT_EQ(design.headMount, (Point{29, 0}));
    EXPECT_EQ(design.headZ, 40);
    EXPECT_EQ(design.legsZ, 0);
    EXPECT_EQ(design.wingsZ, 50);
    EXPECT_EQ(design.elytraZ, 55);
    EXPECT_FALSE(design.bloodMeal || design.elytra || design.crumb);
    EXPECT_EQ(design.crumbMount, (Point{0, 0}));
    EXPECT_EQ(design.reach, 80);
    EXPECT_EQ(design.shadowOutline, FruitFlyDesign::shadowOutline());

    const auto* proboscis = design.mouth.proboscis();
    ASSERT_TRUE(proboscis);
    EXPECT_EQ(proboscis->art.canvas, Rect(-1, -4, 11, 8));
    EXPECT_EQ(proboscis->mount, (Point{16.5, 0}));
    EXPECT_EQ(proboscis->restScale, 0.25);
    EXPECT_EQ(proboscis->extendedScale, 1.0);

    ASSERT_TRUE(design.antennae);
    EXPECT_EQ(design.antennae->mount, (Point{18.5, -3.6}));
    EXPECT_EQ(design.antennae->lengths, (std::vector<double>{4.2, 11}));
    EXPECT_EQ(design.antennae->rest, (std::vector<double>{-28_deg, -12_deg}));
    EXPECT_EQ(design.antennae->sway, 0.28);
    EXPECT_EQ(design.antennae->segments[0].canvas, Rect(-2, -2.5, 7, 5));
    EXPECT_EQ(design.antennae->segments[1].canvas, Rect(-1, -3, 13, 6));

    ASSERT_TRUE(design.wings);
    EXPECT_EQ(design.wings->mount, (Point{17, -5}));
    // The wing canvas runs x −2 to 75 around the outline's 0 to 70.81, while the blur canvas is
    // far taller, y −64 to 64.
    EXPECT_EQ(design.wings->art.canvas, Rect(-2, -17, 77, 30));
    EXPECT_EQ(design.wings->blur.canvas, Rect(-2, -64, 76, 128));
    EXPECT_EQ(design.wings->restAngle, -169_deg);
    EXPECT_EQ(design.wings->spreadAngle, -92_deg);
    EXPECT_EQ(design.wings->flapAmplitude, 1.05);
    EXPECT_FALSE(design.wings->showsStrokes || design.wings->foreshortens || design.wings->hiddenAtRest);
}

// Each pair has its own flight pose. The front and hind pairs have groom poses, and the middle
// pair has none.
TEST(FruitFlyDesign, LegsTable) {
    struct Case {
        Point mount;
        std::vector<double> lengths;
        std::vector<double> rest;
        std::vector<double> flight;
        double swing;
        double lift;
        std::optional<std::vector<double>> groom;
    };
    const Case cases[] = {
        {{23, -6}, {12, 11, 9}, {-40_deg, 38_deg, 14_deg}, {-62_deg, -38_deg, -12_deg}, 0.34, 0.28,
         std::vector<double>{-2_deg, -4_deg, 30_deg}},
        {{14, -7}, {13, 13, 10}, {-96_deg, -6_deg, -10_deg}, {-128_deg, -30_deg, -10_deg}, 0.3, 0.22, std::nullopt},
        {{6, -6}, {15, 14, 11}, {-146_deg, -22_deg, -8_deg}, {-160_deg, -12_deg, -6_deg}, 0.32, 0.25,
         std::vector<double>{-172_deg, 24_deg, 14_deg}},
    };
    const auto& legs = FruitFlyDesign::legs();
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
        // Canvases pad each length by 2 at both ends and span y −3 to 3, so the front foot, 9
        // long, gets x −2 to 11.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(leg.segments[i].canvas, Rect(-2, -3, c.lengths[i] + 4, 6));
    }
}

// The body only calls the helper that writes the part pictures and the whole fly.
TEST(FruitFlyPictures, EveryPartPlainAndMirroredAndTheWholeFly) {
    testsupport::writeSpeciesPictures("fruitFly", fruitFlyParts(), FruitFlyDesign::make());
}

// The contact-sheet helper returns a bool, which must be true.
TEST(PicturesOfTheFruitFly, ContactSheetOfTheRiggedPoses) {
    // At rest over its shadow, walking, grooming, feeding, wings spread and beating.
    EXPECT_TRUE(testsupport::writeSpeciesContactSheet(FruitFlyDesign::make(), "species-fruitFly"));
}

} // namespace
} // namespace grubin
