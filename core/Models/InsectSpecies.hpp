/*
 * Fixes the order of the eight guest species and the three sizes. Each gets a raw string; each
 * species also gets a scientific name, a flying flag and a predator flag, and each size a
 * body-length factor. GuestList walks the EnumCases order to fill, trim and write its entries.
 */
#pragma once

#include <array>
#include <string_view>

#include "Foundation/RawValue.hpp"

namespace grubin {

/// The eight guest species, in their fixed order.
enum class InsectSpecies { fruitFly, cockroach, ant, mothFly, mosquito, ladybug, stagBeetle, swallowtail };

/// The three guest sizes, in their fixed order.
enum class InsectSize { small, medium, large };

template <>
struct EnumCases<InsectSpecies> {
    // Order matters: GuestList trims excess guests starting from the end of this array, and
    // enables the first species when none is enabled.
    static constexpr std::array all{
        InsectSpecies::fruitFly, InsectSpecies::cockroach, InsectSpecies::ant,        InsectSpecies::mothFly,
        InsectSpecies::mosquito, InsectSpecies::ladybug,   InsectSpecies::stagBeetle, InsectSpecies::swallowtail,
    };
};

template <>
struct EnumCases<InsectSize> {
    static constexpr std::array all{InsectSize::small, InsectSize::medium, InsectSize::large};
};

constexpr std::string_view rawValue(InsectSpecies species) {
    switch (species) {
    case InsectSpecies::fruitFly: return "fruitFly";
    case InsectSpecies::cockroach: return "cockroach";
    case InsectSpecies::ant: return "ant";
    case InsectSpecies::mothFly: return "mothFly";
    case InsectSpecies::mosquito: return "mosquito";
    case InsectSpecies::ladybug: return "ladybug";
    case InsectSpecies::stagBeetle: return "stagBeetle";
    case InsectSpecies::swallowtail: return "swallowtail";
    }
    // Reached only for a value outside the eight cases; it yields an empty raw value.
    return {};
}

constexpr std::string_view scientificName(InsectSpecies species) {
    switch (species) {
    case InsectSpecies::fruitFly: return "Drosophila melanogaster";
    case InsectSpecies::cockroach: return "Periplaneta americana";
    case InsectSpecies::ant: return "Lasius niger";
    case InsectSpecies::mothFly: return "Clogmia albipunctata";
    case InsectSpecies::mosquito: return "Aedes albopictus";
    case InsectSpecies::ladybug: return "Coccinella septempunctata";
    case InsectSpecies::stagBeetle: return "Phalacrognathus muelleri";
    case InsectSpecies::swallowtail: return "Papilio maackii";
    }
    return {};
}

constexpr bool canFly(InsectSpecies species) {
    switch (species) {
    case InsectSpecies::cockroach:
    case InsectSpecies::ant:
    // Cockroaches, ants and stag beetles are the only species that do not fly.
    case InsectSpecies::stagBeetle: return false;
    default: return true;
    }
}

// Every species reads as not a predator.
constexpr bool isPredator(InsectSpecies) { return false; }

constexpr std::string_view rawValue(InsectSize size) {
    switch (size) {
    case InsectSize::small: return "small";
    case InsectSize::medium: return "medium";
    case InsectSize::large: return "large";
    }
    return {};
}

/// Multiplies a species' body length.
constexpr double scale(InsectSize size) {
    switch (size) {
    case InsectSize::small: return 0.72;
    case InsectSize::medium: return 1.0;
    case InsectSize::large: return 1.42;
    }
    return 1.0;
}

} // namespace grubin
