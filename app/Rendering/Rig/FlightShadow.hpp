#pragma once

// How flight lifts an insect off its shadow, shared by the rig and the sprite layer so both draw
// a flying guest alike: the body grows with altitude; the shadow grows, fades and drifts further.
namespace grubin::FlightShadow {

inline constexpr double altitudeGrowth = 0.14;
inline constexpr double shadowAltitudeGrowth = 0.35;
inline constexpr double shadowOpacity = 0.36;
inline constexpr double shadowAltitudeFade = 0.62;
/// Shadow drift on the ground and per unit of altitude, at a body length of 20 points.
inline constexpr double shadowDriftX = 1.4;
inline constexpr double shadowDriftXPerAltitude = 16;
inline constexpr double shadowDriftY = 2.2;
inline constexpr double shadowDriftYPerAltitude = 26;
inline constexpr double shadowReferenceLength = 20;

} // namespace grubin::FlightShadow
