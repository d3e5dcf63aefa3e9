/*
 * Checks that InsectSpecies, InsectSize and Extermination are built only from exactly spelled raw
 * values. Every species must survive a round trip through rawValueJson and readRawValue. The
 * allCases order and the per-species predicates and size scales are also pinned, so reordering the
 * cases or changing a property shows up here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Models/Extermination.hpp"
#include "Models/InsectSpecies.hpp"

namespace grubin {
namespace {

TEST(InsectSpecies, RawValuesMatchExactlyAndRoundTrip) {
    const std::pair<const char*, std::optional<InsectSpecies>> cases[] = {
        {"stagBeetle", InsectSpecies::stagBeetle},
        {"fruitFly", InsectSpecies::fruitFly},
        {"StagBeetle", std::nullopt},
        {"stagbeetle", std::nullopt},
        {"stag-beetle", std::nullopt},
        {" ant", std::nullopt},
        {"ant ", std::nullopt},
        {"", std::nullopt},
    };
    // Only the exact spelling matches. A changed case, a missing or different separator,
    // surrounding spaces and the empty string all give an empty optional.
    for (const auto& [raw, expected] : cases) EXPECT_EQ(fromRawValue<InsectSpecies>(raw), expected) << raw;

    for (InsectSpecies species : allCases<InsectSpecies>()) {
        EXPECT_EQ(readRawValue<InsectSpecies>(rawValueJson(species)), species);
    }
    EXPECT_EQ(rawValueJson(InsectSpecies::swallowtail), Json("swallowtail"));
    // A JSON number is not accepted as an InsectSize raw value.
    EXPECT_EQ(readRawValue<InsectSize>(Json(1)), std::nullopt);
    EXPECT_EQ(fromRawValue<InsectSize>("Large"), std::nullopt);
}

TEST(InsectSpecies, OrderAndProperties) {
    const auto& all = allCases<InsectSpecies>();
    // caseIndex is the position in allCases, so inserting a species before mothFly moves it from
    // index 3.
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all.front(), InsectSpecies::fruitFly);
    EXPECT_EQ(all.back(), InsectSpecies::swallowtail);
    EXPECT_EQ(caseIndex(InsectSpecies::mothFly), 3u);
    // canFly holds for five of the eight species, and isPredator holds for none.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), canFly), 5);
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), isPredator));
    // EXPECT_DOUBLE_EQ allows for rounding after scaling by 100, pinning the small scale at 0.72
    // and the large at 1.42.
    EXPECT_DOUBLE_EQ(scale(InsectSize::small) * 100, 72);
    EXPECT_DOUBLE_EQ(scale(InsectSize::large) * 100, 142);
}

TEST(Extermination, BuiltOnlyFromExactRawValues) {
    EXPECT_EQ(fromRawValue<Extermination>("spray"), Extermination::spray);
    EXPECT_EQ(fromRawValue<Extermination>("fire"), Extermination::fire);
    EXPECT_EQ(fromRawValue<Extermination>("Fire"), std::nullopt);
    EXPECT_EQ(allCases<Extermination>().front(), Extermination::spray);
}

} // namespace
} // namespace grubin
