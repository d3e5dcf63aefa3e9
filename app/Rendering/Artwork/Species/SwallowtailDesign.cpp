#include "Rendering/Artwork/Species/SwallowtailDesign.hpp"

#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/Species/StandInDesign.hpp"

namespace grubin {

// A stand-in until the swallowtail's own artwork is drawn.
InsectDesign SwallowtailDesign::make() { return standInDesign(InsectSpecies::swallowtail, 160, Ink::hex(0x202020)); }

} // namespace grubin
