#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Infestation/PestControlSource.hpp"

namespace grubin {
namespace {

TEST(PestControlSource, HangsBelowTheAnchorWithinTheMargin) {
    const Rect laptop(0, 0, 1440, 900);
    const Rect external(1440, 0, 1920, 1080);
    struct Case {
        std::optional<Point> anchor;
        std::vector<Rect> displays;
        Rect frame;
        Point anchorUsed;
        Point center;
    };
    const std::vector<Case> cases{
        {Point{1300, 890}, {laptop}, laptop, {1300, 890}, {1300, 862}},
        {std::nullopt, {laptop}, laptop, {1330, 876}, {1330, 848}},
        // Just above the top edge still counts; the margin then lowers the centre.
        {Point{1300, 900.3}, {laptop}, laptop, {1300, 900.3}, {1300, 866}},
        {Point{1435, 500}, {laptop}, laptop, {1435, 500}, {1406, 472}},
        {Point{2000, 1070}, {laptop, external}, external, {2000, 1070}, {2000, 1042}},
        {Point{5000, 5000}, {laptop, external}, laptop, {1330, 876}, {1330, 848}},
        // Too narrow a display never carries the tool.
        {Point{75, 950}, {Rect(0, 0, 150, 1000), laptop}, laptop, {1330, 876}, {1330, 848}},
    };
    for (const auto& c : cases) {
        const auto source = PestControlSource::make(c.anchor, c.displays);
        ASSERT_TRUE(source.has_value());
        EXPECT_EQ(source->frame, c.frame);
        EXPECT_EQ(source->anchor, c.anchorUsed);
        EXPECT_NEAR(source->center.x, c.center.x, 1e-9);
        EXPECT_NEAR(source->center.y, c.center.y, 1e-9);
    }
    EXPECT_FALSE(PestControlSource::make(std::nullopt, std::vector<Rect>{Rect(0, 0, 150, 900)}).has_value());
    EXPECT_FALSE(PestControlSource::make(Point{1, 1}, std::vector<Rect>{}).has_value());
}

TEST(PestControlSource, AimAndShooArrival) {
    const auto source = PestControlSource::make(Point{1300, 890}, std::vector<Rect>{Rect(0, 0, 1440, 900)});
    ASSERT_TRUE(source.has_value());
    EXPECT_NEAR(source->aim(), -2.524, 1e-3);
    EXPECT_DOUBLE_EQ(source->shooArrival({1300, 862 - 1750}), 0.5);
    EXPECT_EQ(source->shooArrival({1300, 862 - 5000}), 1.2);
    EXPECT_EQ(source->shooArrival(source->center), 0);
}

} // namespace
} // namespace grubin
