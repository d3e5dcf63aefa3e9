/*
 * Unit tests of InsectAgent on its own. Construction draws a fixed sequence from the agent's
 * RandomSource, and advanceAnimation eases pose values toward their targets at per-value rates.
 * setActivity, frighten, calmDown, shelterDuration and the concealment checks follow fixed rules.
 * Many checks replay a RandomSource with the same seed to predict the agent's values. hasDrawn
 * compares the agent's source with a seed and a draw count, so an extra or reordered draw shows
 * up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Foundation/RandomSource.hpp"
#include "Foundation/SmoothNoise.hpp"
#include "Simulation/InsectAgent.hpp"
#include "Simulation/SpeciesProfile.hpp"
#include "Support/DrawCounting.hpp"

namespace grubin {
namespace {

using Activity = InsectAgent::Activity;
using testsupport::hasDrawn;

// Steps of 0.05 s: twenty make one second.
constexpr double step = 0.05;

// Ticket index 0, seed 7 and medium size unless given.
std::unique_ptr<InsectAgent> makeAgent(InsectSpecies species, std::uint64_t seed = 7,
                                       InsectSize size = InsectSize::medium) {
    return std::make_unique<InsectAgent>(GuestTicket(species, 0, size), RandomSource(seed));
}

TEST(InsectAgent, CreationDrawsFiveValuesInOrder) {
    const auto agent = makeAgent(InsectSpecies::stagBeetle, 42, InsectSize::large);
    EXPECT_EQ(agent->id, "stagBeetle-0");
    // Large size scales the stag beetle's body length 46 by 1.42, and the body starts at its
    // target length.
    EXPECT_DOUBLE_EQ(agent->bodyLength, 46 * 1.42);
    EXPECT_EQ(agent->bodyLength, agent->targetBodyLength());
    EXPECT_EQ(agent->hopBudget, std::numeric_limits<double>::infinity());
    EXPECT_EQ(agent->opacity, 1);
    EXPECT_EQ(agent->activity, Activity::arriving);
    EXPECT_TRUE(agent->isEntering);
    EXPECT_EQ(agent->lastScaredAt, -100);

    // Replays the five creation draws in order: noise seed, hunger in [0.55, 0.9], an angle in [0,
    // 2 pi) not checked here, the noise clock in [0, 1000) and the trail lane in [-1, 1].
    RandomSource replay(42);
    const SmoothNoise noise(replay.next());
    const double hunger = replay.range(0.55, 0.9);
    replay.range(0, 2 * std::numbers::pi);
    const double noiseClock = replay.range(0, 1000);
    const double lane = replay.range(-1, 1);
    EXPECT_EQ(agent->noise.seed(), noise.seed());
    EXPECT_EQ(agent->hunger, hunger);
    EXPECT_EQ(agent->trailLane, lane);
    // Antennae and head start from the same noise time.
    EXPECT_EQ(agent->pose().antennaSway, noise.fractal(noiseClock));
    // hasDrawn is asked with seed 42 and a count of five, matching the replay above.
    EXPECT_TRUE(hasDrawn(agent->random, 42, 5));
}

TEST(InsectAgent, EqualTicketsAndSeedsGiveEqualRuns) {
    const auto a = makeAgent(InsectSpecies::swallowtail, 9);
    const auto b = makeAgent(InsectSpecies::swallowtail, 9);
    // Both twins get the same flight state before 200 steps, 10 seconds, of animation.
    for (auto* agent : {a.get(), b.get()}) {
        agent->isAirborne = true;
        agent->altitude = 0.8;
        agent->wariness = 0.4;
        agent->turnRate = 3;
    }
    for (int i = 0; i < 200; ++i) {
        a->advanceAnimation(step, i * step);
        b->advanceAnimation(step, i * step);
    }
    EXPECT_EQ(a->pose(), b->pose());
    // A fresh agent with another seed must already pose differently.
    EXPECT_NE(a->pose(), makeAgent(InsectSpecies::swallowtail, 10)->pose());
}

// A zero step after setting a larger size leaves body length, stride, wing beat, bend and sway
// untouched, yet the source draws once more, six in all after the five from creation.
TEST(InsectAgent, ZeroStepEasesNothingButDrawsOnce) {
    const auto agent = makeAgent(InsectSpecies::fruitFly, 3);
    agent->size = InsectSize::large;
    agent->stride = 0.5;
    agent->wingBeat = 0.5;
    agent->turnRate = 2;
    const InsectPose before = agent->pose();
    agent->advanceAnimation(0, 0);
    const InsectPose after = agent->pose();
    EXPECT_EQ(after.bodyLength, before.bodyLength);
    EXPECT_EQ(after.stride, 0.5);
    EXPECT_EQ(after.wingBeat, 0.5);
    EXPECT_EQ(after.bodyBend, before.bodyBend);
    EXPECT_EQ(after.antennaSway, before.antennaSway);
    EXPECT_TRUE(hasDrawn(agent->random, 3, 6));
}

TEST(InsectAgent, EasedValuesFollowTheirRates) {
    // A guest whose size changed grows into it within about a second, gradually and without
    // growing past it.
    const auto agent = makeAgent(InsectSpecies::cockroach);
    const double start = agent->bodyLength;
    agent->size = InsectSize::large;
    const double target = agent->targetBodyLength();
    ASSERT_GT(target, start);
    double last = start;
    // 40 steps are 2 seconds: the body grows each step without reaching the target, by less than
    // half on the first step, by over 90 % after one second and over 99 % after two.
    for (int i = 0; i < 40; ++i) {
        agent->advanceAnimation(step, i * step);
        EXPECT_GT(agent->bodyLength, last);
        EXPECT_LT(agent->bodyLength, target);
        last = agent->bodyLength;
        if (i == 0) {
            EXPECT_LT(agent->bodyLength - start, 0.5 * (target - start));
        }
        if (i == 19) {
            EXPECT_GT(agent->bodyLength - start, 0.9 * (target - start));
        }
    }
    EXPECT_GT(agent->bodyLength - start, 0.99 * (target - start));

    // Airborne the wings beat at once and spread quickly; grounded they fold more slowly, yet
    // are folded within a second.
    const auto flyer = makeAgent(InsectSpecies::ladybug);
    flyer->isAirborne = true;
    // One airborne 0.1 s step drives the wing beat above 0.8; the spread reached is kept to
    // compare with folding.
    flyer->advanceAnimation(0.1, 0);
    EXPECT_GT(flyer->wingBeat, 0.8);
    EXPECT_LE(flyer->wingBeat, 1);
    const double spreadShare = flyer->wingSpread;
    // Half a second more opens the wings past 0.99.
    for (int i = 0; i < 10; ++i) flyer->advanceAnimation(step, 0.1 + i * step);
    EXPECT_GT(flyer->wingSpread, 0.99);
    flyer->isAirborne = false;
    const double spread = flyer->wingSpread;
    flyer->advanceAnimation(0.1, 1);
    // Share of the spread lost in 0.1 s after landing; it must be positive but smaller than what
    // the first airborne 0.1 s gained.
    const double foldShare = 1 - flyer->wingSpread / spread;
    EXPECT_GT(foldShare, 0);
    EXPECT_LT(foldShare, spreadShare);
    // 18 more steps make a full second grounded, by which the spread is under 0.01.
    for (int i = 0; i < 18; ++i) flyer->advanceAnimation(step, 1.1 + i * step);
    EXPECT_LT(flyer->wingSpread, 0.01);
}

TEST(InsectAgent, PlayingDeadSinksThenRelaxesToZero) {
    // It drops into the posture quickly while its time runs and relaxes out of it more slowly.
    const auto agent = makeAgent(InsectSpecies::ladybug);
    // Playing dead for 1 second.
    agent->setActivity(Activity::playingDead, 1);
    agent->advanceAnimation(0.1, 0);
    const double sinkShare = agent->feigning;
    EXPECT_GT(sinkShare, 0);
    EXPECT_LT(sinkShare, 1);
    // After 0.1 + 17 * 0.05 = 0.95 s feigning is above 0.99, and one more step brings 1.0 s, when
    // the activity has timed out.
    for (int i = 0; i < 17; ++i) agent->advanceAnimation(step, i * step);
    EXPECT_GT(agent->feigning, 0.99);
    agent->advanceAnimation(step, 17 * step);
    EXPECT_TRUE(agent->hasTimedOut());
    const double sunk = agent->feigning;
    agent->advanceAnimation(0.1, 2);
    // Share lost in 0.1 s of relaxing, which must be smaller than the share gained in the first
    // 0.1 s of sinking.
    const double relaxShare = 1 - agent->feigning / sunk;
    EXPECT_GT(relaxShare, 0);
    EXPECT_LT(relaxShare, sinkShare);
    // Relaxing snaps to exactly 0 rather than lingering below 0.005, and gets there within 200
    // steps.
    for (int i = 0; i < 200 && agent->feigning > 0; ++i) {
        agent->advanceAnimation(step, 3 + i * step);
        EXPECT_TRUE(agent->feigning == 0 || agent->feigning >= 0.005);
    }
    EXPECT_EQ(agent->feigning, 0);
}

TEST(InsectAgent, SwallowtailGlidesOnlyHighUp) {
    // glidePhase is the wing phase at which a high swallowtail holds its wings during a glide.
    EXPECT_EQ(InsectAgent::glidePhase, 5.639685307179587);

    const auto low = makeAgent(InsectSpecies::swallowtail);
    low->isAirborne = true;
    low->altitude = 0.5;
    // At altitude 0.5 the phase never sits on glidePhase during 20 seconds.
    for (int i = 0; i < 400; ++i) {
        low->advanceAnimation(step, i * step);
        EXPECT_NE(low->wingPhase, InsectAgent::glidePhase);
    }

    // 3.75 beats per second: the third pass of the glide phase comes within a second.
    const auto high = makeAgent(InsectSpecies::swallowtail);
    high->isAirborne = true;
    high->altitude = 0.7;
    double time = 0;
    int passes = 0;
    // At altitude 0.7 it must land on glidePhase within 2 seconds.
    while (high->wingPhase != InsectAgent::glidePhase && time < 2) {
        const double before = high->wingPhase;
        time += step;
        high->advanceAnimation(step, time);
        if (high->wingPhase < before && high->wingPhase != InsectAgent::glidePhase) ++passes;
    }
    ASSERT_EQ(high->wingPhase, InsectAgent::glidePhase);
    const double glideStart = time;
    // Measured in 0.01 s steps, the glide lasts between 0.35 and 0.9 seconds, with 0.02 s allowed
    // for the step size.
    while (high->wingPhase == InsectAgent::glidePhase) {
        time += 0.01;
        high->advanceAnimation(0.01, time);
    }
    EXPECT_GE(time - glideStart, 0.35);
    EXPECT_LE(time - glideStart, 0.9 + 0.02);
}

TEST(InsectAgent, ShelterDurationGrowsWithFear) {
    // Twins drawing the same time: the warier one shelters longer, a fully frightened one for the
    // whole drawn time, within its species' shelter times.
    double last = 0;
    // Same seed, so each twin draws the same shelter time; only wariness differs, and the duration
    // must rise with it.
    for (const double wariness : {0.0, 0.5, 1.0}) {
        const auto twin = makeAgent(InsectSpecies::cockroach, 5);
        twin->wariness = wariness;
        const double duration = twin->shelterDuration();
        EXPECT_GT(duration, last) << wariness;
        last = duration;
    }
    RandomSource replay(5);
    // Skips the five creation draws; the sixth, taken from the cockroach's shelter range, is the
    // full duration at wariness 1.
    for (int i = 0; i < 5; ++i) replay.next();
    const auto& shelterTime = SpeciesProfile::of(InsectSpecies::cockroach).shelterTime;
    EXPECT_EQ(last, replay.range(shelterTime.lowerBound, shelterTime.upperBound));
}

TEST(InsectAgent, ScaresRegisterOncePerBeat) {
    const auto agent = makeAgent(InsectSpecies::ant);
    agent->frighten(0.3, 0, 0.5);   // the first scare registers at any time from the start
    EXPECT_DOUBLE_EQ(agent->wariness, 0.3);
    // A scare 0.4 s after the last falls within the 0.5 s beat and is ignored; at 0.5 s it adds,
    // and wariness is capped at 1 rather than 0.6 + 0.9.
    agent->frighten(0.3, 0.4, 0.5);
    EXPECT_DOUBLE_EQ(agent->wariness, 0.3);
    agent->frighten(0.3, 0.5, 0.5);
    EXPECT_DOUBLE_EQ(agent->wariness, 0.6);
    agent->frighten(0.9, 10, 0.5);
    EXPECT_EQ(agent->wariness, 1);

    // Fear fades over the calm time (50 s for an ant), 1.6 times faster in the nest.
    agent->calmDown(10);
    // 10 s of the 50 s calm time remove 0.2, taking 1 to 0.8; in the nest the same 10 s remove
    // 0.32, taking 0.8 to 0.48, and a long calm stops at 0.
    EXPECT_DOUBLE_EQ(agent->wariness, 0.8);
    agent->setActivity(Activity::inNest, 1);
    agent->calmDown(10);
    EXPECT_DOUBLE_EQ(agent->wariness, 0.48);
    agent->calmDown(100);
    EXPECT_EQ(agent->wariness, 0);
}

TEST(InsectAgent, GroomingRateDependsOnSpecies) {
    // Twenty steps are one second, so the grooming phase ends equal to the per-second rate: 5 for
    // cockroach and stag beetle, 11 for fruit fly.
    for (const auto& [species, rate] : std::vector<std::pair<InsectSpecies, double>>{
             {InsectSpecies::cockroach, 5}, {InsectSpecies::stagBeetle, 5}, {InsectSpecies::fruitFly, 11}}) {
        const auto agent = makeAgent(species);
        agent->grooming = GroomingAction::frontLegs;
        for (int i = 0; i < 20; ++i) agent->advanceAnimation(step, i * step);
        EXPECT_NEAR(agent->groomingPhase, rate, 1e-9) << rawValue(species);
    }
}

TEST(InsectAgent, PoseDerivedValues) {
    const auto agent = makeAgent(InsectSpecies::cockroach);
    // A turn rate of 10 gives a bend held at 1, and -5 gives -0.6.
    agent->turnRate = 10;
    EXPECT_EQ(agent->pose().bodyBend, 1);
    agent->turnRate = -5;
    EXPECT_DOUBLE_EQ(agent->pose().bodyBend, -0.6);

    // The visual radius covers the drawn insect, which is about twice its reach across; it
    // grows as the insect rises, with its size, and with flames or ash around it.
    const double grounded = agent->pose().visualRadius;
    EXPECT_GE(grounded, agent->bodyLength * agent->profile.visualReach);
    agent->altitude = 0.5;
    const double plain = agent->pose().visualRadius;
    EXPECT_GT(plain, grounded);
    agent->altitude = 1;
    EXPECT_GT(agent->pose().visualRadius, plain);
    agent->altitude = 0.5;
    const auto large = makeAgent(InsectSpecies::cockroach, 7, InsectSize::large);
    large->altitude = 0.5;
    EXPECT_GT(large->pose().visualRadius, plain);

    // A fire demise with a zero look changes neither the radius nor the pose's demise, which stays
    // alive(); flames or crumble above zero widen the radius.
    agent->demise = Demise{};
    agent->demise->cause = Extermination::fire;
    EXPECT_EQ(agent->pose().visualRadius, plain);
    EXPECT_EQ(agent->pose().demise, DemisePose::alive());
    agent->demise->look.flames = 0.2;
    EXPECT_GT(agent->pose().visualRadius, plain);
    EXPECT_DOUBLE_EQ(agent->pose().demise.flames, 0.2);
    agent->demise->look.flames = 0;
    agent->demise->look.crumble = 0.3;
    EXPECT_GT(agent->pose().visualRadius, plain);
    EXPECT_FALSE(agent->pose().capture.has_value());
}

TEST(InsectAgent, ConcealmentAndPestControl) {
    const auto agent = makeAgent(InsectSpecies::ant);
    // In the nest the agent is concealed; a capture puts it under pest control but conceals it
    // only once the capture is hidden, and a gone agent is concealed without one.
    EXPECT_FALSE(agent->isConcealed());
    agent->setActivity(Activity::inNest, 3);
    EXPECT_TRUE(agent->isConcealed());
    agent->setActivity(Activity::marching, 3);
    EXPECT_FALSE(agent->isUnderPestControl());
    agent->capture = GourdCapture{};
    EXPECT_TRUE(agent->isUnderPestControl());
    EXPECT_FALSE(agent->isConcealed());
    EXPECT_EQ(agent->pose().capture, CapturePose{});
    agent->capture->hidden = true;
    EXPECT_TRUE(agent->isConcealed());
    agent->capture.reset();
    agent->isGone = true;
    EXPECT_TRUE(agent->isConcealed());
}

TEST(InsectAgent, SetActivityRestartsTheClockAndStopsGrooming) {
    const auto agent = makeAgent(InsectSpecies::fruitFly);
    agent->grooming = GroomingAction::antenna;
    agent->activityClock = 4;
    // setActivity zeroes the clock and stops grooming, and an infinite duration never times out.
    agent->setActivity(Activity::resting, std::numeric_limits<double>::infinity());
    EXPECT_EQ(agent->activity, Activity::resting);
    EXPECT_EQ(agent->activityClock, 0);
    EXPECT_EQ(agent->grooming, GroomingAction::none);
    EXPECT_FALSE(agent->hasTimedOut());
}

} // namespace
} // namespace grubin
