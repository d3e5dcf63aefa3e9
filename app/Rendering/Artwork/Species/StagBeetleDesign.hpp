#pragma once

#include "Rendering/Artwork/InsectDesign.hpp"

namespace grubin {

/// The stagBeetle species' artwork.
struct StagBeetleDesign {
    StagBeetleDesign() = delete;

    /// The whole design, a new value on every call.
    static InsectDesign make();
};

} // namespace grubin
