/*
 * Exercises GarbageTruckRun, which turns a TruckRoute into a pose per step as the run passes
 * through the arriving, docking, working, leaving and gone phases. The drive helper steps one run
 * frame by frame. It records the phase held before each step, the pose, and the request and
 * parking flags, and it answers the emptying request as the chosen Outcome says. The start and
 * lastOf helpers then find phase boundaries in that record. Tests compare timings with
 * SpeedProfile durations and check poses at boundaries, the arm and pour animation for each
 * outcome, exact replay, and that broken routes still give finite poses and reach gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "Truck/GarbageTruckRun.hpp"
#include "Support/NonFiniteValues.hpp"

namespace grubin {
namespace {

using testing::nan;
using testing::infinity;
// One 60 Hz frame; most timing tolerances below are counted in these units.
constexpr double frame = 1.0 / 60;

/// The planned route to a 64-point bin at x 1300 on a 1440-point display, panel at the bottom.
TruckRoute bottomRoute() {
    // These are the measures TruckRoute::plan gives for this bin in the route tests: ground 3.84,
    // edge 1612.8, exit -172.8, height 76.8, length 230.4, park 138.24, wheel radius 19.2, pace
    // 76.8, backing in.
    return TruckRoute({1300, 0, 64, 64}, 3.84, 1612.8, -172.8, 76.8, 230.4, 138.24, 19.2, 76.8, true);
}

/// The same bin with the panel on the right: the truck stops forward.
TruckRoute sideRoute() {
    // Only the reversing flag differs, so edge, exit, park and pace stay those of the bottom
    // route.
    TruckRoute route = bottomRoute();
    route.reverses = false;
    return route;
}

// One recorded step of drive, indexed from 0 for the step that ends at one frame.
struct Frame {
    double time;        ///< seconds since the start, at the end of this frame
    // Read before the step, so a frame tagged with a phase was produced while the run was still in
    // it.
    TruckPhase phase;   ///< the phase the frame's pose was made in
    TruckPose pose;
    bool wantsEmptying;
    bool isParked;
};

// emptied and failed answer the request on the frame it first appears; failedBeforehand reports
// failure before the first step; never leaves the request open.
enum class Outcome { emptied, failed, failedBeforehand, never };

/// Drives a whole visit in single sub-steps, answering the emptying request as `outcome` says.
std::vector<Frame> drive(const TruckRoute& route, Outcome outcome) {
    GarbageTruckRun run(route);
    if (outcome == Outcome::failedBeforehand) run.reportEmptied(false);
    std::vector<Frame> frames;
    bool running = true;
    // The 100000-frame cap (about 28 minutes) only stops a run that never ends;
    // EXPECT_FALSE(running) below then fails.
    for (int i = 1; running && i < 100000; ++i) {
        const TruckPhase phase = run.phase();
        running = run.step(frame);
        // The frame is recorded before the request is answered, so the frame where the request
        // first appears still shows it set.
        frames.push_back({i * frame, phase, run.pose(), run.wantsEmptying(), run.isParked()});
        if (run.wantsEmptying() && outcome == Outcome::emptied) run.reportEmptied(true);
        if (run.wantsEmptying() && outcome == Outcome::failed) run.reportEmptied(false);
    }
    EXPECT_FALSE(running);
    return frames;
}

/// The end time of the last frame before `phase`, i.e. when it began.
double start(const std::vector<Frame>& frames, TruckPhase phase) {
    // Example: frames 1 to 127 arriving and frame 128 docking give 127 / 60 s. A phase in the
    // first frame gives 0, and a phase that never appears gives the last frame's time.
    double time = 0;
    for (const Frame& f : frames) {
        if (f.phase == phase) return time;
        time = f.time;
    }
    return time;
}

const Frame& lastOf(const std::vector<Frame>& frames, TruckPhase phase) {
    // Falls back to the first frame when the phase never occurs; frames must not be empty.
    const Frame* last = &frames.front();
    for (const Frame& f : frames) {
        if (f.phase == phase) last = &f;
    }
    return *last;
}

// The truck starts at the edge, its centre 0.42 heights above the ground (3.84 + 32.256), facing
// left because the exit lies left of the edge, at the idle load of 0.12.
TEST(GarbageTruckRun, FreshRunStandsAtTheEdge) {
    const GarbageTruckRun run(bottomRoute());
    EXPECT_EQ(run.phase(), TruckPhase::arriving);
    EXPECT_EQ(run.pose().centre.x, 1612.8);
    EXPECT_DOUBLE_EQ(run.pose().centre.y, 3.84 + 0.42 * 76.8);
    EXPECT_EQ(run.pose().facing, -1);
    EXPECT_EQ(run.pose().load, 0.12);
    EXPECT_EQ(run.pose().speed, 0);
    EXPECT_FALSE(run.isParked());
    EXPECT_FALSE(run.wantsEmptying());
}

// One step of 1 s must equal one of 0.25 s, and 15 single frames (0.25 s) must reach the same x.
// So steps are capped at 0.25 s and split into sub-steps. After 0.25 s at 5 paces/s² the speed is
// 96.
TEST(GarbageTruckRun, StepsAreCappedAndSplit) {
    GarbageTruckRun longFrame(bottomRoute());
    GarbageTruckRun capped(bottomRoute());
    GarbageTruckRun fine(bottomRoute());
    EXPECT_TRUE(longFrame.step(1.0));
    EXPECT_TRUE(capped.step(0.25));
    for (int i = 0; i < 15; ++i) fine.step(frame);
    EXPECT_EQ(longFrame.pose(), capped.pose());
    EXPECT_NEAR(longFrame.pose().centre.x, fine.pose().centre.x, 1e-9);
    EXPECT_NEAR(longFrame.pose().speed, 0.25 * 5 * 76.8, 1e-9);

    const TruckPose before = longFrame.pose();
    // Zero, negative, NaN and -infinity steps change nothing but still report the run as running.
    for (const double ignored : {0.0, -0.5, nan, -infinity}) {
        EXPECT_TRUE(longFrame.step(ignored));
        EXPECT_EQ(longFrame.pose(), before);
    }
    // +infinity is not ignored: it moves the truck, as a capped step would.
    EXPECT_TRUE(longFrame.step(infinity));
    EXPECT_NE(longFrame.pose(), before);

    int steps = 0;
    while (longFrame.step(1.0)) ++steps;
    EXPECT_EQ(longFrame.phase(), TruckPhase::gone);
    EXPECT_LT(steps, 100);
    EXPECT_FALSE(longFrame.step(frame));
    EXPECT_FALSE(longFrame.step(0));
}

TEST(GarbageTruckRun, PhasesAndTimesOfAnEmptiedVisit) {
    const TruckRoute route = bottomRoute();
    const std::vector<Frame> frames = drive(route, Outcome::emptied);

    // Arrival covers edge 1612.8 minus approach 1147.68 = 465.12. Docking covers the 46.08 back to
    // dock 1193.76. Departure runs from dock to exit -172.8 = 1366.56 and does not stop. Speeds
    // and rates are in paces of 76.8.
    const SpeedProfile arrival(465.12, 4.6 * 76.8, 5 * 76.8, 6.6 * 76.8, true);
    const SpeedProfile docking(46.08, 0.85 * 76.8, 3 * 76.8, 3 * 76.8, true);
    const SpeedProfile departure(1366.56, 6.2 * 76.8, 5 * 76.8, 6.6 * 76.8, false);
    // Arrival: 0.92 s speeding up to 353.28 at 384/s², 0.508 s cruising, and 0.697 s braking at
    // 506.88/s² = 2.125 s.
    EXPECT_NEAR(arrival.duration(), 2.125, 0.001);
    EXPECT_NEAR(docking.duration(), 0.989, 0.001);
    EXPECT_NEAR(departure.duration(), 3.490, 0.001);

    const double docked = arrival.duration() + docking.duration();
    EXPECT_NEAR(start(frames, TruckPhase::docking), arrival.duration(), frame);
    // The tolerance widens by a frame for each earlier phase change, since each one can end
    // partway through a frame.
    EXPECT_NEAR(start(frames, TruckPhase::working), docked, 2 * frame);
    // Reaching 0.5, gripping 0.2, tipping 0.85, draining 0.4 and stowing 0.5 seconds.
    EXPECT_NEAR(start(frames, TruckPhase::leaving), docked + 2.45, 7 * frame);
    // About 3.114 + 2.45 + 3.490 = 9.05 s in all.
    EXPECT_NEAR(frames.back().time, docked + 2.45 + departure.duration(), 8 * frame);
    // The step that ends the run is made in leaving and returns false, so no frame is tagged gone.
    EXPECT_EQ(frames.back().phase, TruckPhase::leaving);

    // Phases only move forward; parking and the request stay once they came.
    for (size_t i = 1; i < frames.size(); ++i) {
        // Compares the phase enum by order, so the check relies on the enumerators being declared
        // in visiting order.
        EXPECT_GE(frames[i].phase, frames[i - 1].phase);
        EXPECT_GE(frames[i].isParked, frames[i - 1].isParked);
        EXPECT_GE(frames[i].wantsEmptying, frames[i - 1].wantsEmptying);
    }
}

TEST(GarbageTruckRun, PosesAtThePhaseBoundaries) {
    const TruckRoute route = bottomRoute();
    const std::vector<Frame> frames = drive(route, Outcome::emptied);

    const Frame& arrived = lastOf(frames, TruckPhase::arriving);
    // Arrival ends exactly at the overshoot point and at rest, before parking counts.
    EXPECT_NEAR(arrived.pose.centre.x, route.approachX(), 1e-9);
    EXPECT_EQ(arrived.pose.speed, 0);
    EXPECT_FALSE(arrived.isParked);

    const Frame& docked = lastOf(frames, TruckPhase::docking);
    EXPECT_EQ(docked.pose.centre.x, route.dockX());
    EXPECT_TRUE(docked.isParked);

    const Frame& worked = lastOf(frames, TruckPhase::working);
    EXPECT_EQ(worked.pose.centre.x, route.dockX());
    // By the end of working the arm is stowed back at 0 and the load is back to idle.
    EXPECT_EQ(worked.pose.arm, 0);
    EXPECT_EQ(worked.pose.speed, 0);
    EXPECT_EQ(worked.pose.load, 0.12);

    const Frame& left = frames.back();
    // Departure does not stop, so the last frame is at the exit still moving at 6.2 paces
    // (476.16).
    EXPECT_NEAR(left.pose.centre.x, route.exitX, 1e-9);
    EXPECT_NEAR(left.pose.speed, 6.2 * 76.8, 1e-9);
    EXPECT_TRUE(left.isParked);

    for (const Frame& f : frames) {
        EXPECT_EQ(f.pose.facing, -1);
        EXPECT_DOUBLE_EQ(f.pose.centre.y, 3.84 + 0.42 * 76.8);
        // The bounce stays within 0.022 heights, about 1.69 points.
        EXPECT_LE(std::abs(f.pose.bounce), 0.022 * 76.8);
        EXPECT_GE(f.pose.load, 0.12);
        EXPECT_LE(f.pose.load, 1);
        // Brake lamps only while the arrival brakes; reversing exactly while docking.
        if (f.pose.isBraking) {
            EXPECT_EQ(f.phase, TruckPhase::arriving);
            // 2.125 - 0.697 is when arrival braking begins, so the lamps light only in its braking
            // part.
            EXPECT_GT(f.time, 2.125 - 0.697);
        }
        EXPECT_EQ(f.pose.isReversing, f.phase == TruckPhase::docking);
        if (f.phase == TruckPhase::docking) {
            EXPECT_LE(f.pose.speed, 0);
        }
        if (f.phase == TruckPhase::working) {
            EXPECT_EQ(f.pose.speed, 0);
        }
        if (f.phase == TruckPhase::leaving) {
            EXPECT_GT(f.pose.speed, 0);
        }
    }
    // Dividing the docking start by the frame length gives a frame count; ten frames into docking
    // the signed speed is already negative, backing in.
    EXPECT_LT(frames[start(frames, TruckPhase::docking) / frame + 10].pose.speed, 0);
    int braking = 0;
    for (const Frame& f : frames) braking += f.pose.isBraking;
    // The 0.697 s of braking spans about 41.8 frames.
    EXPECT_NEAR(braking, 0.697 / frame, 2);

    // Load: idle, plus speeding up, plus speed, each share capped.
    const double firstSpeed = 5 * 76.8 * frame;
    // The first frame's speed is 5 × 76.8 / 60 = 6.4. Idle 0.12, plus the full 0.55 for speeding
    // up, plus 0.25 × 6.4 / 353.28 for speed gives about 0.6745.
    EXPECT_DOUBLE_EQ(frames[0].pose.load, 0.12 + 0.55 + 0.25 * firstSpeed / (4.6 * 76.8));
    // Frame 70 (about 1.18 s) lies in the arrival cruise, with no speeding up and a full speed
    // share: 0.37.
    EXPECT_DOUBLE_EQ(frames[70].pose.load, 0.12 + 0.25);
    // Ten frames before the end, departure cruises at 6.2 paces, above the arrival cruise of 4.6,
    // and the speed share still stops at 0.25.
    EXPECT_DOUBLE_EQ(frames[frames.size() - 10].pose.load, 0.12 + 0.25);
}

TEST(GarbageTruckRun, BodyDipsWhenTheTruckStopsAndGrips) {
    const std::vector<Frame> frames = drive(bottomRoute(), Outcome::emptied);
    // The last arriving frame, where the truck comes to rest.
    const size_t stop = start(frames, TruckPhase::docking) / frame - 1;
    EXPECT_LT(frames[stop].pose.bounce, frames[stop - 1].pose.bounce - 0.1);
    size_t grip = 0;
    while (!frames[grip].wantsEmptying) ++grip;
    // The first frame with the request is where the grip ends, and the body drops by more than 0.1
    // point there too.
    EXPECT_LT(frames[grip].pose.bounce, frames[grip - 1].pose.bounce - 0.1);
}

TEST(GarbageTruckRun, EmptiedBinIsTippedAndPoured) {
    const std::vector<Frame> frames = drive(bottomRoute(), Outcome::emptied);
    const double working = start(frames, TruckPhase::working);
    double requested = -1;
    double firstPour = -1;
    double lastPour = -1;
    double lowestArm = 1;
    for (const Frame& f : frames) {
        if (f.wantsEmptying && requested < 0) requested = f.time;
        if (f.pose.pour > 0) {
            if (firstPour < 0) firstPour = f.time;
            lastPour = f.time;
            EXPECT_LE(f.pose.pour, 1);
        }
        lowestArm = std::fmin(lowestArm, f.pose.arm);
    }
    // The request comes after reaching (0.5 s) and gripping (0.2 s).
    EXPECT_NEAR(requested, working + 0.7, 3 * frame);
    // A full tip takes the arm to -1.
    EXPECT_EQ(lowestArm, -1);
    // Pouring starts at 0.38 of the tip and ends with the draining.
    EXPECT_NEAR(firstPour, requested + 0.38 * 0.85, 2 * frame);
    // Pouring lasts to the end of the 0.85 s tip plus the 0.4 s drain.
    EXPECT_NEAR(lastPour, requested + 0.85 + 0.4, 3 * frame);
}

TEST(GarbageTruckRun, FailedEmptyingStowsWithoutTipping) {
    for (const Outcome outcome : {Outcome::failed, Outcome::failedBeforehand}) {
        const std::vector<Frame> frames = drive(bottomRoute(), outcome);
        size_t grip = 0;
        while (!frames[grip].wantsEmptying) ++grip;
        // On both failure paths the arm is upright when the request appears and never dips below 0
        // or pours.
        EXPECT_EQ(frames[grip].pose.arm, 1);
        // Stowing starts from the upright arm on the first tipping sub-step.
        EXPECT_EQ(frames[grip + 1].pose.arm, 1);
        EXPECT_LT(frames[grip + 2].pose.arm, 1);
        for (const Frame& f : frames) {
            EXPECT_EQ(f.pose.pour, 0);
            EXPECT_GE(f.pose.arm, 0);
        }
        // Only the 0.5 s stow separates the request from leaving, with no tip or drain.
        EXPECT_NEAR(start(frames, TruckPhase::leaving) - frames[grip].time, 0.5, 3 * frame);
    }
}

TEST(GarbageTruckRun, UnansweredRequestHoldsTheBinForFiveSeconds) {
    const std::vector<Frame> frames = drive(bottomRoute(), Outcome::never);
    size_t grip = 0;
    while (!frames[grip].wantsEmptying) ++grip;
    // The lift lasts 0.323 s, about 19 frames; the extra 2 frames put the index safely inside the
    // hold.
    const size_t held = grip + static_cast<size_t>(0.323 / frame) + 2;
    EXPECT_NEAR(frames[held].pose.arm, 0.353088, 1e-6);
    // 250 frames later (about 4.2 s) the arm is still at the same hold position.
    EXPECT_NEAR(frames[held + 250].pose.arm, 0.353088, 1e-6);
    for (const Frame& f : frames) EXPECT_EQ(f.pose.pour, 0);
    // An unanswered request stays set to the end of the visit.
    EXPECT_TRUE(frames.back().wantsEmptying);
    // Lifted to the hold in 0.323 s, held 5 s, stowed in 0.5 s.
    EXPECT_NEAR(start(frames, TruckPhase::leaving) - frames[grip].time, 0.323 + 5 + 0.5, 3 * frame);
}

TEST(GarbageTruckRun, OnlyTheFirstOutcomeCounts) {
    GarbageTruckRun once(bottomRoute());
    GarbageTruckRun twice(bottomRoute());
    // Reports are accepted before the first step. twice's later false must not change anything, so
    // the two runs match pose for pose.
    once.reportEmptied(true);
    twice.reportEmptied(true);
    twice.reportEmptied(false);
    bool running = true;
    while (running) {
        running = once.step(frame);
        EXPECT_EQ(twice.step(frame), running);
        ASSERT_EQ(once.pose(), twice.pose());
    }
}

// With reverses false the docking phase lasts exactly one frame, never reverses, and still ends
// exactly on the dock.
TEST(GarbageTruckRun, ForwardStopDocksInOneSubStep) {
    const TruckRoute route = sideRoute();
    const std::vector<Frame> frames = drive(route, Outcome::emptied);
    int docking = 0;
    for (const Frame& f : frames) {
        EXPECT_FALSE(f.pose.isReversing);
        docking += f.phase == TruckPhase::docking;
    }
    EXPECT_EQ(docking, 1);
    EXPECT_EQ(lastOf(frames, TruckPhase::docking).pose.centre.x, route.dockX());
}

TEST(GarbageTruckRun, ReplaysExactly) {
    // Two runs of the same route must agree bit for bit, frame by frame.
    const std::vector<Frame> a = drive(bottomRoute(), Outcome::emptied);
    const std::vector<Frame> b = drive(bottomRoute(), Outcome::emptied);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i].pose, b[i].pose) << i;
}

bool isFinite(const TruckPose& pose) {
    // Every double field of the pose is checked, facing included.
    for (const double value : {pose.centre.x, pose.centre.y, pose.bounce, pose.facing, pose.pitch, pose.wheelAngle,
                               pose.speed, pose.load, pose.arm, pose.pour}) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

TEST(GarbageTruckRun, BrokenRoutesStillGiveFinitePoses) {
    using Change = void (*)(TruckRoute&, double);
    // Each entry breaks one route field. The last replaces the whole route with the value and
    // leaves pace unset.
    const Change changes[] = {
        [](TruckRoute& r, double v) { r.pace = v; },
        [](TruckRoute& r, double v) { r.height = v; },
        [](TruckRoute& r, double v) { r.length = v; },
        [](TruckRoute& r, double v) { r.park = v; },
        [](TruckRoute& r, double v) { r.wheelRadius = v; },
        [](TruckRoute& r, double v) { r.ground = v; },
        [](TruckRoute& r, double v) { r.edgeX = v; },
        [](TruckRoute& r, double v) { r.exitX = v; },
        [](TruckRoute& r, double v) { r.bin.origin.x = v; },
        [](TruckRoute& r, double v) { r.bin.size.width = v; },
        [](TruckRoute& r, double v) {
            r = TruckRoute({v, v, v, v}, v, v, v, v, v, v, v, std::nullopt, true);
        },
    };
    // 11 changes times 6 values, each run driven to the end.
    for (size_t c = 0; c < std::size(changes); ++c) {
        for (const double value : {0.0, -0.0, -3.0, nan, infinity, -infinity}) {
            TruckRoute route = bottomRoute();
            changes[c](route, value);
            GarbageTruckRun run(route);
            // Even with a zero, negative or non-finite pace, the route the run keeps has a
            // positive pace.
            EXPECT_GT(run.route().pace, 0);
            ASSERT_TRUE(isFinite(run.pose())) << c << " " << value;
            int steps = 0;
            bool running = true;
            // The cap of 20000 steps only guards the loop; the last check then demands the run
            // reached gone.
            while (running && steps < 20000) {
                // Every seventh step is NaN, which is ignored; the rest are 0.25 s, the cap.
                running = run.step(steps % 7 == 0 ? nan : 0.25);
                if (run.wantsEmptying()) run.reportEmptied(true);
                ASSERT_TRUE(isFinite(run.pose())) << c << " " << value << " step " << steps;
                ++steps;
            }
            EXPECT_EQ(run.phase(), TruckPhase::gone) << c << " " << value;
        }
    }
}

} // namespace
} // namespace grubin
