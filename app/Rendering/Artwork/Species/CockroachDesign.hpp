#pragma once

#include "Rendering/Artwork/InsectDesign.hpp"

namespace grubin {

/// The cockroach species' artwork.
struct CockroachDesign {
    CockroachDesign() = delete;

    /// The whole design, a new value on every call.
    static InsectDesign make();
};

} // namespace grubin
