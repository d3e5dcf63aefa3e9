#pragma once

namespace grubin {

/// The truck artwork's shape, each measure per unit of the truck's height.
struct TruckProportions {
    /// Bumper to bumper.
    double length = 0;
    /// How far ahead of the bin's centre, along the direction of travel, the truck's reference
    /// point stands once docked; signed.
    double park = 0;
    double wheelRadius = 0;
    /// How high the truck's picture reaches above the road, its arm raised and its body swaying.
    double top = 0;

    friend bool operator==(const TruckProportions&, const TruckProportions&) = default;
};

} // namespace grubin
