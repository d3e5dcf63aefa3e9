#include "Rendering/Artwork/Species/MosquitoDesign.hpp"

#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/Species/StandInDesign.hpp"

namespace grubin {

// A stand-in until the mosquito's own artwork is drawn.
InsectDesign MosquitoDesign::make() { return standInDesign(InsectSpecies::mosquito, 112, Ink::hex(0x3A3A40)); }

} // namespace grubin
