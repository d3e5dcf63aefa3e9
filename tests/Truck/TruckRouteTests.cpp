/*
 * Checks TruckRoute::plan, which picks the display holding the bin's centre and sizes the truck
 * from TruckProportions. It then lays out the entry edge, exit, approach and dock x, the ground
 * and whether the truck backs in, and returns nothing when no route fits. expectRoute compares one
 * plan with expected measures, taking heading as +1 when the exit lies right of the entry edge.
 * The tests cover entry side, multiple displays, ground clamping, fallback to the other edge,
 * failure cases, a forced height and the direct constructor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Truck/TruckRoute.hpp"
#include "Support/NonFiniteValues.hpp"

namespace grubin {
namespace {

using testing::nan;
using testing::infinity;

// Length, park and wheel radius per height: at height 76.8 these give 230.4, 138.24 and 19.2.
const TruckProportions art{3, 1.8, 0.25};
const Rect mainDisplay{0, 0, 1440, 900};
const std::vector<Rect> oneDisplay{mainDisplay};

struct Expected {
    double edgeX, exitX, dockX, approachX, ground;
    bool reverses;
};

void expectRoute(const std::optional<TruckRoutePlan>& plan, const Rect& display, Expected e) {
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->display, display);
    const TruckRoute& route = plan->route;
    EXPECT_NEAR(route.edgeX, e.edgeX, 1e-9);
    EXPECT_NEAR(route.exitX, e.exitX, 1e-9);
    EXPECT_NEAR(route.dockX(), e.dockX, 1e-9);
    EXPECT_NEAR(route.approachX(), e.approachX, 1e-9);
    EXPECT_NEAR(route.ground, e.ground, 1e-9);
    EXPECT_EQ(route.reverses, e.reverses);
    EXPECT_EQ(route.heading(), e.exitX > e.edgeX ? 1 : -1);
}

TEST(TruckRoute, OrdinaryBinSetsEveryMeasure) {
    const Rect bin{1300, 0, 64, 64};
    const auto plan = TruckRoute::plan(bin, oneDisplay, DockSide::bottom, art);
    // Bin centre 1332 minus park 138.24 gives dock 1193.76; the truck overshoots 46.08 (0.6
    // heights) to 1147.68 and backs in.
    expectRoute(plan, mainDisplay, {1612.8, -172.8, 1193.76, 1147.68, 3.84, true});
    const TruckRoute& route = plan->route;
    EXPECT_EQ(route.bin, bin);
    EXPECT_NEAR(route.height, 76.8, 1e-9);
    EXPECT_NEAR(route.length, 230.4, 1e-9);
    EXPECT_NEAR(route.park, 138.24, 1e-9);
    EXPECT_NEAR(route.wheelRadius, 19.2, 1e-9);
    EXPECT_NEAR(route.pace, 76.8, 1e-9);
}

TEST(TruckRoute, EntersFromTheDocksSideOrTheNearerEdge) {
    struct Case {
        const char* name;
        Rect bin;
        DockSide side;
        Expected expected;
    };
    // Bottom cases dock at the bin centre plus or minus park and approach 46.08 beyond. The centre
    // at exactly 720 of 1440 enters from the right. Side cases approach and dock at the same x, on
    // a ground 3.84 above the bin's y.
    const Case cases[] = {
        // At the bottom the truck comes from the nearer edge, overshoots and backs in.
        {"bottom, left half", {100, 0, 64, 64}, DockSide::bottom, {-172.8, 1612.8, 270.24, 316.32, 3.84, true}},
        {"bottom, middle", {688, 0, 64, 64}, DockSide::bottom, {1612.8, -172.8, 581.76, 535.68, 3.84, true}},
        // At the sides it comes out from under the panel and stops forward.
        {"left", {0, 400, 64, 64}, DockSide::left, {-172.8, 1612.8, 170.24, 170.24, 403.84, false}},
        {"right", {1376, 400, 64, 64}, DockSide::right, {1612.8, -172.8, 1269.76, 1269.76, 403.84, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRoute(TruckRoute::plan(c.bin, oneDisplay, c.side, art), mainDisplay, c.expected);
    }
}

TEST(TruckRoute, DrivesOnTheDisplayHoldingTheBin) {
    const Rect right{1440, 0, 1920, 1080};
    const Rect below{-200, -1080, 1920, 1080};
    const std::vector<Rect> displays{mainDisplay, right, below};

    // Height 76.8 and pace 76.8 on both wider displays.
    expectRoute(TruckRoute::plan({3200, 0, 64, 64}, displays, DockSide::bottom, art), right,
                {3532.8, 1267.2, 3093.76, 3047.68, 3.84, true});
    // The centre x 32 is nearer the display's left edge at -200, so entry is at -372.8, and the
    // ground sits 3.84 above that display's bottom at -1080.
    expectRoute(TruckRoute::plan({0, -1080, 64, 64}, displays, DockSide::bottom, art), below,
                {-372.8, 1892.8, 170.24, 216.32, -1076.16, true});
    expectRoute(TruckRoute::plan({3296, 500, 64, 64}, displays, DockSide::right, art), right,
                {3532.8, 1267.2, 3189.76, 3189.76, 503.84, false});

    // The right and top edges belong to the next display.
    const Rect left{0, 0, 1332, 900};
    const Rect overlapping{1000, 0, 1440, 900};
    // The bin centre 1332 lies on the left display's right edge, so it counts for the overlapping
    // display.
    const auto onEdge = TruckRoute::plan({1300, 0, 64, 64}, {left, overlapping}, DockSide::bottom, art);
    ASSERT_TRUE(onEdge);
    EXPECT_EQ(onEdge->display, overlapping);
    // Where displays overlap, the first one in the list wins.
    const auto first = TruckRoute::plan({1300, 0, 64, 64}, {mainDisplay, overlapping}, DockSide::bottom, art);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->display, mainDisplay);
}

TEST(TruckRoute, TheRoadKeepsTheWholeTruckOnTheDisplay) {
    // The picture reaches 1.6 heights above the road.
    const TruckProportions tall{3, 1.8, 0.25, 1.6};
    struct Case {
        const char* name;
        Rect bin;
        DockSide side;
        double ground;
    };
    // The top-corner case caps the ground at 900 - 1.6 × 76.8 = 777.12 so the roof stays on the
    // display. A bin below the display puts the ground at its bottom, 0.
    const Case cases[] = {
        {"bottom: a little above the bin's foot", {1300, 0, 64, 64}, DockSide::bottom, 3.84},
        {"side, Trash low", {1376, 0, 64, 64}, DockSide::right, 3.84},
        {"side, Trash in the top corner: the roof under the top edge", {1376, 836, 64, 64}, DockSide::right,
         900 - 1.6 * 76.8},
        {"bin hanging below the display: the wheels on it", {1300, -10, 64, 64}, DockSide::bottom, 0},
    };
    for (const Case& c : cases) {
        const auto plan = TruckRoute::plan(c.bin, oneDisplay, c.side, tall);
        ASSERT_TRUE(plan) << c.name;
        EXPECT_NEAR(plan->route.ground, c.ground, 1e-9) << c.name;
    }
}

TEST(TruckRoute, TriesTheOtherEdgeWhenTheNearerLeavesNoRoom) {
    // Parked far behind the bin: from the right the truck would have no run-up.
    const TruckProportions parkedBehind{3, -6, 0.25};
    // A park of -6 heights (-460.8) leaves no run-up from the right, so the plan enters from the
    // left, heading +1, docking at 1332 - 460.8.
    const auto plan = TruckRoute::plan({1300, 0, 64, 64}, oneDisplay, DockSide::bottom, parkedBehind);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->route.heading(), 1);
    EXPECT_NEAR(plan->route.dockX(), 1332 - 460.8, 1e-9);
    // A side panel allows a single direction.
    EXPECT_FALSE(TruckRoute::plan({1376, 400, 64, 64}, oneDisplay, DockSide::right, parkedBehind));

    // Stopping forward needs no clearance before the bin, only some run-up.
    const auto shortRunUp = TruckRoute::plan({0, 400, 64, 64}, oneDisplay, DockSide::left, {3, -1, 0.25});
    ASSERT_TRUE(shortRunUp);
    // Only the run-up between entry edge and dock is asserted, 128.
    EXPECT_NEAR(shortRunUp->route.dockX() - shortRunUp->route.edgeX, 128, 1e-9);

    // Parked far ahead in the middle of a display 2.5 lengths wide: no roll-out either way.
    const TruckProportions parkedAhead{3, 6, 0.25};
    const std::vector<Rect> narrow{{0, 0, 700, 900}};
    // The forced height 700 / 7.5 gives a truck length of 280, so the display is 2.5 lengths wide;
    // parking 6 heights ahead fails while the ordinary proportions fit.
    EXPECT_FALSE(TruckRoute::plan({318, 0, 64, 64}, narrow, DockSide::bottom, parkedAhead, 700.0 / 7.5));
    EXPECT_TRUE(TruckRoute::plan({318, 0, 64, 64}, narrow, DockSide::bottom, art, 700.0 / 7.5));
}

TEST(TruckRoute, NoRouteWhenNothingFits) {
    struct Case {
        const char* name;
        Rect bin;
        std::vector<Rect> displays;
        std::optional<double> height;
    };
    const Rect right{1440, 0, 1920, 1080};
    // A forced height is passed only where set. The too-little case has its centre 1432 inside the
    // main display with just 40 of 64 points on it, and the later display that holds it fully is
    // not tried.
    const Case cases[] = {
        {"no displays", {100, 0, 64, 64}, {}, {}},
        {"centre off every display", {2000, 0, 64, 64}, oneDisplay, {}},
        {"half on each of two displays", {1408, 0, 64, 64}, {mainDisplay, right}, {}},
        // The centre picks the display; a better one later in the list is not tried.
        {"too little on the chosen display", {1400, 0, 64, 64}, {mainDisplay, {1300, 0, 1920, 1080}}, {}},
        {"bin without area", {100, 0, 0, 64}, oneDisplay, {}},
        {"truck too long for the display", {100, 0, 64, 64}, {{0, 0, 600, 900}}, 100.0},
        {"bin not a number", {nan, 0, 64, 64}, oneDisplay, {}},
        {"height not a number", {100, 0, 64, 64}, oneDisplay, nan},
        {"endless height", {100, 0, 64, 64}, oneDisplay, infinity},
        {"endless display", {100, 0, 64, 64}, {{-infinity, 0, infinity, 900}}, {}},
        {"display at infinity", {100, 0, 64, 64}, {{0, 0, infinity, 900}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(TruckRoute::plan(c.bin, c.displays, DockSide::bottom, art, c.height)) << c.name;
    }
}

TEST(TruckRoute, ForcedHeightSkipsTheScale) {
    // 150 is above the road's cap of 144 points for this display.
    const auto plan = TruckRoute::plan({100, 0, 64, 64}, oneDisplay, DockSide::bottom, art, 150.0);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->route.height, 150);
    EXPECT_EQ(plan->route.length, 450);
    // The road cap is 0.3 × 1440 / 3 = 144, which a forced height bypasses. Length is 3 × 150, and
    // pace is clamped to the fastest crossing, 2.2 s at 6.2 paces.
    EXPECT_NEAR(plan->route.pace, 1440 / (2.2 * 6.2), 1e-9);
}

TEST(TruckRoute, DirectlyBuiltRoute) {
    // Pace is unset, so it equals the height 40. Dock = bin centre 5 + park 20 = 25, and approach
    // = dock + 0.6 × 40 = 49; with edge and exit both 50 the heading is still 1.
    const TruckRoute route({0, 0, 10, 10}, 1, 50, 50, 40, 120, 20, 10, std::nullopt, true);
    EXPECT_EQ(route.pace, 40);
    EXPECT_EQ(route.heading(), 1);
    EXPECT_EQ(route.dockX(), 25);
    EXPECT_EQ(route.approachX(), 49);
    TruckRoute paced = route;
    paced.pace = 12;
    EXPECT_NE(paced, route);
    // Giving pace 12 explicitly matches the copy whose pace was set afterwards.
    EXPECT_EQ(TruckRoute({0, 0, 10, 10}, 1, 50, 50, 40, 120, 20, 10, 12.0, true), paced);
}

} // namespace
} // namespace grubin
