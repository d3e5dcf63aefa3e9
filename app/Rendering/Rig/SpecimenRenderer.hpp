#pragma once

#include "Geometry/Point.hpp"
#include "Models/InsectSpecies.hpp"
#include "Simulation/InsectPose.hpp"

namespace grubin::SpecimenRenderer {

/// An insect standing still at rest, alive and fully visible, the pose every sprite frame and
/// specimen picture starts from: "specimen-<species>", at `center` with `heading`, every motion
/// at 0; only the fruit fly shows its proboscis partly out.
InsectPose restingPose(InsectSpecies species, double bodyLength, Point center, double heading);

} // namespace grubin::SpecimenRenderer
