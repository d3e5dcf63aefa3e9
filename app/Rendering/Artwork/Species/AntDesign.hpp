#pragma once

#include "Rendering/Artwork/InsectDesign.hpp"

namespace grubin {

/// The ant species' artwork.
struct AntDesign {
    AntDesign() = delete;

    /// The whole design, a new value on every call.
    static InsectDesign make();
};

} // namespace grubin
