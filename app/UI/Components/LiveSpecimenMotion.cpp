/*
 * Builds the idle pose of a specimen from a time value, and eases its shown size one frame at a
 * time. specimenIdlePose takes the renderer's resting pose facing up, layers slow sine sway,
 * breath, antenna and head motion over it, then lets applyRoutine overlay the species' 12-second
 * routine. specimenFitting and specimenSizeFactor give the full and the shown lengths.
 * LiveSpecimenMotion holds the only state, a clock and a shown length; each advance moves both by
 * one 1/15 s frame before asking for the pose.
 */
#include "UI/Components/LiveSpecimenMotion.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>


namespace grubin {

namespace {

constexpr double routineLength = 12;

/// An opening that grows by `ramp` a second from either end of (start, end), capped at full.
double rampedOpening(double p, double start, double end, double ramp) {
    // With ramp 4 over (9, 10.4), p = 9.1 gives 0.4 and the opening is full from 9.25 to 10.15;
    // callers use it only strictly inside the interval, so it stays above 0.
    return std::min(1.0, ramp * std::min(p - start, end - p));
}

void flyUp(InsectPose& pose, double spread, double phase) {
    pose.wingSpread = spread;
    pose.wingBeat = 1;
    pose.wingPhase = phase;
}

void groom(InsectPose& pose, GroomingAction action, double phase) {
    pose.grooming = action;
    pose.groomingPhase = phase;
}

void applyRoutine(InsectPose& pose, double t) {
    // p places t in the 12-second cycle, while the motions themselves use the raw t, so their
    // phases run on across cycle boundaries; t = 27 gives p = 3.
    const double p = std::fmod(t, routineLength);
    switch (pose.species) {
    case InsectSpecies::fruitFly:
        // For the first 3 s the mouthparts follow the positive half of a sine and sit at 0 during
        // the negative half; the rest of the cycle they rest at 0.2.
        pose.mouthExtension = p < 3 ? std::max(0.0, std::sin(5 * t)) : 0.2;
        if (4 < p && p < 7) groom(pose, GroomingAction::frontLegs, 11 * t);
        if (9 < p && p < 10.2) flyUp(pose, 1, 280 * t);
        break;
    case InsectSpecies::mosquito:
        if (5 < p && p < 7.5) groom(pose, GroomingAction::hindLegs, 9 * t);
        if (p > 9.5) flyUp(pose, 1, 300 * t);
        break;
    case InsectSpecies::mothFly:
        if (8 < p && p < 9.2) flyUp(pose, 0.7, 95 * t);
        break;
    case InsectSpecies::cockroach:
        if (3 < p && p < 6.5) groom(pose, GroomingAction::antenna, 5 * t);
        pose.mouthExtension = p > 8 ? (std::sin(7 * t) + 1) / 2 : 0;
        // This multiplies the sway that specimenIdlePose set before calling applyRoutine, so the
        // order of those two steps matters.
        pose.antennaSway *= 1.4;
        break;
    case InsectSpecies::ant:
        // The crumb is carried for the second half of each cycle, p from 6 to 12.
        pose.isCarrying = p > 6;
        if (2 < p && p < 4.5) groom(pose, GroomingAction::antenna, 9 * t);
        if (8 < p && p < 10) {
            pose.gaitPhase = 14 * t;
            pose.stride = 1;
        }
        break;
    case InsectSpecies::ladybug:
        if (2.5 < p && p < 5) groom(pose, GroomingAction::frontLegs, 9 * t);
        if (9 < p && p < 10.4) {
            const double opening = rampedOpening(p, 9, 10.4, 4);
            pose.wingSpread = opening;
            pose.wingBeat = opening;
            pose.wingPhase = 250 * t;
        }
        break;
    case InsectSpecies::stagBeetle:
        if (2 < p && p < 4.5) groom(pose, GroomingAction::antenna, 5 * t);
        // Outside 7.5–10.5 the mouthparts stay slightly out at 0.1; inside they open at 2 a second
        // from either end, fully out from 8 to 10.
        pose.mouthExtension = 7.5 < p && p < 10.5 ? rampedOpening(p, 7.5, 10.5, 2) : 0.1;
        break;
    case InsectSpecies::swallowtail:
        if (1 < p && p < 3.2) {
            pose.wingBeat = 1;
            pose.wingPhase = 9 * t;
        }
        // With ramp 1 the mouthparts are fully out only from 6 to 9.
        pose.mouthExtension = 5 < p && p < 10 ? rampedOpening(p, 5, 10, 1) : 0;
        break;
    }
}

} // namespace

InsectPose specimenIdlePose(InsectSpecies species, double bodyLength, Point position, double t) {
    // π/2 faces up; the ±0.03 rad wobble repeats about every 25 s.
    const double heading = std::numbers::pi / 2 + 0.03 * std::sin(0.25 * t);
    InsectPose pose = SpecimenRenderer::restingPose(species, bodyLength, position, heading);
    pose.breathPhase = 2.2 * t;
    pose.antennaSway = 0.7 * std::sin(0.8 * t) + 0.2 * std::sin(2.3 * t);
    pose.antennaFlick = 0.4 * std::max(0.0, std::sin(3.1 * t)) * std::sin(17 * t);
    pose.headYaw = 0.1 * std::sin(0.45 * t);
    applyRoutine(pose, t);
    return pose;
}

double specimenSizeFactor(InsectSize size) {
    switch (size) {
    case InsectSize::small: return 0.72;
    case InsectSize::medium: return 0.86;
    case InsectSize::large: return 1.0;
    }
    // Reached only for a value outside the three enumerators.
    return 1.0;
}

SpecimenRenderer::Fitting specimenFitting(InsectSpecies species, const Rect& bounds) {
    return SpecimenRenderer::layout(species, bounds, std::numbers::pi / 2, 0.07);
}

double specimenRestingLength(InsectSpecies species, InsectSize size, double side) {
    // A square at the origin makes the length depend only on the species, the size and the side.
    return specimenFitting(species, Rect(0, 0, side, side)).bodyLength * specimenSizeFactor(size);
}

double LiveSpecimenMotion::easingPerFrame() {
    // Tuned as 0.85 per 1/30 s, applied over the two such steps of one 1/15 s frame.
    return 1 - std::pow(0.85, 30 / frameRate);
}

InsectPose LiveSpecimenMotion::advance(InsectSpecies species, InsectSize size, const Rect& bounds,
                                       double fittedLength, Point fittedCenter) {
    clock_ += 1 / frameRate;
    const double target = fittedLength * specimenSizeFactor(size);
    displayedLength_ += (target - displayedLength_) * easingPerFrame();
    // k is the shown length's share of the fitted one, with the divisor held at 1 or more so a
    // zero fitted length cannot divide by zero. The fitted centre is pulled toward the middle of
    // bounds by k; at 0.72 of the length the specimen sits 0.72 of the way from the middle to its
    // fitted centre.
    const double k = displayedLength_ / std::max(1.0, fittedLength);
    const Point middle = bounds.center();
    const Point position{middle.x + (fittedCenter.x - middle.x) * k, middle.y + (fittedCenter.y - middle.y) * k};
    return specimenIdlePose(species, displayedLength_, position, clock_);
}

} // namespace grubin
