#pragma once

#include "Rendering/Artwork/InsectDesign.hpp"

namespace grubin {

/// The swallowtail species' artwork.
struct SwallowtailDesign {
    SwallowtailDesign() = delete;

    /// The whole design, a new value on every call.
    static InsectDesign make();
};

} // namespace grubin
