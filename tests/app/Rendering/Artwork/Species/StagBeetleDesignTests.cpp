/*
 * Checks the stag beetle's artwork: the outline boxes and their containment in the part canvases,
 * the jaw path's shape and the symmetry of the pronotum and elytra, and the draw counts, seed
 * repeats and canvas bounds of each part. It also checks the eyes' bulge, where the leg teeth
 * stand and the numbers make() assembles. stagBeetleParts() lists the four body parts first and
 * the antenna and leg segments after, and the two picture tests split that list at index 4. The
 * last test renders the feed clip through an ArtworkCache and compares its first and last frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/StagBeetleDesign.hpp"
#include "Support/ClipFrames.hpp"
#include "Support/SpeciesParts.hpp"

namespace grubin {
namespace {

using namespace degree_literals;
using testsupport::expectBox;
using testsupport::SpeciesPart;

// For draw counts, the pronotum's 60 punctures at three draws each give 180 and the head's 40 give
// 120; every other part takes none.
std::vector<SpeciesPart> stagBeetleParts() {
    const auto& legs = StagBeetleDesign::legs();
    const auto& antenna = StagBeetleDesign::antennae();
    std::vector<SpeciesPart> parts{
        // Punctures take three draws each; the elytra and the jaw draw nothing.
        {"pronotum", &StagBeetleDesign::pronotum(), 60 * 3},
        // At 1 px a unit the sides' pixels differ by up to 34 of 255 along the long, shallow edges
        // (the rasteriser's coverage and the blurred rim there), past the plain mirror check.
        {"elytra", &StagBeetleDesign::elytra(), 0, 0, 0, true},
        {"head", &StagBeetleDesign::head(), 40 * 3},
        {"mandible", &StagBeetleDesign::mandible(), 0},
        {"antenna0", &antenna.segments[0], 0},
        {"antenna1", &antenna.segments[1], 0},
        // The club's third plate reaches x = 6.2 (and half its rim line beyond), cut at x = 6.
        {"antenna2", &antenna.segments[2], 0, 0, 0.325},
    };
    // Nine leg segments follow the seven named parts, making 16 entries in all.
    for (int pair = 0; pair < 3; ++pair) {
        for (int i = 0; i < 3; ++i) {
            parts.push_back({"leg" + std::to_string(pair) + "." + std::to_string(i), &legs[pair].segments[i], 0});
        }
    }
    return parts;
}

TEST(StagBeetleOutlines, MatchTheirTightBoxesInsideTheirCanvases) {
    struct Case {
        std::string name;
        Path outline;
        const PartArt* part;
        double minX, maxX, minY, maxY;
    };
    const Case cases[] = {
        {"pronotum", StagBeetleDesign::pronotumPath(), &StagBeetleDesign::pronotum(), 0.80, 26.16, -26.06, 26.06},
        {"elytra", StagBeetleDesign::elytraPath(), &StagBeetleDesign::elytra(), -66, 1, -24.23, 24.23},
        {"head", StagBeetleDesign::headPath(), &StagBeetleDesign::head(), -8, 10.39, -20.38, 20.38},
        {"mandible", StagBeetleDesign::mandiblePath(), &StagBeetleDesign::mandible(), 0, 40, -7.02, 5},
    };
    // Each outline's box must match within 0.006 and lie inside its part's canvas, since uniting
    // the box with the canvas must leave the canvas unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect box = c.outline.bounds();
        expectBox(box, c.minX, c.maxX, c.minY, c.maxY, 0.006);
        EXPECT_EQ(c.part->canvas.united(box), c.part->canvas);
    }
    // Front to rear and widest near x = −5.
    const Rect shadow = StagBeetleDesign::shadowOutline().bounds();
    // The shadow reaches from −68 at the rear to 80 at the front.
    expectBox(shadow, -68, 80, -27.63, 27.63, 0.005);
}

TEST(StagBeetleOutlines, TheJawIsOneClosedToothedEdgeAndTheRestAreSymmetric) {
    const Path jaw = StagBeetleDesign::mandiblePath();
    ASSERT_FALSE(jaw.isEmpty());
    // The jaw must start at (0, −3.5), end with a close, and contain exactly five straight line
    // elements.
    EXPECT_EQ(jaw.elements().front().points[0], (Point{0, -3.5}));
    EXPECT_EQ(jaw.elements().back().verb, Path::Verb::close);
    const auto lines = std::count_if(jaw.elements().begin(), jaw.elements().end(),
                                     [](const Path::Element& e) { return e.verb == Path::Verb::line; });
    EXPECT_EQ(lines, 5);
    for (const Path* outline : {&StagBeetleDesign::pronotumPath(), &StagBeetleDesign::elytraPath()}) {
        const Rect box = outline->bounds();
        // Symmetry is checked only through the box: its lower y edge must mirror its upper edge to
        // within 1e-9.
        EXPECT_NEAR(box.minY(), -box.maxY(), 1e-9);
    }
}

TEST(StagBeetleParts, EachTakesItsOwnCountOfDraws) { testsupport::expectDraws(stagBeetleParts()); }

TEST(StagBeetleParts, RepeatExactlyAndOnlyThePuncturesFollowTheSeed) {
    testsupport::expectRepeats(stagBeetleParts());
}

TEST(StagBeetleParts, PaintNothingOutsideTheirCanvasButTheCutClubPlate) {
    testsupport::expectInsideCanvas(stagBeetleParts());
}

TEST(StagBeetleHead, TheEyesBulgePastTheCapsule) {
    // A fixed seed of 3 keeps the painted bounds the same from run to run.
    RandomSource random(3);
    const auto painted = testsupport::paintPart(StagBeetleDesign::head(), 4, random);
    const Rect box = painted.paintedBounds();
    // The eyes reach y = ±20.7 (and their highlights are unclipped); the capsule only ±20.38.
    EXPECT_GE(box.maxY(), 20.6);
    EXPECT_LE(box.minY(), -20.6);
    // 12 rows of 13 facets cover each eye.
    EXPECT_EQ(Paint::facetLattice(2.8, 2.2, 0.5), (Paint::FacetLattice{12, 13}));
}

TEST(StagBeetleLegTeeth, StandEvenlyFromThreeTenthsToNineTenths) {
    struct Case {
        int teeth;
        std::vector<double> fractions;
    };
    // A count of zero or less gives no teeth and one tooth sits at 0.3. Larger counts are spread
    // evenly from 0.3 to 0.9, so four teeth stand 0.2 apart.
    const Case cases[] = {
        {0, {}}, {-2, {}}, {1, {0.3}}, {2, {0.3, 0.9}}, {4, {0.3, 0.5, 0.7, 0.9}},
    };
    for (const Case& c : cases) {
        // With a length of 15, four teeth fall at 4.5, 7.5, 10.5 and 13.5.
        const auto positions = StagBeetleDesign::toothPositions(15, c.teeth);
        ASSERT_EQ(positions.size(), c.fractions.size()) << c.teeth;
        for (std::size_t i = 0; i < positions.size(); ++i) EXPECT_NEAR(positions[i], 15 * c.fractions[i], 1e-12);
    }
}

TEST(StagBeetleLegTeeth, PointOutFromTheFrontTibiasNegativeEdge) {
    // The front tibia carries four teeth along its −y edge; the femur carries none.
    const auto& front = StagBeetleDesign::legs()[0];
    RandomSource random(1);
    // Both paintings share one RandomSource, so the femur paints with whatever state the tibia
    // left behind.
    const Rect tibia = testsupport::paintPart(front.segments[1], 8, random).paintedBounds();
    const Rect femur = testsupport::paintPart(front.segments[0], 8, random).paintedBounds();
    // The tooth tips reach y ≈ −3.16, past the body's −1.9 edge; the +y side keeps the body's edge.
    EXPECT_NEAR(tibia.minY(), -3.16, 0.15);
    EXPECT_LT(tibia.maxY(), 2.2);
    EXPECT_GT(femur.minY(), -3.1);
}

TEST(StagBeetleDesign, AssemblesPronotumElytraHeadJawsLegsAndAntennae) {
    const InsectDesign design = StagBeetleDesign::make();
    EXPECT_EQ(design.species, InsectSpecies::stagBeetle);
    // The Z values put the legs at 0, the abdomen at 30, the head at 35 and the thorax at 40, so
    // the head's value lies between the two body parts'.
    EXPECT_EQ(design.thorax.canvas, Rect(-3, -30, 34, 60));
    EXPECT_EQ(design.thoraxZ, 40);
    EXPECT_EQ(design.abdomen.canvas, Rect(-74, -30, 80, 60));
    EXPECT_EQ(design.abdomenMount, (Point{4, 0}));
    EXPECT_EQ(design.abdomenZ, 30);
    EXPECT_EQ(design.head.canvas, Rect(-10, -22, 24, 44));
    EXPECT_EQ(design.headMount, (Point{33, 0}));
    EXPECT_EQ(design.headZ, 35);
    EXPECT_EQ(design.legsZ, 0);
    // There are no wings at all, yet wingsZ and elytraZ still hold 50 and 55.
    EXPECT_FALSE(design.bloodMeal || design.wings || design.elytra || design.crumb);
    EXPECT_EQ(design.wingsZ, 50);
    EXPECT_EQ(design.elytraZ, 55);
    EXPECT_EQ(design.crumbMount, (Point{0, 0}));
    EXPECT_EQ(design.reach, 150);
    EXPECT_EQ(design.shadowOutline, StagBeetleDesign::shadowOutline());

    const auto* jaws = design.mouth.mandibles();
    ASSERT_TRUE(jaws);
    // The jaw canvas runs from x −3 to 43, around the mandible outline's 0 to 40.
    EXPECT_EQ(jaws->art.canvas, Rect(-3, -10, 46, 20));
    EXPECT_EQ(jaws->mount, (Point{9, -6}));
    EXPECT_EQ(jaws->restAngle, 0);
    EXPECT_EQ(jaws->openAngle, -26_deg);

    ASSERT_TRUE(design.antennae);
    EXPECT_EQ(design.antennae->mount, (Point{7, -12}));
    EXPECT_EQ(design.antennae->lengths, (std::vector<double>{12, 7, 3}));
    EXPECT_EQ(design.antennae->rest, (std::vector<double>{-70_deg, 62_deg, 8_deg}));
    EXPECT_EQ(design.antennae->sway, 0.2);
    const double lengths[] = {12, 7, 3};
    // Each antenna canvas adds 2 units before the segment and 3 past it, so the first segment of
    // 12 spans −2 to 15.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(design.antennae->segments[i].canvas, Rect(-2, -4, lengths[i] + 5, 8));
    }
}

TEST(StagBeetleDesign, LegsKeepTheirSpreadInFlightAndOnlyTheFrontPairGrooms) {
    struct Case {
        Point mount;
        std::vector<double> lengths;
        std::vector<double> rest;
        double swing;
        double lift;
        std::optional<std::vector<double>> groom;
    };
    // The table has no flight angles because the loop checks flight against rest.
    const Case cases[] = {
        {{20, -14}, {16, 15, 12}, {-44_deg, 46_deg, 18_deg}, 0.3, 0.26, std::vector<double>{-18_deg, 86_deg, 34_deg}},
        {{0, -17}, {17, 16, 12}, {-100_deg, -18_deg, -12_deg}, 0.28, 0.24, std::nullopt},
        {{-12, -17}, {19, 18, 13}, {-142_deg, -24_deg, -10_deg}, 0.28, 0.24, std::nullopt},
    };
    const auto& legs = StagBeetleDesign::legs();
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
        // Each segment canvas adds 3 units at each end and 5 to either side, so the front femur of
        // 16 spans −3 to 19.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(leg.segments[i].canvas, Rect(-3, -5, c.lengths[i] + 6, 10));
    }
}

// In two halves, body and limbs, to keep each test short.
TEST(StagBeetlePictures, EveryBodyPartPlainAndMirroredAndTheWholeBeetle) {
    const auto parts = stagBeetleParts();
    // The first four entries are the pronotum, elytra, head and mandible.
    testsupport::writeSpeciesPictures("stagBeetle", {parts.begin(), parts.begin() + 4}, StagBeetleDesign::make());
}

TEST(StagBeetlePictures, EveryLimbSegmentPlainAndMirrored) {
    const auto parts = stagBeetleParts();
    // From index 4 on come the three antenna segments and the nine leg segments.
    testsupport::writeSpeciesPictures("stagBeetle", {parts.begin() + 4, parts.end()}, StagBeetleDesign::make());
}

TEST(StagBeetlePictures, TheSpriteSheetOpensTheJawsInTheFeedClip) {
    ArtworkCache cache;
    // At least two frames are needed to compare the first with the last, and both must have
    // rendered.
    const auto frames = testsupport::clipFrames(InsectSpecies::stagBeetle, SpriteClip::feed, 40, cache);
    ASSERT_GE(frames.size(), 2u);
    ASSERT_TRUE(frames.front() && frames.back());
    // Open, the jaws swing outward: the frame's painted rows reach further to either side.
    const auto paintedRows = [](const Bitmap& frame) {
        // Counts the rows that hold any pixel with alpha above zero; the break leaves the row at
        // its first such pixel, so each row counts once.
        int rows = 0;
        for (int row = 0; row < frame.height(); ++row) {
            for (int x = 0; x < frame.width(); ++x) {
                if (frame.pixel(x, row).alpha > 0) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    };
    EXPECT_FALSE(frames.front()->samePixels(*frames.back()));
    // Opening the jaws must change the picture without shrinking the number of painted rows.
    EXPECT_GE(paintedRows(*frames.back()), paintedRows(*frames.front()));
    EXPECT_TRUE(testsupport::writeClipSheet(InsectSpecies::stagBeetle, "stagBeetle", 40, cache));
}

} // namespace
} // namespace grubin
