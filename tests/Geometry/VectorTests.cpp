/*
 * Tests Vector and Point arithmetic: normalising, limiting length, perpendicular, cross and dot
 * products, rotation, construction from an angle and length, angles and bearings, distances, and
 * Point lerp and moves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Geometry/Point.hpp"

namespace grubin {
namespace {

constexpr double pi = 3.141592653589793;

TEST(Vector, NormalizedAndLimited) {
    EXPECT_EQ((Vector{0, 0}.normalized()), (Vector{0, 0}));
    // A vector of length 1e-17 normalises to zero, just like the zero vector.
    EXPECT_EQ((Vector{1e-17, 0}.normalized()), (Vector{0, 0}));
    EXPECT_EQ((Vector{3, 4}.normalized()), (Vector{0.6, 0.8}));
    EXPECT_EQ((Vector{0, 0}.limited(2)), (Vector{0, 0}));
    // (3, 4) has length 5, so a limit of 2.5 halves it; a vector already within the limit is
    // returned unchanged.
    EXPECT_EQ((Vector{3, 4}.limited(2.5)), (Vector{1.5, 2}));
    EXPECT_EQ((Vector{3, 4}.limited(5)), (Vector{3, 4}));
}

TEST(Vector, TurnsAndProducts) {
    // The perpendicular turns (1, 0) a quarter turn to (0, 1), and the cross product of those two
    // is +1.
    EXPECT_EQ((Vector{1, 0}.perpendicular()), (Vector{0, 1}));
    EXPECT_EQ((Vector{1, 0}.cross(Vector{0, 1})), 1);
    EXPECT_EQ((Vector{2, 3}.dot(Vector{4, -1})), 5);
    const Vector turned = Vector{1, 0}.rotated(pi / 2);
    // Rotating by π/2 leaves the rounding residue of cos(π/2) in dx, so the test pins that exact
    // value.
    EXPECT_NEAR(turned.dx, 6.123233995736766e-17, 1e-30);
    EXPECT_EQ(turned.dy, 1);
    const Vector polar = Vector::fromAngle(pi / 2, 2);
    EXPECT_NEAR(polar.dx, 0, 1e-15);
    EXPECT_EQ(polar.dy, 2);
    EXPECT_EQ((Vector{3, -4}.length()), 5);
    EXPECT_EQ((Vector{0, -1}.angle()), -pi / 2);
}

TEST(Point, DistancesBearingAndMoves) {
    const Point a{1, 2};
    const Point b{4, 6};
    EXPECT_EQ(a.distance(b), 5);
    EXPECT_EQ(a.squaredDistance(b), 25);
    EXPECT_EQ(a.bearing(Point{1, 5}), pi / 2);
    EXPECT_EQ(b - a, (Vector{3, 4}));
    EXPECT_EQ(a + (Vector{3, 4}), b);
    EXPECT_EQ(b - (Vector{3, 4}), a);
    // lerp extrapolates: t = 2 gives a + 2·(3, 4) = (7, 10).
    EXPECT_EQ(Point::lerp(a, b, 2), (Point{7, 10}));
    // moved(0, 3) goes 3 along angle 0, which is +x, giving (4, 2).
    const Point moved = a.moved(0, 3);
    EXPECT_EQ(moved, (Point{4, 2}));
    Point walking = a;
    walking += Vector{1, 1};
    EXPECT_EQ(walking, (Point{2, 3}));
}

} // namespace
} // namespace grubin
