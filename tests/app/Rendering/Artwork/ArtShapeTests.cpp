/*
 * Tests the ArtShape path builders by comparing the paths they build with worked values.
 * `symmetric` turns a half outline, drawn through a HalfPath callback, into a closed path mirrored
 * across the x axis. `flip` negates y, while `ellipse` and `limb` build closed outlines whose
 * bounds or control points are checked. The moveElement, cubic and closeElement helpers spell out
 * the expected element lists.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "Rendering/Artwork/ArtShape.hpp"

namespace grubin {
namespace {

using Verb = Path::Verb;

// A move element keeps its point in the first slot and leaves the other two default, so it
// compares equal only to a built move with empty spare slots.
Path::Element moveElement(Point p) { return {Verb::move, {p, {}, {}}}; }
Path::Element cubic(Point c1, Point c2, Point to) { return {Verb::cubic, {c1, c2, to}}; }
Path::Element closeElement() { return {Verb::close, {}}; }

// A curve with no earlier move has no starting point, so both a callback that does nothing and one
// that only curves give an empty path.
TEST(ArtShapeSymmetric, WithoutAStartIsEmpty) {
    EXPECT_TRUE(ArtShape::symmetric([](ArtShape::HalfPath&) {}).isEmpty());
    EXPECT_TRUE(ArtShape::symmetric([](ArtShape::HalfPath& half) {
                    half.curve({.to = {1, 1}, .c1 = {0, 1}, .c2 = {1, 0}});
                }).isEmpty());
}

// A single move mirrors onto itself, since (3,0) lies on the axis, so the result is just that move
// and a close.
TEST(ArtShapeSymmetric, AStartAloneIsThatPointClosed) {
    const Path path = ArtShape::symmetric([](ArtShape::HalfPath& half) { half.move(3, 0); });
    EXPECT_EQ(path.elements(), (std::vector<Path::Element>{moveElement({3, 0}), closeElement()}));
}

// The mirrored half runs back through flipped points, and each mirrored curve swaps its controls.
// The second curve's c2 (-2,3) becomes the first control (-2,-3), and its c1 (1,4.6) becomes
// (1,-4.6). That curve ends at (20,-7.2), the flip of the curve's start. The first curve then
// mirrors into (25,-7.2), (28,-4.2) and back to (28,0).
TEST(ArtShapeSymmetric, RunsTheMirrorImageBackwardsWithSwappedControls) {
    const Path path = ArtShape::symmetric([](ArtShape::HalfPath& half) {
        half.move(28, 0);
        half.curve({.to = {20, 7.2}, .c1 = {28, 4.2}, .c2 = {25, 7.2}});
        half.curve({.to = {-2, 0}, .c1 = {1, 4.6}, .c2 = {-2, 3}});
    });
    EXPECT_EQ(path.elements(), (std::vector<Path::Element>{
                                   moveElement({28, 0}),
                                   cubic({28, 4.2}, {25, 7.2}, {20, 7.2}),
                                   cubic({1, 4.6}, {-2, 3}, {-2, 0}),
                                   cubic({-2, -3}, {1, -4.6}, {20, -7.2}),
                                   cubic({25, -7.2}, {28, -4.2}, {28, 0}),
                                   closeElement(),
                               }));
    // No control point lies further out than the end points (x -2...28, |y| up to 7.2), so the
    // expected box is the same whether bounds uses the curve or its control points.
    const Rect box = path.bounds();
    EXPECT_DOUBLE_EQ(box.minX(), -2);
    EXPECT_DOUBLE_EQ(box.maxX(), 28);
    EXPECT_NEAR(box.maxY(), 7.2, 1e-9);
    EXPECT_NEAR(box.minY(), -7.2, 1e-9);
}

// The body axis is the x axis: x is kept and y changes sign.
TEST(ArtShape, FlipMirrorsAcrossTheBodyAxis) {
    EXPECT_EQ(ArtShape::flip({3, 4}), (Point{3, -4}));
    EXPECT_EQ(ArtShape::flip({-1, -2.5}), (Point{-1, 2.5}));
}

// The rx 4, ry 2 ellipse at (10,5) spans x 6...14 and y 3...7 unturned. A quarter turn swaps the
// radii to x 8...12 and y 1...9, so the test catches bounds that ignore rotation.
TEST(ArtShapeEllipse, TurnsAboutItsCentre) {
    struct Case {
        Point center;
        double rx, ry, rotation;
        Rect box;
    };
    const Case cases[] = {
        {{10, 5}, 4, 2, 0, Rect(6, 3, 8, 4)},
        {{10, 5}, 4, 2, std::numbers::pi / 2, Rect(8, 1, 4, 8)},
        {{-3.6, 0}, 2.8, 4.4, 0, Rect(-6.4, -4.4, 5.6, 8.8)},
    };
    // The 1e-9 tolerance absorbs the rounding left by cos and sin of pi/2.
    for (const Case& c : cases) {
        const Rect box = ArtShape::ellipse(c.center, c.rx, c.ry, c.rotation).bounds();
        EXPECT_NEAR(box.minX(), c.box.minX(), 1e-9);
        EXPECT_NEAR(box.maxX(), c.box.maxX(), 1e-9);
        EXPECT_NEAR(box.minY(), c.box.minY(), 1e-9);
        EXPECT_NEAR(box.maxY(), c.box.maxY(), 1e-9);
    }
}

// The upper start and end y are half the start and end widths: 1.8/2 = 0.9 and 2.3/2 = 1.15. The
// control x values are 0.3 and 0.75 of the length: 4.8 and 12 of 16, and 8.4 and 21 of 28.
TEST(ArtShapeLimb, TapersAlongXBetweenRoundEnds) {
    struct Case {
        double length, startWidth, endWidth, bulge;
        Point upperStart, control1, control2, upperEnd;
    };
    const Case cases[] = {
        // The ant's scape.
        {16, 1.8, 2.3, 1, {0, 0.9}, {4.8, 1.025}, {12, 1.265}, {16, 1.15}},
        // A cockroach hind femur: the flank swells with the bulge.
        {28, 7.0, 4.8, 1.2, {0, 3.5}, {8.4, 3.54}, {21, 2.64}, {28, 2.4}},
    };
    for (const Case& c : cases) {
        const Path limb = ArtShape::limb(c.length, c.startWidth, c.endWidth, c.bulge);
        const auto& elements = limb.elements();
        // Asserted first so the indexed reads of a move, a cubic and the last element stay in
        // range.
        ASSERT_GE(elements.size(), 3u);
        EXPECT_EQ(elements[0].verb, Verb::move);
        EXPECT_EQ(elements[0].points[0], c.upperStart);
        EXPECT_EQ(elements[1].verb, Verb::cubic);
        EXPECT_NEAR(elements[1].points[0].x, c.control1.x, 1e-12);
        EXPECT_NEAR(elements[1].points[0].y, c.control1.y, 1e-12);
        EXPECT_NEAR(elements[1].points[1].x, c.control2.x, 1e-12);
        EXPECT_NEAR(elements[1].points[1].y, c.control2.y, 1e-12);
        EXPECT_EQ(elements[1].points[2], c.upperEnd);
        EXPECT_EQ(elements.back().verb, Verb::close);
        // The round caps reach half a width beyond each end, on the axis.
        const Rect box = limb.bounds();
        // The caps add half the local width beyond each end, for example 28 + 4.8/2 = 30.4 for the
        // femur.
        EXPECT_NEAR(box.minX(), -c.startWidth / 2, 1e-9);
        EXPECT_NEAR(box.maxX(), c.length + c.endWidth / 2, 1e-9);
        // Symmetric about the axis.
        EXPECT_NEAR(box.minY(), -box.maxY(), 1e-9);
    }
}

} // namespace
} // namespace grubin
