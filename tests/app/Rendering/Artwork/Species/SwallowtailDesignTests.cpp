/*
 * Checks the swallowtail artwork and the insect design built from it, from several sides: the
 * tight bounds of its outlines, what its head and wing actually paint, how many random draws each
 * part takes and whether it repeats, the two-oval shadow, and every mount, depth, canvas and angle
 * that `make()` and `legs()` hand out. `swallowtailParts()` lists every part that stays inside its
 * canvas. The shared checks `expectDraws`, `expectRepeats`, `expectInsideCanvas` and
 * `writeSpeciesPictures` run over that list. The wing is built apart by `wingPart()` and added
 * only where its forewing tip, which paints past the canvas, does no harm. `ArtworkCache` supplies
 * the wing images at two scales and the frames of the fly clip.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "Rendering/Artwork/ArtworkCache.hpp"
#include "Rendering/Artwork/Degrees.hpp"
#include "Rendering/Artwork/Paint.hpp"
#include "Rendering/Artwork/Species/SwallowtailDesign.hpp"
#include "Support/ClipFrames.hpp"
#include "Support/SpeciesParts.hpp"

namespace grubin {
namespace {

using namespace degree_literals;
using testsupport::expectBox;
using testsupport::SpeciesPart;

/// The parts that stay inside their canvas; the wing image is checked on its own.
std::vector<SpeciesPart> swallowtailParts() {
    // `legs` and `antenna` are held by reference and the parts point into their segments, so the
    // parts stay tied to the objects these calls return.
    const auto& legs = SwallowtailDesign::legs();
    const auto& antenna = SwallowtailDesign::antennae();
    // The third field is the part's expected draw count: the thorax takes (160 + 220) × 4 = 1520,
    // the abdomen 60 × 3 = 180, and the head and proboscis none.
    std::vector<SpeciesPart> parts{
        // Hairs take four draws each (160 fringe hairs, then 220 pile hairs), specks three.
        {"thorax", &SwallowtailDesign::thorax(), (160 + 220) * 4},
        {"abdomen", &SwallowtailDesign::abdomen(), 60 * 3},
        {"head", &SwallowtailDesign::head(), 0},
        {"proboscis", &SwallowtailDesign::proboscis(), 0},
    };
    // Each antenna segment becomes its own part, "antenna0" upward, and takes no draws.
    for (std::size_t i = 0; i < antenna.segments.size(); ++i) {
        parts.push_back({"antenna" + std::to_string(i), &antenna.segments[i], 0});
    }
    // Three leg pairs with three segments each give nine parts, "leg0.0" through "leg2.2".
    for (int pair = 0; pair < 3; ++pair) {
        for (int i = 0; i < 3; ++i) {
            parts.push_back({"leg" + std::to_string(pair) + "." + std::to_string(i), &legs[pair].segments[i], 0});
        }
    }
    return parts;
}

// The draw count is 2 × 160 × 3 = 960.
SpeciesPart wingPart() {
    // 160 specks on the hindwing, then 160 on the forewing; its cast shadow has an offset.
    return {"wing", &SwallowtailDesign::wing(), 2 * 160 * 3, 0, 0, true};
}

// The tolerances differ: the thorax bounds must match to 1e-9, while the curved outlines are
// checked only to 0.005 or 0.01.
TEST(SwallowtailOutlines, MatchTheirTightBoxes) {
    expectBox(SwallowtailDesign::thoraxPath().bounds(), 10, 40, -9, 9, 1e-9);
    expectBox(SwallowtailDesign::abdomenPath().bounds(), -62, 2, -5.63, 5.63, 0.005);
    // The forewing's tip reaches y = 50, past the wing canvas; the hindwing's tail ends near y = −102.
    expectBox(SwallowtailDesign::forewing().bounds(), 2, 114, -13.06, 50, 0.01);
    expectBox(SwallowtailDesign::hindwing().bounds(), 4, 86.5, -101.94, -2, 0.01);
    // The wing canvas is Rect(-4, -108, 128, 156), so its top is at y = -108 + 156 = 48, below the
    // forewing's 50.
    EXPECT_GT(SwallowtailDesign::forewing().bounds().maxY(), SwallowtailDesign::wing().canvas.maxY());
    // The union of the long oval and the wide one.
    expectBox(SwallowtailDesign::shadowOutline().bounds(), -58, 58, -26, 26, 1e-9);
}

TEST(SwallowtailHead, TheEyesBulgePastTheHeadAndThePalpsReachForward) {
    // The head is painted at scale 8 from seed 3, and its painted bounds are compared in design
    // units within 0.2 or 0.3.
    RandomSource random(3);
    const Rect box = testsupport::paintPart(SwallowtailDesign::head(), 8, random).paintedBounds();
    // The eyes reach y = ±8 past the head's ±6; the palps' tips reach x ≈ 9.29.
    EXPECT_NEAR(box.maxY(), 8, 0.2);
    EXPECT_NEAR(box.minY(), -8, 0.2);
    EXPECT_NEAR(box.maxX(), 9.3, 0.3);
    // 14 rows of 16 facets cover each eye.
    EXPECT_EQ(Paint::facetLattice(3.6, 2.8, 0.5), (Paint::FacetLattice{14, 16}));
}

TEST(SwallowtailParts, EachTakesItsOwnCountOfDraws) {
    auto parts = swallowtailParts();
    parts.push_back(wingPart());
    // The wing joins the list here because only the canvas check has to leave it out.
    testsupport::expectDraws(parts);
}

TEST(SwallowtailParts, RepeatExactlyAndOnlyHairsAndSpecksFollowTheSeed) {
    auto parts = swallowtailParts();
    parts.push_back(wingPart());
    testsupport::expectRepeats(parts);
}

// Only `swallowtailParts()` is checked, since the wing paints past its canvas.
TEST(SwallowtailParts, PaintNothingOutsideTheirCanvas) { testsupport::expectInsideCanvas(swallowtailParts()); }

// At scale 2 the wing keeps to its canvas on three sides. Only its top may go past the canvas's
// 48, reaching beyond the tip's 50 but staying below 54.
TEST(SwallowtailWing, PaintsPastItsCanvasOnlyAtTheForewingTip) {
    constexpr double scale = 2;
    RandomSource random(1);
    const Rect& canvas = SwallowtailDesign::wing().canvas;
    const Rect painted = testsupport::paintPart(SwallowtailDesign::wing(), scale, random, 8).paintedBounds();
    EXPECT_GE(painted.minX(), canvas.minX());
    EXPECT_LE(painted.maxX(), canvas.maxX());
    EXPECT_GE(painted.minY(), canvas.minY());
    // The tip, its outline and its shadow's halo.
    EXPECT_GT(painted.maxY(), 50);
    EXPECT_LT(painted.maxY(), 54);
}

TEST(SwallowtailWing, TheEmptyBlurPartDrawsNothing) {
    // The blur part has a unit canvas at the origin and is expected to paint nothing at all.
    const PartArt& blur = SwallowtailDesign::wings().blur;
    EXPECT_EQ(blur.canvas, Rect(0, 0, 1, 1));
    RandomSource random(1);
    EXPECT_TRUE(testsupport::paintPart(blur, 4, random).paintedBounds().isNull());
    EXPECT_TRUE(testsupport::hasDrawn(random, 1, 0));
}

/// How many rows the faint halo reaches below and above the opaque run of column `x`.
struct Halo {
    int below = 0;
    int above = 0;
};

// Rows are scanned from the top. An alpha above 4 counts as painted, which ignores the faintest
// fringe, and only 255 counts as opaque. For example, painted rows 10–30 around opaque rows 12–25
// give below = 30 − 25 = 5 and above = 12 − 10 = 2. A column with no opaque pixel gives zero on
// both sides.
Halo haloOfColumn(const Bitmap& bitmap, int x) {
    int firstOpaque = -1;
    int lastOpaque = -1;
    int firstPainted = -1;
    int lastPainted = -1;
    for (int row = 0; row < bitmap.height(); ++row) {
        const int alpha = bitmap.pixel(x, row).alpha;
        if (alpha > 4) {
            if (firstPainted < 0) firstPainted = row;
            lastPainted = row;
        }
        if (alpha == 255) {
            if (firstOpaque < 0) firstOpaque = row;
            lastOpaque = row;
        }
    }
    if (firstOpaque < 0) return {};
    // Rows count from the top: "below" is toward the bitmap's bottom.
    return {.below = lastPainted - lastOpaque, .above = firstOpaque - firstPainted};
}

TEST(SwallowtailWing, TheForewingsShadowFallsTowardTheBitmapsBottomOnBothSides) {
    // A column through the forewing near its tip, clear of the hindwing. Each edge's halo reaches
    // further where that edge lies toward the bitmap's bottom: below the outer margin in the plain
    // image, below the leading edge in the mirrored one. The offset grows with the scale.
    ArtworkCache cache;
    int previous = 0;
    for (const double scale : {2.0, 4.0}) {
        SCOPED_TRACE(scale);
        const auto plain = cache.image(SwallowtailDesign::wing(), "swallowtail.wing", scale, false);
        const auto mirrored = cache.image(SwallowtailDesign::wing(), "swallowtail.wing", scale, true);
        ASSERT_TRUE(plain && mirrored);
        // The column is taken at x = 104 in design units, shifted by the canvas's left edge of −4
        // and multiplied by the bucketed scale `q`. With q = 2 that is (104 + 4) × 2 = column 216.
        const double q = ArtworkCache::bucket(scale);
        const int column = static_cast<int>((104 - SwallowtailDesign::wing().canvas.minX()) * q);
        const Halo plainHalo = haloOfColumn(*plain, column);
        const Halo mirroredHalo = haloOfColumn(*mirrored, column);
        // The shadow offset is 0.8 design units, which is 0.8 × q pixels. Each edge's halo must
        // exceed the opposite edge's halo by more than that.
        const double offset = 0.8 * q;
        EXPECT_GT(plainHalo.below, mirroredHalo.above + offset) << "the outer margin";
        EXPECT_GT(mirroredHalo.below, plainHalo.above + offset) << "the leading edge";
        // `previous` begins at 0, so the plain halo below must grow from scale 2 to scale 4.
        EXPECT_GT(plainHalo.below, previous);
        previous = plainHalo.below;
    }
}

TEST(SwallowtailShadow, IsTheUnionOfItsTwoOvals) {
    RandomSource random(1);
    // The area spans x −60..60 and y −28..28 at scale 1, so design point (x, y) falls in y-up
    // pixel (x + 60, y + 28). For example, (−50, 20) is pixel (10, 48).
    const auto painted = testsupport::paintArt(Rect(-60, -28, 120, 56), 1, random, [](ArtCanvas& c) {
        Paint::fill(c, SwallowtailDesign::shadowOutline(), Ink::black(1));
    });
    const auto alphaAt = [&](double x, double y) {
        return painted.bitmap.pixelYUp(static_cast<int>(x + 60), static_cast<int>(y + 28)).alpha;
    };
    EXPECT_EQ(alphaAt(10, 0), 255) << "where the ovals overlap";
    EXPECT_EQ(alphaAt(-50, 0), 255) << "under the abdomen only";
    EXPECT_EQ(alphaAt(12, 20), 255) << "under the wing roots only";
    EXPECT_EQ(alphaAt(-50, 20), 0);
}

TEST(SwallowtailDesign, AssemblesBodyWingsProboscisLegsAndAntennae) {
    const InsectDesign design = SwallowtailDesign::make();
    EXPECT_EQ(design.species, InsectSpecies::swallowtail);
    EXPECT_EQ(design.thorax.canvas, Rect(4, -14, 42, 28));
    EXPECT_EQ(design.thoraxZ, 30);
    EXPECT_EQ(design.abdomen.canvas, Rect(-66, -9, 72, 18));
    EXPECT_EQ(design.abdomenMount, (Point{10, 0}));
    EXPECT_EQ(design.abdomenZ, 25);
    EXPECT_EQ(design.head.canvas, Rect(-6, -10, 16, 20));
    EXPECT_EQ(design.headMount, (Point{42, 0}));
    EXPECT_EQ(design.headZ, 40);
    EXPECT_EQ(design.legsZ, 0);
    EXPECT_EQ(design.wingsZ, 10);
    // The blood meal, elytra and crumb are all absent, yet `elytraZ` and `crumbMount` still hold
    // the fixed values checked next.
    EXPECT_FALSE(design.bloodMeal || design.elytra || design.crumb);
    EXPECT_EQ(design.elytraZ, 55);
    EXPECT_EQ(design.crumbMount, (Point{0, 0}));
    EXPECT_EQ(design.reach, 160);
    EXPECT_EQ(design.shadowOutline, SwallowtailDesign::shadowOutline());

    ASSERT_TRUE(design.wings);
    const WingDesign& wings = *design.wings;
    EXPECT_EQ(wings.mount, (Point{24, -6}));
    EXPECT_EQ(wings.art.canvas, Rect(-4, -108, 128, 156));
    // The rest and spread angles are both −π/2 and the flap amplitude is 0.
    EXPECT_EQ(wings.restAngle, -std::numbers::pi / 2);
    EXPECT_EQ(wings.spreadAngle, -std::numbers::pi / 2);
    EXPECT_EQ(wings.flapAmplitude, 0);
    EXPECT_TRUE(wings.showsStrokes);
    EXPECT_TRUE(wings.foreshortens);
    EXPECT_FALSE(wings.hiddenAtRest);

    const auto* proboscis = design.mouth.proboscis();
    ASSERT_TRUE(proboscis);
    EXPECT_EQ(proboscis->art.canvas, Rect(-1, -1.5, 32, 3));
    EXPECT_EQ(proboscis->mount, (Point{6, 0}));
    EXPECT_EQ(proboscis->restScale, 0.12);
    EXPECT_EQ(proboscis->extendedScale, 1);

    ASSERT_TRUE(design.antennae);
    EXPECT_EQ(design.antennae->mount, (Point{5, -2.5}));
    EXPECT_EQ(design.antennae->lengths, (std::vector<double>{22, 20, 9}));
    EXPECT_EQ(design.antennae->rest, (std::vector<double>{-16_deg, 4_deg, 2_deg}));
    EXPECT_EQ(design.antennae->sway, 0.16);
    const double lengths[] = {22, 20, 9};
    for (std::size_t i = 0; i < 3; ++i) {
        // Each antenna segment's canvas is 5 longer than the segment, giving widths 27, 25 and 14.
        EXPECT_EQ(design.antennae->segments[i].canvas, Rect(-2, -3, lengths[i] + 5, 6));
    }
}

TEST(SwallowtailDesign, LegsTuckInFlightAndNoneGrooms) {
    struct Case {
        Point mount;
        std::vector<double> lengths;
        std::vector<double> rest;
        std::vector<double> flight;
        double swing;
    };
    // One row per leg pair, front to back: mount, segment lengths, rest and flight angles, and
    // swing.
    const Case cases[] = {
        {{34, -4}, {12, 12, 8}, {-30_deg, 30_deg, 12_deg}, {-20_deg, 40_deg, 10_deg}, 0.25},
        {{26, -5}, {14, 14, 9}, {-80_deg, 20_deg, 8_deg}, {-150_deg, 20_deg, 8_deg}, 0.22},
        {{18, -5}, {15, 15, 9}, {-130_deg, -10_deg, -6_deg}, {-165_deg, -8_deg, -4_deg}, 0.22},
    };
    const auto& legs = SwallowtailDesign::legs();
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
        EXPECT_EQ(leg.lift, 0.2);
        EXPECT_FALSE(leg.groom);
        ASSERT_EQ(leg.segments.size(), 3u);
        // Each leg segment's canvas is 4 longer than the segment. For example, pair 0's last
        // segment of length 8 gets width 12.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(leg.segments[i].canvas, Rect(-2, -2.5, c.lengths[i] + 4, 5));
    }
}

// Split in two: the wing image is large.
TEST(SwallowtailPictures, EveryPartPlainAndMirroredAndTheWholeSwallowtail) {
    // All parts are drawn plain and mirrored, then the whole swallowtail from `make()`.
    testsupport::writeSpeciesPictures("swallowtail", swallowtailParts(), SwallowtailDesign::make());
}

TEST(SwallowtailPictures, TheWingPlainAndMirrored) {
    testsupport::writeSpeciesPictures("swallowtail", {wingPart()}, SwallowtailDesign::make());
}

TEST(SwallowtailPictures, TheSpriteSheetForeshortensTheWingsInTheFlyClip) {
    ArtworkCache cache;
    // The frames come from the fly clip at 30, rendered through the cache.
    const auto frames = testsupport::clipFrames(InsectSpecies::swallowtail, SpriteClip::fly, 30, cache);
    ASSERT_GE(frames.size(), 2u);
    // Heading along +x, the span runs across the frame: the beat narrows the painted rows.
    int widest = 0;
    // 1 << 30 is a start value that any real row count is below.
    int narrowest = 1 << 30;
    for (const auto& frame : frames) {
        ASSERT_TRUE(frame);
        // A row counts once it holds any pixel with non-zero alpha. The inner loop stops at the
        // first such pixel.
        int rows = 0;
        for (int row = 0; row < frame->height(); ++row) {
            for (int x = 0; x < frame->width(); ++x) {
                if (frame->pixel(x, row).alpha > 0) {
                    ++rows;
                    break;
                }
            }
        }
        widest = std::max(widest, rows);
        narrowest = std::min(narrowest, rows);
    }
    // The narrowest frame must cover fewer than three quarters of the widest frame's rows, which
    // shows the wingbeat foreshortening.
    EXPECT_LT(narrowest, 0.75 * widest);
    EXPECT_TRUE(testsupport::writeClipSheet(InsectSpecies::swallowtail, "swallowtail", 30, cache));
}

} // namespace
} // namespace grubin
