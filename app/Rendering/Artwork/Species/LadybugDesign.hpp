#pragma once

#include "Rendering/Artwork/InsectDesign.hpp"

namespace grubin {

/// The ladybug species' artwork.
struct LadybugDesign {
    LadybugDesign() = delete;

    /// The whole design, a new value on every call.
    static InsectDesign make();
};

} // namespace grubin
