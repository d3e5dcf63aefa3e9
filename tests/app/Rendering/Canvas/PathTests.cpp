/*
 * Checks how Path computes its bounds for lines, curves, arcs, ellipses and rounded rectangles,
 * and how it treats degenerate input. Each test builds a path through the public drawing calls and
 * then compares bounds(), elements() or currentPoint() against values worked out by hand. Curved
 * bounds come from the curve itself rather than its control points, so most comparisons go through
 * a tolerance helper.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Rendering/Canvas/Path.hpp"

namespace grubin {
namespace {

using std::numbers::pi;

// Compares the four edges one by one with a tolerance, because curve and arc extremes come from
// floating-point solving and are not exact.
void expectRectNear(const Rect& actual, const Rect& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.minX(), expected.minX(), tolerance);
    EXPECT_NEAR(actual.minY(), expected.minY(), tolerance);
    EXPECT_NEAR(actual.maxX(), expected.maxX(), tolerance);
    EXPECT_NEAR(actual.maxY(), expected.maxY(), tolerance);
}

TEST(Path, BoundsCountCurvesButNotTheirControlPoints) {
    Path cubic;
    cubic.moveTo({0, 0});
    cubic.curveTo({0, 10}, {10, 10}, {10, 0});
    // With control points at y = 10, the cubic's height is y(t) = 30·t·(1−t), which peaks at t =
    // 0.5 with 7.5, well below the control points' 10.
    expectRectNear(cubic.bounds(), Rect(0, 0, 10, 7.5));

    Path quadratic;
    quadratic.moveTo({0, 0});
    quadratic.quadTo({5, 10}, {10, 0});
    // The quadratic's height is y(t) = 20·t·(1−t), which peaks at 5, half the control point's
    // height.
    expectRectNear(quadratic.bounds(), Rect(0, 0, 10, 5));
}

TEST(Path, EmptyAndSinglePointBounds) {
    EXPECT_TRUE(Path().bounds().isNull());
    Path point;
    point.moveTo({3, 4});
    point.close();
    // A closed single point has a zero-size rectangle at that point, unlike the empty path's null
    // rectangle.
    EXPECT_EQ(point.bounds(), Rect(3, 4, 0, 0));
}

TEST(Path, ArcDirectionFollowsYUpClockwise) {
    // A round cap about (16, 0) from +π/2 to −π/2: clockwise bulges toward +x, the other way −x.
    struct Case {
        bool clockwise;
        Rect bounds;
    };
    // The cap spans x from 16 to 17 when clockwise and from 15 to 16 otherwise; it is 2 high in
    // both cases.
    const Case cases[] = {{true, Rect(16, -1, 1, 2)}, {false, Rect(15, -1, 1, 2)}};
    for (const Case& c : cases) {
        Path arc;
        arc.addArc({16, 0}, 1, pi / 2, -pi / 2, c.clockwise);
        expectRectNear(arc.bounds(), c.bounds, 1e-6);
        ASSERT_TRUE(arc.currentPoint());
        // Either way the arc ends at angle −π/2, so its end point is radius 1 below the centre.
        EXPECT_NEAR(arc.currentPoint()->y, -1, 1e-12);
    }
}

TEST(Path, ArcWedgeFromMinusToPlusHalfAngle) {
    // The fan of a beating wing: from −β to +β counter-clockwise, joined to the root.
    const double beta = 0.5;
    Path wedge;
    wedge.moveTo({0, 0});
    wedge.addArc({0, 0}, 10, -beta, beta, false);
    wedge.close();
    // The root at (0, 0) sets minX, the arc passing angle 0 reaches x = 10, and the ends give y =
    // ±10·sin β.
    expectRectNear(wedge.bounds(), Rect(0, -10 * std::sin(beta), 10, 20 * std::sin(beta)), 1e-6);
    // The current point (0, 0) is not the arc's start, so addArc joins the two with a line element
    // before the arc.
    EXPECT_EQ(wedge.elements()[1].verb, Path::Verb::line);
}

TEST(Path, FullTurnIsACircleAndNonFiniteArcsAreIgnored) {
    Path circle;
    circle.addArc({5, 5}, 2, 0, 2 * pi, false);
    expectRectNear(circle.bounds(), Rect(3, 3, 4, 4), 1e-6);

    Path broken;
    broken.addArc({NAN, 0}, 1, 0, 1, false);
    broken.addArc({0, 0}, INFINITY, 0, 1, false);
    broken.addArc({0, 0}, 1, 0, NAN, true);
    // Each call has a NaN or infinite centre, radius or angle, and every one of them leaves the
    // path without elements.
    EXPECT_TRUE(broken.isEmpty());
}

TEST(Path, EllipseUnderATransformHasTightBounds) {
    Path plain;
    plain.addEllipse(Rect(-2, -1, 4, 2));
    expectRectNear(plain.bounds(), Rect(-2, -1, 4, 2), 1e-9);

    const AffineTransform turned = AffineTransform::translation(10, 0).rotated(pi / 2);
    Path rotated;
    rotated.addEllipse(Rect(-2, -1, 4, 2), &turned);
    // The 4 by 2 ellipse, turned a quarter and centred at (10, 0), becomes 2 by 4: x runs from 9
    // to 11 and y from −2 to 2.
    expectRectNear(rotated.bounds(), Rect(9, -2, 2, 4), 1e-9);
    // Passing the transform to addEllipse must give exactly the path that transforming afterwards
    // gives.
    EXPECT_EQ(rotated, plain.transformed(turned));
}

TEST(Path, RoundedRectanglesKeepTheirBoundsAndCornersFitTheSides) {
    struct Case {
        double radius;
        /// The point where the bottom side begins to round.
        double bottomStart;
    };
    // A radius beyond half the shorter side stops there; none is a plain rectangle.
    for (const Case c : {Case{1.6, 1.6}, Case{4, 2}, Case{0, 0}, Case{-1, 0}, Case{NAN, 0}}) {
        Path rounded;
        rounded.addRoundedRect(Rect(10, 20, 12, 4), c.radius);
        expectRectNear(rounded.bounds(), Rect(10, 20, 12, 4), 1e-9);
        // The first point sits at minX plus the radius actually used. For a 12 by 4 rectangle, 4
        // is cut to 2, and 0, −1 and NaN all use 0.
        EXPECT_EQ(rounded.elements().front().points[0], (Point{10 + c.bottomStart, 20})) << c.radius;
        EXPECT_EQ(rounded.elements().back().verb, Path::Verb::close) << c.radius;
    }
}

TEST(Path, EllipsesRunCounterClockwise) {
    Path ellipse;
    ellipse.addEllipse(Rect(0, 0, 4, 2));
    // Signed area of the end points (a coarse polygon) is positive for counter-clockwise.
    double area = 0;
    Point previous = ellipse.elements().front().points[0];
    for (const auto& element : ellipse.elements()) {
        if (element.verb != Path::Verb::cubic) continue;
        const Point next = element.points[2];
        // This is the shoelace term for the edge from the previous end point to this one.
        area += previous.x * next.y - next.x * previous.y;
        previous = next;
    }
    EXPECT_GT(area, 0);
    // The ellipse starts at the middle of its right side.
    EXPECT_EQ(ellipse.elements().front().points[0], (Point{4, 1}));
}

} // namespace
} // namespace grubin
