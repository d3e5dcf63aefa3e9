#include "Rendering/Artwork/Species/StagBeetleDesign.hpp"

#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/Species/StandInDesign.hpp"

namespace grubin {

// A stand-in until the stagBeetle's own artwork is drawn.
InsectDesign StagBeetleDesign::make() { return standInDesign(InsectSpecies::stagBeetle, 150, Ink::hex(0x3A2414)); }

} // namespace grubin
