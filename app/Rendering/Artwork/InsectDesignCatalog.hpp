#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>

#include "Models/InsectSpecies.hpp"
#include "Rendering/Artwork/InsectDesign.hpp"

namespace grubin {

/// The species' own design: the make() of that species' design.
InsectDesign makeInsectDesign(InsectSpecies species);

/// The one place the program takes a species' design from: each is made once, on the first
/// request, and kept for the life of the catalog.
///
/// Safe from any thread. The lock is held while a design is made, so a species is never made
/// twice and callers for other species wait meanwhile; a design, once handed out, is never
/// changed or moved.
class InsectDesignCatalog {
public:
    using Maker = std::function<InsectDesign(InsectSpecies)>;

    /// The process-wide catalog over the species' own designs.
    static InsectDesignCatalog& shared();

    explicit InsectDesignCatalog(Maker make = makeInsectDesign);
    InsectDesignCatalog(const InsectDesignCatalog&) = delete;
    InsectDesignCatalog& operator=(const InsectDesignCatalog&) = delete;

    const InsectDesign& design(InsectSpecies species);

private:
    Maker make_;
    std::recursive_mutex lock_;
    std::array<std::unique_ptr<const InsectDesign>, allCases<InsectSpecies>().size()> designs_;
};

} // namespace grubin
