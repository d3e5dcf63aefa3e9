/*
 * Tests that TruckSounds turns each frame's truck phase and pose into the audio controls it posts
 * to a TruckSynth, and that it stops its AudioHost properly. A Fixture builds sounds for one fixed
 * route and a 1440 by 900 display, and its follow() returns the controls after each frame.
 * Counters such as airBrake, grip, shake, latch and horn only ever climb, so the tests read an
 * event as a change in a counter between frames. Most tests feed hand-made poses; the last one
 * drives a whole GarbageTruckRun and checks that the events come in order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Audio/TruckSounds.hpp"

namespace grubin {
namespace {

/// Records the delays the sounds stop it with.
class RecordingHost final : public AudioHost {
public:
    // The vector is shared because the host is moved into TruckSounds, and the test must still
    // read the stops after the sounds are reset.
    explicit RecordingHost(std::shared_ptr<std::vector<TimeInterval>> stops) : stops_(std::move(stops)) {}
    void stop(TimeInterval delay) override { stops_->push_back(delay); }

private:
    std::shared_ptr<std::vector<TimeInterval>> stops_;
};

/// The planned route to a 64-point bin at x 1300 on a 1440-point truckDisplay, panel at the bottom.
TruckRoute bottomRoute() {
    // The fixed route every fixture plays; the test reads its 76.8 as the cruise scale and its
    // 230.4 as the truck length.
    return TruckRoute({1300, 0, 64, 64}, 3.84, 1612.8, -172.8, 76.8, 230.4, 138.24, 19.2, 76.8, true);
}

// Its centre x is 720 and its half-width is 720, the values behind the pan cases below.
const Rect truckDisplay(0, 0, 1440, 900);
/// Points per second at the departure cruise speed on that route.
const double cruise = GarbageTruckRun::departureSpeed * 76.8;
/// A frame length that adds up exactly.
constexpr double frame = 0.125;

// A new Fixture gives fresh sounds with no stops recorded, so each case starts from the first
// frame.
struct Fixture {
    std::shared_ptr<std::vector<TimeInterval>> stops = std::make_shared<std::vector<TimeInterval>>();
    std::shared_ptr<TruckSynth> synth = std::make_shared<TruckSynth>(TruckSounds::sampleRate);
    std::unique_ptr<TruckSounds> sounds = std::make_unique<TruckSounds>(
        bottomRoute(), truckDisplay, synth, std::make_unique<RecordingHost>(stops));

    // Each call advances the sounds by dt and returns the controls posted in that frame; dt
    // defaults to one frame of 0.125 s.
    const TruckAudioControls& follow(TruckPhase phase, const TruckPose& pose, double dt = frame) {
        sounds->follow(phase, pose, dt);
        return sounds->controls();
    }
};

// Only the centre is set, so speed, load, arm and pour keep TruckPose's defaults.
TruckPose at(double x) {
    TruckPose pose;
    pose.centre = {x, 40};
    return pose;
}

/// A pose driving at `fraction` of the cruise speed with the given load.
TruckPose drivingAt(double fraction, double load = 0.6, bool braking = false) {
    // x 720 is the display's centre, so these poses play at pan 0.
    TruckPose pose = at(720);
    pose.speed = fraction * cruise;
    pose.load = load;
    pose.isBraking = braking;
    return pose;
}

TEST(TruckSounds, LevelAndPanFollowTheTruckAcrossTheDisplay) {
    struct Case {
        double x;
        float gain;
        float pan;
    };
    const double length = 230.4;
    // Pan is 0.75 times the offset from the centre over the half-width: x 1080 gives 0.75 × 360 /
    // 720 = 0.375, and it clamps at ±0.75 off screen. Gain stays 1 on screen, is 0.5 at 0.475
    // truck lengths past the left edge and 0 at 0.95 past the right edge.
    const Case cases[] = {
        {720, 1, 0},
        {1080, 1, 0.375f},
        {0, 1, -0.75f},
        {1440, 1, 0.75f},
        {-0.475 * length, 0.5f, -0.75f},
        {1440 + 0.95 * length, 0, 0.75f},
        {-2000, 0, -0.75f},
    };
    for (const Case& c : cases) {
        Fixture f;
        const TruckAudioControls& controls = f.follow(TruckPhase::arriving, at(c.x));
        EXPECT_NEAR(controls.gain, c.gain, 1e-6) << c.x;
        EXPECT_NEAR(controls.pan, c.pan, 1e-6) << c.x;
    }
}

TEST(TruckSounds, ANarrowDisplayPansAsIfTwoPointsWide) {
    auto synth = std::make_shared<TruckSynth>(TruckSounds::sampleRate);
    // With width 0.5 and centre 100.25, x 100.75 lies 0.5 from the centre; with a half-width of 1,
    // as if two points wide, the pan is 0.75 × 0.5 / 1 = 0.375. A null host is allowed.
    TruckSounds sounds(bottomRoute(), Rect(100, 0, 0.5, 900), synth, nullptr);
    sounds.follow(TruckPhase::arriving, at(100.75), frame);
    EXPECT_NEAR(sounds.controls().pan, 0.75f * 0.5f, 1e-6);
}

TEST(TruckSounds, TheBrakesSquealOnlyAtLowSpeed) {
    struct Case {
        double fraction;
        bool braking;
        float squeal;
    };
    // While braking, the squeal falls from 1 at a standstill to 0 at 0.3 of cruise, with 0.15
    // giving 0.5; without braking it is 0. Roll always equals the speed fraction.
    const Case cases[] = {{0.15, true, 0.5f}, {0.0, true, 1}, {0.3, true, 0}, {0.6, true, 0}, {0.15, false, 0}};
    for (const Case& c : cases) {
        Fixture f;
        const TruckAudioControls& controls = f.follow(TruckPhase::arriving, drivingAt(c.fraction, 0.2, c.braking));
        EXPECT_NEAR(controls.squeal, c.squeal, 1e-6) << c.fraction;
        EXPECT_NEAR(controls.roll, c.fraction, 1e-6) << c.fraction;
    }
}

// One scripted drive through the gearbox, frame by frame.
TEST(TruckSounds, TheGearboxShiftsUpUnderLoadAndDownAsTheTruckSlows) {
    struct Step {
        double fraction;
        double load;
        bool braking;
        float rpm;
        float postedLoad;
        std::uint32_t airBursts;
    };
    // These give the rpm within each gear: first spans 0 to 0.38 of cruise, second 0.38 to 0.8,
    // third 0.8 to 1.
    const auto first = [](double s) { return static_cast<float>(760 + 1350 * (s / 0.38)); };
    const auto second = [](double s) { return static_cast<float>(1080 + 1000 * ((s - 0.38) / 0.42)); };
    const auto third = [](double s) { return static_cast<float>(1080 + 1000 * ((s - 0.8) / 0.2)); };
    // Each step is one 0.125 s frame on the same fixture, so the gear and any shift carry over. A
    // shift up posts load 0.08 and one air burst at strength 0.15; braking posts load 0.04. Second
    // gear drops back to first below 0.304, which is 0.8 × 0.38, and below that the rpm is clamped
    // to second's floor.
    const Step steps[] = {
        {0.0, 0.6, false, 650, 0.6f, 0},
        {0.005, 0.6, false, 650, 0.6f, 0},        // idles below 0.01
        {0.2, 0.6, false, first(0.2), 0.6f, 0},
        {0.5, 0.6, true, first(0.38), 0.04f, 0},  // never shifts up while braking
        {0.5, 0.2, false, first(0.38), 0.2f, 0},  // nor with a light load
        {0.39, 0.6, false, second(0.39), 0.08f, 1}, // the drive is off for 0.3 s
        {0.5, 0.6, false, second(0.5), 0.08f, 1},
        {0.5, 0.6, false, second(0.5), 0.08f, 1},
        {0.5, 0.6, false, second(0.5), 0.6f, 1},
        {0.31, 0.6, false, second(0.38), 0.6f, 1}, // still second above 0.304
        {0.30, 0.6, false, first(0.30), 0.6f, 1},  // back to first, without a burst
        {0.7, 0.6, false, second(0.7), 0.08f, 2},
        {0.85, 0.6, false, third(0.85), 0.08f, 3},
        {1.0, 0.6, false, 2080, 0.08f, 3},
        {1.0, 0.6, false, 2080, 0.08f, 3},
        {1.0, 0.6, false, 2080, 0.6f, 3},
        {0.005, 0.6, true, 650, 0.04f, 3},         // slowing to a stop drops through the gears
        {0.7, 0.6, false, second(0.7), 0.08f, 4},
    };
    Fixture f;
    int index = 0;
    for (const Step& step : steps) {
        // One fixture for all steps, so the gearbox state carries from each step into the next.
        const TruckAudioControls& controls = f.follow(TruckPhase::arriving, drivingAt(step.fraction, step.load, step.braking));
        EXPECT_NEAR(controls.rpm, step.rpm, 1e-3) << "step " << index;
        EXPECT_NEAR(controls.load, step.postedLoad, 1e-6) << "step " << index;
        EXPECT_EQ(controls.airBrake, step.airBursts) << "step " << index;
        if (controls.airBrake > 0) {
            EXPECT_EQ(controls.airBrakeStrength, 0.15f) << "step " << index;
        }
        // Driving never runs the pump, so hydraulic must stay 0 throughout.
        EXPECT_EQ(controls.hydraulic, 0) << "step " << index;
        ++index;
    }
}

TEST(TruckSounds, TheArrivalBrakesAndTheParkingBrakeHissAsTheTruckStops) {
    Fixture f;
    f.follow(TruckPhase::arriving, drivingAt(0.3));
    // Going from arriving to docking posts the stopping burst at strength 0.6.
    const TruckAudioControls& controls = f.follow(TruckPhase::docking, drivingAt(0.1));
    EXPECT_EQ(controls.airBrake, 1u);
    EXPECT_EQ(controls.airBrakeStrength, 0.6f);
    // While backing in the parking brake waits; 0.15 s into the work it is set.
    for (int i = 0; i < 8; ++i) f.follow(TruckPhase::docking, drivingAt(-0.1));
    EXPECT_EQ(f.sounds->controls().airBrake, 1u);
    f.follow(TruckPhase::working, at(1000));
    // Counting from the frame that enters working, 0.125 s is still short of 0.15 s, and 0.15625 s
    // passes it and sets the parking brake at strength 1.
    f.follow(TruckPhase::working, at(1000), 0.125);
    EXPECT_EQ(f.sounds->controls().airBrake, 1u);
    f.follow(TruckPhase::working, at(1000), 0.03125);
    EXPECT_EQ(f.sounds->controls().airBrake, 2u);
    EXPECT_EQ(f.sounds->controls().airBrakeStrength, 1.0f);
    f.follow(TruckPhase::working, at(1000), 1);
    EXPECT_EQ(f.sounds->controls().airBrake, 2u) << "the parking brake is set once";
}

TEST(TruckSounds, WithoutBackingInTheParkingBrakeFollowsHalfASecondAfterTheStop) {
    Fixture f;
    f.follow(TruckPhase::arriving, drivingAt(0.3));
    // The frame that enters working posts the stopping burst; counting from it, 0.25 s more posts
    // nothing and 0.5 s sets the parking brake.
    f.follow(TruckPhase::working, at(1000), 0.25);
    f.follow(TruckPhase::working, at(1000), 0.25);
    EXPECT_EQ(f.sounds->controls().airBrake, 1u);
    f.follow(TruckPhase::working, at(1000), 0.25);
    EXPECT_EQ(f.sounds->controls().airBrake, 2u);
    EXPECT_EQ(f.sounds->controls().airBrakeStrength, 1.0f);
}

TEST(TruckSounds, TheReverseAlarmSoundsOnlyWhileBackingIn) {
    struct Case {
        TruckPhase phase;
        bool reversing;
        bool beeper;
    };
    // Only docking while reversing sounds the beeper; reversing in other phases and docking
    // forward stay silent.
    const Case cases[] = {{TruckPhase::docking, true, true},
                          {TruckPhase::docking, false, false},
                          {TruckPhase::arriving, true, false},
                          {TruckPhase::working, true, false}};
    for (const Case& c : cases) {
        Fixture f;
        TruckPose pose = drivingAt(0.05);
        pose.isReversing = c.reversing;
        f.follow(c.phase, pose);
        EXPECT_EQ(f.sounds->controls().beeper, c.beeper) << static_cast<int>(c.phase);
    }
}

TEST(TruckSounds, ThePumpRunsWithTheArm) {
    struct Case {
        double armBefore;
        double arm;
        double dt;
        float hydraulic;
    };
    // Each case holds the arm for a 1 s frame, then moves it over dt. Going from 0.3 to 0.5 in 0.1
    // s is an arm speed of 2 per second and gives 2/2.2. At the arm's ends of ±1 the pump stops,
    // and a dt of zero or less gives no arm speed and leaves it idling at 0.4.
    const Case cases[] = {
        {0.5, 0.5, frame, 0.4f},         // between its ends the pump idles at 0.4
        {0.3, 0.5, 0.1, 2.0f / 2.2f},    // and runs harder as the arm moves
        {-0.5, 0.9, 0.1, 1.0f},
        {1.0, 1.0, frame, 0},            // holding the bin upright
        {-1.0, -1.0, frame, 0},          // holding it upside down
        {0.5, 0.8, 0, 0.4f},             // a frame without time gives no arm speed
        {0.5, 0.8, -0.1, 0.4f},
    };
    for (const Case& c : cases) {
        Fixture f;
        TruckPose pose = at(1000);
        pose.arm = c.armBefore;
        f.follow(TruckPhase::working, pose, 1);
        pose.arm = c.arm;
        const TruckAudioControls& controls = f.follow(TruckPhase::working, pose, c.dt);
        EXPECT_NEAR(controls.hydraulic, c.hydraulic, 1e-6) << c.armBefore << " to " << c.arm;
        // The engine follows the pump: rpm is 650 + 700 × hydraulic and load is 0.15 + 0.45 ×
        // hydraulic.
        EXPECT_NEAR(controls.rpm, 650 + 700 * c.hydraulic, 1e-3);
        EXPECT_NEAR(controls.load, 0.15 + 0.45 * c.hydraulic, 1e-6);
    }
}

TEST(TruckSounds, GripAndShakeAreCountedOncePerShowAndTheRubbishPours) {
    Fixture f;
    TruckPose pose = at(1000);
    // The arm reaches 0.99 twice and -0.99 twice, yet grip and shake must each count once; pour is
    // only set while the arm is below -0.9.
    for (double arm : {0.5, 0.99, 0.5, 0.99, 0.0, -0.99, -0.5, -0.99}) {
        pose.arm = arm;
        pose.pour = arm < -0.9 ? 0.8 : 0;
        f.follow(TruckPhase::working, pose);
    }
    EXPECT_EQ(f.sounds->controls().grip, 1u);
    EXPECT_EQ(f.sounds->controls().shake, 1u);
    EXPECT_NEAR(f.sounds->controls().pour, 0.8f, 1e-6);
}

TEST(TruckSounds, LeavingLatchesHonksHissesAndStartsAgainInFirstGear) {
    Fixture f;
    // Four arriving frames climb through the gears, so some gear-change bursts are counted before
    // leaving.
    f.follow(TruckPhase::arriving, drivingAt(0.3));
    f.follow(TruckPhase::arriving, drivingAt(0.5));
    f.follow(TruckPhase::arriving, drivingAt(0.9));
    f.follow(TruckPhase::arriving, drivingAt(0.9));
    // Straight from arriving to leaving: the arrival burst and the departure burst in one frame.
    const std::uint32_t before = f.sounds->controls().airBrake;
    // One frame jumps straight to leaving: it must add both the stopping burst and the departure
    // burst, leave strength at the departure's 0.45, latch and honk once, and restart in first
    // gear.
    const TruckAudioControls& controls = f.follow(TruckPhase::leaving, drivingAt(0.2));
    EXPECT_EQ(controls.airBrake, before + 2);
    EXPECT_EQ(controls.airBrakeStrength, 0.45f);
    EXPECT_EQ(controls.latch, 1u);
    EXPECT_EQ(controls.horn, 1u);
    EXPECT_NEAR(controls.rpm, 760 + 1350 * (0.2 / 0.38), 1e-3) << "first gear";
    f.follow(TruckPhase::leaving, drivingAt(0.25));
    EXPECT_EQ(f.sounds->controls().latch, 1u);
    EXPECT_EQ(f.sounds->controls().horn, 1u);
}

TEST(TruckSounds, GoneFadesOutAndStopStopsTheHostOnce) {
    Fixture f;
    // A truck at x -500 is far off screen, yet running stays true while leaving.
    f.follow(TruckPhase::leaving, at(-500));
    EXPECT_TRUE(f.sounds->controls().running);
    const TruckAudioControls& gone = f.follow(TruckPhase::gone, at(-600));
    EXPECT_FALSE(gone.running);
    EXPECT_EQ(gone.rpm, 650);
    // Reaching gone clears running and idles the rpm at 650 before anything stops the host.
    EXPECT_TRUE(f.stops->empty()) << "running goes false before the stop";

    // Stop called twice reaches the host once, with a fade of 0.5 s.
    f.sounds->stop();
    f.sounds->stop();
    EXPECT_EQ(*f.stops, std::vector<TimeInterval>{0.5});
    const TruckAudioControls stopped = f.sounds->controls();
    f.follow(TruckPhase::leaving, at(700));
    EXPECT_EQ(f.sounds->controls(), stopped) << "following after the stop does nothing";
    // Destroying the sounds after a stop adds no second stop.
    f.sounds.reset();
    EXPECT_EQ(f.stops->size(), 1u);
}

TEST(TruckSounds, ReleasedBeforeTheStopTheyStopAndFadeOut) {
    Fixture f;
    f.follow(TruckPhase::arriving, at(700));
    // Destroying the sounds without calling stop still stops the host once with the 0.5 s fade.
    f.sounds.reset();
    EXPECT_EQ(*f.stops, std::vector<TimeInterval>{0.5});
    // The fade reached the synthesizer: it falls silent.
    std::vector<float> left(44100);
    std::vector<float> right(44100);
    // Two blocks of 44100 frames render past the fade, so the last sample must be near silence.
    f.synth->render(left.size(), left.data(), right.data());
    f.synth->render(left.size(), left.data(), right.data());
    EXPECT_LT(std::abs(left.back()), 1e-4f);
}

TEST(TruckSounds, AWholeVisitCuesEveryEventInOrder) {
    auto synth = std::make_shared<TruckSynth>(TruckSounds::sampleRate);
    TruckSounds sounds(bottomRoute(), truckDisplay, synth, nullptr);
    // A real run drives the sounds at 60 frames per second, every emptying is granted, and the
    // loop is capped at 100000 frames in case gone never comes.
    GarbageTruckRun run(bottomRoute());
    std::vector<std::uint32_t TruckAudioControls::*> order;
    TruckAudioControls last = sounds.controls();
    std::vector<float> strengths;
    bool beeped = false;
    bool pumped = false;
    for (int i = 0; i < 100000 && run.phase() != TruckPhase::gone; ++i) {
        run.step(1.0 / 60);
        if (run.wantsEmptying()) run.reportEmptied(true);
        sounds.follow(run, 1.0 / 60);
        const TruckAudioControls& now = sounds.controls();
        // Member pointers let one loop record which counter changed in each frame, in order.
        for (auto counter : {&TruckAudioControls::grip, &TruckAudioControls::shake, &TruckAudioControls::latch,
                             &TruckAudioControls::horn}) {
            if (now.*counter != last.*counter) order.push_back(counter);
        }
        if (now.airBrake != last.airBrake) strengths.push_back(now.airBrakeStrength);
        beeped = beeped || now.beeper;
        pumped = pumped || now.hydraulic > 0;
        last = now;
    }
    ASSERT_EQ(run.phase(), TruckPhase::gone);
    EXPECT_FALSE(sounds.controls().running);
    // Equality with exactly these four means grip, shake, latch and horn each changed in one frame
    // only, in this order.
    const std::vector<std::uint32_t TruckAudioControls::*> expected = {
        &TruckAudioControls::grip, &TruckAudioControls::shake, &TruckAudioControls::latch, &TruckAudioControls::horn};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(beeped);
    EXPECT_TRUE(pumped);
    // Gear changes while arriving, the stop, the parking brake, then the departure and its gears.
    const auto stop = std::find(strengths.begin(), strengths.end(), 0.6f);
    ASSERT_NE(stop, strengths.end());
    EXPECT_TRUE(std::all_of(strengths.begin(), stop, [](float s) { return s == 0.15f; }));
    ASSERT_GE(strengths.end() - stop, 3);
    EXPECT_EQ(stop[1], 1.0f);
    EXPECT_EQ(stop[2], 0.45f);
    EXPECT_TRUE(std::all_of(stop + 3, strengths.end(), [](float s) { return s == 0.15f; }));
}

} // namespace
} // namespace grubin
