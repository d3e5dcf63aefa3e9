#pragma once

#include "Models/InsectSpecies.hpp"
#include "Rendering/Artwork/InsectDesign.hpp"
#include "Rendering/Canvas/Color.hpp"

namespace grubin {

/// A plain design for a species whose own artwork is not drawn yet: a body of three plain
/// shells in `color`, three plain leg pairs that stand, fly and groom like an ant's, no wings,
/// antennae or mouthparts, and an oval shadow. It fills every field the rig reads, so rigs and
/// sprite sheets work for the species meanwhile.
InsectDesign standInDesign(InsectSpecies species, double reach, Color color);

} // namespace grubin
