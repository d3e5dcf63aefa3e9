#include <gtest/gtest.h>

#include <unordered_set>

#include "Models/GuestList.hpp"

namespace grubin {
namespace {

using Storage = std::map<InsectSpecies, SpeciesPreference>;
using S = InsectSpecies;

SpeciesPreference on(std::int64_t count, InsectSize size = InsectSize::medium) { return {true, count, size}; }
SpeciesPreference off(std::int64_t count, InsectSize size = InsectSize::medium) { return {false, count, size}; }

std::vector<std::int64_t> counts(const GuestList& list) {
    std::vector<std::int64_t> result;
    for (InsectSpecies species : allCases<InsectSpecies>()) result.push_back(list[species].count);
    return result;
}

TEST(GuestList, Defaults) {
    const GuestList& list = GuestList::defaults();
    EXPECT_EQ(list.total(), 14);
    EXPECT_EQ(list.remainingCapacity(), 6);
    EXPECT_EQ(list.enabledSpecies(), (std::vector<InsectSpecies>{S::fruitFly, S::ant}));
    EXPECT_EQ(list.maximumCount(S::fruitFly), 14);
    EXPECT_EQ(list.maximumCount(S::cockroach), 6);
    EXPECT_EQ(counts(list), (std::vector<std::int64_t>{8, 1, 6, 3, 2, 4, 1, 2}));
    EXPECT_EQ(list.normalized(), list);
}

TEST(GuestList, Normalization) {
    struct Case {
        const char* name;
        Storage storage;
        std::vector<std::int64_t> counts;
        std::vector<InsectSpecies> enabled;
    };
    const Case cases[] = {
        {"over the ceiling, late species cut first",
         {{S::fruitFly, on(20)}, {S::ant, on(20)}, {S::mosquito, on(5)}},
         {18, 1, 1, 1, 1, 1, 1, 1},
         {S::fruitFly, S::ant, S::mosquito}},
        {"disabled species are not cut",
         {{S::fruitFly, on(15)}, {S::ant, off(20)}, {S::swallowtail, on(10)}},
         {15, 1, 20, 1, 1, 1, 1, 5},
         {S::fruitFly, S::swallowtail}},
        {"counts clamped, disabled ones too",
         {{S::fruitFly, on(0)}, {S::cockroach, off(-7)}, {S::ant, off(99)}},
         {1, 1, 20, 1, 1, 1, 1, 1},
         {S::fruitFly}},
        {"nothing enabled enables fruit flies as they are",
         {{S::fruitFly, off(5, InsectSize::large)}, {S::ant, off(3)}},
         {5, 1, 3, 1, 1, 1, 1, 1},
         {S::fruitFly}},
        {"an empty dictionary", {}, {1, 1, 1, 1, 1, 1, 1, 1}, {S::fruitFly}},
    };
    for (const auto& c : cases) {
        const GuestList list(c.storage);
        EXPECT_EQ(counts(list), c.counts) << c.name;
        EXPECT_EQ(list.enabledSpecies(), c.enabled) << c.name;
        EXPECT_LE(list.total(), GuestList::maximumTotal) << c.name;
        EXPECT_EQ(list.normalized(), list) << c.name;
    }
    EXPECT_EQ(GuestList(Storage{{S::fruitFly, off(5, InsectSize::large)}})[S::fruitFly], on(5, InsectSize::large));
}

TEST(GuestList, EnablingAndDisabling) {
    GuestList list = GuestList::defaults();
    EXPECT_TRUE(list.setEnabled(false, S::fruitFly));
    EXPECT_EQ(list.enabledSpecies(), std::vector<InsectSpecies>{S::ant});
    EXPECT_FALSE(list.canDisable(S::ant));
    EXPECT_TRUE(list.canDisable(S::fruitFly));
    const GuestList before = list;
    EXPECT_FALSE(list.setEnabled(false, S::ant));
    EXPECT_EQ(list, before);
    EXPECT_TRUE(list.setEnabled(true, S::ant));
    EXPECT_EQ(list, before);

    // Total 18 with ladybug's stored count 4: enabled into the two places left.
    GuestList nearlyFull(Storage{{S::fruitFly, on(12)}, {S::ant, on(6)}, {S::ladybug, off(4)}});
    EXPECT_TRUE(nearlyFull.canEnable(S::ladybug));
    EXPECT_TRUE(nearlyFull.setEnabled(true, S::ladybug));
    EXPECT_EQ(nearlyFull[S::ladybug], on(2));
    EXPECT_EQ(nearlyFull.total(), 20);

    EXPECT_FALSE(nearlyFull.canEnable(S::mosquito));
    const GuestList full = nearlyFull;
    EXPECT_FALSE(nearlyFull.setEnabled(true, S::mosquito));
    EXPECT_EQ(nearlyFull, full);
}

TEST(GuestList, Counts) {
    GuestList list = GuestList::defaults();
    list.setCount(50, S::fruitFly);
    EXPECT_EQ(list[S::fruitFly].count, 14);
    list.setCount(0, S::fruitFly);
    EXPECT_EQ(list[S::fruitFly].count, 1);

    list = GuestList::defaults();
    list.setCount(30, S::cockroach);
    EXPECT_EQ(list[S::cockroach], off(20));
    EXPECT_TRUE(list.setEnabled(true, S::cockroach));
    EXPECT_EQ(list[S::cockroach], on(6));

    list = GuestList::defaults();
    list.setSize(InsectSize::large, S::mothFly);
    EXPECT_EQ(list[S::mothFly], off(3, InsectSize::large));

    EXPECT_FALSE(GuestList::defaults().canIncrement(S::cockroach));
    EXPECT_TRUE(GuestList::defaults().canIncrement(S::ant));
    GuestList single(Storage{{S::ant, on(1)}, {S::fruitFly, on(3)}});
    EXPECT_FALSE(single.canDecrement(S::ant));
    EXPECT_TRUE(single.canDecrement(S::fruitFly));
    EXPECT_FALSE(single.canDecrement(S::mosquito));
}

TEST(GuestList, OnlyOneSpecies) {
    const GuestList list = GuestList::defaults().only(S::mosquito);
    EXPECT_EQ(list.enabledSpecies(), std::vector<InsectSpecies>{S::mosquito});
    EXPECT_EQ(list[S::mosquito], on(2));
    EXPECT_EQ(list[S::fruitFly], GuestList::missingEntry);
    EXPECT_EQ(list[S::mothFly], GuestList::missingEntry);
    EXPECT_EQ(list.total(), 2);
}

TEST(GuestList, LenientJson) {
    struct Case {
        const char* name;
        const char* json;
        std::vector<std::int64_t> counts;
        std::vector<InsectSpecies> enabled;
    };
    const Case cases[] = {
        {"empty object", "{}", {8, 1, 6, 3, 2, 4, 1, 2}, {S::fruitFly, S::ant}},
        {"array", "[]", {8, 1, 6, 3, 2, 4, 1, 2}, {S::fruitFly, S::ant}},
        {"entry without size keeps its default", R"({"fruitFly":{"isEnabled":true,"count":3}})",
         {8, 1, 6, 3, 2, 4, 1, 2}, {S::fruitFly, S::ant}},
        {"named species over defaults, then cut", R"({"cockroach":{"isEnabled":true,"count":10,"size":"large"}})",
         {8, 10, 2, 3, 2, 4, 1, 2}, {S::fruitFly, S::cockroach, S::ant}},
        {"unreadable entries and unknown keys",
         R"({"ant":{"isEnabled":"yes","count":2,"size":"small"},"mothFly":{"isEnabled":true,"count":2.5,"size":"small"},)"
         R"("ladybug":{"isEnabled":true,"count":1,"size":"Small"},"Ant":{"isEnabled":false,"count":1,"size":"small"},"bee":{}})",
         {8, 1, 6, 3, 2, 4, 1, 2}, {S::fruitFly, S::ant}},
        {"integral float count, out-of-range counts clamped",
         R"({"ant":{"isEnabled":false,"count":4.0,"size":"small"},"mosquito":{"isEnabled":false,"count":-4,"size":"small"}})",
         {8, 1, 4, 3, 1, 4, 1, 2}, {S::fruitFly}},
    };
    for (const auto& c : cases) {
        const GuestList list = GuestList::fromJson(*parseJson(c.json));
        EXPECT_EQ(counts(list), c.counts) << c.name;
        EXPECT_EQ(list.enabledSpecies(), c.enabled) << c.name;
    }
    EXPECT_EQ(GuestList::fromJson(*parseJson(R"({"cockroach":{"isEnabled":true,"count":10,"size":"large"}})"))[S::cockroach],
              on(10, InsectSize::large));
}

TEST(GuestList, JsonRoundTripAndHashing) {
    GuestList list(Storage{{S::stagBeetle, on(7, InsectSize::large)}, {S::swallowtail, off(20, InsectSize::small)}});
    list.setEnabled(true, S::ladybug);
    const std::string text = dumpJson(list.toJson());
    EXPECT_EQ(text.substr(0, 60), R"({"ant":{"count":1,"isEnabled":false,"size":"medium"},"cockro)");
    EXPECT_EQ(GuestList::fromJson(*parseJson(text)), list);
    EXPECT_EQ(GuestList::fromJson(GuestList::defaults().toJson()), GuestList::defaults());

    std::unordered_set<GuestList> set{list, GuestList::defaults(), list};
    EXPECT_EQ(set.size(), 2u);
}

TEST(SpeciesPreference, StrictJson) {
    EXPECT_EQ(SpeciesPreference::fromJson(*parseJson(R"({"isEnabled":true,"count":50,"size":"small","x":0})")),
              on(50, InsectSize::small));
    const char* invalid[] = {
        R"({"count":1,"size":"small"})",
        R"({"isEnabled":true,"count":null,"size":"small"})",
        R"({"isEnabled":true,"count":1,"size":"huge"})",
        R"({"isEnabled":true,"count":1.5,"size":"small"})",
        R"({"isEnabled":true,"count":1e19,"size":"small"})",
        R"("small")",
    };
    for (const char* text : invalid) EXPECT_EQ(SpeciesPreference::fromJson(*parseJson(text)), std::nullopt) << text;
    EXPECT_NE(std::hash<SpeciesPreference>{}(on(3)), std::hash<SpeciesPreference>{}(off(3)));
}

} // namespace
} // namespace grubin
