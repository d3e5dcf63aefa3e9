/*
 * Tests the gourd capture that carries an insect into a portal, and the placement of that portal.
 * GourdPortal::at derives a portal from a PestControlSource, and onDisplay hangs one from a
 * display's top edge. GourdCapture::of builds a capture for one agent from the portal, the
 * displays, the current time and an index. Repeated update calls with an absolute time then drive
 * the agent's position, opacity and isGone flag, and the capture's look. Captures built by hand
 * here skip of and set only start, portal centre, begin and duration.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Foundation/RandomSource.hpp"
#include "Infestation/PestControlSource.hpp"
#include "Simulation/GourdCapture.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Support/TestWorld.hpp"

namespace grubin {
namespace {

using testsupport::laptop;

GourdCapture captureFrom(Point start, double beginsAt, double duration) {
    GourdCapture capture;
    capture.start = start;
    capture.portal.center = {500, 500};
    capture.beginsAt = beginsAt;
    capture.duration = duration;
    return capture;
}

// With no tilt the mouth keeps the centre's x and lies 26 less in y, the mouthReach distance.
TEST(GourdCapture, PortalMouthPointsDownWithoutTilt) {
    GourdPortal portal;
    portal.center = {100, 100};
    EXPECT_NEAR(portal.mouth().x, 100, 1e-12);
    EXPECT_NEAR(portal.mouth().y, 74, 1e-12);
}

TEST(GourdCapture, TrembleThenPullIntoTheMouth) {
    InsectAgent agent(GuestTicket(InsectSpecies::cockroach, 0, InsectSize::medium), RandomSource(1));
    agent.isCarrying = true;
    // Begins at 1 and lasts 2, so an update time t maps to p = (t - 1) / 2 and the pull ends at 3.
    GourdCapture capture = captureFrom({100, 100}, 1, 2);

    // Before the begin time the agent only trembles: it stays within 1.4 of its start, glows at
    // 0.35 and drops what it carries.
    capture.update(agent, 0.999);
    EXPECT_LE(agent.position.distance({100, 100}), 1.4);
    EXPECT_NEAR(capture.look.glow, 0.35, 1e-3);
    EXPECT_FALSE(agent.isCarrying);

    // Halfway through, scale has eased to 0.878125 while opacity stays full and the agent is
    // grounded with folded wings and not yet gone.
    capture.update(agent, 2);   // p = 0.5
    EXPECT_DOUBLE_EQ(capture.look.scale, 0.878125);
    EXPECT_EQ(agent.opacity, 1);
    EXPECT_FALSE(agent.isAirborne);
    EXPECT_EQ(agent.wingSpread, 0);
    EXPECT_FALSE(agent.isGone);

    // This late in the pull, opacity has fallen to half.
    capture.update(agent, 2.92);   // p = 0.96
    EXPECT_NEAR(agent.opacity, 0.5, 1e-9);

    // At time 3 the agent is gone, sits on the mouth, is fully transparent and is drawn at scale
    // 0.025.
    capture.update(agent, 3);
    EXPECT_TRUE(agent.isGone);
    EXPECT_NEAR(capture.look.scale, 0.025, 1e-15);
    EXPECT_EQ(agent.opacity, 0);
    EXPECT_NEAR(agent.position.distance(capture.portal.mouth()), 0, 1e-9);
}

TEST(GourdCapture, HiddenCaptureOnlyWaits) {
    InsectAgent agent(GuestTicket(InsectSpecies::fruitFly, 0, InsectSize::medium), RandomSource(1));
    agent.position = {3, 4};
    GourdCapture capture = captureFrom({3, 4}, 1, 2);
    // A hidden capture never moves the agent; it only marks it gone once begin plus duration, here
    // 3, is reached.
    capture.hidden = true;
    capture.update(agent, 2.99);
    EXPECT_FALSE(agent.isGone);
    EXPECT_EQ(agent.position, (Point{3, 4}));
    capture.update(agent, 3);
    EXPECT_TRUE(agent.isGone);
}


/// A source on the laptop whose aim is `aim`, 300 points from the display's middle.
PestControlSource sourceAiming(double aim) {
    // The centre sits 300 points from the middle in the direction opposite the aim, so the aim
    // points from the source centre toward the display middle.
    const Point middle = laptop.center();
    return PestControlSource{.frame = laptop, .anchor = middle, .center = middle.moved(aim + Angle::pi, 300)};
}

TEST(GourdPortal, TiltFollowsTheToolsAimWithinTheLimit) {
    struct Case {
        double aim;
        double angle;
    };
    // Tilt equals the aim's offset from straight down up to a limit of 0.42 either way; offsets of
    // 1 are clamped, and the mouth always stays mouthReach from the centre.
    const Case cases[] = {
        {-Angle::pi / 2, 0},          // straight down: no tilt
        {-Angle::pi / 2 + 0.3, 0.3},  // within the limit the mouth points along the aim
        {-Angle::pi / 2 - 0.3, -0.3},
        {-Angle::pi / 2 + 1, 0.42},
        {-Angle::pi / 2 - 1, -0.42},
        {Angle::pi / 2, 0.42},        // straight up: the far side of the wrap
    };
    for (const Case& c : cases) {
        const PestControlSource source = sourceAiming(c.aim);
        const GourdPortal portal = GourdPortal::at(source);
        EXPECT_NEAR(portal.angle, c.angle, 1e-9) << c.aim;
        EXPECT_EQ(portal.center, source.center);
        EXPECT_EQ(portal.frame, source.frame);
        EXPECT_NEAR(portal.mouth().distance(portal.center), GourdPortal::mouthReach, 1e-9);
    }
    const GourdPortal straight = GourdPortal::at(sourceAiming(-Angle::pi / 2));
    EXPECT_NEAR(straight.mouth().x, straight.center.x, 1e-9);
    EXPECT_NEAR(straight.mouth().y, straight.center.y - 26, 1e-9);
}

TEST(GourdPortal, OnOneDisplayHangsBelowItsTopEdge) {
    // On the laptop at x 1300 the portal centre is (1300, 848), the same portal that at() builds
    // from a source made at (1300, 876) over that one display; without an x it centres at 1330,
    // and a display 150 wide gives no portal at all.
    const auto atX = GourdPortal::onDisplay(laptop, 1300);
    ASSERT_TRUE(atX.has_value());
    EXPECT_EQ(atX->center, (Point{1300, 848}));
    const std::vector<Rect> displays{laptop};
    EXPECT_EQ(*atX, GourdPortal::at(*PestControlSource::make(Point{1300, 876}, displays)));

    const auto byDefault = GourdPortal::onDisplay(laptop, std::nullopt);
    ASSERT_TRUE(byDefault.has_value());
    EXPECT_EQ(byDefault->center, (Point{1330, 848}));

    EXPECT_FALSE(GourdPortal::onDisplay(Rect(0, 0, 150, 900), 75).has_value());
}

// Shared setup: an untilted portal and two displays, the laptop and a 1920 by 1080 display
// starting at x 1440.
struct GourdCaptureMarking : ::testing::Test {
    GourdPortal portal = GourdPortal::at(sourceAiming(-Angle::pi / 2));
    std::vector<Rect> displays{laptop, Rect(1440, 0, 1920, 1080)};

    // Each guest is a medium ticket with index 0 and seed 7, placed at the given point.
    std::unique_ptr<InsectAgent> guest(InsectSpecies species, Point position) {
        auto agent = std::make_unique<InsectAgent>(GuestTicket(species, 0, InsectSize::medium), RandomSource(7));
        agent->position = position;
        return agent;
    }
};

TEST_F(GourdCaptureMarking, PullsBeginInGroupsOfTwentyAfterTheTremble) {
    const auto agent = guest(InsectSpecies::ladybug, {500, 500});
    agent->heading = 1.25;
    agent->altitude = 0.4;
    const double time = 12.5;
    std::vector<GourdCapture> captures;
    // Twenty-five captures of one agent at time 12.5 that differ only in their index.
    for (std::int64_t i = 0; i < 25; ++i) captures.push_back(GourdCapture::of(*agent, portal, displays, time, i));

    // Begin is time + 0.85 + 0.025 * (index mod 20): index 19 adds 0.475, index 20 wraps back to
    // the first, and index 24 adds 0.1. The phase is index * 2.39996, so index 3 gets 7.19988.
    EXPECT_DOUBLE_EQ(captures[0].beginsAt, time + 0.85);
    EXPECT_EQ(captures[20].beginsAt, captures[0].beginsAt);
    EXPECT_NEAR(captures[19].beginsAt - captures[0].beginsAt, 0.475, 1e-12);
    EXPECT_NEAR(captures[24].beginsAt - captures[0].beginsAt, 0.1, 1e-12);
    EXPECT_DOUBLE_EQ(captures[3].phase, 3 * 2.39996);

    // Start, heading, altitude and portal are copied from the agent and the portal, and the look
    // starts at full scale with no glow.
    const GourdCapture& first = captures[0];
    EXPECT_EQ(first.start, agent->position);
    EXPECT_EQ(first.heading, 1.25);
    EXPECT_EQ(first.altitude, 0.4);
    EXPECT_EQ(first.portal, portal);
    EXPECT_EQ(first.look, (CapturePose{.scale = 1, .glow = 0}));
    EXPECT_FALSE(first.hidden);
}

TEST_F(GourdCaptureMarking, FartherGuestsTakeLongerUpToALimit) {
    const Point mouth = portal.mouth();
    struct Case {
        double distance;
        double duration;
    };
    // Duration is 2.2 plus one second per 1900 points from the mouth, capped at 2.95: 95 points
    // give 2.25, and 1425 points already reach the cap.
    const Case cases[] = {{0, 2.2}, {95, 2.25}, {1425, 2.95}, {2000, 2.95}};
    for (const Case& c : cases) {
        const auto agent = guest(InsectSpecies::fruitFly, {mouth.x - c.distance, mouth.y});
        EXPECT_NEAR(GourdCapture::of(*agent, portal, displays, 0, 0).duration, c.duration, 1e-12) << c.distance;
    }
}

TEST_F(GourdCaptureMarking, ConcealedOrOutOfViewGuestsAreTakenUnseen) {
    // Nested ants and hiding cockroaches are taken hidden wherever they stand.
    const auto nested = guest(InsectSpecies::ant, {700, 400});
    nested->setActivity(InsectAgent::Activity::inNest, 3);
    const auto hiding = guest(InsectSpecies::cockroach, {700, 400});
    hiding->setActivity(InsectAgent::Activity::hiding, 3);
    EXPECT_TRUE(GourdCapture::of(*nested, portal, displays, 0, 0).hidden);
    EXPECT_TRUE(GourdCapture::of(*hiding, portal, displays, 0, 0).hidden);

    // Below the displays: in view while its drawn body still reaches onto one.
    const auto below = guest(InsectSpecies::stagBeetle, {700, 0});
    const double reach = below->pose().visualRadius;
    // Half a point inside the body's drawn reach it still counts as in view; half a point beyond
    // it the capture is hidden.
    below->position.y = -reach + 0.5;
    EXPECT_FALSE(GourdCapture::of(*below, portal, displays, 0, 0).hidden);
    below->position.y = -reach - 0.5;
    EXPECT_TRUE(GourdCapture::of(*below, portal, displays, 0, 0).hidden);

    // The second display counts as much as the first.
    const auto right = guest(InsectSpecies::mosquito, {3000, 1000});
    EXPECT_FALSE(GourdCapture::of(*right, portal, displays, 0, 0).hidden);
    // With no displays at all, the same guest is hidden.
    EXPECT_TRUE(GourdCapture::of(*right, portal, {}, 0, 0).hidden);
}

TEST_F(GourdCaptureMarking, HiddenGuestIsGoneItsDurationAfterItsBegin) {
    const auto hiding = guest(InsectSpecies::cockroach, {700, 400});
    hiding->setActivity(InsectAgent::Activity::hiding, 3);
    // Built at time 10 with index 2; the agent is gone only at exactly begin plus duration and
    // never moves.
    GourdCapture capture = GourdCapture::of(*hiding, portal, displays, 10, 2);
    capture.update(*hiding, capture.beginsAt + capture.duration - 1e-9);
    EXPECT_FALSE(hiding->isGone);
    capture.update(*hiding, capture.beginsAt + capture.duration);
    EXPECT_TRUE(hiding->isGone);
    EXPECT_EQ(hiding->position, (Point{700, 400}));
}

} // namespace
} // namespace grubin
