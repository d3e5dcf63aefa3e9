/*
 * Checks Polyline's arc-length bookkeeping and PathPlanner's geometric helpers: Chaikin corner
 * cutting, projection onto a rectangle's perimeter and travel around it, edge-hugging routes along
 * a rail or across displays' usable areas, and random meandering trails. Most cases use small
 * shapes whose results can be worked out by hand. The meandering tests fix a seed and rerun with
 * the same seed to show the trail depends only on that seed. They also pass non-finite, huge and
 * non-positive inputs to check the output size stays bounded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "Foundation/RandomSource.hpp"
#include "Support/DrawCounting.hpp"
#include "Simulation/PathPlanner.hpp"
#include "Simulation/Polyline.hpp"
#include "Geometry/ScreenTopology.hpp"

namespace grubin {
namespace {

// The angle of a segment running toward +y, such as (10, 0) to (10, 10) below.
constexpr double halfTurn = std::numbers::pi / 2;

using testsupport::hasDrawn;

TEST(Polyline, SamplesByArcLength) {
    const Polyline line({{0, 0}, {10, 0}, {10, 10}});
    // Each entry is the path length up to that vertex: 0, then 10, then 10 + 10.
    EXPECT_EQ(line.cumulative, (std::vector<double>{0, 10, 20}));
    EXPECT_EQ(line.length(), 20);
    struct Case {
        double s;
        Point point;
        double angle;
    };
    // Case s = 15 lies 5 along the second segment, giving (10, 5). Negative s clamps to the start
    // and s past the length clamps to the end. At exactly s = 10, the vertex takes the angle of
    // the segment that follows it.
    const std::vector<Case> cases{
        {15, {10, 5}, halfTurn}, {-5, {0, 0}, 0}, {25, {10, 10}, halfTurn}, {10, {10, 0}, halfTurn}, {5, {5, 0}, 0},
    };
    for (const auto& c : cases) {
        const auto sample = line.sample(c.s);
        EXPECT_EQ(sample.point, c.point) << c.s;
        EXPECT_EQ(sample.angle, c.angle) << c.s;
    }
    // The result is arc length, not distance. The nearest point to (12, 4) is (10, 4), which lies
    // 10 + 4 = 14 along the line; a point before the start maps to 0.
    EXPECT_EQ(line.nearestDistance(Point{12, 4}), 14);
    EXPECT_EQ(line.nearestDistance(Point{-3, -3}), 0);
}

TEST(Polyline, DegenerateLines) {
    const Polyline none(std::vector<Point>{});
    // Even an empty line keeps one cumulative entry of 0, so length() and sample() have a value to
    // return.
    EXPECT_EQ(none.cumulative, (std::vector<double>{0}));
    EXPECT_EQ(none.length(), 0);
    EXPECT_EQ(none.sample(3).point, (Point{0, 0}));
    EXPECT_EQ(none.nearestDistance(Point{1, 1}), 0);

    const Polyline one({{4, 5}});
    EXPECT_EQ(one.sample(-1).point, (Point{4, 5}));
    EXPECT_EQ(one.sample(100).angle, 0);

    // A zero-length step repeats its total and never divides by zero.
    const Polyline stutter({{0, 0}, {0, 0}, {4, 0}});
    EXPECT_EQ(stutter.cumulative, (std::vector<double>{0, 0, 4}));
    EXPECT_EQ(stutter.sample(0).point, (Point{0, 0}));
    EXPECT_EQ(stutter.sample(2).point, (Point{2, 0}));
}

TEST(PathPlanner, Chaikin) {
    const std::vector<Point> corner{{0, 0}, {4, 0}, {4, 4}};
    // Each pass keeps both end points and replaces every segment with its 1/4 and 3/4 points. So 3
    // points give 2 + 2·2 = 6, and a second pass gives 2 + 2·5 = 12.
    EXPECT_EQ(PathPlanner::chaikin(corner, 1),
              (std::vector<Point>{{0, 0}, {1, 0}, {3, 0}, {4, 1}, {4, 3}, {4, 4}}));
    const auto twice = PathPlanner::chaikin(corner, 2);
    EXPECT_EQ(twice.size(), 12u);
    EXPECT_EQ(twice.front(), (Point{0, 0}));
    EXPECT_EQ(twice.back(), (Point{4, 4}));
    EXPECT_EQ(PathPlanner::chaikin(corner, 0), corner);
    // A two-point line comes back unchanged, however many passes are asked for.
    EXPECT_EQ(PathPlanner::chaikin({{0, 0}, {4, 0}}, 2), (std::vector<Point>{{0, 0}, {4, 0}}));
}

TEST(PathPlanner, NearestPerimeterPoint) {
    const Rect rect(0, 0, 1000, 800);
    struct Case {
        Point point;
        Point expected;
    };
    const std::vector<Case> cases{
        {{100, 100}, {0, 100}},    // left wins the tie with bottom
        {{500, 400}, {500, 0}},    // bottom wins the tie with top
        {{-50, 400}, {0, 400}},
        {{1200, 900}, {1000, 800}},
        {{990, 500}, {1000, 500}},
    };
    for (const auto& c : cases) EXPECT_EQ(PathPlanner::nearestPerimeterPoint(rect, c.point), c.expected);
    // A rectangle of zero size projects every point onto its origin.
    EXPECT_EQ(PathPlanner::nearestPerimeterPoint(Rect(7, 8, 0, 0), Point{50, 50}), (Point{7, 8}));
}

TEST(PathPlanner, PerimeterParameterAndCorners) {
    const Rect rect(0, 0, 1000, 800);
    // Parameters run 0 to 1000 along y = 0, 1000 to 1800 up x = 1000, 1800 to 2800 back along y =
    // 800, and 2800 to 3600 down x = 0. So (0, 100) gives 3600 − 100 and (1000, 700) gives 1000 +
    // 700.
    EXPECT_EQ(PathPlanner::perimeterParameter(rect, Point{0, 100}), 3500);
    EXPECT_EQ(PathPlanner::perimeterParameter(rect, Point{1000, 700}), 1700);
    EXPECT_EQ(PathPlanner::perimeterParameter(rect, Point{1000, 0}), 1000); // a corner takes the first side
    // Exactly half way round goes counter-clockwise.
    EXPECT_EQ(PathPlanner::perimeterCorners(rect, Point{0, 100}, Point{1000, 700}),
              (std::vector<Point>{{0, 0}, {1000, 0}}));
    // From parameter 100 to 2900, going back through (0, 0) is 800 points against 2800 forward, so
    // only that one corner is passed.
    EXPECT_EQ(PathPlanner::perimeterCorners(rect, Point{100, 0}, Point{0, 700}), (std::vector<Point>{{0, 0}}));
    EXPECT_TRUE(PathPlanner::perimeterCorners(rect, Point{100, 0}, Point{900, 0}).empty());
}

TEST(PathPlanner, Hug) {
    const Rect rail(0, 0, 1000, 800);
    // The start projects onto the left side, the route follows the corners round to the right
    // side, and then it steps in to the destination.
    EXPECT_EQ(PathPlanner::hug(Point{100, 100}, Point{900, 700}, rail),
              (std::vector<Point>{{0, 100}, {0, 0}, {1000, 0}, {1000, 700}, {900, 700}}));
    EXPECT_EQ(PathPlanner::hug(Point{100, 100}, Point{150, 150}, rail), (std::vector<Point>{{150, 150}}));
    EXPECT_EQ(PathPlanner::hug(Point{100, 100}, Point{900, 700}, Rect(0, 0, 40, 800)),
              (std::vector<Point>{{900, 700}}));
    // The destination lies more than 260 points from every side.
    EXPECT_EQ(PathPlanner::hug(Point{100, 100}, Point{1000, 1000}, Rect(-1000, -1000, 4000, 4000)),
              (std::vector<Point>{{1000, 1000}}));
    // Starting on the rail skips the first boundary point.
    EXPECT_EQ(PathPlanner::hug(Point{3, 100}, Point{900, 797}, rail), (std::vector<Point>{{0, 800}, {900, 800}, {900, 797}}));
}

TEST(PathPlanner, EdgeHuggingRouteRunsBelowTheMenuBar) {
    const ScreenTopology topology({ScreenRegion{1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875)}});
    // The inset of 10 keeps the route 10 points inside the usable area: 865 = 875 − 10 and 1430 =
    // 1440 − 10. With no displays, the route is just the destination.
    EXPECT_EQ(PathPlanner::edgeHuggingRoute(Point{200, 300}, Point{1300, 600}, topology, 10),
              (std::vector<Point>{{10, 300}, {10, 865}, {1430, 865}, {1430, 600}, {1300, 600}}));
    EXPECT_EQ(PathPlanner::edgeHuggingRoute(Point{200, 300}, Point{1300, 600}, ScreenTopology(), 10),
              (std::vector<Point>{{1300, 600}}));
}

TEST(PathPlanner, EdgeHuggingRouteCrossesDisplays) {
    const ScreenTopology topology({ScreenRegion{1, Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 800)},
                                   ScreenRegion{2, Rect(1000, 0, 1000, 800), Rect(1000, 0, 1000, 800)}});
    const auto route = PathPlanner::edgeHuggingRoute(Point{500, 100}, Point{1500, 700}, topology, 0);
    EXPECT_EQ(route.back(), (Point{1500, 700}));
    // The two displays share the edge x = 1000, and the route crosses it halfway up the 800-point
    // height.
    EXPECT_NE(std::find(route.begin(), route.end(), Point{1000, 400}), route.end()); // the crossing
}

TEST(PathPlanner, MeanderingTrailOnOneDisplay) {
    const ScreenTopology topology({ScreenRegion{1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 900)}});
    RandomSource random(31);
    const auto trail = PathPlanner::meanderingTrail(Point{200, 400}, Point{1200, 400}, topology, random, 14, 26);
    EXPECT_TRUE(hasDrawn(random, 31, 1));
    ASSERT_EQ(trail.size(), 156u);
    EXPECT_EQ(trail.front(), (Point{200, 400}));
    EXPECT_EQ(trail.back(), (Point{1200, 400}));
    double widest = 0;
    // The lateral offset from the straight line y = 400 is nonzero but never exceeds the 14-point
    // amplitude.
    for (const auto& point : trail) widest = std::max(widest, std::abs(point.y - 400));
    EXPECT_LE(widest, 14);
    EXPECT_GT(widest, 0);

    RandomSource again(31);
    // A fresh source with the same seed reproduces the trail exactly.
    EXPECT_EQ(PathPlanner::meanderingTrail(Point{200, 400}, Point{1200, 400}, topology, again, 14, 26), trail);
}

TEST(PathPlanner, MeanderingTrailCrossesDisplaysAndStaysOnThem) {
    const ScreenTopology topology({ScreenRegion{1, Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 800)},
                                   ScreenRegion{2, Rect(1000, 200, 1000, 800), Rect(1000, 200, 1000, 800)}});
    RandomSource random(9);
    const auto trail = PathPlanner::meanderingTrail(Point{-40, 100}, Point{1800, 900}, topology, random, 48, 26);
    EXPECT_TRUE(hasDrawn(random, 9, 1));
    for (const auto& point : trail) EXPECT_TRUE(topology.contains(point)) << point.x << "," << point.y;
    // The start at x = −40 lies off both displays, so the trail is pulled in to (4, 100); without
    // a topology, the start is kept as given.
    EXPECT_EQ(trail.front(), (Point{4, 100}));
    EXPECT_EQ(trail.back(), (Point{1800, 900}));

    RandomSource unclamped(9);
    const auto free = PathPlanner::meanderingTrail(Point{-40, 100}, Point{300, 100}, ScreenTopology(), unclamped, 48, 26);
    EXPECT_EQ(free.front(), (Point{-40, 100}));
}

TEST(PathPlanner, MeanderingTrailFromOutsideInputIsBounded) {
    const ScreenTopology topology({ScreenRegion{1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 900)}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        Point to;
        double spacing;
    };
    const std::vector<Case> cases{
        {{nan, 400}, 26}, {{infinity, 400}, 26}, {{1e300, 400}, 26}, {{1e12, -1e12}, 26},
        {{1200, 400}, 0}, {{1200, 400}, -5},     {{1200, 400}, nan},
    };
    for (const auto& c : cases) {
        RandomSource random(5);
        const auto trail = PathPlanner::meanderingTrail(Point{200, 400}, c.to, topology, random, 14, c.spacing);
        EXPECT_TRUE(hasDrawn(random, 5, 1));
        EXPECT_GE(trail.size(), 2u);
        // Whatever the input, the trail has at least its two ends and at most four legs' worth of
        // samples.
        EXPECT_LE(trail.size(), static_cast<std::size_t>(4 * (PathPlanner::maxTrailSamplesPerLeg + 1)));
    }
}

} // namespace
} // namespace grubin
