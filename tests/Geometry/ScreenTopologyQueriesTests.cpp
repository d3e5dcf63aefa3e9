/*
 * Tests the ScreenTopology queries over display regions: which region holds a point, the nearest
 * region, clamping, exit points, random points and entries drawn from a RandomSource, and routes
 * that cross between displays through portals on shared edges. sideBySide builds display A
 * (1920×1080 at the origin) with B (1280×1024) directly to its right, and single builds A alone.
 * hasDrawn checks how many draws a source has taken since its seed, which pins the consumption of
 * randomness.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Foundation/RandomSource.hpp"
#include "Support/DrawCounting.hpp"
#include "Geometry/ScreenTopology.hpp"
#include "Support/TestWorld.hpp"

namespace grubin {
namespace {

using testsupport::display;


// frameB starts at x = 1920, where frameA ends, so the two share 1024 points of edge.
const Rect frameA(0, 0, 1920, 1080);
const Rect frameB(1920, 0, 1280, 1024);

ScreenTopology sideBySide() { return ScreenTopology({display(1, frameA), display(2, frameB)}); }
ScreenTopology single() { return ScreenTopology({display(1, frameA)}); }

using testsupport::hasDrawn;

// Compares each coordinate within 1e-9, because exit points come out of floating-point arithmetic.
void expectNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

TEST(ScreenTopologyQueries, ContainmentBelongsToTheDisplayRightOrAbove) {
    const auto topology = sideBySide();
    // x = 1920 lies on the shared edge and is excluded from A, so it belongs to B. y = 1080 is
    // past the single display's top. A point 5 left of A counts as outside only when the margin is
    // less than 5.
    EXPECT_EQ(topology.region(Point{1920, 500}, 0)->id, 2);
    EXPECT_FALSE(single().contains(Point{960, 1080}));
    EXPECT_FALSE(topology.isOutside(Point{-5, 500}, 10));
    EXPECT_TRUE(topology.isOutside(Point{-5, 500}, 4));
}

TEST(ScreenTopologyQueries, NearestRegionAndClamp) {
    const auto topology = sideBySide();
    // (2000, 1050) is 26 above B's top edge at 1024 but 80 right of A's right edge, so B is
    // nearer.
    EXPECT_EQ(topology.nearestRegion(Point{2000, 1050})->id, 2);
    struct Case {
        Point point;
        double inset;
        Point expected;
    };
    // The first point is clamped into B's inset box, giving y = 1024−10. The second lies inside B,
    // so B's box applies even though A's edge is closer. With a zero inset, clamp still keeps the
    // point half a point inside.
    const std::vector<Case> cases{
        {{2000, 1050}, 10, {2000, 1014}},
        {{1925, 500}, 10, {1930, 500}}, // pushed in on its own display though A is nearer
        {{500, 500}, 10, {500, 500}},
        {{-50, -50}, 0, {0.5, 0.5}},    // at least half a point inside
    };
    for (const auto& c : cases) EXPECT_EQ(topology.clamp(c.point, c.inset), c.expected) << c.point.x;
    // Containment excludes the top edge, so clamping onto it with a zero inset gives 1079.5.
    EXPECT_EQ(single().clamp(Point{960, 1080}, 0), (Point{960, 1079.5}));
}

TEST(ScreenTopologyQueries, EmptyTopologyAnswersEverything) {
    // With no regions, every query returns a neutral answer: no region, always outside, points
    // unchanged, random results at the origin with no draws taken, and a route straight to the
    // destination.
    const ScreenTopology empty;
    RandomSource random(3);
    EXPECT_FALSE(empty.region(Point{0, 0}, 10).has_value());
    EXPECT_FALSE(empty.nearestRegion(Point{0, 0}).has_value());
    EXPECT_FALSE(empty.contains(Point{0, 0}));
    EXPECT_TRUE(empty.isOutside(Point{0, 0}, 100));
    EXPECT_EQ(empty.clamp(Point{5, 6}, 10), (Point{5, 6}));
    EXPECT_EQ(empty.exitPoint(Point{5, 6}, 10), (Point{5, 6}));
    EXPECT_EQ(empty.randomPoint(random, 10), (Point{0, 0}));
    const auto entry = empty.randomEntry(random, 60, std::nullopt);
    EXPECT_EQ(entry.outside, (Point{0, 0}));
    EXPECT_EQ(entry.inside, (Point{0, 0}));
    EXPECT_TRUE(hasDrawn(random, 3, 0));
    EXPECT_EQ(empty.route(Point{1, 2}, Point{3, 4}), (std::vector<Point>{{3, 4}}));
}

TEST(ScreenTopologyQueries, RandomPointAvoidsTheMenuBarAndTakesThreeDraws) {
    // The visible frame is 25 points shorter than the frame, so the menu bar is excluded and y can
    // reach at most 875−20 = 855.
    const ScreenTopology topology({ScreenRegion{1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875)}});
    RandomSource random(17);
    for (int i = 0; i < 200; ++i) {
        const Point p = topology.randomPoint(random, 20);
        EXPECT_GE(p.x, 20);
        EXPECT_LE(p.x, 1420);
        EXPECT_GE(p.y, 20);
        EXPECT_LE(p.y, 855);
    }
    RandomSource counted(17);
    topology.randomPoint(counted, 20);
    // Even with a single display, one random point consumes exactly three draws from the seed.
    EXPECT_TRUE(hasDrawn(counted, 17, 3));
}

TEST(ScreenTopologyQueries, RandomPointWeighsDisplaysByArea) {
    // B is a hundred times smaller than A.
    const ScreenTopology topology({display(1, Rect(0, 0, 1000, 1000)), display(2, Rect(1000, 0, 100, 100))});
    RandomSource random(5);
    int onSmall = 0;
    for (int i = 0; i < 2000; ++i) onSmall += topology.randomPoint(random, 0).x >= 1000 ? 1 : 0;
    EXPECT_GT(onSmall, 0);
    EXPECT_LT(onSmall, 60);
}

TEST(ScreenTopologyQueries, RoutesCrossThroughPortals) {
    const auto topology = sideBySide();
    // Each route lists its crossing points followed by the destination. Crossing from A to B on a
    // level line meets x = 1920 at the same y. The sloped case crosses at y 996, below the
    // portal's top at 1024. A route within one display is just the destination.
    EXPECT_EQ(topology.route(Point{100, 500}, Point{2500, 500}), (std::vector<Point>{{1920, 500}, {2500, 500}}));
    EXPECT_EQ(topology.route(Point{100, 1070}, Point{2500, 1010}), (std::vector<Point>{{1920, 996}, {2500, 1010}}));
    EXPECT_EQ(topology.route(Point{100, 500}, Point{900, 500}), (std::vector<Point>{{900, 500}}));
    EXPECT_EQ(topology.route(Point{2500, 500}, Point{100, 500}), (std::vector<Point>{{1920, 500}, {100, 500}}));
}

TEST(ScreenTopologyQueries, RoutesAcrossThreeDisplaysAndAcrossAGap) {
    const ScreenTopology row({display(1, Rect(0, 0, 1000, 800)), display(2, Rect(1000, 0, 1000, 800)),
                              display(3, Rect(2000, 0, 1000, 800))});
    EXPECT_EQ(row.route(Point{100, 400}, Point{2900, 400}),
              (std::vector<Point>{{1000, 400}, {2000, 400}, {2900, 400}}));

    const ScreenTopology apart({display(1, Rect(0, 0, 1000, 800)), display(2, Rect(1100, 0, 1000, 800))});
    // A 100-point gap leaves the displays unjoined, so the route goes straight to the destination
    // with no crossing.
    EXPECT_EQ(apart.route(Point{100, 400}, Point{1500, 400}), (std::vector<Point>{{1500, 400}}));
}

TEST(ScreenTopologyQueries, RoutesGoRoundThroughAThirdDisplay) {
    // An L: B right of A, C above A; B and C touch only at a corner.
    const ScreenTopology topology({display(1, Rect(0, 0, 1000, 800)), display(2, Rect(1000, 0, 1000, 800)),
                                   display(3, Rect(0, 800, 1000, 800))});
    // B and C meet only at a corner, so the route passes through A: first across x = 1000 from B
    // into A, then across y = 800 into C.
    const auto route = topology.route(Point{1500, 400}, Point{500, 1200});
    ASSERT_EQ(route.size(), 3u);
    EXPECT_EQ(route[0].x, 1000);
    EXPECT_EQ(route[1].y, 800);
    EXPECT_EQ(route[2], (Point{500, 1200}));
}

TEST(ScreenTopologyQueries, RoutesTakeTheCheaperChain) {
    // A 2×2 grid whose top-right display D is tall: A→C→D costs about 2508, A→B→D 2900.
    const ScreenTopology topology({display(1, Rect(0, 0, 1000, 800)), display(2, Rect(1000, 0, 1000, 800)),
                                   display(3, Rect(0, 800, 1000, 800)), display(4, Rect(1000, 800, 1000, 3000))});
    // The cheaper chain runs through C, so the first crossing is on A's top edge (y = 800) and the
    // second on C's right edge (x = 1000).
    const auto route = topology.route(Point{500, 400}, Point{1500, 2000});
    ASSERT_EQ(route.size(), 3u);
    EXPECT_EQ(route[0].y, 800);
    EXPECT_EQ(route[1].x, 1000);
    EXPECT_EQ(route[2], (Point{1500, 2000}));
}

TEST(ScreenTopologyQueries, ExitPointLeavesThroughTheNearestOuterEdge) {
    // The exit point lies the margin beyond the nearest outer edge. (100, 500) is 100 from the
    // left edge, giving (-40, 500). (960, 1000) is 80 from the top at 1080, giving 1120.
    expectNear(single().exitPoint(Point{100, 500}, 40), {-40, 500});
    expectNear(single().exitPoint(Point{960, 1000}, 40), {960, 1120});
    // Beside the portal the nearest outer edge is elsewhere.
    expectNear(sideBySide().exitPoint(Point{1900, 500}, 10), {1900, -10});
}

TEST(ScreenTopologyQueries, EntriesLieAcrossAnOuterEdgeAndTakeTwoDraws) {
    const auto topology = single();
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        RandomSource random(seed);
        // For every seed, the outside point lies 60 beyond an outer edge (outside at margin 59,
        // not at 61), the inside point lies within a display, the two are 96 apart, and exactly
        // two draws are used.
        const auto entry = topology.randomEntry(random, 60, Point{960, 1080});
        EXPECT_TRUE(topology.isOutside(entry.outside, 59));
        EXPECT_FALSE(topology.isOutside(entry.outside, 61));
        EXPECT_TRUE(topology.contains(entry.inside));
        EXPECT_NEAR(entry.outside.distance(entry.inside), 96, 1e-9);
        EXPECT_TRUE(hasDrawn(random, seed, 2));
    }
}

TEST(ScreenTopologyQueries, EntriesNearAPointFavourItsEdges) {
    // Edges weigh 518.92 (bottom), 317.65 (right), 1920 (top) and 317.65 (left) near the top.
    const auto topology = single();
    RandomSource random(4);
    int onTop = 0;
    constexpr int trials = 4000;
    // Counts entries whose inside point is near the top edge; their share should match the top
    // edge's weight, 1920/3074.22 ≈ 0.62, within 0.03.
    for (int i = 0; i < trials; ++i) onTop += topology.randomEntry(random, 10, Point{960, 1080}).inside.y > 1000 ? 1 : 0;
    EXPECT_NEAR(static_cast<double>(onTop) / trials, 1920 / (518.92 + 317.65 + 1920 + 317.65), 0.03);
}

TEST(ScreenTopologyQueries, TinyDisplaysEnterThroughAllTheirEdges) {
    // Every outer piece is shorter than 24 points, so all four edges of each display serve.
    const ScreenTopology topology({display(1, Rect(0, 0, 20, 20))});
    // The display has no outer edges long enough to count, yet exit and entry fall back to its own
    // edges: (10, 2) is nearest the bottom edge at y = 0, so it exits at y = -5.
    EXPECT_TRUE(topology.outerEdges().empty());
    expectNear(topology.exitPoint(Point{10, 2}, 5), {10, -5});
    RandomSource random(2);
    const auto entry = topology.randomEntry(random, 5, std::nullopt);
    EXPECT_TRUE(topology.contains(entry.inside));
}

TEST(ScreenTopologyQueries, NonFiniteInputNeverHangs) {
    const auto topology = sideBySide();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // A NaN start still yields a two-point route, an infinite destination is kept as the last
    // point, and a NaN point is never contained.
    EXPECT_EQ(topology.route(Point{nan, nan}, Point{2500, 500}).size(), 2u);
    EXPECT_EQ(topology.route(Point{100, 500}, Point{infinity, 500}).back().x, infinity);
    EXPECT_FALSE(topology.contains(Point{nan, 0}));
}

} // namespace
} // namespace grubin
