/*
 * Tests InsectRig, which builds a layer tree from an InsectDesign and applies InsectPose values to
 * it. fullDesign fills every optional part with plain block art, so the tests can reach the root's
 * sublayers by index in drawing order and check their depths, mirrored left-side canvases and
 * anchors, the artwork cache keys and the separate shadow layer. Further tests drive body
 * placement, tripod gait, the blend into flight, the death curl, grooming, wings, blood meal,
 * crumb and mandibles through poses. The last tests render a catalog cockroach and check
 * SpecimenRenderer::restingPose.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Geometry/Angle.hpp"
#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/ArtworkCache.hpp"
#include "Rendering/Artwork/InsectDesignCatalog.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Layers/LayerPainting.hpp"
#include "Rendering/Rig/InsectRig.hpp"
#include "Rendering/Sprites/SpecimenRenderer.hpp"
#include "Support/PartPainting.hpp"

namespace grubin {
namespace {

using Angle::degrees;

/// A plain square part on a canvas of its own size, joint at the canvas' left middle.
PartArt block(double length, double width = 4) {
    // The canvas runs from x 0 to length and is centred on y 0, so the joint sits at its left
    // middle. The fill reaches far past the canvas, so the whole canvas is covered.
    return {Rect(0, -width / 2, length, width), [](ArtCanvas& canvas) {
                canvas.context.setFillColor({0.5, 0.3, 0.2, 1});
                canvas.context.fillRect(Rect(-1000, -1000, 2000, 2000));
            }};
}

// Pair 0, 1, 2 mounts at x 10, 2 and −6, with first rest angles −40°, −80° and −120°. Pair 1 gets
// no grooming angles.
LegDesign legOf(int pair) {
    return {.pair = pair,
            .mount = {10.0 - 8 * pair, -5},
            .segments = {block(10), block(9), block(8)},
            .lengths = {10, 9, 8},
            .rest = {degrees(-40 - 40 * pair), degrees(30), degrees(10)},
            .flight = {degrees(-20), degrees(60), degrees(40)},
            .swing = 0.4,
            .lift = 0.3,
            .groom = pair == 1 ? std::nullopt : std::optional<std::vector<double>>({degrees(-10), degrees(90), degrees(40)})};
}

/// Every optional part present: wings with elytra, antennae, mandibles, crumb, blood meal.
InsectDesign fullDesign() {
    InsectDesign design;
    design.species = InsectSpecies::ant;
    design.thorax = block(20, 10);
    design.thoraxZ = 30;
    design.abdomen = block(20, 12);
    design.abdomenMount = {-4, 0};
    design.abdomenZ = 20;
    design.bloodMeal = block(10, 6);
    design.head = block(10, 8);
    design.headMount = {18, 0};
    design.headZ = 40;
    design.legs = {legOf(0), legOf(1), legOf(2)};
    design.legsZ = 5;
    // The wings are hidden at rest, so their opacities follow the spread.
    design.wings = WingDesign{.mount = {4, -3}, .art = block(30, 10), .blur = block(30, 20), .restAngle = degrees(170),
                              .spreadAngle = degrees(100), .flapAmplitude = 0.5, .hiddenAtRest = true};
    design.elytra = ElytraDesign{.mount = {6, -2}, .art = block(25, 8), .openAngle = degrees(40), .lift = 0.1};
    design.antennae = AntennaDesign{.mount = {6, -2},
                                    .segments = {block(8, 2), block(7, 2)},
                                    .lengths = {8, 7},
                                    .rest = {degrees(-30), degrees(-20)},
                                    .sway = 0.5};
    design.mouth = {MouthDesign::Mandibles{.art = block(6, 3), .mount = {8, -2}, .restAngle = degrees(10), .openAngle = degrees(30)}};
    design.crumb = block(4, 4);
    design.crumbMount = {12, 0};
    design.shadowOutline = ArtShape::ellipse({0, 0}, 30, 10, 0);
    // The root and the head group are both given bounds (−60, −60, 120, 120), the same as this
    // reach.
    design.reach = 60;
    return design;
}

// atan2 and hypot of the first column read the angle and scale of a rotation with uniform scaling.
double rotationOf(const AffineTransform& t) { return std::atan2(t.b, t.a); }
double scaleOf(const AffineTransform& t) { return std::hypot(t.a, t.b); }

class InsectRigTest : public ::testing::Test {
protected:
    ArtworkCache cache;
    InsectDesign design = fullDesign();
    // Declared after cache and design, so both exist before the rig is built from them at scale 1.
    InsectRig rig{design, 1, cache};

    // at() throws on a bad index, so a wrong layer count fails the test instead of reading past
    // the end.
    const Layer& rootChild(std::size_t index) const { return *rig.root()->sublayers().at(index); }
    // Index 8 comes after the six leg chains, the abdomen and the thorax.
    const Layer& headGroup() const { return rootChild(8); }
    /// The first segment of leg entry `entry` (pair by pair, right side first).
    const Layer& leg(std::size_t entry, std::size_t segment = 0) const {
        const Layer* layer = &rootChild(entry);
        // Each segment is the first sublayer of the one before, so segment k lies k levels down.
        for (std::size_t k = 0; k < segment; ++k) layer = layer->sublayers().at(0).get();
        return *layer;
    }
    InsectPose pose(double bodyLength = 100) const {
        // An ant at the origin with heading 0; body length 100 gives an identity body transform.
        return SpecimenRenderer::restingPose(InsectSpecies::ant, bodyLength, {0, 0}, 0);
    }
};

TEST_F(InsectRigTest, BuildsTheLayersInDrawingOrderWithTheirDepths) {
    // Six leg chains, abdomen, thorax, head group, blur and wing per side, two elytra.
    const auto& children = rig.root()->sublayers();
    // That is 15 children: 6 + 3 + 4 + 2.
    ASSERT_EQ(children.size(), 6u + 3 + 4 + 2);
    for (std::size_t entry = 0; entry < 6; ++entry) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(leg(entry).zPosition(), 5);
        // Entries go pair by pair with the right leg first, so odd entries are left legs.
        const bool isLeft = entry % 2 == 1;
        const LegDesign& design = this->design.legs[entry / 2];
        // The left mount mirrors the design's y: −5 becomes 5.
        EXPECT_EQ(leg(entry).position(), (Point{design.mount.x, isLeft ? 5.0 : -5.0}));
        // Each segment starts at the end of the previous one: 10 after the first, 9 after the
        // second.
        EXPECT_EQ(leg(entry, 1).position(), (Point{10, 0}));
        EXPECT_EQ(leg(entry, 2).position(), (Point{9, 0}));
        EXPECT_TRUE(leg(entry, 2).sublayers().empty());
    }
    EXPECT_EQ(rootChild(6).zPosition(), 20);
    EXPECT_EQ(rootChild(6).position(), (Point{-4, 0}));
    ASSERT_EQ(rootChild(6).sublayers().size(), 1u);
    // The blood meal inside the abdomen starts invisible.
    EXPECT_EQ(rootChild(6).sublayers()[0]->opacity(), 0);
    EXPECT_EQ(rootChild(7).zPosition(), 30);
    EXPECT_EQ(headGroup().zPosition(), 40);
    EXPECT_EQ(headGroup().bounds(), Rect(-60, -60, 120, 120));
    // Depth and opacity of root children 9 to 14, in drawing order.
    const double wingDepths[] = {50, 51, 50, 50.5, 55.5, 55};
    const float wingOpacities[] = {0, 1, 0, 1, 1, 1};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(rootChild(9 + i).zPosition(), wingDepths[i]) << i;
        EXPECT_EQ(rootChild(9 + i).opacity(), wingOpacities[i]) << i;
    }
    // The design mount (4, −3) becomes (4, 3) on the left.
    EXPECT_EQ(rootChild(12).position(), (Point{4, 3})) << "the left wing is mirrored";

    // Mandibles (right, left), head, the antenna bases (right, left), crumb.
    const auto& head = headGroup().sublayers();
    ASSERT_EQ(head.size(), 6u);
    // Mandibles 0, head 1, antenna bases 2, crumb 3, so the crumb is drawn on top.
    const double headDepths[] = {0, 0, 1, 2, 2, 3};
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(head[i]->zPosition(), headDepths[i]) << i;
    // The left mandible and left antenna mounts have y mirrored from −2 to 2.
    EXPECT_EQ(head[1]->position(), (Point{8, 2}));
    EXPECT_EQ(head[4]->position(), (Point{6, 2}));
    // The crumb stays hidden until a pose carries it.
    EXPECT_TRUE(head[5]->isHidden());
    EXPECT_EQ(rig.root()->bounds(), Rect(-60, -60, 120, 120));
    // The shadow is not under the body root; the caller places it, as the cockroach picture test
    // does.
    EXPECT_EQ(rig.shadow()->superlayer(), nullptr);
}

TEST_F(InsectRigTest, MirroredLayersFlipTheirCanvasAndKeepTheirJointOnTheAnchor) {
    const Layer& right = leg(0);
    const Layer& left = leg(1);
    // A canvas centred on y 0 mirrors onto itself, so both sides share bounds.
    EXPECT_EQ(right.bounds(), Rect(0, -2, 10, 4));
    EXPECT_EQ(left.bounds(), Rect(0, -2, 10, 4));
    // Anchor (0, 0.5) puts the joint at the canvas' left middle.
    EXPECT_EQ(right.anchorPoint(), (Point{0, 0.5}));
    const Layer& thorax = rootChild(7);
    EXPECT_EQ(thorax.anchorPoint(), (Point{0, 0.5}));
    // An off-centre canvas: (0, -3, 20, 12) mirrored becomes (0, -9, 20, 12).
    InsectDesign lopsided = fullDesign();
    lopsided.legs[0].segments[0].canvas = Rect(0, -3, 20, 12);
    InsectRig other(lopsided, 1, cache);
    // y −3 to 9 mirrored gives −9 to 3. The joint at y 0 then sits 9/12 = 0.75 up the left canvas,
    // against 3/12 = 0.25 on the right.
    EXPECT_EQ(other.root()->sublayers()[1]->bounds(), Rect(0, -9, 20, 12));
    EXPECT_DOUBLE_EQ(other.root()->sublayers()[1]->anchorPoint().y, 0.75);
    EXPECT_DOUBLE_EQ(other.root()->sublayers()[0]->anchorPoint().y, 0.25);
}

TEST_F(InsectRigTest, AsksTheCacheForEveryPartUnderItsKey) {
    // Keys have the form species.part. true marks a mirrored, left-side copy.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"ant.leg0.0", false}, {"ant.leg0.0", true}, {"ant.leg2.2", true}, {"ant.abdomen", false},
        {"ant.blood", false},  {"ant.thorax", false}, {"ant.head", false},  {"ant.mandible", true},
        {"ant.antenna.1", false}, {"ant.antenna.1", true}, {"ant.crumb", false}, {"ant.wingblur", true},
        {"ant.wing", false}, {"ant.elytron", true}, {"ant.shadow", false}};
    for (const auto& [key, mirrored] : expected) {
        // All keys use the size bucket for scale 1.
        EXPECT_TRUE(cache.contains(*ArtworkCache::cacheKey(key, mirrored, ArtworkCache::bucket(1)))) << key << mirrored;
    }
    EXPECT_EQ(InsectRig::legSuffix(2, 1), "leg2.1");
    EXPECT_EQ(InsectRig::artworkKey(InsectSpecies::fruitFly, InsectRig::antennaSuffix(0)), "fruitFly.antenna.0");
}

TEST_F(InsectRigTest, ShadowArtIsASoftSilhouetteInPlace) {
    const Layer& shadow = *rig.shadow();
    // The bounds are larger than the shadow outline, so the soft edge fades within them.
    EXPECT_EQ(shadow.bounds(), Rect(-44, -24, 88, 48));
    ASSERT_TRUE(shadow.contents());
    const Bitmap& image = *shadow.contents();
    const Pixel middle = image.pixelYUp(image.width() / 2, image.height() / 2);
    EXPECT_GT(middle.alpha, 200);
    // The shadow is black: opaque in the middle, red 0.
    EXPECT_EQ(middle.red, 0);
    EXPECT_LT(image.pixelYUp(1, 1).alpha, 10) << "fades out within the margin";
    testsupport::writeTestPicture(image, "rig-shadow.png");
}

TEST_F(InsectRigTest, PlacesAndScalesTheBodyAndItsShadow) {
    // Body length 100 on the ground gives the unscaled, unturned body.
    rig.apply(pose(100));
    EXPECT_TRUE(rig.root()->transform().isIdentity());

    InsectPose flying = pose(50);
    flying.altitude = 1;
    flying.heading = 0.5;
    flying.opacity = 0.5;
    rig.apply(flying);
    // 0.57 is 1.14 times 0.5, the ratio of body length 50 to 100; heading 0.5 becomes the
    // rotation.
    EXPECT_NEAR(scaleOf(rig.root()->transform()), 0.57, 1e-12);
    EXPECT_NEAR(rotationOf(rig.root()->transform()), 0.5, 1e-12);
    EXPECT_EQ(rig.root()->opacity(), 0.5f);

    struct Case {
        double altitude;
        Point shadowPosition;
        double shadowScale;
        double shadowOpacity;
    };
    // Body length 20 gives shadow scale 0.2 = 20/100. At altitude 1 the offset grows, the scale
    // rises by 1.35 and the opacity falls to 0.38 of 0.36.
    const Case cases[] = {{0, {1.4, -2.2}, 0.2, 0.36}, {1, {17.4, -28.2}, 0.2 * 1.35, 0.36 * 0.38}};
    for (const Case& c : cases) {
        InsectPose small = pose(20);
        small.position = {100, 50};
        small.altitude = c.altitude;
        rig.apply(small);
        EXPECT_NEAR(rig.shadow()->position().x, 100 + c.shadowPosition.x, 1e-9) << c.altitude;
        EXPECT_NEAR(rig.shadow()->position().y, 50 + c.shadowPosition.y, 1e-9) << c.altitude;
        EXPECT_NEAR(scaleOf(rig.shadow()->transform()), c.shadowScale, 1e-9);
        EXPECT_NEAR(rig.shadow()->opacity(), c.shadowOpacity, 1e-6);
    }
}

TEST_F(InsectRigTest, LegsWalkInTripodsBlendIntoFlightAndCurlInDeath) {
    const LegDesign& front = design.legs[0];
    const LegDesign& hind = design.legs[2];
    InsectPose walking = pose();
    // Stride 1 makes the legs step.
    walking.stride = 1;
    rig.apply(walking);
    // Gait phase 0: the right front leg lifts; its left partner is in the other tripod.
    EXPECT_NEAR(rotationOf(leg(0, 0).transform()), front.rest[0], 1e-12);
    // In gait phase 0 the right front leg's second segment is raised by lift. Its left partner has
    // only its rest angles, negated by mirroring.
    EXPECT_NEAR(rotationOf(leg(0, 1).transform()), front.rest[1] + front.lift, 1e-12);
    EXPECT_NEAR(rotationOf(leg(1, 0).transform()), -front.rest[0], 1e-12);
    EXPECT_NEAR(rotationOf(leg(1, 1).transform()), -front.rest[1], 1e-12);

    InsectPose rising = pose();
    rising.altitude = 0.3;
    rig.apply(rising);
    for (std::size_t k = 0; k < 3; ++k) {
        // At altitude 0.3 each right hind segment sits halfway between its rest and flight angles.
        EXPECT_NEAR(rotationOf(leg(4, k).transform()), (hind.rest[k] + hind.flight[k]) / 2, 1e-12) << k;
    }

    // Death's curl and feigned death end in the folded pose, whatever the gait.
    InsectPose dying = walking;
    dying.demise = {.cause = Extermination::spray, .legCurl = 1};
    InsectPose feigning = walking;
    feigning.gaitPhase = 2;
    feigning.feigning = 1;
    // Dying and feigning give the same folded angles, even though feigning uses gait phase 2, so
    // the curl overrides the gait.
    for (const InsectPose& curled : {dying, feigning}) {
        rig.apply(curled);
        EXPECT_NEAR(rotationOf(leg(4, 1).transform()), degrees(70), 1e-9);
        EXPECT_NEAR(rotationOf(leg(4, 2).transform()), degrees(35), 1e-9);
        EXPECT_NEAR(rotationOf(leg(0, 1).transform()), degrees(-105), 1e-9);
        EXPECT_NEAR(rotationOf(leg(1, 1).transform()), degrees(105), 1e-9) << "the left side mirrors";
        EXPECT_NEAR(rotationOf(leg(0, 2).transform()), degrees(-35), 1e-9);
    }
}

TEST_F(InsectRigTest, GroomingMovesOnlyTheGroomingLegs) {
    InsectPose still = pose();
    rig.apply(still);
    std::vector<AffineTransform> resting;
    // Second-segment transforms at rest, to compare after each grooming pose.
    for (std::size_t entry = 0; entry < 6; ++entry) resting.push_back(leg(entry, 1).transform());
    const AffineTransform restingHead = headGroup().transform();

    InsectPose antenna = still;
    antenna.grooming = GroomingAction::antenna;
    rig.apply(antenna);
    // Antenna grooming moves only the right front leg, to its groom angle of 90°. The head turns
    // 0.22 radians, and the right antenna base turns 35° from its −30° rest.
    EXPECT_NEAR(rotationOf(leg(0, 1).transform()), degrees(90), 1e-12);
    for (std::size_t entry = 1; entry < 6; ++entry) EXPECT_EQ(leg(entry, 1).transform(), resting[entry]) << entry;
    EXPECT_NEAR(rotationOf(headGroup().transform()), rotationOf(restingHead) - 0.22, 1e-12);
    EXPECT_NEAR(rotationOf(headGroup().sublayers()[3]->transform()), degrees(-30) + degrees(35), 1e-12);
    EXPECT_NEAR(rotationOf(headGroup().sublayers()[4]->transform()), degrees(30), 1e-12);

    InsectPose front = still;
    front.grooming = GroomingAction::frontLegs;
    front.groomingPhase = 1;
    rig.apply(front);
    // At phase 1 the right front leg's second segment sways 12° × sin(1.6) about 90°. Both front
    // legs may move, so the check starts at entry 2.
    EXPECT_NEAR(rotationOf(leg(0, 1).transform()), degrees(90) + degrees(12) * std::sin(1.6), 1e-12);
    for (std::size_t entry = 2; entry < 6; ++entry) EXPECT_EQ(leg(entry, 1).transform(), resting[entry]) << entry;

    // The middle pair has no grooming angles and ignores the pose.
    InsectPose hind = still;
    hind.grooming = GroomingAction::hindLegs;
    rig.apply(hind);
    // Entry 2 is the middle pair, which has no grooming angles; the right hind leg (entry 4)
    // moves.
    EXPECT_EQ(leg(2, 1).transform(), resting[2]);
    EXPECT_NE(leg(4, 1).transform(), resting[4]);
}

TEST_F(InsectRigTest, WingsMealCrumbAndMandibles) {
    const Layer& blur = rootChild(9);
    const Layer& wing = rootChild(10);
    InsectPose folded = pose();
    folded.wingSpread = 0.15;
    folded.wingBeat = 1;
    rig.apply(folded);
    // At spread 0.15 neither the wing nor its blur shows, even while beating.
    EXPECT_EQ(wing.opacity(), 0) << "hidden at rest";
    EXPECT_EQ(blur.opacity(), 0);

    InsectPose spread = folded;
    spread.wingSpread = 1;
    spread.wingBeat = 1;
    rig.apply(spread);
    // Fully spread and beating, the blur is opaque, the wing is faint, and the blur turns to the
    // 100° spread angle.
    EXPECT_NEAR(wing.opacity(), 0.28, 1e-6);
    EXPECT_EQ(blur.opacity(), 1);
    EXPECT_NEAR(rotationOf(blur.transform()), degrees(100), 1e-12);
    EXPECT_NEAR(rotationOf(rootChild(14).transform()), degrees(-40), 1e-12) << "the left elytron opens";
    // The left elytron turns −40°, the open angle, and is scaled 1.1, which is 1 plus its lift of
    // 0.1.
    EXPECT_NEAR(scaleOf(rootChild(14).transform()), 1.1, 1e-12);

    // The blood meal layer lives inside the abdomen.
    const Layer& meal = *rootChild(6).sublayers()[0];
    InsectPose fed = pose();
    fed.engorgement = 0.77;
    rig.apply(fed);
    // Engorgement 0.77 already shows the meal fully; 0 hides it.
    EXPECT_EQ(meal.opacity(), 1);
    fed.engorgement = 0;
    rig.apply(fed);
    EXPECT_EQ(meal.opacity(), 0);

    const Layer& crumb = *headGroup().sublayers()[5];
    const Layer& mandible = *headGroup().sublayers()[0];
    InsectPose carrying = pose();
    carrying.isCarrying = true;
    carrying.mouthExtension = 1;
    rig.apply(carrying);
    EXPECT_FALSE(crumb.isHidden());
    // While carrying, the mandible opens only 0.45 of its 30° range, though mouthExtension is 1.
    // Without the crumb it opens fully, to 10° + 30° = 40°.
    EXPECT_NEAR(rotationOf(mandible.transform()), degrees(10) + degrees(30) * 0.45, 1e-12);
    carrying.isCarrying = false;
    rig.apply(carrying);
    EXPECT_TRUE(crumb.isHidden());
    EXPECT_NEAR(rotationOf(mandible.transform()), degrees(40), 1e-12);
}

TEST(InsectRigForeshortening, AStillWingIsUnscaledAtItsRestAngle) {
    InsectDesign design = fullDesign();
    design.wings->foreshortens = true;
    ArtworkCache cache;
    InsectRig rig(design, 1, cache);
    rig.apply(SpecimenRenderer::restingPose(InsectSpecies::ant, 100, {0, 0}, 0));
    // Index 12 is the left wing: its rest angle is negated and its scale stays 1 even with
    // foreshortening on. Its blur at index 11 is invisible.
    const Layer& wing = *rig.root()->sublayers()[12];
    EXPECT_NEAR(rotationOf(wing.transform()), -degrees(170), 1e-12);
    EXPECT_NEAR(scaleOf(wing.transform()), 1, 1e-12);
    EXPECT_EQ(rig.root()->sublayers()[11]->opacity(), 0);
}

TEST(InsectRigPicture, RendersTheCockroachWhole) {
    const InsectDesign& design = InsectDesignCatalog::shared().design(InsectSpecies::cockroach);
    ArtworkCache cache;
    InsectRig rig(design, 1.2, cache);
    auto stage = std::make_shared<Layer>();
    stage->setBounds(Rect(0, 0, 120, 120));
    // The shadow is added before the body, so at equal z it is drawn underneath.
    stage->addSublayer(rig.shadow());
    stage->addSublayer(rig.root());
    InsectPose pose = SpecimenRenderer::restingPose(design.species, 60, {60, 60}, 0.4);
    pose.stride = 1;
    pose.gaitPhase = 1;
    rig.apply(pose);
    auto bitmap = Bitmap::make(240, 240);
    ASSERT_TRUE(bitmap);
    {
        Context context(*bitmap);
        // The 120-point stage is drawn at scale 2 into 240 pixels, so the body centre at (60, 60)
        // is pixel (120, 120).
        context.scale(2, 2);
        renderLayer(context, *stage);
    }
    EXPECT_GT(bitmap->pixelYUp(120, 120).alpha, 200);
    // The top-left corner stays clear: nothing is drawn outside the insect.
    EXPECT_EQ(bitmap->pixelYUp(2, 238).alpha, 0);
    testsupport::writeTestPicture(*bitmap, "rig-cockroach.png");
}

TEST(SpecimenRestingPose, StandsStillAtRest) {
    const InsectPose fly = SpecimenRenderer::restingPose(InsectSpecies::fruitFly, 20, {3, 4}, 1);
    // A resting fruit fly keeps its mouth 0.3 out, while a resting ant keeps it at 0.
    EXPECT_EQ(fly.mouthExtension, 0.3);
    EXPECT_EQ(fly.id, "specimen-fruitFly");
    EXPECT_EQ(fly.position, (Point{3, 4}));
    EXPECT_EQ(fly.visualRadius, 20);
    EXPECT_EQ(fly.heading, 1);
    const InsectPose ant = SpecimenRenderer::restingPose(InsectSpecies::ant, 19, {0, 0}, 0);
    EXPECT_EQ(ant.mouthExtension, 0);
    EXPECT_EQ(ant.id, "specimen-ant");
    EXPECT_EQ(ant.opacity, 1);
    EXPECT_FALSE(ant.demise.isDying());
    EXPECT_FALSE(ant.capture);
    // The same arguments give an equal pose.
    EXPECT_EQ(ant, SpecimenRenderer::restingPose(InsectSpecies::ant, 19, {0, 0}, 0));
}

} // namespace
} // namespace grubin
