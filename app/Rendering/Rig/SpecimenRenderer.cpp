/*
 * Builds the one still pose from which specimen pictures and sprite frames start, filled in field
 * by field so that nothing in the pose moves.
 */
#include "Rendering/Rig/SpecimenRenderer.hpp"

#include <string>

namespace grubin::SpecimenRenderer {

// The pose reaches as far as its body length, since visualRadius is set equal to bodyLength.
InsectPose restingPose(InsectSpecies species, double bodyLength, Point center, double heading) {
    // The id is built only from the species' raw value, so every resting pose of one species has
    // the same id.
    return InsectPose{.id = "specimen-" + std::string(rawValue(species)),
                      .species = species,
                      .bodyLength = bodyLength,
                      .position = center,
                      .heading = heading,
                      .mouthExtension = species == InsectSpecies::fruitFly ? 0.3 : 0.0,
                      .isCarrying = false,
                      .opacity = 1,
                      .visualRadius = bodyLength,
                      .demise = DemisePose::alive(),
                      .feigning = 0,
                      .capture = std::nullopt,
                      .shooFlash = 0};
}

} // namespace grubin::SpecimenRenderer
