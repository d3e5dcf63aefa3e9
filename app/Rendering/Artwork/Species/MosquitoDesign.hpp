#pragma once

#include "Rendering/Artwork/InsectDesign.hpp"

namespace grubin {

/// The mosquito species' artwork.
struct MosquitoDesign {
    MosquitoDesign() = delete;

    /// The whole design, a new value on every call.
    static InsectDesign make();
};

} // namespace grubin
