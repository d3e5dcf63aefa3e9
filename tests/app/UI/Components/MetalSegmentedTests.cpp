/*
 * Checks how MetalSegmented sizes its segments, how clicks propose a choice and how the selection
 * key moves. segmentWidths is a pure function from title widths to segment widths. The widget
 * emits selected on each click but only moves its key when the owner calls setSelection. The key
 * then slides on a spring driven by a ManualMainLoop. Pressing a segment sinks it, and the press
 * is tracked per segment.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Foundation/ManualMainLoop.hpp"
#include "Support/TestApplication.hpp"
#include "Support/WidgetEvents.hpp"
#include "UI/Components/MetalSegmented.hpp"

namespace grubin {
namespace {

TEST(SegmentWidths, TitlePlusPaddingNeverBelowTheLeastWidth) {
    // Compact segments add 12 with a minimum of 22; regular ones add 16 with a minimum of 26. So
    // 30 gives 42 or 46, and 5 falls to the minimum.
    EXPECT_EQ(segmentWidths({5, 30}, true), (std::vector<double>{22, 42}));
    EXPECT_EQ(segmentWidths({5, 30}, false), (std::vector<double>{26, 46}));
    EXPECT_TRUE(segmentWidths({}, false).empty());
}

class MetalSegmentedTest : public testing::WidgetTest {
protected:
    void SetUp() override {
        // Every selected emission is recorded, including repeats and segments already selected.
        QObject::connect(&selector, &MetalSegmented::selected, [this](int index) { picks.push_back(index); });
    }

    void clickSegment(int index) { testing::click(selector, selector.segmentFrame(index).center()); }

    ManualMainLoop loop;
    AnimationDriver animations{loop};
    // The strip starts with segment 0 selected.
    MetalSegmented selector{animations, {QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")}, 0};
    std::vector<int> picks;
};

TEST_F(MetalSegmentedTest, AClickOnlyProposesItsSegmentEveryTime) {
    clickSegment(0);
    clickSegment(2);
    EXPECT_EQ(picks, (std::vector<int>{0, 2}));
    // The owner has not taken the choice: the key stays.
    loop.advance(1);
    EXPECT_EQ(selector.shown(), 0);
    EXPECT_EQ(selector.keyFrame(), selector.segmentFrame(0));
}

TEST_F(MetalSegmentedTest, TheKeySlidesToANewSelectionWithTheTravelSpring) {
    EXPECT_EQ(selector.stripFrame().height(), 22);
    selector.setSelection(2);
    // shown changes at once, while the key frame is still between segments 0 and 2 at 0.05 s.
    // After two more seconds it rests on segment 2 and ticking stops.
    EXPECT_EQ(selector.shown(), 2);
    loop.advance(0.05);
    const QRectF moving = selector.keyFrame();
    EXPECT_GT(moving.left(), selector.segmentFrame(0).left());
    EXPECT_LT(moving.left(), selector.segmentFrame(2).left());
    loop.advance(2);
    EXPECT_EQ(selector.keyFrame(), selector.segmentFrame(2));
    EXPECT_FALSE(animations.isTicking());
}

TEST_F(MetalSegmentedTest, ASelectionOutsideTheOptionsShowsNoKey) {
    selector.setSelection(7);
    // An index outside the options shows as −1 and leaves the key frame empty.
    EXPECT_EQ(selector.shown(), -1);
    EXPECT_TRUE(selector.keyFrame().isEmpty());
    // A key that appears stands at once.
    selector.setSelection(1);
    // Moving from no key to a key places it directly with no slide.
    EXPECT_EQ(selector.keyFrame(), selector.segmentFrame(1));
}

TEST_F(MetalSegmentedTest, PressingASegmentDipsItUntilRelease) {
    testing::pressMouse(selector, selector.segmentFrame(1).center());
    loop.advance(0.5);
    // The held segment sinks to travel 1, and its neighbours stay at 0.
    EXPECT_NEAR(selector.pressTravel(1), 1, 1e-3);
    EXPECT_DOUBLE_EQ(selector.pressTravel(0), 0);
    // Dragged off the segment it rises; released elsewhere it proposes nothing.
    testing::moveMouse(selector, selector.segmentFrame(2).center());
    testing::releaseMouse(selector, selector.segmentFrame(2).center());
    EXPECT_TRUE(picks.empty());
}

TEST_F(MetalSegmentedTest, CompactAndSingleOptionStrips) {
    MetalSegmented compact(animations, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 0, true);
    // Every compact segment is at least 22 wide, the compact minimum.
    for (int index = 0; index < 3; ++index) EXPECT_GE(compact.segmentFrame(index).width(), 22);
    // Two 1-point dividers between three segments.
    EXPECT_DOUBLE_EQ(compact.stripFrame().width(),
                     compact.segmentFrame(0).width() + compact.segmentFrame(1).width() + compact.segmentFrame(2).width() + 2);
    MetalSegmented single(animations, {QStringLiteral("Only")}, 0);
    // With one option the key covers the whole strip.
    EXPECT_EQ(single.keyFrame(), single.stripFrame());
}

} // namespace
} // namespace grubin
