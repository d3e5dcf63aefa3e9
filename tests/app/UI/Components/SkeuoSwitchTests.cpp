/*
 * Tests the switch's gesture math, knobSpan and switchValueAfterDrag, and the SkeuoSwitch widget.
 * The widget asks its owner to flip through flipRequested and moves only when setOn brings the
 * value back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Foundation/ManualMainLoop.hpp"
#include "Support/TestApplication.hpp"
#include "Support/WidgetEvents.hpp"
#include "UI/Components/SkeuoSwitch.hpp"
#include "UI/Components/SwitchGesture.hpp"

namespace grubin {
namespace {

TEST(SwitchGesture, KnobRestsAtItsEndAndStretchesTowardTheMiddle) {
    struct Case {
        double on;
        double held;
        double left;
        double right;
    };
    // At rest the knob is 24 wide, from 1 to 25 off and 29 to 53 on. Held it grows to 31, keeping
    // its outer edge and stretching toward the middle.
    for (const Case& c : {Case{0, 0, 1, 25}, Case{1, 0, 29, 53}, Case{0, 1, 1, 32}, Case{1, 1, 22, 53}}) {
        const KnobSpan span = knobSpan(c.on, c.held);
        EXPECT_DOUBLE_EQ(span.left, c.left) << c.on << " " << c.held;
        EXPECT_DOUBLE_EQ(span.left + span.width, c.right);
    }
    // Centre to centre at rest: 28.
    EXPECT_DOUBLE_EQ(knobSpan(1, 0).left - knobSpan(0, 0).left, 28);
}

TEST(SwitchGesture, TapsAndSwipesDecideTheFlip) {
    struct Case {
        bool isOn;
        double translation;
        double endX;
        double endY;
        std::optional<bool> result;
    };
    // Movement of up to 8 points counts as a tap, which flips only if it ends within the grown tap
    // area. From 9 points a swipe decides by its direction alone, and a swipe toward the side
    // already shown, or a NaN translation, gives nothing.
    const std::vector<Case> cases{
        {false, 0, 27, 13, true},          // a click on the track
        {true, 3, 27, 13, false},          // a short movement is still a tap
        {false, -8, 59.9, 31.9, true},     // ending within the grown tap area
        {false, 8, 61, 13, std::nullopt},  // ending outside it only releases
        {false, 0, 27, -7, std::nullopt},
        {false, 9, 200, 90, true},         // a swipe right turns on wherever it ends
        {true, -9, -80, 13, false},        // a swipe left turns off
        {true, 20, 30, 13, std::nullopt},  // toward the side already shown
        {false, -20, 30, 13, std::nullopt},
        {false, std::nan(""), 27, 13, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(switchValueAfterDrag(c.isOn, c.translation, c.endX, c.endY), c.result) << c.translation << " " << c.endX;
}

class SkeuoSwitchTest : public testing::WidgetTest {
protected:
    void SetUp() override {
        control.resize(control.sizeHint());
        QObject::connect(&control, &SkeuoSwitch::flipRequested, [this](bool isOn) { requests.push_back(isOn); });
    }

    // The point is relative to the track's top-left. y defaults to 13, the row the gesture cases
    // use for a tap on the track.
    QPointF onTrack(double x, double y = 13) const { return control.trackFrame().topLeft() + QPointF(x, y); }

    ManualMainLoop loop;
    AnimationDriver animations{loop};
    SkeuoSwitch control{animations, false};
    std::vector<bool> requests;
};

TEST_F(SkeuoSwitchTest, AClickAsksTheOwnerAndTheKnobMovesOnlyWhenTheValueComesBack) {
    // The click only emits the request. Until setOn is called the knob stays off, even after a
    // second on the loop.
    testing::click(control, onTrack(40));
    EXPECT_EQ(requests, std::vector<bool>{true});
    loop.advance(1);
    // Refused: nothing moved.
    EXPECT_FALSE(control.shownOn());
    EXPECT_DOUBLE_EQ(control.track().onAmount, 0);

    control.setOn(true);
    loop.advance(0.05);
    EXPECT_GT(control.track().onAmount, 0);
    EXPECT_LT(control.track().onAmount, 1);
    loop.advance(2);
    EXPECT_DOUBLE_EQ(control.track().onAmount, 1);
    EXPECT_FALSE(animations.isTicking());
}

TEST_F(SkeuoSwitchTest, HoldingStretchesTheKnobAndLettingGoSpringsItBack) {
    testing::pressMouse(control, onTrack(10));
    EXPECT_TRUE(control.isHeld());
    loop.advance(0.5);
    EXPECT_NEAR(control.track().heldAmount, 1, 1e-3);
    // A 50-point drag from off counts as a swipe right, so the release requests on.
    testing::moveMouse(control, onTrack(60));
    testing::releaseMouse(control, onTrack(60));
    EXPECT_FALSE(control.isHeld());
    // Dragged 50 points right from off: a swipe that turns it on.
    EXPECT_EQ(requests, std::vector<bool>{true});
    loop.advance(0.17);
    // After release the stretch springs back past rest, below -0.3 at 0.17 s.
    EXPECT_LT(control.track().heldAmount, -0.3);
}

TEST_F(SkeuoSwitchTest, APressOutsideThePillIsNotAHold) {
    // A corner point of the track frame lies outside the pill, so the press starts no hold and its
    // release sends no request.
    testing::pressMouse(control, onTrack(0.5, 0.5));
    EXPECT_FALSE(control.isHeld());
    testing::releaseMouse(control, onTrack(0.5, 0.5));
    EXPECT_TRUE(requests.empty());
}

TEST_F(SkeuoSwitchTest, ADisabledSwitchIgnoresTapsAndDoesNotStretch) {
    control.setEnabled(false);
    testing::pressMouse(control, onTrack(27));
    EXPECT_FALSE(control.isHeld());
    testing::releaseMouse(control, onTrack(27));
    EXPECT_TRUE(requests.empty());
    // A value changed elsewhere still slides the knob.
    control.setOn(true);
    EXPECT_TRUE(control.shownOn());
    EXPECT_TRUE(animations.isTicking());
}

TEST_F(SkeuoSwitchTest, ADisabledTrackIsDrawnAtHalfOpacity) {
    const QImage enabled = testing::renderWidget(control);
    control.setEnabled(false);
    const QImage disabled = testing::renderWidget(control);
    // Doubling turns the point into the rendered image's pixel coordinates.
    const QPoint probe = (onTrack(40, 20) * 2).toPoint();
    EXPECT_EQ(qAlpha(enabled.pixel(probe)), 255);
    // Half opacity gives an alpha near 128 out of 255.
    EXPECT_NEAR(qAlpha(disabled.pixel(probe)), 128, 3);
}

} // namespace
} // namespace grubin
