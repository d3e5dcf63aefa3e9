/*
 * Tests LineSegment: points along it, the clamped closest parameter and point, and equality and
 * hashing, which treat direction as significant and −0.0 as equal to 0.0.
 */
#include <gtest/gtest.h>

#include <functional>
#include <unordered_set>

#include "Geometry/LineSegment.hpp"

namespace grubin {
namespace {

TEST(LineSegment, PointsAlongIt) {
    const LineSegment segment({0, 0}, {10, 20});
    EXPECT_EQ(segment.length(), std::hypot(10.0, 20.0));
    EXPECT_EQ(segment.midpoint(), (Point{5, 10}));
    // point does not clamp: 1.5 lies beyond the end, at (15, 30).
    EXPECT_EQ(segment.point(1.5), (Point{15, 30}));
}

TEST(LineSegment, ClosestParameterIsClamped) {
    const LineSegment segment({0, 0}, {10, 0});
    EXPECT_EQ(segment.closestParameter(Point{-5, 3}), 0);
    EXPECT_EQ(segment.closestParameter(Point{15, 3}), 1);
    // (4, −3) projects to x = 4 on a segment of length 10, giving 0.4.
    EXPECT_EQ(segment.closestParameter(Point{4, -3}), 0.4);
    EXPECT_EQ(segment.closestPoint(Point{4, -3}), (Point{4, 0}));
    const LineSegment dot({2, 2}, {2, 2});
    // A zero-length segment gives parameter 0 for any point.
    EXPECT_EQ(dot.closestParameter(Point{9, 9}), 0);
    EXPECT_EQ(dot.closestPoint(Point{9, 9}), (Point{2, 2}));
}

TEST(LineSegment, EqualityAndHash) {
    const LineSegment forward({0, 0}, {1, 2});
    EXPECT_NE(forward, LineSegment({1, 2}, {0, 0}));
    const LineSegment positiveZero({0.0, 1}, {2, 3});
    const LineSegment negativeZero({-0.0, 1}, {2, 3});
    EXPECT_EQ(positiveZero, negativeZero);
    EXPECT_EQ(std::hash<LineSegment>{}(positiveZero), std::hash<LineSegment>{}(negativeZero));
    std::unordered_set<LineSegment> set{forward, LineSegment({1, 2}, {0, 0}), positiveZero, negativeZero};
    // forward and its reverse stay distinct, while the +0.0 and −0.0 segments collapse into one
    // entry.
    EXPECT_EQ(set.size(), 3u);
}

} // namespace
} // namespace grubin
