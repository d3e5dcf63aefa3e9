/*
 * Checks the counter stepper, its two metal keys and its odometer, with animation time driven by a
 * `ManualMainLoop`. The stepper never changes its own value: a key emits `changeRequested`, and
 * the odometer moves only when the owner calls `setValue`. Separate tests cover the key face
 * geometry, how a disabled key fades, the integer limit, the sign glyphs, how odometer digits are
 * extracted, the plate size, and the drum animations.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include <limits>
#include <vector>

#include "Foundation/ManualMainLoop.hpp"
#include "Support/TestApplication.hpp"
#include "Support/WidgetEvents.hpp"
#include "UI/Components/CounterStepper.hpp"
#include "UI/Components/MetalKey.hpp"
#include "UI/Components/Odometer.hpp"

namespace grubin {
namespace {

// `loop` is declared before `animations`, which is built from it. Clicks land on the centre of the
// key frame because the well around the key takes no clicks.
class CounterStepperTest : public testing::WidgetTest {
protected:
    void watch(CounterStepper& stepper) {
        QObject::connect(&stepper, &CounterStepper::changeRequested, [this](qint64 value) { proposals.push_back(value); });
    }
    void clickKey(MetalKey& key) { testing::click(key, key.keyFrame().center()); }

    ManualMainLoop loop;
    AnimationDriver animations{loop};
    std::vector<qint64> proposals;
};

// A fully pressed key (travel 1) shrinks its cap to 0.93 and lowers its label by 0.9. A negative
// travel, as in the release overshoot, enlarges the cap and raises the label.
TEST(MetalKeyFace, SinksShrinksAndLowersItsLabel) {
    const MetalKeyFace pressed{1};
    EXPECT_NEAR(pressed.capScale(), 0.93, 1e-12);
    EXPECT_NEAR(pressed.labelDrop(), 0.9, 1e-12);
    const MetalKeyFace overshoot{-0.386};
    EXPECT_GT(overshoot.capScale(), 1);
    EXPECT_LT(overshoot.labelDrop(), 0);
}

// The plus click proposes 10 but the odometer stays at 9 until `setValue(10)`. The minus key then
// proposes 9, counting from the value that was set, not from the proposal.
TEST_F(CounterStepperTest, KeysProposeTheNextValueAndTheOdometerWaitsForTheOwner) {
    CounterStepper stepper(animations, 9, true, true);
    watch(stepper);
    clickKey(stepper.plusKey());
    EXPECT_EQ(proposals, std::vector<qint64>{10});
    EXPECT_EQ(stepper.odometer().value(), 9);
    stepper.setValue(10);
    EXPECT_EQ(stepper.odometer().value(), 10);
    clickKey(stepper.minusKey());
    EXPECT_EQ(proposals, (std::vector<qint64>{10, 9}));
}

// With the third argument false, the minus key proposes nothing while the plus key stays enabled;
// `setCanDecrement(true)` later brings the minus key back.
TEST_F(CounterStepperTest, ADisabledKeyProposesNothingAndFades) {
    CounterStepper stepper(animations, 1, false, true);
    watch(stepper);
    clickKey(stepper.minusKey());
    EXPECT_TRUE(proposals.empty());
    EXPECT_TRUE(stepper.plusKey().isEnabled());

    MetalKey& minus = stepper.minusKey();
    minus.resize(minus.sizeHint());
    const QImage faded = testing::renderWidget(minus);
    stepper.setCanDecrement(true);
    const QImage shown = testing::renderWidget(minus);
    // The probe is a point inside the key frame, doubled to reach a pixel of the 2x render. A
    // disabled key is drawn at 40% opacity, so alpha is about 102 (0.4 × 255), within 3.
    const QPoint probe = ((minus.keyFrame().topLeft() + QPointF(4, 16)) * 2).toPoint();
    EXPECT_EQ(qAlpha(shown.pixel(probe)), 255);
    EXPECT_NEAR(qAlpha(faded.pixel(probe)), 0.4 * 255, 3);
}

// At the largest `int64` there is no next value, so the plus key proposes nothing.
TEST_F(CounterStepperTest, AValueAtTheEndOfTheIntegersProposesNothing) {
    CounterStepper stepper(animations, std::numeric_limits<std::int64_t>::max(), true, true);
    watch(stepper);
    clickKey(stepper.plusKey());
    EXPECT_TRUE(proposals.empty());
}

// After 1 s held down, the key's travel settles at about 1. Its travel is below 0 about 0.17 s
// after release, during the spring's overshoot. A click one point outside the key frame triggers
// no `clicked`.
TEST_F(CounterStepperTest, HoldingAKeyKeepsItDownUntilRelease) {
    MetalKey key(animations);
    key.resize(key.sizeHint());
    testing::pressMouse(key, key.keyFrame().center());
    loop.advance(1);
    EXPECT_NEAR(key.travel(), 1, 1e-3);
    testing::releaseMouse(key, key.keyFrame().center());
    loop.advance(0.17);
    EXPECT_LT(key.travel(), 0);
    // The well round the key takes no clicks.
    int clicks = 0;
    QObject::connect(&key, &QAbstractButton::clicked, [&] { ++clicks; });
    testing::click(key, key.keyFrame().topLeft() - QPointF(1, 1));
    EXPECT_EQ(clicks, 0);
}

// The image is 40×40 pixels at ratio 2, so the glyph centred at (10, 10) points sits at pixel (20,
// 20). Pixel (12, 20) lies on the horizontal bar that both signs share, while (20, 12) is covered
// only by the plus sign's vertical bar.
TEST_F(CounterStepperTest, TheSignsAreOneOrTwoBars) {
    QImage image(QSize(20, 20) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (const bool isPlus : {false, true}) {
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            SignGlyph{isPlus}.paint(painter, QPointF(10, 10));
        }
        EXPECT_EQ(qAlpha(image.pixel(QPoint(12, 20))), 255);  // the bar, left of centre
        EXPECT_EQ(qAlpha(image.pixel(QPoint(20, 12))), isPlus ? 255 : 0);  // above the centre
    }
}

// Gives the lowest `digits` decimal digits, most significant first and padded with zeros. A
// negative value uses its magnitude (-47 gives 0, 4, 7), and the minimum `int64` ends in …808. The
// count is capped at 19, the digit count of the largest `int64`, and a count of 0 or less gives
// nothing.
TEST(Odometer, DigitsAreTheLowestOnesWithLeadingZeros) {
    struct Case {
        std::int64_t value;
        int digits;
        std::vector<int> shown;
    };
    const std::vector<Case> cases{
        {0, 2, {0, 0}},
        {7, 2, {0, 7}},
        {123, 2, {2, 3}},
        {5, 0, {}},
        {-47, 3, {0, 4, 7}},
        {std::numeric_limits<std::int64_t>::max(), 19, {9, 2, 2, 3, 3, 7, 2, 0, 3, 6, 8, 5, 4, 7, 7, 5, 8, 0, 7}},
        {std::numeric_limits<std::int64_t>::min(), 2, {0, 8}},
        {42, 25, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 2}},
        {42, -3, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(odometerDigits(c.value, c.digits), c.shown) << c.value << " " << c.digits;
    }
}

// A 2-drum plate measures 32.5×24 points. Plates stop growing at 19 drums, the same cap that
// `odometerDigits` applies.
TEST(Odometer, PlateSize) {
    EXPECT_EQ(Odometer::plateSize(2), QSizeF(32.5, 24));
    EXPECT_EQ(Odometer::plateSize(40), Odometer::plateSize(19));
}

class OdometerTest : public CounterStepperTest {};

// Drum 0 is the leftmost. From 9 to 10 both drums roll: the units drum (1) shows 9 leaving with a
// negative offset and 0 arriving with a positive one. Going back to 0 rolls only the tens drum,
// and it still enters from below.
TEST_F(OdometerTest, DrumsRollUpwardEachOnItsOwn) {
    Odometer odometer(animations, 9, 2);
    EXPECT_FALSE(odometer.drum(1).isRolling());
    odometer.setValue(10);
    EXPECT_TRUE(odometer.drum(0).isRolling());
    EXPECT_TRUE(odometer.drum(1).isRolling());
    loop.advance(0.05);
    // The old digit leaves through the top, the new one comes up from below.
    const auto faces = odometer.drum(1).faces();
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0].digit, 9);
    EXPECT_LT(faces[0].offset, 0);
    EXPECT_EQ(faces[1].digit, 0);
    EXPECT_GT(faces[1].offset, 0);
    loop.advance(2);
    ASSERT_EQ(odometer.drum(1).faces().size(), 1u);
    EXPECT_EQ(odometer.drum(1).faces()[0].digit, 0);
    EXPECT_FALSE(animations.isTicking());

    // Back down still rolls up; a digit that stays leaves its drum still.
    odometer.setValue(0);
    EXPECT_TRUE(odometer.drum(0).isRolling());
    EXPECT_FALSE(odometer.drum(1).isRolling());
    loop.advance(0.05);
    EXPECT_GT(odometer.drum(0).faces().back().offset, 0);
}

// The change to 5 arrives while the drum is still rolling from 2 to 7. The drum goes straight to 5
// without finishing the first roll: no face ever passes offset -1, and it comes to rest at 5 with
// offset 0.
TEST_F(OdometerTest, AJumpRollsOnceStraightToTheNewDigit) {
    Odometer odometer(animations, 2, 1);
    odometer.setValue(7);
    loop.advance(0.04);
    odometer.setValue(5);
    loop.advance(0.04);
    for (const auto& face : odometer.drum(0).faces()) EXPECT_GT(face.offset, -1);
    loop.advance(2);
    const auto faces = odometer.drum(0).faces();
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].digit, 5);
    EXPECT_DOUBLE_EQ(faces[0].offset, 0);
}

} // namespace
} // namespace grubin
