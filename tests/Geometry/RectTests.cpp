/*
 * Unit tests for Rect, each comparing against values worked out by hand. A rectangle with a
 * negative size is read as if standardised. Insetting it past zero size gives null, and
 * containment is half-open. Union treats null as empty. The remaining tests cover clamping into an
 * inset box, distance from a point, and drawing a random point from a RandomSource.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Foundation/RandomSource.hpp"
#include "Geometry/Rect.hpp"

namespace grubin {
namespace {

TEST(Rect, QueriesAreStandardised) {
    // Standardised, Rect(100, 50, -40, -20) spans x 60..100 and y 30..50, so its center (80, 40)
    // is the midpoint of those ranges.
    const Rect flipped(100, 50, -40, -20);
    EXPECT_EQ(flipped.minX(), 60);
    EXPECT_EQ(flipped.maxX(), 100);
    EXPECT_EQ(flipped.minY(), 30);
    EXPECT_EQ(flipped.maxY(), 50);
    EXPECT_EQ(flipped.width(), 40);
    EXPECT_EQ(flipped.center(), (Point{80, 40}));
    // Insets act on the standardised box: 5 on every side gives origin (65, 35) and size 40−10 by
    // 20−10, while an inset of -5 in x grows it to start at 55 and be 50 wide.
    EXPECT_EQ(flipped.insetBy(5, 5), Rect(65, 35, 30, 10));
    EXPECT_EQ(flipped.insetBy(-5, 0), Rect(55, 30, 50, 20));
}

TEST(Rect, InsetPastNothingIsNull) {
    const Rect rect(0, 0, 10, 10);
    // An inset of 5 on a 10-wide box leaves zero size, which still compares equal to a real
    // rectangle; an inset of 6 overshoots, so the result is null and contains nothing.
    EXPECT_EQ(rect.insetBy(5, 5), Rect(5, 5, 0, 0));
    EXPECT_TRUE(rect.insetBy(6, 0).isNull());
    EXPECT_FALSE(rect.insetBy(6, 0).contains(Point{5, 5}));
}

TEST(Rect, ContainsExcludesTheRightAndTopEdges) {
    const Rect rect(0, 0, 10, 10);
    EXPECT_TRUE(rect.contains(Point{0, 0}));
    // Points on x = 10 or y = 10 fall outside, so a point is contained only when min ≤ v < max on
    // both axes.
    EXPECT_FALSE(rect.contains(Point{10, 5}));
    EXPECT_FALSE(rect.contains(Point{5, 10}));
    EXPECT_FALSE(Rect::null().contains(Point{0, 0}));
}

TEST(Rect, UnionStartsFromNull) {
    EXPECT_EQ(Rect::null().united(Rect(1, 2, 3, 4)), Rect(1, 2, 3, 4));
    // The union of (0,0,10,10) and (20,-5,5,5) runs x 0..25 and y -5..10, hence height 15.
    EXPECT_EQ(Rect(0, 0, 10, 10).united(Rect(20, -5, 5, 5)), Rect(0, -5, 25, 15));
    EXPECT_TRUE(Rect::null().united(Rect::null()).isNull());
}

TEST(Rect, ClampKeepsInsideTheInsetBox) {
    const Rect rect(0, 0, 100, 100);
    struct Case {
        Point point;
        double inset;
        Point expected;
    };
    // With an inset of 10 the clamp box is 10..90. An inset of 80 crosses the middle, so every
    // point collapses to the center (50, 50). An inset of -10 widens the box to -10..110, which
    // leaves (105, 50) alone.
    const std::vector<Case> cases{
        {{-50, 200}, 10, {10, 90}}, {{50, 50}, 10, {50, 50}},    {{95, 5}, 10, {90, 10}},
        {{-50, 200}, 80, {50, 50}}, {{0, 0}, 80, {50, 50}},      {{-50, 200}, -10, {-10, 110}},
        {{105, 50}, -10, {105, 50}},
    };
    for (const auto& c : cases) EXPECT_EQ(rect.clamp(c.point, c.inset), c.expected) << c.point.x << "," << c.point.y;
}

TEST(Rect, DistanceToAPoint) {
    const Rect rect(0, 0, 100, 100);
    // Distance is zero inside and on every edge, including the corner (100, 100) that contains()
    // rejects. Outside it is Euclidean: (103, 104) lies 3 and 4 beyond the corner, giving 5.
    EXPECT_EQ(rect.distance(Point{50, 50}), 0);
    EXPECT_EQ(rect.distance(Point{100, 100}), 0);
    EXPECT_EQ(rect.distance(Point{103, 50}), 3);
    EXPECT_EQ(rect.distance(Point{103, 104}), 5);
    EXPECT_EQ(rect.distance(Point{-3, -4}), 5);
}

TEST(Rect, RandomPointDrawsXThenY) {
    const Rect rect(0, 0, 10, 100);
    RandomSource source(42);
    RandomSource reference(42);
    // A width of 10 leaves no room for an inset of 20, so x falls back to the center 5. A draw is
    // still consumed for x before y comes from range(20, 80), which keeps source and reference in
    // step afterwards.
    const Point p = rect.randomPoint(source, 20);
    EXPECT_EQ(p.x, 5);
    reference.next();
    EXPECT_EQ(p.y, reference.range(20, 80));
    EXPECT_EQ(source.next(), reference.next());

    RandomSource wide(7);
    for (int i = 0; i < 100; ++i) {
        // With an inset of 5, Rect(-50, 10, 200, 40) allows x from -45 to 145 and y from 15 to 45.
        const Point q = Rect(-50, 10, 200, 40).randomPoint(wide, 5);
        EXPECT_GE(q.x, -45);
        EXPECT_LE(q.x, 145);
        EXPECT_GE(q.y, 15);
        EXPECT_LE(q.y, 45);
    }
}

} // namespace
} // namespace grubin
