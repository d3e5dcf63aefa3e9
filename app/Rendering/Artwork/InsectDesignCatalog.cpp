/*
 * Builds species designs and hands them out through a catalog that makes each one at most once.
 * makeInsectDesign() picks the species' own make(). design() looks up the species' slot under the
 * lock, fills it with the maker's result on the first request, and returns a reference to that
 * heap copy.
 */
#include "Rendering/Artwork/InsectDesignCatalog.hpp"

#include "Rendering/Artwork/Species/AntDesign.hpp"
#include "Rendering/Artwork/Species/CockroachDesign.hpp"
#include "Rendering/Artwork/Species/FruitFlyDesign.hpp"
#include "Rendering/Artwork/Species/LadybugDesign.hpp"
#include "Rendering/Artwork/Species/MosquitoDesign.hpp"
#include "Rendering/Artwork/Species/MothFlyDesign.hpp"
#include "Rendering/Artwork/Species/StagBeetleDesign.hpp"
#include "Rendering/Artwork/Species/SwallowtailDesign.hpp"

namespace grubin {

InsectDesign makeInsectDesign(InsectSpecies species) {
    switch (species) {
    case InsectSpecies::fruitFly: return FruitFlyDesign::make();
    case InsectSpecies::mosquito: return MosquitoDesign::make();
    case InsectSpecies::mothFly: return MothFlyDesign::make();
    case InsectSpecies::cockroach: return CockroachDesign::make();
    case InsectSpecies::ant: return AntDesign::make();
    case InsectSpecies::ladybug: return LadybugDesign::make();
    case InsectSpecies::stagBeetle: return StagBeetleDesign::make();
    case InsectSpecies::swallowtail: return SwallowtailDesign::make();
    }
    // Reached only for a value outside the listed enumerators; such a value gets the ant design.
    return AntDesign::make();
}

InsectDesignCatalog& InsectDesignCatalog::shared() {
    static InsectDesignCatalog catalog;
    return catalog;
}

InsectDesignCatalog::InsectDesignCatalog(Maker make) : make_(std::move(make)) {}

const InsectDesign& InsectDesignCatalog::design(InsectSpecies species) {
    // The mutex is recursive, so a maker that asks this catalog for another design on the same
    // thread re-enters instead of blocking on itself.
    std::lock_guard guard(lock_);
    std::unique_ptr<const InsectDesign>& slot = designs_[caseIndex(species)];
    // The design lives behind a unique_ptr, so its address stays fixed and references already
    // returned stay valid.
    if (!slot) slot = std::make_unique<const InsectDesign>(make_(species));
    return *slot;
}

} // namespace grubin
