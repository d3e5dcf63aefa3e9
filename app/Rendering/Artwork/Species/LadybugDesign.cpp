#include "Rendering/Artwork/Species/LadybugDesign.hpp"

#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/Species/StandInDesign.hpp"

namespace grubin {

// A stand-in until the ladybug's own artwork is drawn.
InsectDesign LadybugDesign::make() { return standInDesign(InsectSpecies::ladybug, 130, Ink::hex(0xC02018)); }

} // namespace grubin
