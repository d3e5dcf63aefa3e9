/*
 * Checks the ant's artwork: the tight boxes of its outlines, the shared per-part checks, and the
 * mounts, canvases, z values, jaws, antennae and legs that AntDesign::make and AntDesign::legs
 * return. antParts builds one list of parts. For each part it gives the draws the part must take
 * and any allowed overhang past the canvas. The same list feeds the testsupport helpers, which
 * count draws, repeat by seed, stay inside the canvas and write pictures of every part and of the
 * whole ant.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Rendering/Artwork/ArtworkCache.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Species/AntDesign.hpp"
#include "Support/SpeciesParts.hpp"

namespace grubin {
namespace {

using testsupport::expectBox;

using namespace degree_literals;
using testsupport::SpeciesPart;

// Each entry gives a name, the PartArt, its draw count and, where present, how far paint may pass
// the canvas's left and right edges. Leg hair counts equal the lengths in AntDesign::legs, so
// leg1.0, 17 long, takes 17 · 4 = 68 draws; the mesosoma takes 60 · 3 + 16 · 5 = 260. Leg0.0's
// 0.225 is a cap radius of 2.1 plus a half rim line of 0.125, less the 2 units to the edge at −2;
// radius 2.2 gives leg2.0 its 0.325.
std::vector<SpeciesPart> antParts() {
    const auto& legs = AntDesign::legs();
    const auto& antenna = AntDesign::antennae();
    // Hairs take four draws each (five without a direction), specks three.
    return {
        {"mesosoma", &AntDesign::mesosoma(), 60 * 3 + 16 * 5},
        {"gaster", &AntDesign::gaster(), 260 * 4 + 18 * 4},
        {"head", &AntDesign::head(), 110 * 3 + 14 * 5},
        {"mandible", &AntDesign::mandible(), 0},
        {"crumb", &AntDesign::crumb(), 18 * 3},
        {"scape", &antenna.segments[0], 12 * 4},
        {"funiculus", &antenna.segments[1], 0},
        // One hair a unit of length; the feet have none. The root caps of the thick first
        // segments (radius 2.1 or 2.2, and half the rim line) reach past x = −2, under the body.
        {"leg0.0", &legs[0].segments[0], 16 * 4, 0.225, 0},
        {"leg0.1", &legs[0].segments[1], 14 * 4},
        {"leg0.2", &legs[0].segments[2], 0},
        {"leg1.0", &legs[1].segments[0], 17 * 4, 0.225, 0},
        {"leg1.1", &legs[1].segments[1], 15 * 4},
        {"leg1.2", &legs[1].segments[2], 0},
        {"leg2.0", &legs[2].segments[0], 21 * 4, 0.325, 0},
        {"leg2.1", &legs[2].segments[1], 19 * 4},
        {"leg2.2", &legs[2].segments[2], 0},
    };
}

// expectBox takes min x, max x, min y, max y and a tolerance. The mesosoma's −2 to 28 leaves 3
// units at each end of the thorax canvas, which runs from −5 to 31.
TEST(AntOutlines, MatchTheirTightBoxes) {
    expectBox(AntDesign::mesosomaPath().bounds(), -2, 28, -7.2, 7.2, 1e-9);
    expectBox(AntDesign::gasterPath().bounds(), -49, -7, -15.34, 15.34, 0.005);
    expectBox(AntDesign::headPath().bounds(), -1.12, 21, -12.20, 12.20, 0.005);
    // The waist node lies wholly in front of the gaster.
    EXPECT_GT(-6.4, AntDesign::gasterPath().bounds().maxX());
    // The shadow is the union of an oval under the gaster and one under the mesosoma and head.
    expectBox(AntDesign::shadowOutline().bounds(), -49, 48, -15, 15, 1e-9);
}

TEST(AntParts, EachTakesItsOwnCountOfDraws) { testsupport::expectDraws(antParts()); }

TEST(AntParts, RepeatExactlyAndOnlyTheirJitterFollowsTheSeed) { testsupport::expectRepeats(antParts()); }

TEST(AntParts, PaintNothingOutsideTheirCanvas) { testsupport::expectInsideCanvas(antParts()); }

// Of bloodMeal, wings, elytra and crumb, only crumb is set. wingsZ and elytraZ still hold 50 and
// 55 although the ant has neither part.
TEST(AntDesign, AssemblesTheBodyLegsAntennaeJawsAndCrumb) {
    const InsectDesign design = AntDesign::make();
    EXPECT_EQ(design.species, InsectSpecies::ant);
    EXPECT_EQ(design.thorax.canvas, Rect(-5, -10, 36, 20));
    EXPECT_EQ(design.abdomen.canvas, Rect(-52, -18, 54, 36));
    EXPECT_EQ(design.head.canvas, Rect(-3, -15, 26, 30));
    EXPECT_EQ(design.thoraxZ, 30);
    EXPECT_EQ(design.abdomenMount, (Point{-1, 0}));
    EXPECT_EQ(design.abdomenZ, 20);
    EXPECT_EQ(design.headMount, (Point{27, 0}));
    EXPECT_EQ(design.headZ, 40);
    EXPECT_EQ(design.legsZ, 0);
    EXPECT_FALSE(design.bloodMeal || design.wings || design.elytra);
    EXPECT_EQ(design.wingsZ, 50);
    EXPECT_EQ(design.elytraZ, 55);
    EXPECT_EQ(design.reach, 75);
    ASSERT_TRUE(design.crumb);
    EXPECT_EQ(design.crumb->canvas, Rect(-2, -6, 14, 12));
    EXPECT_EQ(design.crumbMount, (Point{25.5, 0}));
    EXPECT_EQ(design.shadowOutline, AntDesign::shadowOutline());

    const auto* jaws = design.mouth.mandibles();
    ASSERT_TRUE(jaws);
    EXPECT_EQ(jaws->art.canvas, Rect(-1, -2.5, 10, 6));
    EXPECT_EQ(jaws->mount, (Point{19.8, -3.4}));
    EXPECT_EQ(jaws->restAngle, -6_deg);
    EXPECT_EQ(jaws->openAngle, -22_deg);

    ASSERT_TRUE(design.antennae);
    EXPECT_EQ(design.antennae->mount, (Point{16.5, -5.4}));
    // lengths and rest hold one entry per antenna segment, two here, matching segments[0] and
    // segments[1].
    EXPECT_EQ(design.antennae->lengths, (std::vector<double>{16, 20}));
    EXPECT_EQ(design.antennae->rest, (std::vector<double>{-56_deg, 80_deg}));
    EXPECT_EQ(design.antennae->sway, 0.32);
    EXPECT_EQ(design.antennae->segments[0].canvas, Rect(-2, -2, 24, 4));
    EXPECT_EQ(design.antennae->segments[1].canvas, Rect(-2, -2.5, 28, 5));
}

// Rows run front pair first. flight must equal rest, so the legs keep their resting angles in
// flight, and only pair 0 has a groom pose.
TEST(AntDesign, LegsStandAndFlyAlikeAndOnlyTheFrontPairGrooms) {
    struct Case {
        Point mount;
        std::vector<double> lengths;
        std::vector<double> rest;
        double swing;
        double lift;
        std::optional<std::vector<double>> groom;
    };
    const Case cases[] = {
        {{21, -4.5}, {16, 14, 12}, {-40_deg, 50_deg, 18_deg}, 0.42, 0.3,
         std::vector<double>{-14_deg, 92_deg, 40_deg}},
        {{11, -5}, {17, 15, 13}, {-98_deg, -14_deg, -12_deg}, 0.4, 0.28, std::nullopt},
        {{3, -4.5}, {21, 19, 15}, {-140_deg, -24_deg, -10_deg}, 0.4, 0.3, std::nullopt},
    };
    const auto& legs = AntDesign::legs();
    ASSERT_EQ(legs.size(), 3u);
    for (int pair = 0; pair < 3; ++pair) {
        const LegDesign& leg = legs[pair];
        const Case& c = cases[pair];
        SCOPED_TRACE(pair);
        EXPECT_EQ(leg.pair, pair);
        EXPECT_EQ(leg.mount, c.mount);
        EXPECT_EQ(leg.lengths, c.lengths);
        EXPECT_EQ(leg.rest, c.rest);
        EXPECT_EQ(leg.flight, c.rest);
        EXPECT_EQ(leg.swing, c.swing);
        EXPECT_EQ(leg.lift, c.lift);
        EXPECT_EQ(leg.groom, c.groom);
        ASSERT_EQ(leg.segments.size(), 3u);
        // Each canvas pads the segment's length by 2 at both ends and spans y −3 to 3. For leg2.0,
        // 21 long, that gives x −2 to 23.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(leg.segments[i].canvas, Rect(-2, -3, c.lengths[i] + 4, 6));
    }
}

// The body only calls the helper that writes the plain and mirrored pictures of each part and the
// assembled ant.
TEST(AntPictures, EveryPartPlainAndMirroredAndTheWholeAnt) {
    testsupport::writeSpeciesPictures("ant", antParts(), AntDesign::make());
}

} // namespace
} // namespace grubin
