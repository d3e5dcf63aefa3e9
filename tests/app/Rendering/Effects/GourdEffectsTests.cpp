/*
 * Drives GourdEffects, the layer show of a gourd portal on one display. start builds halo, vortex,
 * body and cork layers, but only on the display that holds the portal. update poses them by the
 * time elapsed since the start and keeps one wake layer per captured, glowing insect. After 5.8
 * seconds the show ends and clears its layers. Angles and scales are read back from layer
 * transforms through angleOf and scaleOf.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "Rendering/Effects/GourdArt.hpp"
#include "Rendering/Effects/GourdEffects.hpp"
#include "Support/EffectStage.hpp"

namespace grubin {
namespace {

using std::numbers::pi;
const Rect leftDisplay(0, 0, 1000, 700);
// The right display begins where the left one ends, at x = 1000.
const Rect rightDisplay(1000, 0, 800, 700);
// The 0.3 matches the body's resting angle in TheShowFollowsItsCurves.
const GourdPortal portal{leftDisplay, {900, 640}, 0.3};

using testsupport::angleOf;
using testsupport::scaleOf;

// Builds a pose held by a capture with the given scale and glow.
InsectPose captured(const std::string& id, Point at, double glow, double scale = 1) {
    InsectPose pose;
    pose.id = id;
    pose.bodyLength = 16;
    pose.position = at;
    pose.capture = CapturePose{scale, glow};
    return pose;
}

TEST(GourdEffects, StartsWithTheGourdOnlyOnThePortalsDisplay) {
    GourdEffects here(leftDisplay);
    GourdEffects there(rightDisplay);
    here.start(portal, SimulationTime{50});
    there.start(portal, SimulationTime{50});

    // Halo, vortex, body and cork, from the bottom up, all still invisible.
    const auto& layers = here.layer()->sublayers();
    // Four layers, in this order from the bottom up.
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[0].get(), here.halo());
    EXPECT_EQ(layers[1].get(), here.vortex());
    EXPECT_EQ(layers[2].get(), here.body());
    EXPECT_EQ(layers[3].get(), here.cork());
    for (const auto& layer : layers) EXPECT_EQ(layer->opacity(), 0);
    EXPECT_EQ(here.body()->contents(), GourdArt::body());
    // 44 × 58 points is the 132 × 174 body bitmap at scale 3.
    EXPECT_EQ(here.body()->bounds(), Rect(0, 0, 44, 58));
    EXPECT_EQ(here.vortex()->contents(), GourdArt::vortex().image());
    EXPECT_EQ(here.vortex()->anchorPoint(), (Point{1.0 / 12, 0.5}));
    EXPECT_TRUE(here.isActive());
    EXPECT_TRUE(here.hasVisibleContent());

    // The other display gets no layers but still counts as active, so its clock runs.
    EXPECT_TRUE(there.layer()->sublayers().empty());
    EXPECT_TRUE(there.isActive());
    EXPECT_FALSE(there.hasVisibleContent());
}

TEST(GourdEffects, TheShowFollowsItsCurves) {
    GourdEffects gourd(leftDisplay);
    gourd.start(portal, SimulationTime{10});
    const Point center = portal.center;
    // One sample of the show at e seconds after the start.
    struct Look {
        double e;
        double bodyY;
        double bodyScale;
        double bodyAngle;
        float opacity;
        double corkDistance;
        float vortexOpacity;
    };
    // Before the start it looks as at the start: 17 points high, small, turned, transparent.
    const Look looks[] = {
        {-1, center.y + 17, 0.82, 0.5, 0, 3, 0},
        // Arrived; the cork is a quarter of its way out (smoothstep(0.3, 0.75, 0.45) = 7/27).
        {0.45, center.y, 1, 0.3, 1, 3 + 24 * 7.0 / 27, 0},
        {2.5, center.y + 1.3 * std::sin(4.2 * 2.5), 1, 0.3 + 0.008 * std::sin(20), 1, 27, 1},
        {4.8, center.y, 1, 0.3, 1, 3, 0},
        {5.45, center.y + 7.5, 1, 0.3, 0.5f, 3, 0},
    };
    // The cork's distance goes from 3 to 3 + 24 = 27. At 0.45, t = (0.45 - 0.3) / 0.45 = 1/3, and
    // 3t² - 2t³ = 7/27. At 2.5 the body bobs by 1.3 sin(4.2e) and wobbles by 0.008 sin(8e), and 8
    // × 2.5 = 20.
    for (const Look& look : looks) {
        gourd.update({}, SimulationTime{10 + look.e});
        const Layer& body = *gourd.body();
        EXPECT_NEAR(body.position().x, center.x, 1e-9) << look.e;
        EXPECT_NEAR(body.position().y, look.bodyY, 1e-9) << look.e;
        EXPECT_NEAR(scaleOf(body), look.bodyScale, 1e-9) << look.e;
        EXPECT_NEAR(angleOf(body), look.bodyAngle, 1e-9) << look.e;
        EXPECT_NEAR(body.opacity(), look.opacity, 1e-6) << look.e;
        EXPECT_NEAR(gourd.vortex()->opacity(), look.vortexOpacity, 1e-6) << look.e;
        // The cork sits beyond the mouth, 26 points from the gourd's centre toward its mouth.
        const double turn = angleOf(body);
        // The mouth is 26 points from the body's centre, in the direction turn - π/2. The vortex
        // sits exactly on it, and the cork at corkDistance from it.
        const Point mouth = body.position().moved(turn - pi / 2, 26);
        EXPECT_NEAR(gourd.vortex()->position().distance(mouth), 0, 1e-9) << look.e;
        EXPECT_NEAR(gourd.cork()->position().distance(mouth), look.corkDistance, 1e-9) << look.e;
    }
    // The halo turns clockwise at half a radian per second and flashes while the cork goes in.
    gourd.update({}, SimulationTime{10 + 2});
    // Two seconds at -0.5 rad per second gives -1.
    EXPECT_NEAR(angleOf(*gourd.halo()), -1, 1e-9);
    EXPECT_NEAR(gourd.halo()->opacity(), 0.75, 1e-6);
    float halo[3] = {};
    // Samples at 4.5, 4.65 and 4.8 s. The middle one must be brighter than both neighbours.
    for (int i = 0; i < 3; ++i) {
        gourd.update({}, SimulationTime{10 + 4.5 + 0.15 * i});
        halo[i] = gourd.halo()->opacity();
    }
    EXPECT_GT(halo[1], halo[0]);
    EXPECT_GT(halo[1], halo[2]);
}

TEST(GourdEffects, TheShowEndsAfterFivePointEightSeconds) {
    GourdEffects gourd(leftDisplay);
    gourd.start(portal, SimulationTime{0});
    gourd.update({}, SimulationTime{3});
    // At 5.79 s the body is nearly gone but not yet removed.
    gourd.update({}, SimulationTime{5.79});
    ASSERT_TRUE(gourd.body());
    EXPECT_LT(gourd.body()->opacity(), 0.01);
    EXPECT_GT(gourd.body()->opacity(), 0);
    // Keeps the body layer alive so its detachment can be checked after the show ends.
    const auto body = gourd.layer()->sublayers()[2];
    gourd.update({}, SimulationTime{5.8});
    EXPECT_FALSE(gourd.isActive());
    EXPECT_FALSE(gourd.hasVisibleContent());
    EXPECT_TRUE(gourd.layer()->sublayers().empty());
    EXPECT_EQ(body->superlayer(), nullptr);
    // Later updates do nothing.
    gourd.update(std::vector{captured("fly-1", {100, 100}, 1)}, SimulationTime{6});
    EXPECT_TRUE(gourd.layer()->sublayers().empty());
}

TEST(GourdEffects, VortexAndWakesShareOneFrameCount) {
    GourdEffects gourd(leftDisplay);
    gourd.start(portal, SimulationTime{0});
    const std::vector poses{captured("fly-1", {300, 300}, 0.8)};
    // Frame n is the whole number of 0.05 s steps. The 0.001 s offset keeps each time inside frame
    // n. One clock drives both strips, taken modulo 12 and 8.
    for (const int n : {0, 5, 11, 12, 13, 29}) {
        gourd.update(poses, SimulationTime{0.05 * n + 0.001});
        EXPECT_EQ(gourd.vortex()->contentsRect(), GourdArt::vortex().rect(n % 12)) << n;
        ASSERT_TRUE(gourd.wake("fly-1"));
        EXPECT_EQ(gourd.wake("fly-1")->contentsRect(), GourdArt::wake().rect(n % 8)) << n;
    }
}

TEST(GourdEffects, EachGlowingGuestTrailsAWakeTowardTheMouth) {
    GourdEffects gourd(leftDisplay);
    gourd.start(portal, SimulationTime{0});
    const Point guest{300, 200};
    // The capture scale of 0.1 is below the floor, so the wake's scale is raised to 0.2.
    gourd.update(std::vector{captured("fly-1", guest, 0.5, 0.1)}, SimulationTime{1});
    ASSERT_EQ(gourd.wakeCount(), 1u);
    const Layer& wake = *gourd.wake("fly-1");
    EXPECT_EQ(wake.position(), guest);
    EXPECT_EQ(wake.anchorPoint(), (Point{0.9, 0.5}));
    EXPECT_EQ(wake.bounds(), Rect(0, 0, 48, 22));
    // Toward the portal's own mouth, never shrunk below a fifth.
    EXPECT_NEAR(angleOf(wake), guest.bearing(portal.mouth()), 1e-9);
    EXPECT_NEAR(scaleOf(wake), 0.2, 1e-9);
    EXPECT_NEAR(wake.opacity(), 0.4, 1e-6);
    // Above the gourd's layers.
    EXPECT_EQ(gourd.layer()->sublayers().back().get(), &wake);

    struct Case {
        InsectPose pose;
        bool hasWake;
    };
    InsectPose free = captured("fly-2", guest, 1);
    free.capture.reset();
    // The glow cut-off lies between 0.02 and 0.03. A pose without a capture gets no wake. The
    // display's frame includes x = 0 and excludes x = 1000. A NaN position or glow gets no wake.
    const Case cases[] = {
        {captured("fly-2", guest, 0.03), true},      {captured("fly-2", guest, 0.02), false},
        {free, false},                               {captured("fly-2", {1000, 200}, 1), false},
        {captured("fly-2", {0, 0}, 1), true},        {captured("fly-2", {NAN, 0}, 1), false},
        {captured("fly-2", guest, NAN), false},
    };
    for (const Case& c : cases) {
        gourd.update(std::vector{c.pose}, SimulationTime{1.1});
        // Each update carries only fly-2, so fly-1's wake is dropped on the first pass.
        EXPECT_EQ(gourd.wake("fly-2") != nullptr, c.hasWake) << c.pose.position.x << " glow";
        // The first guest left the poses: its wake went with it.
        EXPECT_EQ(gourd.wake("fly-1"), nullptr);
    }
    // An empty pose list takes every wake but leaves the gourd.
    gourd.update({}, SimulationTime{1.2});
    // Wakes go with an empty pose list, but the four gourd layers stay.
    EXPECT_EQ(gourd.wakeCount(), 0u);
    EXPECT_TRUE(gourd.body());
    EXPECT_EQ(gourd.layer()->sublayers().size(), 4u);
}

TEST(GourdEffects, AnotherDisplayShowsTheWakesOfItsGuestsPointingAcrossToTheGourd) {
    GourdEffects there(rightDisplay);
    there.start(portal, SimulationTime{0});
    const Point guest{1400, 300};
    // moth-2 is on the left display, so only moth-1 gets a wake here. The bearing is taken in
    // shared coordinates, across the display's edge.
    there.update(std::vector{captured("moth-1", guest, 1), captured("moth-2", {200, 300}, 1)}, SimulationTime{1});
    EXPECT_EQ(there.wakeCount(), 1u);
    ASSERT_TRUE(there.wake("moth-1"));
    EXPECT_NEAR(angleOf(*there.wake("moth-1")), guest.bearing(portal.mouth()), 1e-9);
    EXPECT_TRUE(there.hasVisibleContent());
}

TEST(GourdEffects, RemovingEverythingEmptiesTheContainerEvenOfOtherLayers) {
    GourdEffects gourd(leftDisplay);
    gourd.start(portal, SimulationTime{0});
    gourd.update(std::vector{captured("fly-1", {100, 100}, 1)}, SimulationTime{1});
    // A layer the effect did not add is cleared by removeAll as well.
    gourd.layer()->addSublayer(std::make_shared<Layer>());
    gourd.removeAll();
    EXPECT_TRUE(gourd.layer()->sublayers().empty());
    EXPECT_FALSE(gourd.isActive());
    EXPECT_FALSE(gourd.body());
    // A new start begins again from the top.
    gourd.start(portal, SimulationTime{2});
    // A second start replaces the layers rather than adding more: four, not eight.
    gourd.start(portal, SimulationTime{3});
    EXPECT_EQ(gourd.layer()->sublayers().size(), 4u);
}

TEST(GourdEffects, NoNumberOutOfRangeReachesALayer) {
    GourdEffects gourd(leftDisplay);
    // A portal centre that is not finite refuses the start.
    gourd.start({leftDisplay, {NAN, 10}, 0}, SimulationTime{0});
    EXPECT_FALSE(gourd.isActive());
    EXPECT_TRUE(gourd.layer()->sublayers().empty());

    // A time that is not a number counts as the start; a huge one ends the show.
    gourd.start(portal, SimulationTime{0});
    // A NaN time is taken as elapsed 0, so the body sits 17 points above the centre.
    gourd.update({}, SimulationTime{NAN});
    ASSERT_TRUE(gourd.body());
    EXPECT_NEAR(gourd.body()->position().y, portal.center.y + 17, 1e-9);
    gourd.update({}, SimulationTime{std::numeric_limits<double>::max()});
    EXPECT_FALSE(gourd.isActive());
    gourd.start(portal, SimulationTime{-std::numeric_limits<double>::max()});
    // max - (-max) overflows to infinity, which still ends the show.
    gourd.update({}, SimulationTime{std::numeric_limits<double>::max()});
    EXPECT_FALSE(gourd.isActive());
}

} // namespace
} // namespace grubin
