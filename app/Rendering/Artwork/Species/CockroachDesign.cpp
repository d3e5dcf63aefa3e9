#include "Rendering/Artwork/Species/CockroachDesign.hpp"

#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/Species/StandInDesign.hpp"

namespace grubin {

// A stand-in until the cockroach's own artwork is drawn.
InsectDesign CockroachDesign::make() { return standInDesign(InsectSpecies::cockroach, 150, Ink::hex(0x7C3A17)); }

} // namespace grubin
