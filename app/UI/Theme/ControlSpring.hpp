#pragma once

#include "UI/Theme/Spring.hpp"

/// The three springs every pressable control moves with (mass 1, starting at rest).
namespace grubin::ControlSpring {

/// A control going down under the pointer (damping ratio 0.70).
inline constexpr SpringParameters press{1, 900, 42};
/// A control springing back up, with a visible bounce (damping ratio 0.29).
inline constexpr SpringParameters release{1, 360, 11};
/// A knob, switch lever or selector sliding to a new position (damping ratio 0.55).
inline constexpr SpringParameters travel{1, 300, 19};

} // namespace grubin::ControlSpring
