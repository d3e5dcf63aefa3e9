/*
 * Tests the relative clock's tick cadence and its timer handling, and checks that RelativeTimeText
 * holds a clock only while shown.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Foundation/ManualMainLoop.hpp"
#include "Support/TestApplication.hpp"
#include "UI/Components/RelativeTimeText.hpp"

namespace grubin {
namespace {

TEST(RelativeClock, TicksEverySecondNearTheMomentAndEvery15SecondsFarther) {
    struct Case {
        TimeInterval distance;
        TimeInterval interval;
    };
    // Within 90 s of the moment on either side it ticks every second, and from 90 s out every 15
    // s.
    for (const Case& c : {Case{0, 1}, Case{-30, 1}, Case{89.9, 1}, Case{-89.9, 1}, Case{90, 15}, Case{-90, 15},
                          Case{600, 15}, Case{-600, 15}})
        EXPECT_DOUBLE_EQ(RelativeClock::tickInterval(c.distance), c.interval) << c.distance;
    // The tolerance is a fifth of the interval: 3 s for 15 s, 0.2 s for 1 s.
    EXPECT_DOUBLE_EQ(RelativeClock::tickTolerance(15), 3);
    EXPECT_DOUBLE_EQ(RelativeClock::tickTolerance(1), 0.2);
}

TEST(RelativeClock, ChoosesTheCadenceAgainAtEveryTickAndHoldsOneTimer) {
    ManualMainLoop loop;
    const Date start{1000};
    std::vector<Date> published;
    auto clock = std::make_unique<RelativeClock>(loop, [&] { return start + loop.now(); });
    Connection watching = clock->now().subscribe([&](const Date& now) { published.push_back(now); });
    EXPECT_FALSE(clock->hasPendingTick());

    // A moment 100 s ahead: 15 s steps until it is nearer than 90 s, then every second.
    clock->track(start + 100);
    EXPECT_TRUE(clock->hasPendingTick());
    published.clear();
    // The moment is 100 s ahead, so the first tick comes 15 s in. At 85 s away the cadence becomes
    // 1 s: 16.5 s gives two ticks and 26.5 s gives twelve.
    loop.advance(14.5);
    EXPECT_TRUE(published.empty());
    loop.advance(1);
    ASSERT_EQ(published.size(), 1u);
    loop.advance(1);
    EXPECT_EQ(published.size(), 2u);
    loop.advance(10);
    EXPECT_EQ(published.size(), 12u);

    // Destroying the clock cancels its pending tick: nothing more is published and no timer is
    // left.
    clock.reset();
    loop.advance(100);
    EXPECT_EQ(published.size(), 12u);
    EXPECT_EQ(loop.runPending(), 0u);
}

TEST(RelativeTimeText, HasAClockOnlyWhileShown) {
    testing::OffscreenApplication application;
    ManualMainLoop loop;
    const Date start{5000};
    // The moment is 600 s in the past. The formatter's prefix lets the test check the text without
    // depending on its wording.
    RelativeTimeText text(loop, [&] { return start + loop.now(); }, start - 600,
                          [](const std::string& relative) { return "checked " + relative; }, QFont(), Qt::black);
    EXPECT_EQ(text.clock(), nullptr);
    EXPECT_EQ(text.text().left(8), QStringLiteral("checked "));
    text.show();
    ASSERT_NE(text.clock(), nullptr);
    EXPECT_TRUE(text.clock()->hasPendingTick());
    text.hide();
    EXPECT_EQ(text.clock(), nullptr);
}

} // namespace
} // namespace grubin
