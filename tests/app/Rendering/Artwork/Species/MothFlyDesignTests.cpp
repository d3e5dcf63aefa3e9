/*
 * Checks the moth fly's artwork with the same helpers as the other species tests, but splits its
 * parts in two. One list holds the parts whose hairs stay inside their canvas. The other holds the
 * thorax, head and wing, whose outer hairs reach past the canvas edge and are cut there. Draw
 * counts and seed repeats run over both lists joined, while the inside-canvas check takes only the
 * contained list, and a separate test bounds how far the cut parts' hairs may stray across several
 * seeds. Further tests probe the antenna's hair caps, antennae with zero, negative and one beads,
 * the shadow's shape and the numbers make() assembles.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/MothFlyDesign.hpp"
#include "Support/SpeciesContactSheet.hpp"
#include "Support/SpeciesParts.hpp"

namespace grubin {
namespace {

using namespace degree_literals;
using testsupport::expectBox;
using testsupport::SpeciesPart;

/// The parts whose hairs stay inside their canvas.
std::vector<SpeciesPart> mothFlyContainedParts() {
    // Leg hair counts grow with segment length, so their draw counts are derived from the leg
    // table rather than written out.
    const auto& legs = MothFlyDesign::legs();
    const auto& antenna = MothFlyDesign::antennae();
    std::vector<SpeciesPart> parts{
        {"abdomen", &MothFlyDesign::abdomen(), 160 * 4},
        {"antenna0", &antenna.segments[0], 0},
        {"antenna1", &antenna.segments[1], 0},
        {"wingBlur", &MothFlyDesign::wings().blur, 0},
    };
    for (int pair = 0; pair < 3; ++pair) {
        for (int i = 0; i < 3; ++i) {
            // Three hairs a unit of length, four draws each.
            const int hairs = static_cast<int>(3 * legs[pair].lengths[i]);
            parts.push_back(
                {"leg" + std::to_string(pair) + "." + std::to_string(i), &legs[pair].segments[i], hairs * 4});
        }
    }
    return parts;
}

/// The parts whose outer hairs reach past their canvas and are cut there.
std::vector<SpeciesPart> mothFlyCutParts() {
    // These come to 380 × 4 + 160 × 5 = 2320 draws for the thorax, 90 × 4 = 360 for the head and
    // 90 × 2 × 4 + 700 × 4 + 380 × 4 = 5040 for the wing.
    return {
        // The outer coat, four draws a hair, then the inner hairs, five (their angle is drawn).
        {"thorax", &MothFlyDesign::thorax(), 380 * 4 + 160 * 5},
        {"head", &MothFlyDesign::head(), 90 * 4},
        // Two fringe hairs a rim point, then the two coats.
        {"wing", &MothFlyDesign::wings().art, 90 * 2 * 4 + 700 * 4 + 380 * 4},
    };
}

std::vector<SpeciesPart> mothFlyParts() {
    // The cut parts come first, then the contained ones, giving 3 + 4 + 9 = 16 entries.
    std::vector<SpeciesPart> parts = mothFlyCutParts();
    const auto contained = mothFlyContainedParts();
    parts.insert(parts.end(), contained.begin(), contained.end());
    return parts;
}

TEST(MothFlyOutlines, MatchTheirTightBoxes) {
    // The thorax and abdomen bounds must be exact to 1e-9; the wing and shadow bounds only to
    // 0.005.
    expectBox(MothFlyDesign::thoraxPath().bounds(), 1, 25, -8.5, 8.5, 1e-9);
    expectBox(MothFlyDesign::abdomenPath().bounds(), -30, 2, -5.5, 5.5, 1e-9);
    expectBox(MothFlyDesign::wingOutline().bounds(), 0, 56.78, -16.19, 13.04, 0.005);
    expectBox(MothFlyDesign::shadowOutline().bounds(), -44.53, 30, -31.23, 31.23, 0.005);
}

TEST(MothFlyEyes, LatticeOf13RowsOf15Facets) {
    EXPECT_EQ(Paint::facetLattice(3.4, 2.4, 0.5), (Paint::FacetLattice{.rows = 13, .columns = 15}));
}

TEST(MothFlyParts, EachTakesItsOwnCountOfDraws) { testsupport::expectDraws(mothFlyParts()); }

TEST(MothFlyParts, RepeatExactlyAndOnlyTheirJitterFollowsTheSeed) { testsupport::expectRepeats(mothFlyParts()); }

// This takes only the contained parts, because the cut parts paint past their canvas; the next
// test bounds them instead.
TEST(MothFlyParts, PaintNothingOutsideTheirCanvas) { testsupport::expectInsideCanvas(mothFlyContainedParts()); }

TEST(MothFlyParts, OuterHairsReachPastTheCanvasOnlyWhereTheyAreCut) {
    // Whether a hair crosses depends on the seed: a few seeds together show the crossings.
    const auto paintedWithSeeds = [](const PartArt& part, std::uint64_t seeds) {
        // Starts from a null rectangle, so the first united bounds become the box, then grows the
        // box over seeds 1 through seeds.
        Rect painted = Rect::null();
        for (std::uint64_t seed = 1; seed <= seeds; ++seed) {
            RandomSource random(seed);
            // Paints at scale 2, so one pixel is half a unit; that pixel is the slack allowed in
            // the limits below.
            painted = painted.united(testsupport::paintPart(part, 2, random, 6).paintedBounds());
        }
        return painted;
    };
    constexpr double pixel = 0.5;

    // The thorax coat: a rare hair tip near its top or bottom edge, at most its longest hair past
    // the grown box.
    const Rect& thoraxCanvas = MothFlyDesign::thorax().canvas;
    // The thorax canvas spans y −12 to 12. Hairs may reach ±12.3 plus one pixel, but never past
    // the canvas's x edges.
    const Rect thorax = paintedWithSeeds(MothFlyDesign::thorax(), 2);
    EXPECT_GE(thorax.minY(), -12.3 - pixel);
    EXPECT_LE(thorax.maxY(), 12.3 + pixel);
    EXPECT_GE(thorax.minX(), thoraxCanvas.minX());
    EXPECT_LE(thorax.maxX(), thoraxCanvas.maxX());

    // The head's hairs at its rear edge.
    const Rect& headCanvas = MothFlyDesign::head().canvas;
    const Rect head = paintedWithSeeds(MothFlyDesign::head(), 8);
    // At least one of the eight seeds must carry a head hair across the rear canvas edge at x −3.
    // No hair may reach beyond −3.4 less a pixel, and the head must stay inside the canvas on
    // every other side.
    EXPECT_LT(head.minX(), headCanvas.minX());
    EXPECT_GE(head.minX(), -3.4 - pixel);
    EXPECT_LE(head.maxX(), headCanvas.maxX());
    EXPECT_GE(head.minY(), headCanvas.minY());
    EXPECT_LE(head.maxY(), headCanvas.maxY());

    // The wing's fringe below it, down to about y −21.3.
    const Rect& wingCanvas = MothFlyDesign::wings().art.canvas;
    const Rect wing = paintedWithSeeds(MothFlyDesign::wings().art, 4);
    // The wing canvas ends at y −20. The fringe must reach below it, but not past −21.3 less a
    // pixel.
    EXPECT_LT(wing.minY(), wingCanvas.minY());
    EXPECT_GE(wing.minY(), -21.3 - pixel);
    EXPECT_GE(wing.minX(), wingCanvas.minX());
    EXPECT_LE(wing.maxX(), wingCanvas.maxX());
    EXPECT_LE(wing.maxY(), wingCanvas.maxY());
}

TEST(MothFlyAntenna, TheThreadAndFirstWhorlAreButtCappedTheLaterWhorlsRound) {
    // The whorl hair pointing straight up from each bead ends at 2.6 bead radii; a round cap
    // (half the 0.22 width) would paint past it, a butt cap not.
    constexpr double scale = 40;
    const PartArt& segment = MothFlyDesign::antennae().segments[0];
    RandomSource random(1);
    const auto picture = testsupport::paintPart(segment, scale, random);
    const auto alphaAt = [&](double x, double y) {
        return picture.bitmap.pixelYUp(static_cast<int>((x - picture.area.minX()) * scale),
                                       static_cast<int>((y - picture.area.minY()) * scale)).alpha;
    };
    // The first whorl's upward hair ends at 2.6 × 0.95 = 2.47. The second whorl's hair, on a bead
    // 0.96 as large, ends at 2.3712.
    const double first = 2.6 * 0.95;
    const double second = 2.6 * 0.95 * 0.96;
    // The beads sit at x 1.2 and 3.6, 2.4 apart. Just below the first hair's end is painted and
    // 0.07 above it is clear, while 0.05 past the second hair's end is still painted.
    EXPECT_GT(alphaAt(1.2, first - 0.05), 0);
    EXPECT_EQ(alphaAt(1.2, first + 0.07), 0);
    EXPECT_GT(alphaAt(3.6, second + 0.05), 0);
    // The first whorl's hair along the thread toward the joint ends flat too.
    EXPECT_EQ(alphaAt(1.2 - first - 0.07, 0), 0);
}

TEST(MothFlyAntenna, NoBeadsIsTheThreadAlone) {
    const PartArt bare = MothFlyDesign::beadedAntenna(0, 2.4, 0.95);
    // With no beads the canvas is 4 wide, from −2 to 2, and nothing is painted at all.
    EXPECT_EQ(bare.canvas, Rect(-2, -4.5, 4, 9));
    RandomSource random(1);
    EXPECT_TRUE(testsupport::paintPart(bare, 4, random).paintedBounds().isNull());
    // A negative count gives the same canvas as a count of zero.
    const PartArt negative = MothFlyDesign::beadedAntenna(-3, 2.4, 0.95);
    EXPECT_EQ(negative.canvas, Rect(-2, -4.5, 4, 9));
    const PartArt lone = MothFlyDesign::beadedAntenna(1, 2.4, 0.95);
    // One bead widens the canvas by 2.4, to 6.4. make()'s segments below follow the same sizes
    // with seven beads.
    EXPECT_EQ(lone.canvas, Rect(-2, -4.5, 6.4, 9));
}

TEST(MothFlyShadow, IsPointedAtTheFrontAndNotchedAtTheRear) {
    RandomSource random(1);
    // The picture spans −50 to 40 by −35 to 35 at 2 pixels a unit, which encloses the shadow's
    // bounds of −44.53 to 30 by ±31.23.
    const auto picture = testsupport::paintArt(Rect(-50, -35, 90, 70), 2, random, [](ArtCanvas& c) {
        Paint::fill(c, MothFlyDesign::shadowOutline(), Ink::black(1));
    });
    const auto alphaAt = [&](double x, double y) {
        return picture.bitmap.pixelYUp(static_cast<int>((x + 50) * 2), static_cast<int>((y + 35) * 2)).alpha;
    };
    // The shadow is filled at the centre and at (−42, ±12) on either side of the rear notch. It is
    // clear in the notch at (−40, 0) and at (28, 8) beside the pointed front.
    EXPECT_EQ(alphaAt(0, 0), 255);
    EXPECT_EQ(alphaAt(-42, 12), 255);
    EXPECT_EQ(alphaAt(-42, -12), 255);
    EXPECT_EQ(alphaAt(-40, 0), 0);
    EXPECT_EQ(alphaAt(28, 8), 0);
}

TEST(MothFlyDesign, AssemblesBodyAntennaeLegsAndFurredWings) {
    const InsectDesign design = MothFlyDesign::make();
    EXPECT_EQ(design.species, InsectSpecies::mothFly);
    EXPECT_EQ(design.thorax.canvas, Rect(-3, -12, 31, 24));
    // Here the wings' Z of 30 lies below the head's 40, whereas the mosquito's wings at 50 lie
    // above its head at 40.
    EXPECT_EQ(design.thoraxZ, 20);
    EXPECT_EQ(design.abdomen.canvas, Rect(-34, -9, 38, 18));
    EXPECT_EQ(design.abdomenMount, (Point{5, 0}));
    EXPECT_EQ(design.abdomenZ, 10);
    EXPECT_EQ(design.head.canvas, Rect(-3, -9, 16, 18));
    EXPECT_EQ(design.headMount, (Point{24, 0}));
    EXPECT_EQ(design.headZ, 40);
    EXPECT_EQ(design.legsZ, 0);
    EXPECT_EQ(design.wingsZ, 30);
    EXPECT_EQ(design.elytraZ, 55);
    EXPECT_TRUE(design.mouth.isNone());
    EXPECT_FALSE(design.bloodMeal || design.elytra || design.crumb);
    EXPECT_EQ(design.reach, 80);
    EXPECT_EQ(design.shadowOutline, MothFlyDesign::shadowOutline());

    ASSERT_TRUE(design.antennae);
    EXPECT_EQ(design.antennae->mount, (Point{9, -2.2}));
    EXPECT_EQ(design.antennae->lengths, (std::vector<double>{16.8, 16.1}));
    EXPECT_EQ(design.antennae->rest, (std::vector<double>{-30_deg, 12_deg}));
    EXPECT_EQ(design.antennae->sway, 0.14);
    // Each antenna segment holds seven beads, at 2.4 and 2.3, plus the 4 units of the bare
    // thread's canvas.
    EXPECT_EQ(design.antennae->segments[0].canvas, Rect(-2, -4.5, 7 * 2.4 + 4, 9));
    EXPECT_EQ(design.antennae->segments[1].canvas, Rect(-2, -4.5, 7 * 2.3 + 4, 9));

    ASSERT_TRUE(design.wings);
    EXPECT_EQ(design.wings->mount, (Point{17, -1.5}));
    EXPECT_EQ(design.wings->art.canvas, Rect(-6, -20, 70, 40));
    EXPECT_EQ(design.wings->blur.canvas, Rect(-2, -44, 64, 88));
    EXPECT_EQ(design.wings->restAngle, -2.740166925631097);
    EXPECT_EQ(design.wings->spreadAngle, -1.4660765716752369);
    EXPECT_EQ(design.wings->flapAmplitude, 0.75);
    EXPECT_TRUE(design.wings->showsStrokes);
    EXPECT_FALSE(design.wings->foreshortens || design.wings->hiddenAtRest);
}

TEST(MothFlyDesign, LegsTable) {
    struct Case {
        Point mount;
        std::vector<double> lengths;
        std::vector<double> rest;
        std::vector<double> flight;
        double swing;
        double lift;
    };
    // No pair has a groom pose, which the loop checks with EXPECT_FALSE.
    const Case cases[] = {
        {{19, -5}, {9, 9, 7}, {-46_deg, 38_deg, 14_deg}, {-72_deg, -30_deg, -10_deg}, 0.3, 0.2},
        {{13, -5.5}, {10, 10, 8}, {-102_deg, -8_deg, -10_deg}, {-132_deg, -24_deg, -8_deg}, 0.26, 0.18},
        {{8, -5}, {11, 11, 9}, {-142_deg, -20_deg, -10_deg}, {-160_deg, -10_deg, -6_deg}, 0.28, 0.2},
    };
    const auto& legs = MothFlyDesign::legs();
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
        EXPECT_FALSE(leg.groom);
        ASSERT_EQ(leg.segments.size(), 3u);
        // Each segment canvas adds 2 units at each end and 3.5 to either side, so the front femur
        // of length 9 spans −2 to 11.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(leg.segments[i].canvas, Rect(-2, -3.5, c.lengths[i] + 4, 7));
    }
}

TEST(MothFlyPictures, EveryPartPlainAndMirroredAndTheWholeMothFly) {
    testsupport::writeSpeciesPictures("mothFly", mothFlyParts(), MothFlyDesign::make());
}

TEST(PicturesOfTheMothFly, ContactSheetOfTheRiggedPoses) {
    // At rest over its shadow, walking, grooming, feeding, wings spread and beating.
    EXPECT_TRUE(testsupport::writeSpeciesContactSheet(MothFlyDesign::make(), "species-mothFly"));
}

} // namespace
} // namespace grubin
