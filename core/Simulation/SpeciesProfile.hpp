#pragma once

#include <optional>

#include "Foundation/ClosedRange.hpp"
#include "Models/InsectSpecies.hpp"

namespace grubin {

/// How a flying species moves through the air.
struct FlightStyle {
    enum class Kind { hopping, saccadic, zigzag, steady, fluttering };

    Kind kind = Kind::steady;
    /// Hop lengths in points; only `hopping` has them.
    ClosedRange<double> maxHop{0, 0};

    static constexpr FlightStyle hopping(ClosedRange<double> maxHop) { return {Kind::hopping, maxHop}; }
    static constexpr FlightStyle saccadic() { return {Kind::saccadic}; }
    static constexpr FlightStyle zigzag() { return {Kind::zigzag}; }
    static constexpr FlightStyle steady() { return {Kind::steady}; }
    static constexpr FlightStyle fluttering() { return {Kind::fluttering}; }

    friend constexpr bool operator==(const FlightStyle& lhs, const FlightStyle& rhs) {
        return lhs.kind == rhs.kind && (lhs.kind != Kind::hopping || lhs.maxHop == rhs.maxHop);
    }
};

/// The fixed motion and timing constants of one species. Walking speeds and strides are in body
/// lengths, flying speeds in points per second, times in seconds.
struct SpeciesProfile {
    InsectSpecies species;
    /// Points at the medium size.
    double bodyLength;
    /// The drawn insect's size as a multiple of its body length.
    double visualReach;
    double walkSpeed;
    double runSpeed;
    /// 0 for species that do not fly.
    double cruiseSpeed;
    double dashSpeed;
    /// None exactly for the species that cannot fly.
    std::optional<FlightStyle> flightStyle;
    /// Radians per second.
    double turnRate;
    double strideLength;
    /// Points at the medium size.
    double alertRadius;
    ClosedRange<double> feedingTime;
    ClosedRange<double> restTime;
    /// Hunger gained per second (hunger runs from 0 to 1).
    double hungerRate;
    /// Seconds over which wariness fades from 1 to 0.
    double calmTime;
    ClosedRange<double> shelterTime;
    double wingBeatHz;

    static const SpeciesProfile& of(InsectSpecies species);
};

} // namespace grubin
