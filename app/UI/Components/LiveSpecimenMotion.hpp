#pragma once

#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"
#include "Models/InsectSpecies.hpp"
#include "Rendering/Sprites/SpecimenRenderer.hpp"
#include "Simulation/InsectPose.hpp"

namespace grubin {

/// What a live specimen does at rest: a 12-second routine per species (grooming, wing flicks,
/// mouthparts, the ant's crumb) over a gentle sway and breath. A pure function of species and
/// time `t` (seconds), placed at `bodyLength` and `position`, facing up.
InsectPose specimenIdlePose(InsectSpecies species, double bodyLength, Point position, double t);

/// The share of the fitted length each size shows: 0.72, 0.86, 1.
double specimenSizeFactor(InsectSize size);

/// Where a live specimen lies at its full length in `bounds`: facing up, 0.07 margin.
SpecimenRenderer::Fitting specimenFitting(InsectSpecies species, const Rect& bounds);

/// The length a live specimen of the size shows at rest in a square of `side` points.
double specimenRestingLength(InsectSpecies species, InsectSize size, double side);

/// The clock and the shown length of one live specimen, advanced one frame at a time.
class LiveSpecimenMotion {
public:
    static constexpr double frameRate = 15;
    /// The share of the remaining distance to its target that the shown length covers per frame.
    static double easingPerFrame();

    /// `clock` is where the routine starts, so several specimens run out of step.
    explicit LiveSpecimenMotion(double clock) : clock_(clock) {}

    double clock() const { return clock_; }
    double displayedLength() const { return displayedLength_; }

    /// Shows the target length at once (a new rig).
    void jumpTo(double fittedLength, InsectSize size) { displayedLength_ = fittedLength * specimenSizeFactor(size); }

    /// One frame: the clock moves on by a fixed step, the shown length eases toward its target, and
    /// the pose stays centred in `bounds` as the specimen fitted there (`fittedLength` at
    /// `fittedCenter`) shrinks.
    InsectPose advance(InsectSpecies species, InsectSize size, const Rect& bounds, double fittedLength,
                       Point fittedCenter);

private:
    double clock_;
    double displayedLength_ = 0;
};

} // namespace grubin
