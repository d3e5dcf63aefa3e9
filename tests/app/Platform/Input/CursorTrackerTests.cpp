/*
 * Checks CursorTracker's samples of position, velocity, stillness and clicks. The fixture hands
 * the tracker a fake pointer, a fake click monitor and a clock that reads the field now. It keeps
 * raw pointers to the fakes to steer them after the tracker owns them. Each sample reads the
 * pointer once; clicks are queued between start and stop and handed out once by the next sample.
 */
#include <gtest/gtest.h>

#include "Platform/Input/CursorTracker.hpp"
#include "Support/PlatformFakes.hpp"

namespace grubin {
namespace {

class CursorTrackerTest : public ::testing::Test {
protected:
    CursorTrackerTest() {
        auto pointerOwned = std::make_unique<testing::FakePointer>();
        auto clicksOwned = std::make_unique<testing::FakeClickMonitor>();
        // Raw pointers are taken before ownership moves to the tracker; they stay valid only while
        // tracker lives.
        pointer = pointerOwned.get();
        clicks = clicksOwned.get();
        pointer->position = Point{100, 100};
        tracker = std::make_unique<CursorTracker>(std::move(pointerOwned), std::move(clicksOwned),
                                                  [this] { return now; });
    }

    // The clock starts at 50 and each test advances it by hand.
    TimeInterval now = 50;
    testing::FakePointer* pointer = nullptr;
    testing::FakeClickMonitor* clicks = nullptr;
    std::unique_ptr<CursorTracker> tracker;
};

TEST_F(CursorTrackerTest, SamplesInTheSameInstantUseAShortestGap) {
    // now is not advanced, so the time since the last reading is zero.
    pointer->position = Point{101, 100};
    const auto sample = tracker->sample();
    // dt = 1/240 s, k = 14/240: v = 240 points per second eased by k.
    EXPECT_NEAR(sample.velocity.dx, 240 * 14.0 / 240, 1e-9);
    EXPECT_EQ(sample.velocity.dy, 0);
}

TEST_F(CursorTrackerTest, SmallMovesKeepTheCursorStill) {
    // Moves of 0.5 a frame keep the cursor still, so stillDuration grows by 1/60 each frame; a 0.8
    // move then resets it to 0.
    for (int frame = 1; frame <= 10; ++frame) {
        now += 1.0 / 60;
        pointer->position->x += 0.5;
        const int reads = pointer->reads;
        const auto sample = tracker->sample();
        // One question to the pointer a frame: one X round trip.
        EXPECT_EQ(pointer->reads, reads + 1);
        EXPECT_NEAR(sample.stillDuration, frame / 60.0, 1e-9);
    }
    now += 1.0 / 60;
    pointer->position->x += 0.8;
    EXPECT_EQ(tracker->sample().stillDuration, 0);
}

TEST_F(CursorTrackerTest, AfterALongPauseTheVelocityIsTheWholeMove) {
    // Over 2 s the cursor moves (200, −50), giving (100, −25) points per second with no easing.
    now += 2;
    pointer->position = Point{300, 50};
    const auto sample = tracker->sample();
    EXPECT_EQ(sample.position, (Point{300, 50}));
    EXPECT_NEAR(sample.velocity.dx, 100, 1e-9);
    EXPECT_NEAR(sample.velocity.dy, -25, 1e-9);
}

TEST_F(CursorTrackerTest, ClicksArriveInOrderOnce) {
    tracker->start();
    pointer->position = Point{10, 20};
    clicks->press();
    pointer->position = Point{30, 40};
    clicks->press();
    pointer->position = Point{50, 60};
    clicks->press();
    now += 0.1;
    // Each click carries the pointer position at its press, in press order; the second sample
    // finds them already taken.
    EXPECT_EQ(tracker->sample().clicks, (std::vector<Point>{{10, 20}, {30, 40}, {50, 60}}));
    now += 0.1;
    EXPECT_TRUE(tracker->sample().clicks.empty());
}

TEST_F(CursorTrackerTest, StopDropsPendingClicks) {
    tracker->start();
    // The press is queued, then stop discards it, so restarting does not bring it back.
    clicks->press();
    tracker->stop();
    tracker->start();
    EXPECT_TRUE(tracker->sample().clicks.empty());
}

TEST_F(CursorTrackerTest, StartTwiceStartsOnceAndTheDestructorStops) {
    tracker->start();
    tracker->start();
    EXPECT_EQ(clicks->starts, 1);
    EXPECT_TRUE(tracker->isMonitoring());
    // Copied before the reset because the fake monitor is destroyed with the tracker.
    const auto stops = clicks->stops;
    const int stopsBefore = *stops;
    tracker.reset();
    EXPECT_EQ(*stops, stopsBefore + 1);
}

TEST_F(CursorTrackerTest, WithoutClicksSamplingStillWorks) {
    // The monitor refuses to start, so the later press is never queued.
    clicks->isAvailable = false;
    tracker->start();
    EXPECT_FALSE(tracker->isMonitoring());
    clicks->press();
    now += 0.1;
    pointer->position = Point{110, 100};
    const auto sample = tracker->sample();
    EXPECT_TRUE(sample.clicks.empty());
    EXPECT_EQ(sample.position, (Point{110, 100}));
    // A later start tries again.
    clicks->isAvailable = true;
    tracker->start();
    EXPECT_TRUE(tracker->isMonitoring());
}

TEST(CursorTracker, WithoutAPointerTheCursorStaysAway) {
    auto pointer = std::make_unique<testing::FakePointer>();
    pointer->position.reset();
    TimeInterval now = 0;
    // A null click monitor is accepted; with no pointer position the sample is the away sample and
    // velocity is zero.
    CursorTracker tracker(std::move(pointer), nullptr, [&] { return now; });
    tracker.start();
    now = 1;
    const auto sample = tracker.sample();
    EXPECT_EQ(sample.position, CursorSample::away().position);
    EXPECT_EQ(sample.velocity, (Vector{0, 0}));
}

} // namespace
} // namespace grubin
