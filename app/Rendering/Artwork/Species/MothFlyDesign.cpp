#include "Rendering/Artwork/Species/MothFlyDesign.hpp"

#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/Species/StandInDesign.hpp"

namespace grubin {

// A stand-in until the mothFly's own artwork is drawn.
InsectDesign MothFlyDesign::make() { return standInDesign(InsectSpecies::mothFly, 80, Ink::hex(0x8A8070)); }

} // namespace grubin
