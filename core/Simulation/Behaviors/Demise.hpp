#pragma once

#include "Geometry/Vector.hpp"
#include "Models/Extermination.hpp"
#include "Models/InsectSpecies.hpp"
#include "Simulation/InsectPose.hpp"

namespace grubin {

class RandomSource;

/// What a dying insect carries from the moment a tool marks it until it is removed.
struct Demise {
    Demise() = default;
    /// A fresh mark with the alive look: draws the species' `tempo` for the cause, then, for spray
    /// only, its `struggle` (fire leaves it 0).
    Demise(Extermination cause, double exposedAt, InsectSpecies species, RandomSource& random);

    Extermination cause = Extermination::spray;
    /// Simulation time at which the tool's front reaches the insect.
    double exposedAt = 0;
    /// Seconds: the time scale of every phase of the death.
    double tempo = 1;
    /// Seconds of struggle in a spray death; 0 for fire.
    double struggle = 0;
    DemisePose look;
    /// Points per second: the sliding of the helpless body.
    Vector velocity;
    /// Altitude units per second, downwards positive.
    double fallSpeed = 0;
    /// Radians per second.
    double spin = 0;
    double spasmUntil = 0;
    double nextSpasmAt = 0;
    bool hasCollapsed = false;

    friend bool operator==(const Demise&, const Demise&) = default;
};

} // namespace grubin
