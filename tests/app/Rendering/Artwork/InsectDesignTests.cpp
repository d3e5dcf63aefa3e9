/*
 * Checks the insect designs. It tests the defaults that a designated initialiser leaves, and
 * whether each species from the shared catalog has what the rig relies on. It also checks that
 * each drawn part paints a visible pixel and that the flying species carry their wing, mouth and
 * meal features. partsOf gathers every PartArt of a design under a name, which also becomes the
 * cache key suffix.
 */
#include <gtest/gtest.h>

#include <string>

#include "Foundation/RawValue.hpp"
#include "Rendering/Artwork/ArtworkCache.hpp"
#include "Rendering/Artwork/InsectDesignCatalog.hpp"

namespace grubin {
namespace {

TEST(InsectDesignModel, FieldsLeftOutTakeTheirDefaults) {
    // Only species is given, so every other field shows its default.
    const InsectDesign design{.species = InsectSpecies::ant};
    EXPECT_EQ(design.wingsZ, 50);
    EXPECT_EQ(design.elytraZ, 55);
    EXPECT_EQ(design.crumbMount, (Point{0, 0}));
    EXPECT_TRUE(design.mouth.isNone());
    EXPECT_FALSE(design.wings || design.elytra || design.antennae || design.crumb || design.bloodMeal);

    const LegDesign leg{.pair = 1};
    EXPECT_FALSE(leg.groom);
    const WingDesign wing{.restAngle = 0.2};
    EXPECT_FALSE(wing.foreshortens);
    EXPECT_FALSE(wing.hiddenAtRest);

    // A mouth built from Mandibles reports mandibles only, while proboscis() returns null and
    // isNone() is false.
    const MouthDesign jaws{MouthDesign::Mandibles{.mount = {19.8, -3.4}}};
    ASSERT_TRUE(jaws.mandibles());
    EXPECT_FALSE(jaws.proboscis());
    EXPECT_FALSE(jaws.isNone());
}

/// What the rig relies on in every design.
void expectRiggable(const InsectDesign& design) {
    // Three leg pairs, each stored at the index of its pair number. Segments, lengths, rest and
    // flight each have three entries, as does groom when present.
    ASSERT_EQ(design.legs.size(), 3u);
    for (std::size_t pair = 0; pair < design.legs.size(); ++pair) {
        const LegDesign& leg = design.legs[pair];
        SCOPED_TRACE("pair " + std::to_string(pair));
        EXPECT_EQ(leg.pair, static_cast<int>(pair));
        EXPECT_EQ(leg.segments.size(), 3u);
        EXPECT_EQ(leg.lengths.size(), 3u);
        EXPECT_EQ(leg.rest.size(), 3u);
        EXPECT_EQ(leg.flight.size(), 3u);
        if (leg.groom) {
            EXPECT_EQ(leg.groom->size(), 3u);
        }
        EXPECT_LT(leg.mount.y, 0) << "legs are given for the −y side";
    }
    // Antenna lengths and rest poses must line up one to one with the segments.
    if (design.antennae) {
        EXPECT_FALSE(design.antennae->segments.empty());
        EXPECT_EQ(design.antennae->lengths.size(), design.antennae->segments.size());
        EXPECT_EQ(design.antennae->rest.size(), design.antennae->segments.size());
    }
    EXPECT_GT(design.reach, 0);
    EXPECT_FALSE(design.shadowOutline.isEmpty());
}

/// Every drawn part of a design with its name.
std::vector<std::pair<std::string, const PartArt*>> partsOf(const InsectDesign& design) {
    // The order is body parts, then leg segments pair by pair, then antenna segments, then each
    // optional part only if the design has it.
    std::vector<std::pair<std::string, const PartArt*>> parts{
        {"thorax", &design.thorax}, {"abdomen", &design.abdomen}, {"head", &design.head}};
    for (const LegDesign& leg : design.legs) {
        for (std::size_t i = 0; i < leg.segments.size(); ++i) {
            parts.push_back({"leg" + std::to_string(leg.pair) + "." + std::to_string(i), &leg.segments[i]});
        }
    }
    if (design.antennae) {
        for (std::size_t i = 0; i < design.antennae->segments.size(); ++i) {
            parts.push_back({"antenna" + std::to_string(i), &design.antennae->segments[i]});
        }
    }
    if (const auto* jaws = design.mouth.mandibles()) parts.push_back({"mandible", &jaws->art});
    if (const auto* proboscis = design.mouth.proboscis()) parts.push_back({"proboscis", &proboscis->art});
    if (design.crumb) parts.push_back({"crumb", &*design.crumb});
    if (design.bloodMeal) parts.push_back({"bloodMeal", &*design.bloodMeal});
    // A wing design adds two parts, its art and its blur.
    if (design.wings) {
        parts.push_back({"wing", &design.wings->art});
        parts.push_back({"wingBlur", &design.wings->blur});
    }
    if (design.elytra) parts.push_back({"elytron", &design.elytra->art});
    return parts;
}

TEST(InsectDesignCatalog, EverySpeciesHasARiggableDesign) {
    struct Case {
        InsectSpecies species;
        double reach;
    };
    const Case cases[] = {
        {InsectSpecies::fruitFly, 80},  {InsectSpecies::cockroach, 150}, {InsectSpecies::ant, 75},
        {InsectSpecies::mothFly, 80},   {InsectSpecies::mosquito, 112},  {InsectSpecies::ladybug, 130},
        {InsectSpecies::stagBeetle, 150}, {InsectSpecies::swallowtail, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.species)));
        const InsectDesign& design = InsectDesignCatalog::shared().design(c.species);
        EXPECT_EQ(design.species, c.species);
        EXPECT_EQ(design.reach, c.reach);
        expectRiggable(design);
        // Every part paints something at a small scale.
        ArtworkCache cache;
        for (const auto& [name, part] : partsOf(design)) {
            const auto image = cache.image(*part, std::string(rawValue(c.species)) + "." + name, 1, false);
            ASSERT_TRUE(image) << name;
            bool painted = false;
            // Scanning stops at the first pixel with any alpha.
            for (int row = 0; row < image->height() && !painted; ++row) {
                for (int x = 0; x < image->width() && !painted; ++x) painted = image->pixel(x, row).alpha > 0;
            }
            // The swallowtail's wings foreshorten and never show their blur part, which is empty.
            const bool isEmpty = c.species == InsectSpecies::swallowtail && name == "wingBlur";
            EXPECT_EQ(painted, !isEmpty) << name;
        }
    }
}

TEST(InsectDesignCatalog, FlyingSpeciesCarryTheirWingsMouthsAndMeal) {
    enum class Mouth { none, proboscis, mandibles };
    struct Case {
        InsectSpecies species;
        bool elytra;
        bool wingsHiddenAtRest;
        bool wingStrokesShow;
        Mouth mouth;
        bool bloodMeal;
    };
    const Case cases[] = {
        {InsectSpecies::fruitFly, false, false, false, Mouth::proboscis, false},
        {InsectSpecies::ladybug, true, true, false, Mouth::none, false},
        {InsectSpecies::mosquito, false, false, false, Mouth::proboscis, true},
        {InsectSpecies::mothFly, false, false, true, Mouth::none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.species)));
        const InsectDesign& design = InsectDesignCatalog::shared().design(c.species);
        ASSERT_TRUE(design.wings);
        EXPECT_EQ(design.elytra.has_value(), c.elytra);
        EXPECT_EQ(design.wings->hiddenAtRest, c.wingsHiddenAtRest);
        EXPECT_EQ(design.wings->showsStrokes, c.wingStrokesShow);
        // A proboscis is checked first, then mandibles, and a mouth with neither counts as none.
        const Mouth mouth = design.mouth.proboscis() ? Mouth::proboscis
                            : design.mouth.mandibles() ? Mouth::mandibles
                                                       : Mouth::none;
        EXPECT_EQ(mouth, c.mouth);
        EXPECT_EQ(design.bloodMeal.has_value(), c.bloodMeal);
        // All four species must have antennae and no crumb.
        EXPECT_TRUE(design.antennae);
        EXPECT_FALSE(design.crumb);
    }
}

} // namespace
} // namespace grubin
