#pragma once

#include "Rendering/Artwork/InsectDesign.hpp"

namespace grubin {

/// The fruitFly species' artwork.
struct FruitFlyDesign {
    FruitFlyDesign() = delete;

    /// The whole design, a new value on every call.
    static InsectDesign make();
};

} // namespace grubin
