/*
 * Checks the cockroach's artwork: outline boxes, the tegmen and its mirror, the spine and
 * antenna-ring placement rules, the shared per-part checks, and the fields CockroachDesign::make
 * and CockroachDesign::legs return. cockroachParts lists the pronotum, tegmina, head and mandible,
 * then adds every antenna segment and leg segment in loops. The testsupport helpers used by every
 * species test consume that list. legSpines and antennaRings are called directly with chosen
 * lengths and counts, and their positions are checked against fractions of those lengths.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Species/CockroachDesign.hpp"
#include "Support/SpeciesParts.hpp"

namespace grubin {
namespace {

using testsupport::expectBox;

using namespace degree_literals;
using testsupport::SpeciesPart;

std::vector<SpeciesPart> cockroachParts() {
    const auto& legs = CockroachDesign::legs();
    const auto& antenna = CockroachDesign::antennae();
    std::vector<SpeciesPart> parts{
        // Specks take three draws each; each grain stroke four, 160 on each tegmen.
        {"pronotum", &CockroachDesign::pronotum(), 140 * 3},
        {"tegmina", &CockroachDesign::tegmina(), 2 * 160 * 4, 0, 0, true},
        // The last bead of each chain (to x 13.21, and half its rim line) is cut off at x 13.
        {"head", &CockroachDesign::head(), 0, 0, 0.335},
        {"mandible", &CockroachDesign::mandible(), 0},
    };
    // One entry per antenna segment, named antenna0 upward, none taking draws; make's antennae
    // list four lengths.
    for (std::size_t i = 0; i < antenna.segments.size(); ++i) {
        parts.push_back({"antenna" + std::to_string(i), &antenna.segments[i], 0});
    }
    // The root caps of the thick first leg segments (and half their rim line) reach past x = −3.
    const double rootOverhangs[] = {0.072, 0.272, 0.572};
    // Only a first segment (i == 0) gets a left overhang, for its root cap past the canvas edge at
    // x −3. The allowance grows from the front pair to the hind pair.
    for (int pair = 0; pair < 3; ++pair) {
        for (int i = 0; i < 3; ++i) {
            parts.push_back({"leg" + std::to_string(pair) + "." + std::to_string(i), &legs[pair].segments[i], 0,
                             i == 0 ? rootOverhangs[pair] : 0, 0});
        }
    }
    return parts;
}

// Tolerances differ per outline: the shadow's box must hold to 1e-9, the curved outlines only to
// 0.01 or 0.05.
TEST(CockroachOutlines, MatchTheirTightBoxes) {
    expectBox(CockroachDesign::pronotumPath().bounds(), 16, 53, -22.9, 22.9, 0.05);
    expectBox(CockroachDesign::headPath().bounds(), -8, 10.5, -9.12, 9.12, 0.01);
    expectBox(CockroachDesign::tegmen(false).bounds(), -68.2, 2, -22.65, 5.5, 0.05);
    expectBox(CockroachDesign::tegmen(true).bounds(), -68.2, 2, -5.5, 22.65, 0.05);
    expectBox(CockroachDesign::shadowOutline().bounds(), -58, 58, -24, 24, 1e-9);
    // The pronotum keeps at least 3 units of its canvas free on every side.
    const Rect pronotum = CockroachDesign::pronotumPath().bounds();
    // Uniting the bounds with the canvas inset by 3 must leave the inset unchanged, which holds
    // only if the outline lies inside it. The canvas runs x 12 to 57, so the inset runs 15 to 54,
    // and the bounds run 16 to 53.
    EXPECT_TRUE(CockroachDesign::pronotum().canvas.insetBy(3, 3).united(pronotum) ==
                CockroachDesign::pronotum().canvas.insetBy(3, 3));
}

// The mirror must equal the plain path scaled by (1, −1) element for element. So the plain box, y
// −22.65 to 5.5, becomes −5.5 to 22.65. Both paths start at x 2 on opposite sides of the midline,
// and the plain one ends in a close.
TEST(CockroachOutlines, TheMirroredTegmenIsTheOtherReflected) {
    const Path plain = CockroachDesign::tegmen(false);
    const Path mirrored = CockroachDesign::tegmen(true);
    EXPECT_EQ(plain.transformed(AffineTransform::scale(1, -1)), mirrored);
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_EQ(plain.elements().front().points[0], (Point{2, -2}));
    EXPECT_EQ(plain.elements().back().verb, Path::Verb::close);
    EXPECT_EQ(mirrored.elements().front().points[0], (Point{2, 2}));
}

TEST(CockroachParts, EachTakesItsOwnCountOfDraws) { testsupport::expectDraws(cockroachParts()); }

TEST(CockroachParts, RepeatExactlyAndOnlyTheirJitterFollowsTheSeed) {
    testsupport::expectRepeats(cockroachParts());
}

TEST(CockroachParts, PaintNothingOutsideTheirCanvas) { testsupport::expectInsideCanvas(cockroachParts()); }

// Spines are spread evenly from 0.2 to 0.95 of the length, alternating sides and starting on the
// positive one. A count of zero or less yields none, and a count of one yields a single spine at
// 0.2. For count 3 and length 30 the roots lie at x 6, 17.25 and 28.5 and y 1.2, −1.2, 1.2 (0.4 ·
// tipWidth 3), with angles 0.55, −0.55, 0.55.
TEST(CockroachLegSpines, AlternateEdgesEvenlyFromAFifthToTheTip) {
    struct Case {
        int count;
        std::vector<double> fractions;
    };
    // For count 10 the step is 0.75 / 9, so the fourth and seventh spines land exactly on 0.45 and
    // 0.7.
    const Case cases[] = {
        {0, {}},
        {-1, {}},
        {1, {0.2}},
        {2, {0.2, 0.95}},
        {3, {0.2, 0.575, 0.95}},
        {10, {0.2, 0.2 + 0.75 / 9, 0.2 + 1.5 / 9, 0.45, 0.2 + 3 / 9.0, 0.2 + 3.75 / 9, 0.7, 0.2 + 5.25 / 9,
              0.2 + 6 / 9.0, 0.95}},
    };
    const double length = 30;
    const double tipWidth = 3;
    for (const Case& c : cases) {
        const auto spines = CockroachDesign::legSpines(length, tipWidth, c.count);
        ASSERT_EQ(spines.size(), c.fractions.size()) << c.count;
        for (std::size_t i = 0; i < spines.size(); ++i) {
            // Even indices sit on the positive side.
            const double side = i % 2 == 0 ? 1 : -1;
            // Root x is compared within 1e-9 because the fractions come from arithmetic, while y
            // and angle must match exactly.
            EXPECT_NEAR(spines[i].root.x, c.fractions[i] * length, 1e-9) << c.count << " " << i;
            EXPECT_EQ(spines[i].root.y, 0.4 * side * tipWidth);
            EXPECT_EQ(spines[i].angle, 0.55 * side);
        }
    }
}

TEST(CockroachAntennaRings, LieEvery1Point1From0Point8) {
    const auto rings = CockroachDesign::antennaRings(30);
    ASSERT_EQ(rings.size(), 27u);
    EXPECT_EQ(rings[0], 0.8);
    EXPECT_NEAR(rings[1], 1.9, 1e-12);
    EXPECT_NEAR(rings[2], 3.0, 1e-12);
    EXPECT_NEAR(rings.back(), 29.4, 1e-9);
    EXPECT_TRUE(CockroachDesign::antennaRings(0.8).empty());
    EXPECT_EQ(CockroachDesign::antennaRings(0.81).size(), 1u);
}

// The head's z of 30 lies below the thorax's 40. None of bloodMeal, wings, elytra and crumb is
// set, yet crumbMount, wingsZ and elytraZ still hold fixed values.
TEST(CockroachDesign, AssemblesPronotumTegminaHeadLegsAntennaeAndJaws) {
    const InsectDesign design = CockroachDesign::make();
    EXPECT_EQ(design.species, InsectSpecies::cockroach);
    EXPECT_EQ(design.thorax.canvas, Rect(12, -26, 45, 52));
    EXPECT_EQ(design.thoraxZ, 40);
    EXPECT_EQ(design.abdomen.canvas, Rect(-82, -30, 88, 60));
    EXPECT_EQ(design.abdomenMount, (Point{18, 0}));
    EXPECT_EQ(design.abdomenZ, 20);
    EXPECT_EQ(design.head.canvas, Rect(-9, -12, 22, 24));
    EXPECT_EQ(design.headMount, (Point{45, 0}));
    EXPECT_EQ(design.headZ, 30);
    EXPECT_EQ(design.legsZ, 0);
    EXPECT_FALSE(design.bloodMeal || design.wings || design.elytra || design.crumb);
    EXPECT_EQ(design.wingsZ, 50);
    EXPECT_EQ(design.elytraZ, 55);
    EXPECT_EQ(design.crumbMount, (Point{0, 0}));
    EXPECT_EQ(design.reach, 150);
    EXPECT_EQ(design.shadowOutline, CockroachDesign::shadowOutline());

    const auto* jaws = design.mouth.mandibles();
    ASSERT_TRUE(jaws);
    EXPECT_EQ(jaws->art.canvas, Rect(-1, -2, 7, 6));
    EXPECT_EQ(jaws->mount, (Point{8.5, -2.4}));
    // The jaw angles are compared as exact doubles, not through the degree literals.
    EXPECT_EQ(jaws->restAngle, 0.13962634015954636);
    EXPECT_EQ(jaws->openAngle, -0.3839724354387525);

    ASSERT_TRUE(design.antennae);
    EXPECT_EQ(design.antennae->mount, (Point{6.5, -3.8}));
    // Four antenna segments, each 30 long, each with a canvas from x −2 to 32 and y −2 to 2.
    EXPECT_EQ(design.antennae->lengths, (std::vector<double>{30, 30, 30, 30}));
    EXPECT_EQ(design.antennae->rest, (std::vector<double>{-26_deg, -7_deg, -9_deg, -7_deg}));
    EXPECT_EQ(design.antennae->sway, 0.3);
    for (const PartArt& segment : design.antennae->segments) EXPECT_EQ(segment.canvas, Rect(-2, -2, 34, 4));
}

// flight must equal rest and only pair 0 has a groom pose. The canvas pads each length by 3 at
// both ends and spans y −6 to 6, so the hind pair's first segment, 28 long, gets x −3 to 31.
TEST(CockroachDesign, LegsStandAndFlyAlikeAndOnlyTheFrontPairGrooms) {
    struct Case {
        Point mount;
        std::vector<double> lengths;
        std::vector<double> rest;
        double swing;
        double lift;
        std::optional<std::vector<double>> groom;
    };
    const Case cases[] = {
        {{36, -10}, {18, 17, 16}, {-36_deg, 50_deg, 22_deg}, 0.38, 0.3, std::vector<double>{-20_deg, 82_deg, 34_deg}},
        {{20, -14}, {22, 22, 18}, {-98_deg, -22_deg, -14_deg}, 0.36, 0.28, std::nullopt},
        {{6, -14}, {28, 30, 22}, {-138_deg, -34_deg, -12_deg}, 0.36, 0.3, std::nullopt},
    };
    const auto& legs = CockroachDesign::legs();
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
        for (int i = 0; i < 3; ++i) EXPECT_EQ(leg.segments[i].canvas, Rect(-3, -6, c.lengths[i] + 6, 12));
    }
}

// The body only calls the helper that writes the part pictures and the whole cockroach.
TEST(CockroachPictures, EveryPartPlainAndMirroredAndTheWholeCockroach) {
    testsupport::writeSpeciesPictures("cockroach", cockroachParts(), CockroachDesign::make());
}

} // namespace
} // namespace grubin
