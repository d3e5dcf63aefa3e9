#include "Rendering/Artwork/Species/AntDesign.hpp"

#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/Species/StandInDesign.hpp"

namespace grubin {

// A stand-in until the ant's own artwork is drawn.
InsectDesign AntDesign::make() { return standInDesign(InsectSpecies::ant, 75, Ink::hex(0x2B211B)); }

} // namespace grubin
