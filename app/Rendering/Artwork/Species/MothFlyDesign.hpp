#pragma once

#include "Rendering/Artwork/InsectDesign.hpp"

namespace grubin {

/// The mothFly species' artwork.
struct MothFlyDesign {
    MothFlyDesign() = delete;

    /// The whole design, a new value on every call.
    static InsectDesign make();
};

} // namespace grubin
