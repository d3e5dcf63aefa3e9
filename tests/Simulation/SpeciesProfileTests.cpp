/*
 * Checks the species profile table. Each species gets a profile that names it back, flight fields
 * are set exactly for species that can fly, and every time range is ordered. A few entries are
 * then pinned to exact values, and FlightStyle equality is checked case by case.
 */
#include <gtest/gtest.h>

#include "Simulation/SpeciesProfile.hpp"

namespace grubin {
namespace {

TEST(SpeciesProfile, EverySpeciesHasItsOwnProfile) {
    for (const auto species : allCases<InsectSpecies>()) {
        const auto& profile = SpeciesProfile::of(species);
        // of must hand back the profile of the species asked for, so a swapped table row fails
        // here.
        EXPECT_EQ(profile.species, species);
        // Exactly the species that cannot fly have no flight style, no flying speed and no wings.
        EXPECT_EQ(profile.flightStyle.has_value(), canFly(species)) << rawValue(species);
        EXPECT_EQ(profile.cruiseSpeed > 0, canFly(species));
        EXPECT_EQ(profile.dashSpeed > 0, canFly(species));
        EXPECT_EQ(profile.wingBeatHz > 0, canFly(species));
        // Each duration range must have lowerBound no higher than upperBound; equal bounds pass.
        EXPECT_LE(profile.feedingTime.lowerBound, profile.feedingTime.upperBound);
        EXPECT_LE(profile.restTime.lowerBound, profile.restTime.upperBound);
        EXPECT_LE(profile.shelterTime.lowerBound, profile.shelterTime.upperBound);
    }
}

TEST(SpeciesProfile, TableValues) {
    EXPECT_EQ(SpeciesProfile::of(InsectSpecies::mothFly).flightStyle, FlightStyle::hopping({40, 150}));
    EXPECT_EQ(SpeciesProfile::of(InsectSpecies::fruitFly).flightStyle, FlightStyle::saccadic());
    EXPECT_EQ(SpeciesProfile::of(InsectSpecies::swallowtail).flightStyle, FlightStyle::fluttering());
    // A medium fruit fly walks 44 points a second, a large cockroach runs 511.2, a small ant strides 6.84.
    const auto& fruitFly = SpeciesProfile::of(InsectSpecies::fruitFly);
    // Speeds are stored per body length, so points per second come from the speed times bodyLength
    // times the size's scale factor.
    EXPECT_DOUBLE_EQ(fruitFly.walkSpeed * fruitFly.bodyLength * scale(InsectSize::medium), 44);
    const auto& cockroach = SpeciesProfile::of(InsectSpecies::cockroach);
    EXPECT_DOUBLE_EQ(cockroach.runSpeed * cockroach.bodyLength * scale(InsectSize::large), 511.2);
    const auto& ant = SpeciesProfile::of(InsectSpecies::ant);
    EXPECT_DOUBLE_EQ(ant.strideLength * ant.bodyLength * scale(InsectSize::small), 6.84);
    EXPECT_EQ(ant.hungerRate, 0);
    EXPECT_EQ(SpeciesProfile::of(InsectSpecies::stagBeetle).hungerRate, 1.0 / 150);
    EXPECT_EQ(SpeciesProfile::of(InsectSpecies::stagBeetle).feedingTime, (ClosedRange<double>{30, 70}));
    EXPECT_EQ(SpeciesProfile::of(InsectSpecies::swallowtail).wingBeatHz, 3.75);
}

TEST(FlightStyle, EqualityComparesHopRangesOnlyForHopping) {
    // Two hopping styles are equal only when their hop ranges match. A hopping style never equals
    // a steady one, and steady styles, with no range to compare, are always equal.
    EXPECT_EQ(FlightStyle::hopping({40, 150}), FlightStyle::hopping({40, 150}));
    EXPECT_NE(FlightStyle::hopping({40, 150}), FlightStyle::hopping({40, 160}));
    EXPECT_NE(FlightStyle::hopping({40, 150}), FlightStyle::steady());
    EXPECT_EQ(FlightStyle::steady(), FlightStyle::steady());
}

} // namespace
} // namespace grubin
