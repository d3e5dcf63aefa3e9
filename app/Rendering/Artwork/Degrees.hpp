#pragma once

#include "Geometry/Angle.hpp"

namespace grubin {

/// An angle written in degrees, in radians (× π / 180). Designs write their angles this way.
constexpr double deg(double degrees) { return Angle::degrees(degrees); }

namespace degree_literals {

/// `35_deg`, `-6_deg`, `2.5_deg`: the angle in radians.
constexpr double operator""_deg(unsigned long long degrees) { return deg(static_cast<double>(degrees)); }
constexpr double operator""_deg(long double degrees) { return deg(static_cast<double>(degrees)); }

} // namespace degree_literals

} // namespace grubin
