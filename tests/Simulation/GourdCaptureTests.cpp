#include <gtest/gtest.h>

#include <cmath>

#include "Foundation/RandomSource.hpp"
#include "Simulation/GourdCapture.hpp"
#include "Simulation/InsectAgent.hpp"

namespace grubin {
namespace {

GourdCapture captureFrom(Point start, double beginsAt, double duration) {
    GourdCapture capture;
    capture.start = start;
    capture.portal.center = {500, 500};
    capture.beginsAt = beginsAt;
    capture.duration = duration;
    return capture;
}

TEST(GourdCapture, PortalMouthPointsDownWithoutTilt) {
    GourdPortal portal;
    portal.center = {100, 100};
    EXPECT_NEAR(portal.mouth().x, 100, 1e-12);
    EXPECT_NEAR(portal.mouth().y, 74, 1e-12);
}

TEST(GourdCapture, TrembleThenPullIntoTheMouth) {
    InsectAgent agent(GuestTicket(InsectSpecies::cockroach, 0, InsectSize::medium), RandomSource(1));
    agent.isCarrying = true;
    GourdCapture capture = captureFrom({100, 100}, 1, 2);

    capture.update(agent, 0.999);
    EXPECT_LE(agent.position.distance({100, 100}), 1.4);
    EXPECT_NEAR(capture.look.glow, 0.35, 1e-3);
    EXPECT_FALSE(agent.isCarrying);

    capture.update(agent, 2);   // p = 0.5
    EXPECT_DOUBLE_EQ(capture.look.scale, 0.878125);
    EXPECT_EQ(agent.opacity, 1);
    EXPECT_FALSE(agent.isAirborne);
    EXPECT_EQ(agent.wingSpread, 0);
    EXPECT_FALSE(agent.isGone);

    capture.update(agent, 2.92);   // p = 0.96
    EXPECT_NEAR(agent.opacity, 0.5, 1e-9);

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
    capture.hidden = true;
    capture.update(agent, 2.99);
    EXPECT_FALSE(agent.isGone);
    EXPECT_EQ(agent.position, (Point{3, 4}));
    capture.update(agent, 3);
    EXPECT_TRUE(agent.isGone);
}

} // namespace
} // namespace grubin
