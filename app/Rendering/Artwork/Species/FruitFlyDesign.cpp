#include "Rendering/Artwork/Species/FruitFlyDesign.hpp"

#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/Species/StandInDesign.hpp"

namespace grubin {

// A stand-in until the fruitFly's own artwork is drawn.
InsectDesign FruitFlyDesign::make() { return standInDesign(InsectSpecies::fruitFly, 80, Ink::hex(0xC8A060)); }

} // namespace grubin
