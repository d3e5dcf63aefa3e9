/*
 * Drives PestToolEffects, the tool show on one display. start with a kind and a source puts up a
 * body layer, plus a valve for the spray, but only on the display whose frame holds the source.
 * update poses the layers by the time since the start. For the shoo kind, update keeps one gust
 * ripple per startled insect inside the display. The spray ends at 1.65 s, the shoo at 2 s and the
 * fire at 2.1 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "Geometry/Angle.hpp"
#include "Rendering/Effects/PestToolArt.hpp"
#include "Rendering/Effects/PestToolEffects.hpp"
#include "Support/EffectStage.hpp"

namespace grubin {
namespace {

using std::numbers::pi;
using Kind = PestToolEffects::Kind;

const Rect toolDisplay(0, 0, 1200, 800);
const Rect otherDisplay(1200, 0, 1000, 800);
// The source's frame is the tool display. The anchor and centre are points on it.
const PestControlSource source{.frame = toolDisplay, .anchor = {1000, 790}, .center = {1000, 762}};

using testsupport::angleOf;
/// How far the layer is turned from `angle`, the shorter way round.
double turnFrom(const Layer& layer, double angle) { return std::abs(Angle::delta(angle, angleOf(layer))); }

// Builds a pose whose shooFlash is the given strength.
InsectPose startled(const std::string& id, Point at, double flash) {
    InsectPose pose;
    pose.id = id;
    pose.bodyLength = 12;
    pose.position = at;
    pose.shooFlash = flash;
    return pose;
}

TEST(PestToolEffects, TheSprayCanSlidesInPressesItsValveAndSlidesOut) {
    PestToolEffects tool(toolDisplay);
    tool.start(Kind::spray, source, SimulationTime{0});
    ASSERT_TRUE(tool.body());
    ASSERT_TRUE(tool.valve());
    const auto& layers = tool.layer()->sublayers();
    // The body comes first and the valve above it.
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].get(), tool.body());
    EXPECT_EQ(layers[1].get(), tool.valve());
    EXPECT_EQ(tool.body()->contents(), PestToolArt::spray());
    // 30 × 46 points is the 90 × 138 spray bitmap at scale 3, and the anchor is (15, 43) in those
    // points.
    EXPECT_EQ(tool.body()->bounds(), Rect(0, 0, 30, 46));
    EXPECT_EQ(tool.body()->anchorPoint(), (Point{15.0 / 30, 43.0 / 46}));
    EXPECT_EQ(tool.valve()->contents(), PestToolArt::valve());

    const Point nozzle = source.nozzle().position;
    const double aim = source.aim();
    struct Look {
        double t;
        double lift;
        float opacity;
        double press;
    };
    // Before the start it stands 16 points higher, invisible; pressed from 0.32 s to 1.04 s.
    const Look looks[] = {{-1, 16, 0, 0}, {0.6, 0, 1, 1}, {1.11, 0, 1, 0.5}, {1.3, 0, 1, 0}, {1.475, 8, 0.5f, 0}};
    // Sliding in, the can drops from 16 points up. It is pressed from 0.32 s to 1.04 s and
    // released by 1.3 s. At 1.475 s it has risen 8 points at half opacity.
    for (const Look& look : looks) {
        tool.update({}, SimulationTime{look.t});
        const Point base{nozzle.x, nozzle.y + look.lift};
        EXPECT_NEAR(tool.body()->position().distance(base), 0, 1e-9) << look.t;
        EXPECT_NEAR(tool.body()->opacity(), look.opacity, 1e-6) << look.t;
        // The valve sits 4.6 points behind the base along the aim. Pressing moves it up to 1.6
        // points further in.
        EXPECT_NEAR(tool.valve()->position().distance(base.moved(aim, -4.6 - 1.6 * look.press)), 0, 1e-9) << look.t;
        // The valve never turns away from aim - π/2.
        EXPECT_NEAR(turnFrom(*tool.valve(), aim - pi / 2), 0, 1e-9) << look.t;
        // The can trembles by at most 0.00375 rad while pressed.
        EXPECT_LE(turnFrom(*tool.body(), aim - pi / 2), 0.00375 * look.press + 1e-9) << look.t;
    }

    // It is gone at 1.65 s, and still there just before.
    tool.update({}, SimulationTime{1.64});
    EXPECT_TRUE(tool.hasVisibleContent());
    // 1.64 s still shows the can, and 1.65 s removes it.
    tool.update({}, SimulationTime{1.65});
    EXPECT_FALSE(tool.isActive());
    EXPECT_FALSE(tool.hasVisibleContent());
    EXPECT_TRUE(tool.layer()->sublayers().empty());
}

TEST(PestToolEffects, TheFlamethrowerSweepsAcrossItsAimWithARecoil) {
    PestToolEffects tool(toolDisplay);
    tool.start(Kind::fire, source, SimulationTime{0});
    ASSERT_TRUE(tool.body());
    EXPECT_FALSE(tool.valve());
    EXPECT_EQ(tool.body()->contents(), PestToolArt::fire());
    // 44 × 26 points is the 132 × 78 bitmap at scale 3. The pivot is at (42, 13).
    EXPECT_EQ(tool.body()->anchorPoint(), (Point{42.0 / 44, 13.0 / 26}));
    const double aim = source.aim();
    const Point nozzle = source.nozzle().position;
    struct Look {
        double t;
        double angle;
    };
    // The flamethrower holds at aim - 1.45 until 0.32 s and reaches aim + 1.45 at 1.42 s. Halfway
    // through, at (0.32 + 1.42) / 2 = 0.87 s, it points along the aim itself. It then holds until
    // 1.7 s.
    for (const Look look : {Look{0.25, aim - 1.45}, Look{0.32, aim - 1.45}, Look{0.87, aim}, Look{1.42, aim + 1.45},
                            Look{1.7, aim + 1.45}}) {
        tool.update({}, SimulationTime{look.t});
        EXPECT_NEAR(turnFrom(*tool.body(), look.angle), 0, 1e-9) << look.t;
        // Kicked back along its own axis by at most 0.6 points, and only while it fires.
        const double recoil = tool.body()->position().distance(nozzle);
        EXPECT_LE(recoil, 0.6 + 1e-9) << look.t;
        if (look.t <= 0.32 || look.t >= 1.7) {
            EXPECT_NEAR(recoil, 0, 1e-9) << look.t;
        }
    }
    tool.update({}, SimulationTime{2.09});
    EXPECT_TRUE(tool.isActive());
    // The flamethrower's show lasts exactly 2.1 seconds.
    tool.update({}, SimulationTime{2.1});
    EXPECT_FALSE(tool.isActive());
}

TEST(PestToolEffects, AToolOnAnotherDisplayShowsNothingThereButRunsItsTime) {
    // The source's frame is not this display's, so no layer is added, yet the clock still ends the
    // show.
    PestToolEffects tool(otherDisplay);
    tool.start(Kind::spray, source, SimulationTime{0});
    EXPECT_TRUE(tool.isActive());
    EXPECT_FALSE(tool.hasVisibleContent());
    EXPECT_TRUE(tool.layer()->sublayers().empty());
    tool.update({}, SimulationTime{1.65});
    EXPECT_FALSE(tool.isActive());
}

TEST(PestToolEffects, ShooingRipplesOnEveryStartledInsectOfTheDisplay) {
    PestToolEffects tool(toolDisplay);
    tool.start(Kind::shoo, source, SimulationTime{0});
    EXPECT_TRUE(tool.isShooing());
    // A shoo has no tool body, so nothing is visible until a ripple appears.
    EXPECT_FALSE(tool.hasVisibleContent());

    const Point at{300, 200};
    tool.update(std::vector{startled("ant-1", at, 1)}, SimulationTime{0.5});
    ASSERT_EQ(tool.rippleCount(), 1u);
    const auto ripple = tool.layer()->sublayers().front();
    EXPECT_EQ(ripple->contents(), PestToolArt::gust());
    // 36 points is the 108-pixel gust at scale 3.
    EXPECT_EQ(ripple->bounds(), Rect(0, 0, 36, 36));
    EXPECT_EQ(ripple->position(), at);
    // Its up axis points to the tool.
    EXPECT_NEAR(turnFrom(*ripple, at.bearing(source.center) - pi / 2), 0, 1e-9);
    // The scale is read as the length of the transform's first column.
    EXPECT_NEAR(std::hypot(ripple->transform().a, ripple->transform().b), 0.6, 1e-9);
    EXPECT_NEAR(ripple->opacity(), 0.7, 1e-6);

    // It grows and fades as the flash dies down, and goes when it is over.
    tool.update(std::vector{startled("ant-1", at, 0.5)}, SimulationTime{0.6});
    EXPECT_EQ(tool.layer()->sublayers().front(), ripple);
    // Both samples fit scale 0.6 + 0.5 × (1 - flash) and opacity 0.7 × flash.
    EXPECT_NEAR(std::hypot(ripple->transform().a, ripple->transform().b), 0.85, 1e-9);
    EXPECT_NEAR(ripple->opacity(), 0.35, 1e-6);
    // A flash of 0 removes the ripple and detaches its layer.
    tool.update(std::vector{startled("ant-1", at, 0)}, SimulationTime{0.7});
    EXPECT_EQ(tool.rippleCount(), 0u);
    EXPECT_EQ(ripple->superlayer(), nullptr);

    // Only insects inside the toolDisplay's frame, however little outside.
    tool.update(std::vector{startled("a", {1200, 10}, 1), startled("b", {1199.99, 10}, 1), startled("c", {-0.01, 10}, 1)},
                SimulationTime{0.8});
    // x = 1200 and x = -0.01 fall outside the frame from 0 up to but not including 1200. Only
    // 1199.99 is inside.
    EXPECT_EQ(tool.rippleCount(), 1u);
    EXPECT_TRUE(tool.ripple("b"));

    // The shoo lasts two seconds.
    tool.update({}, SimulationTime{2});
    // At 2 s the shoo ends and isShooing turns false.
    EXPECT_FALSE(tool.isActive());
    EXPECT_FALSE(tool.isShooing());
}

TEST(PestToolEffects, ANewToolReplacesTheOldAndNothingRunsWithoutOne) {
    PestToolEffects tool(toolDisplay);
    tool.start(Kind::shoo, source, SimulationTime{0});
    tool.update(std::vector{startled("ant-1", {10, 10}, 1)}, SimulationTime{0.1});
    // Starting the fire clears the shoo's ripples and leaves only its body layer, since the fire
    // has no valve.
    tool.start(Kind::fire, source, SimulationTime{0.2});
    EXPECT_EQ(tool.rippleCount(), 0u);
    EXPECT_EQ(tool.layer()->sublayers().size(), 1u);
    EXPECT_EQ(tool.kind(), Kind::fire);
    // Spray and fire show no ripples.
    tool.update(std::vector{startled("ant-1", {10, 10}, 1)}, SimulationTime{0.3});
    EXPECT_EQ(tool.rippleCount(), 0u);

    // removeAll drops the source but keeps the last kind. Later updates then add nothing.
    tool.removeAll();
    EXPECT_FALSE(tool.source());
    EXPECT_EQ(tool.kind(), Kind::fire);
    tool.update(std::vector{startled("ant-1", {10, 10}, 1)}, SimulationTime{0.4});
    EXPECT_TRUE(tool.layer()->sublayers().empty());

    // A source that is not finite shows nothing.
    PestControlSource broken = source;
    // A centre that is not finite makes start refuse the source.
    broken.center.x = NAN;
    tool.start(Kind::spray, broken, SimulationTime{1});
    EXPECT_FALSE(tool.isActive());
    EXPECT_TRUE(tool.layer()->sublayers().empty());
}

} // namespace
} // namespace grubin
