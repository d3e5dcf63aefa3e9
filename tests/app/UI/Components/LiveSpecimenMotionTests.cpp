/*
 * Checks specimenIdlePose, a pure function from species, body length, position and time to an
 * InsectPose, together with LiveSpecimenMotion, which keeps a clock and eases the shown body
 * length toward the chosen size. The idle routine repeats every 12 seconds, so the tests sample
 * times three cycles in. LiveSpecimenMotion::advance steps the clock by 1/15 s, moves the shown
 * length a fixed fraction toward its target and scales the pose's position about the centre of the
 * bounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "UI/Components/LiveSpecimenMotion.hpp"

namespace grubin {
namespace {

/// The time whose place in the 12-second routine is `p`, a few cycles in.
double at(double p) { return 36 + p; }

// This helper poses a 50-long specimen at (10, 20) at point p of its routine.
InsectPose idle(InsectSpecies species, double p) { return specimenIdlePose(species, 50, {10, 20}, at(p)); }

TEST(SpecimenIdle, StartsFromTheRestingPoseFacingUpWithBreathAndSway) {
    const double t = 7.3;
    const InsectPose pose = specimenIdlePose(InsectSpecies::mothFly, 50, {10, 20}, t);
    EXPECT_EQ(pose.id, "specimen-mothFly");
    EXPECT_EQ(pose.bodyLength, 50);
    EXPECT_EQ(pose.position, (Point{10, 20}));
    // The heading is a quarter turn, facing up, plus a slow sway of 0.03 rad. Breath phase grows
    // linearly with time.
    EXPECT_DOUBLE_EQ(pose.heading, std::numbers::pi / 2 + 0.03 * std::sin(0.25 * t));
    EXPECT_DOUBLE_EQ(pose.breathPhase, 2.2 * t);
    EXPECT_DOUBLE_EQ(pose.antennaSway, 0.7 * std::sin(0.8 * t) + 0.2 * std::sin(2.3 * t));
    // The flick only fires during the positive half of the slow sine, so it is zero for half of
    // each 3.1-rad cycle.
    EXPECT_DOUBLE_EQ(pose.antennaFlick, 0.4 * std::max(0.0, std::sin(3.1 * t)) * std::sin(17 * t));
    EXPECT_DOUBLE_EQ(pose.headYaw, 0.1 * std::sin(0.45 * t));
    EXPECT_EQ(pose.grooming, GroomingAction::none);
    EXPECT_EQ(pose.wingSpread, 0);
    // The same time gives the same pose.
    EXPECT_EQ(specimenIdlePose(InsectSpecies::mothFly, 50, {10, 20}, t), pose);
}

TEST(SpecimenIdle, EachSpeciesRoutineAtItsEdges) {
    struct Case {
        InsectSpecies species;
        double p;
        GroomingAction grooming;
        double wingSpread;
        bool carrying;
    };
    // Each row samples a species just inside or just outside one of its routine's steps. For
    // example, the fruit fly grooms its front legs from just after 4, spreads its wings around 9.5
    // and has folded them again by 10.3.
    const Case cases[] = {
        {InsectSpecies::fruitFly, 3.9, GroomingAction::none, 0, false},
        {InsectSpecies::fruitFly, 4.1, GroomingAction::frontLegs, 0, false},
        {InsectSpecies::fruitFly, 9.5, GroomingAction::none, 1, false},
        {InsectSpecies::fruitFly, 10.3, GroomingAction::none, 0, false},
        {InsectSpecies::mosquito, 6, GroomingAction::hindLegs, 0, false},
        {InsectSpecies::mosquito, 9.6, GroomingAction::none, 1, false},
        {InsectSpecies::mothFly, 8.5, GroomingAction::none, 0.7, false},
        {InsectSpecies::mothFly, 9.3, GroomingAction::none, 0, false},
        {InsectSpecies::cockroach, 4, GroomingAction::antenna, 0, false},
        {InsectSpecies::ant, 3, GroomingAction::antenna, 0, false},
        {InsectSpecies::ant, 6.0, GroomingAction::none, 0, false},
        {InsectSpecies::ant, 6.01, GroomingAction::none, 0, true},
        {InsectSpecies::ladybug, 3, GroomingAction::frontLegs, 0, false},
        {InsectSpecies::ladybug, 9.7, GroomingAction::none, 1, false},
        {InsectSpecies::stagBeetle, 3, GroomingAction::antenna, 0, false},
        {InsectSpecies::swallowtail, 2, GroomingAction::none, 0, false},
    };
    for (const Case& c : cases) {
        // 6.0 exactly: the routine's intervals are open.
        const InsectPose pose = specimenIdlePose(c.species, 50, {0, 0}, c.p == 6.0 ? 6.0 : at(c.p));
        EXPECT_EQ(pose.grooming, c.grooming) << rawValue(c.species) << " " << c.p;
        EXPECT_DOUBLE_EQ(pose.wingSpread, c.wingSpread) << rawValue(c.species) << " " << c.p;
        EXPECT_EQ(pose.isCarrying, c.carrying) << rawValue(c.species) << " " << c.p;
    }
}

TEST(SpecimenIdle, OpeningsRampAtTheirEnds) {
    // The ladybug's wings open over a quarter second after 9 and close over the last before 10.4.
    EXPECT_NEAR(idle(InsectSpecies::ladybug, 9.1).wingSpread, 0.4, 1e-9);
    EXPECT_NEAR(idle(InsectSpecies::ladybug, 9.1).wingBeat, 0.4, 1e-9);
    EXPECT_DOUBLE_EQ(idle(InsectSpecies::ladybug, 10.1).wingSpread, 1);
    EXPECT_NEAR(idle(InsectSpecies::ladybug, 10.3).wingSpread, 0.4, 1e-9);
    // The stag beetle's mandibles rest at 0.1 outside (7.5, 10.5) and open twice as fast inside.
    EXPECT_DOUBLE_EQ(idle(InsectSpecies::stagBeetle, 7).mouthExtension, 0.1);
    EXPECT_NEAR(idle(InsectSpecies::stagBeetle, 7.6).mouthExtension, 0.2, 1e-9);
    EXPECT_DOUBLE_EQ(idle(InsectSpecies::stagBeetle, 9).mouthExtension, 1);
    EXPECT_NEAR(idle(InsectSpecies::stagBeetle, 10.4).mouthExtension, 0.2, 1e-9);
    EXPECT_DOUBLE_EQ(idle(InsectSpecies::stagBeetle, 11).mouthExtension, 0.1);
    // The swallowtail's proboscis uncoils over a second.
    EXPECT_NEAR(idle(InsectSpecies::swallowtail, 5.5).mouthExtension, 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(idle(InsectSpecies::swallowtail, 4).mouthExtension, 0);
    // The fruit fly keeps its proboscis at 0.2 after the first three seconds.
    EXPECT_DOUBLE_EQ(idle(InsectSpecies::fruitFly, 5).mouthExtension, 0.2);
    // At p = 1 the fruit fly is still within its first three seconds, so its proboscis pulses as a
    // clipped sine instead of resting at 0.2.
    const double t = at(1);
    EXPECT_DOUBLE_EQ(specimenIdlePose(InsectSpecies::fruitFly, 50, {}, t).mouthExtension,
                     std::max(0.0, std::sin(5 * t)));
    // The cockroach's antennae sway further, and its mouth works after 8.
    const double tc = at(9);
    const InsectPose cockroach = specimenIdlePose(InsectSpecies::cockroach, 50, {}, tc);
    EXPECT_DOUBLE_EQ(cockroach.antennaSway, 1.4 * (0.7 * std::sin(0.8 * tc) + 0.2 * std::sin(2.3 * tc)));
    EXPECT_DOUBLE_EQ(cockroach.mouthExtension, (std::sin(7 * tc) + 1) / 2);
}

TEST(LiveSpecimenMotion, TheShownLengthEasesTowardTheSizeAndStaysCentred) {
    EXPECT_DOUBLE_EQ(specimenSizeFactor(InsectSize::small), 0.72);
    EXPECT_DOUBLE_EQ(specimenSizeFactor(InsectSize::medium), 0.86);
    EXPECT_DOUBLE_EQ(specimenSizeFactor(InsectSize::large), 1);
    // Each frame closes 0.2775 of the gap between the shown length and the target length.
    EXPECT_NEAR(LiveSpecimenMotion::easingPerFrame(), 0.2775, 1e-12);

    // The clock starts at 5.
    LiveSpecimenMotion motion(5);
    motion.jumpTo(100, InsectSize::large);
    EXPECT_DOUBLE_EQ(motion.displayedLength(), 100);
    const Rect bounds(0, 0, 200, 200);
    const Point fittedCenter{110, 90};
    // The target is 100 × 0.72 = 72, a gap of 28. One frame moves 28 × 0.2775 = 7.77, leaving
    // about 92.23.
    const InsectPose first = motion.advance(InsectSpecies::ant, InsectSize::small, bounds, 100, fittedCenter);
    EXPECT_DOUBLE_EQ(motion.clock(), 5 + 1 / 15.0);
    EXPECT_NEAR(motion.displayedLength(), 100 - 28 * 0.2775, 1e-9);
    EXPECT_DOUBLE_EQ(first.bodyLength, motion.displayedLength());
    // Shrunk toward the middle of the bounds in proportion.
    const double k = motion.displayedLength() / 100;
    // The fitted centre is offset (10, −10) from the bounds' centre (100, 100), and that offset
    // shrinks by the same factor k.
    EXPECT_NEAR(first.position.x, 100 + 10 * k, 1e-9);
    EXPECT_NEAR(first.position.y, 100 - 10 * k, 1e-9);
    for (int frame = 0; frame < 7; ++frame) motion.advance(InsectSpecies::ant, InsectSize::small, bounds, 100, fittedCenter);
    // Nine tenths of the way within eight frames.
    EXPECT_LT(motion.displayedLength() - 72, 2.8);
}

} // namespace
} // namespace grubin
