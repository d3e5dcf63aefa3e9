/*
 * Tests where the pest-control source sits on screen. PestControlSource::make() picks the display
 * holding the anchor, or else the first display large enough together with a default anchor. It
 * places the centre below the anchor, kept inside the frame's margins, and gives nothing when no
 * display is at least 160 by 160. The placed source then reports its aim toward the display
 * middle, its nozzle along that aim and how long a shoo takes to reach a point.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Infestation/PestControlSource.hpp"
#include "Support/TestWorld.hpp"

namespace grubin {
namespace {

using testsupport::laptop;

const Rect external(1440, 0, 1920, 1080);

// Records a failure when make() gives nothing, but still returns a default source so the caller's
// checks can run.
PestControlSource placedOrFail(std::optional<Point> anchor, std::vector<Rect> displays) {
    const auto source = PestControlSource::make(anchor, displays);
    EXPECT_TRUE(source.has_value());
    return source.value_or(PestControlSource{});
}

TEST(PestControlSource, HangsBelowTheAnchorAimedAtTheDisplayMiddle) {
    // The centre sits 28 below the anchor, and the nozzle lies exactly muzzle away from the centre
    // along the aim.
    const PestControlSource source = placedOrFail(Point{1300, 890}, {laptop});
    EXPECT_EQ(source.frame, laptop);
    EXPECT_EQ(source.anchor, (Point{1300, 890}));
    EXPECT_EQ(source.center, (Point{1300, 862}));
    EXPECT_NEAR(source.aim(), -2.524, 1e-3);
    const Nozzle nozzle = source.nozzle();
    EXPECT_NEAR(nozzle.position.x, 1283.69, 0.01);
    EXPECT_NEAR(nozzle.position.y, 850.42, 0.01);
    EXPECT_EQ(nozzle.aim, source.aim());
    EXPECT_NEAR(nozzle.position.distance(source.center), PestControlSource::muzzle, 1e-9);
}

TEST(PestControlSource, AnchorAndCentrePlacement) {
    struct Case {
        const char* name;
        std::optional<Point> anchor;
        std::vector<Rect> displays;
        Rect frame;
        Point anchorPlaced;
        Point center;
    };
    // The centre is the anchor lowered by 28, then pulled inside a margin of the frame. Anchor x
    // 1435 gives 1406, y 900.3 gives 866, and the corner anchor (5, 40) gives (34, 34). An anchor
    // on no display, or on one under the minimum size, falls back to the default on the first
    // usable display.
    const Case cases[] = {
        {"no anchor: default near the top-right corner", std::nullopt, {laptop}, laptop, {1330, 876}, {1330, 848}},
        {"just above the top edge still counts; margin lowers the centre",
         Point{1300, 900.3}, {laptop}, laptop, {1300, 900.3}, {1300, 866}},
        {"near the right edge: x lowered by the margin", Point{1435, 500}, {laptop}, laptop, {1435, 500}, {1406, 472}},
        {"near the bottom-left corner: raised by the margin", Point{5, 40}, {laptop}, laptop, {5, 40}, {34, 34}},
        {"the display holding the anchor", Point{2000, 1070}, {laptop, external}, external, {2000, 1070},
         {2000, 1042}},
        {"anchor on no display: first display's default", Point{5000, 5000}, {laptop, external}, laptop,
         {1330, 876}, {1330, 848}},
        {"anchor on a display too small: first usable display's default", Point{-100, 450},
         {Rect(-150, 0, 150, 900), laptop}, laptop, {1330, 876}, {1330, 848}},
        {"anchor on the right edge of the grown frame", Point{1440.4, 450}, {laptop, external}, laptop,
         {1440.4, 450}, {1406, 422}},
    };
    for (const Case& c : cases) {
        const PestControlSource source = placedOrFail(c.anchor, c.displays);
        EXPECT_EQ(source.frame, c.frame) << c.name;
        EXPECT_EQ(source.anchor, c.anchorPlaced) << c.name;
        EXPECT_EQ(source.center, c.center) << c.name;
    }
}

TEST(PestControlSource, NoneWithoutADisplayLargeEnough) {
    EXPECT_FALSE(PestControlSource::make(Point{10, 10}, {}).has_value());
    // A width of 150 is too narrow and a height of 159.5 too short, while exactly 160 by 160 is
    // accepted.
    const std::vector<Rect> narrow{Rect(0, 0, 150, 900), Rect(150, 0, 900, 159.5)};
    EXPECT_FALSE(PestControlSource::make(std::nullopt, narrow).has_value());
    const std::vector<Rect> exactlyLargeEnough{Rect(0, 0, 160, 160)};
    EXPECT_TRUE(PestControlSource::make(std::nullopt, exactlyLargeEnough).has_value());
}

TEST(PestControlSource, ShooSpreadsAtAFixedSpeedWithinABound) {
    const PestControlSource source = placedOrFail(Point{1300, 890}, {laptop});
    EXPECT_EQ(source.shooArrival(source.center), 0.0);
    // The shoo spreads 3500 distance units per unit of arrival time from the centre, so 1750 away
    // arrives at 0.5. 5000 away would take about 1.43 and is capped at 1.2.
    EXPECT_NEAR(source.shooArrival({source.center.x - 1750, source.center.y}), 0.5, 1e-12);
    EXPECT_EQ(source.shooArrival({source.center.x, source.center.y - 5000}), 1.2);
}

// Frames compare as rectangles, so one given from its opposite corner with negative size equals
// the original, while the other fields still count.
TEST(PestControlSource, EqualityComparesFramesAsRectangles) {
    PestControlSource a = placedOrFail(Point{1300, 890}, {laptop});
    PestControlSource b = a;
    b.frame = Rect(1440, 900, -1440, -900);
    EXPECT_EQ(a, b);
    b.center.x += 1;
    EXPECT_NE(a, b);
}

} // namespace
} // namespace grubin
