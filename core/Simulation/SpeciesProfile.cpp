/*
 * Holds one constant SpeciesProfile per insect species in a fixed table and answers the entry for
 * a species by its position. Entries are aggregate-initialised in SpeciesProfile's field order;
 * the rows with no flight style also have zero cruise speed, dash speed and wing-beat rate.
 */
#include "Simulation/SpeciesProfile.hpp"

#include <array>

namespace grubin {

namespace {

using Style = FlightStyle;

// In the order of InsectSpecies.
const std::array<SpeciesProfile, 8> profiles{{
    {InsectSpecies::fruitFly, 20, 0.95, 2.2, 4.5, 180, 460, Style::saccadic(), 7.0, 0.42, 90, {10, 26}, {2.5, 11},
     1.0 / 70, 70, {9, 20}, 44},
    {InsectSpecies::cockroach, 40, 1.75, 2.4, 9.0, 0, 0, std::nullopt, 8.0, 0.55, 140, {14, 38}, {18, 75}, 1.0 / 100,
     120, {15, 35}, 0},
    {InsectSpecies::ant, 19, 1.05, 3.0, 6.5, 0, 0, std::nullopt, 8.0, 0.5, 55, {3, 8}, {2, 9}, 0, 50, {6, 14}, 0},
    {InsectSpecies::mothFly, 19, 1.0, 0.9, 1.6, 80, 170, Style::hopping({40, 150}), 3.0, 0.38, 40, {16, 40}, {7, 26},
     1.0 / 120, 95, {10, 22}, 16},
    {InsectSpecies::mosquito, 22, 1.55, 1.1, 2.2, 105, 300, Style::zigzag(), 4.0, 0.5, 70, {12, 30}, {6, 20},
     1.0 / 95, 80, {12, 26}, 52},
    {InsectSpecies::ladybug, 17, 1.35, 1.7, 3.0, 115, 230, Style::steady(), 5.0, 0.38, 50, {14, 34}, {8, 24},
     1.0 / 110, 80, {6, 14}, 40},
    {InsectSpecies::stagBeetle, 46, 1.45, 0.8, 1.5, 0, 0, std::nullopt, 2.6, 0.42, 75, {30, 70}, {10, 30}, 1.0 / 150,
     60, {8, 16}, 0},
    {InsectSpecies::swallowtail, 26, 1.7, 0.5, 0.9, 150, 360, Style::fluttering(), 3.0, 0.3, 120, {12, 30}, {4, 14},
     1.0 / 80, 70, {10, 22}, 3.75},
}};

} // namespace

const SpeciesProfile& SpeciesProfile::of(InsectSpecies species) {
    const std::size_t index = caseIndex(species);
    // The table follows InsectSpecies' order, so caseIndex picks the row; an index past the end
    // falls back to the first entry, the fruit fly.
    return profiles[index < profiles.size() ? index : 0];
}

} // namespace grubin
