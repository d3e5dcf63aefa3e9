/*
 * Checks the ladybug's artwork: outline boxes, its eye facet lattice and the shared per-part
 * checks. It also checks where the wing case paints in its own frame and that its suture shows
 * dark, that only foot segments reach past their round cap, and the fields LadybugDesign::make and
 * LadybugDesign::legs return. ladybugParts lists the pronotum, head, abdomen, one elytron, the
 * hind wing and its blur and the antenna segments, then every leg segment by loop, for the
 * testsupport helpers. Pictures of each part and the whole beetle, and a contact sheet of rigged
 * poses, are written from make.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/LadybugDesign.hpp"
#include "Support/SpeciesContactSheet.hpp"
#include "Support/SpeciesParts.hpp"

namespace grubin {
namespace {

using namespace degree_literals;
using testsupport::expectBox;
using testsupport::SpeciesPart;

// Only the elytron takes draws: 90 specks at three each, 270. The abdomen's 2.16 is its oval's
// front at x 30 plus a half rim line of 0.16, less the edge at 28 of its canvas, which runs x −42
// to 28.
std::vector<SpeciesPart> ladybugParts() {
    const auto& legs = LadybugDesign::legs();
    const auto& antenna = LadybugDesign::antennae();
    const auto& wings = LadybugDesign::wings();
    std::vector<SpeciesPart> parts{
        {"pronotum", &LadybugDesign::pronotum(), 0},
        {"head", &LadybugDesign::head(), 0},
        // The front of the oval (to x 30, and half its rim line) is cut at x = 28.
        {"abdomen", &LadybugDesign::abdomen(), 0, 0, 2.16},
        // Specks take three draws each: the only draws of the ladybug.
        {"elytron", &LadybugDesign::elytra().art, 90 * 3},
        {"hindWing", &wings.art, 0},
        {"wingBlur", &wings.blur, 0},
        {"antenna0", &antenna.segments[0], 0},
        {"antenna1", &antenna.segments[1], 0},
    };
    for (int pair = 0; pair < 3; ++pair) {
        for (int i = 0; i < 3; ++i) {
            parts.push_back({"leg" + std::to_string(pair) + "." + std::to_string(i), &legs[pair].segments[i], 0});
        }
    }
    return parts;
}

TEST(LadybugOutlines, MatchTheirTightBoxes) {
    expectBox(LadybugDesign::pronotumPath().bounds(), 16.80, 41, -27.78, 27.78, 0.005);
    expectBox(LadybugDesign::elytronPath().bounds(), -52, 21, -40.76, -0.5, 0.005);
    expectBox(LadybugDesign::hindWingOutline().bounds(), 0, 78.31, -16.62, 12.18, 0.005);
    expectBox(LadybugDesign::make().shadowOutline.bounds(), -48, 52, -41, 41, 1e-9);
}

TEST(LadybugEyes, LatticeOf10RowsOf11Facets) {
    EXPECT_EQ(Paint::facetLattice(2.6, 2, 0.55), (Paint::FacetLattice{.rows = 10, .columns = 11}));
}

TEST(LadybugParts, EachTakesItsOwnCountOfDraws) { testsupport::expectDraws(ladybugParts()); }

TEST(LadybugParts, RepeatExactlyAndOnlyTheirJitterFollowsTheSeed) { testsupport::expectRepeats(ladybugParts()); }

TEST(LadybugParts, PaintNothingOutsideTheirCanvas) { testsupport::expectInsideCanvas(ladybugParts()); }

// The case is painted at 4 pixels per unit with seed 1. Its outline runs x −52 to 21 and up to y
// −0.5 in body coordinates. Less the mount (20, −0.5), that is x −72 to 1 and up to y 0, and the
// expected painted edges lie 0.4 beyond these, within 0.3.
TEST(LadybugElytron, DrawsInBodyCoordinatesToTheEndWithTheSutureAlongItsInnerEdge) {
    // The case is drawn moved back by its mount, and the suture too: in the case's own frame it
    // runs from x −72 to 1 along y = 0. Had the move been undone, the suture would reach x 21.
    const PartArt& elytron = LadybugDesign::elytra().art;
    RandomSource random(1);
    const auto picture = testsupport::paintPart(elytron, 4, random, 30);
    const Rect painted = picture.paintedBounds();
    EXPECT_NEAR(painted.minX(), -72.4, 0.3);
    EXPECT_NEAR(painted.maxX(), 1.4, 0.3);
    EXPECT_NEAR(painted.maxY(), 0.4, 0.3);
    // The suture is drawn over the rim: dark along the inner edge, in the middle of the case.
    const Rect area = picture.area;
    // The probe (−30, 0) is turned into a pixel through the picture's area at 4 pixels per unit.
    // The pixel must be nearly opaque with red below 90, dark where the suture runs.
    const Pixel suture = picture.bitmap.pixelYUp(static_cast<int>((-30 - area.minX()) * 4),
                                                 static_cast<int>((0 - area.minY()) * 4));
    EXPECT_GT(suture.alpha, 200);
    EXPECT_LT(suture.red, 90);
}

// Painted alone with seed 1, a segment may pass length + end width / 2 + 0.3 only if it is the
// foot. For the hind foot that is 7 + 0.6 + 0.3 = 7.9, which the claws pass at 8.4.
TEST(LadybugLegs, OnlyTheFootCarriesClaws) {
    // The claws reach 1.4 past the segment's end, beyond its round cap.
    const double endWidths[3][3] = {{2.6, 1.8, 1.2}, {2.6, 1.8, 1.2}, {2.8, 1.9, 1.2}};
    const auto& legs = LadybugDesign::legs();
    for (int pair = 0; pair < 3; ++pair) {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::to_string(pair) + "." + std::to_string(i));
            RandomSource random(1);
            const Rect painted = testsupport::paintPart(legs[pair].segments[i], 10, random).paintedBounds();
            const double capEnd = legs[pair].lengths[i] + endWidths[pair][i] / 2 + 0.3;
            EXPECT_EQ(painted.maxX() > capEnd, i == 2);
        }
    }
}

// The thorax's z of 60 lies above the head's 58 and the elytra's 55, and wingsZ 45 is below
// elytraZ. The mouth is none, bloodMeal and crumb are unset, and elytra, wings and antennae are
// all set.
TEST(LadybugDesign, AssemblesBodyWingCasesHiddenWingsAntennaeAndLegs) {
    const InsectDesign design = LadybugDesign::make();
    EXPECT_EQ(design.species, InsectSpecies::ladybug);
    EXPECT_EQ(design.thorax.canvas, Rect(12, -31, 34, 62));
    EXPECT_EQ(design.thoraxZ, 60);
    EXPECT_EQ(design.abdomen.canvas, Rect(-42, -34, 70, 68));
    EXPECT_EQ(design.abdomenMount, (Point{-8, 0}));
    EXPECT_EQ(design.abdomenZ, 20);
    EXPECT_EQ(design.head.canvas, Rect(-6, -12, 16, 24));
    EXPECT_EQ(design.headMount, (Point{39, 0}));
    EXPECT_EQ(design.headZ, 58);
    EXPECT_EQ(design.legsZ, 0);
    EXPECT_EQ(design.wingsZ, 45);
    EXPECT_EQ(design.elytraZ, 55);
    EXPECT_TRUE(design.mouth.isNone());
    EXPECT_FALSE(design.bloodMeal || design.crumb);
    EXPECT_EQ(design.reach, 130);
    // The shadow is compared with an ellipse built directly, which pins the centre (2, 0), the
    // radii 50 and 41 and the last argument 0.
    EXPECT_EQ(design.shadowOutline, ArtShape::ellipse({2, 0}, 50, 41, 0));

    ASSERT_TRUE(design.elytra);
    EXPECT_EQ(design.elytra->mount, (Point{20, -0.5}));
    EXPECT_EQ(design.elytra->art.canvas, Rect(-76, -48, 82, 52));
    EXPECT_EQ(design.elytra->openAngle, 0.6632251157578452);
    EXPECT_EQ(design.elytra->lift, 0.08);

    ASSERT_TRUE(design.wings);
    EXPECT_EQ(design.wings->mount, (Point{16, -6}));
    EXPECT_EQ(design.wings->art.canvas, Rect(-4, -22, 88, 40));
    EXPECT_EQ(design.wings->blur.canvas, Rect(-2, -62, 86, 124));
    EXPECT_EQ(design.wings->restAngle, -170_deg);
    EXPECT_EQ(design.wings->spreadAngle, -96_deg);
    EXPECT_EQ(design.wings->flapAmplitude, 0.6);
    EXPECT_FALSE(design.wings->showsStrokes || design.wings->foreshortens);
    // Of the three wing flags, only hiddenAtRest is set.
    EXPECT_TRUE(design.wings->hiddenAtRest);

    ASSERT_TRUE(design.antennae);
    EXPECT_EQ(design.antennae->mount, (Point{5, -5.5}));
    EXPECT_EQ(design.antennae->lengths, (std::vector<double>{8, 5}));
    EXPECT_EQ(design.antennae->rest, (std::vector<double>{-38_deg, 18_deg}));
    EXPECT_EQ(design.antennae->sway, 0.25);
    EXPECT_EQ(design.antennae->segments[0].canvas, Rect(-1.5, -1.5, 11, 3));
    EXPECT_EQ(design.antennae->segments[1].canvas, Rect(-1.5, -2.5, 9, 5));
}

// Each pair has its own flight pose, and the middle and hind pairs share the flight angles 60° and
// 20° for their second and third segments. Only the front pair grooms.
TEST(LadybugDesign, LegsTable) {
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
        {{26, -10}, {12, 11, 7}, {-40_deg, 42_deg, 18_deg}, {-70_deg, 70_deg, 30_deg}, 0.34, 0.3,
         std::vector<double>{-12_deg, 95_deg, 40_deg}},
        {{12, -12}, {13, 12, 7}, {-96_deg, -10_deg, -10_deg}, {-120_deg, 60_deg, 20_deg}, 0.3, 0.28, std::nullopt},
        {{0, -12}, {14, 13, 7}, {-140_deg, -18_deg, -10_deg}, {-150_deg, 60_deg, 20_deg}, 0.3, 0.28, std::nullopt},
    };
    const auto& legs = LadybugDesign::legs();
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
        // Canvases pad each length by 2.5 at both ends and span y −3 to 3. Every foot is 7 long,
        // so each foot canvas runs x −2.5 to 9.5.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(leg.segments[i].canvas, Rect(-2.5, -3, c.lengths[i] + 5, 6));
    }
}

// The body only calls the helper that writes the part pictures and the whole ladybug.
TEST(LadybugPictures, EveryPartPlainAndMirroredAndTheWholeLadybug) {
    testsupport::writeSpeciesPictures("ladybug", ladybugParts(), LadybugDesign::make());
}

// The contact-sheet helper returns a bool, which must be true.
TEST(PicturesOfTheLadybug, ContactSheetOfTheRiggedPoses) {
    // At rest over its shadow, walking, grooming, feeding, wings spread and beating.
    EXPECT_TRUE(testsupport::writeSpeciesContactSheet(LadybugDesign::make(), "species-ladybug"));
}

} // namespace
} // namespace grubin
