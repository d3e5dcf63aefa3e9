#include <gtest/gtest.h>

#include <map>

#include "Infestation/RosterPlanner.hpp"
#include "Infestation/ScoutPlan.hpp"

namespace grubin {
namespace {

using S = InsectSpecies;

/// A list with exactly the given species enabled, at medium size unless a size is given.
GuestList only(std::map<S, std::int64_t> counts, std::map<S, InsectSize> sizes = {}) {
    std::map<S, SpeciesPreference> storage;
    for (S species : allCases<S>()) storage[species] = {false, 5, InsectSize::medium};
    for (const auto& [species, count] : counts) storage[species] = {true, count, InsectSize::medium};
    for (const auto& [species, size] : sizes) storage[species].size = size;
    return GuestList(storage);
}

std::vector<std::string> ids(const std::vector<GuestTicket>& tickets) {
    std::vector<std::string> result;
    for (const auto& ticket : tickets) result.push_back(ticket.id());
    return result;
}

TEST(RosterPlanner, ArrivalOrderIsASmoothWeightedRoundRobin) {
    struct Case {
        std::map<S, std::int64_t> counts;
        std::vector<std::string> roster;
    };
    const Case cases[] = {
        {{{S::fruitFly, 3}, {S::ant, 1}}, {"fruitFly-0", "fruitFly-1", "ant-0", "fruitFly-2"}},
        {{{S::fruitFly, 2}, {S::ant, 2}}, {"fruitFly-0", "ant-0", "fruitFly-1", "ant-1"}},
        {{{S::fruitFly, 1}, {S::ant, 3}}, {"ant-0", "fruitFly-0", "ant-1", "ant-2"}},
        {{{S::fruitFly, 2}, {S::ant, 2}, {S::ladybug, 1}}, {"fruitFly-0", "ant-0", "ladybug-0", "fruitFly-1", "ant-1"}},
        {{{S::fruitFly, 5}, {S::cockroach, 1}, {S::ant, 1}},
         {"fruitFly-0", "fruitFly-1", "cockroach-0", "fruitFly-2", "ant-0", "fruitFly-3", "fruitFly-4"}},
        {{{S::cockroach, 4}, {S::mosquito, 6}},
         {"mosquito-0", "cockroach-0", "mosquito-1", "cockroach-1", "mosquito-2", "mosquito-3", "cockroach-2",
          "mosquito-4", "cockroach-3", "mosquito-5"}},
        {{{S::ant, 3}}, {"ant-0", "ant-1", "ant-2"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(RosterPlanner::roster(only(c.counts))), c.roster);
}

TEST(RosterPlanner, EverySpeciesGetsItsCountWithItsSize) {
    const GuestList list = only({{S::fruitFly, 6}, {S::mothFly, 5}, {S::stagBeetle, 9}}, {{S::stagBeetle, InsectSize::large}});
    const auto roster = RosterPlanner::roster(list);
    ASSERT_EQ(roster.size(), 20u);
    std::map<S, std::int64_t> next;
    for (const auto& ticket : roster) {
        EXPECT_EQ(ticket.ordinal(), next[ticket.species()]++) << ticket.id();
        EXPECT_EQ(ticket.size(), list[ticket.species()].size);
    }
    EXPECT_EQ(next, (std::map<S, std::int64_t>{{S::fruitFly, 6}, {S::mothFly, 5}, {S::stagBeetle, 9}}));

    // A resized species keeps its identifiers.
    const auto resized = RosterPlanner::roster(only({{S::fruitFly, 6}, {S::mothFly, 5}, {S::stagBeetle, 9}}));
    EXPECT_EQ(ids(resized), ids(roster));
    EXPECT_NE(resized, roster);
}

TEST(ScoutPlan, ScoutIsAFlierAndTheRostersFirstOfItsSpecies) {
    struct Case {
        std::map<S, std::int64_t> counts;
        const char* scout;
    };
    const Case cases[] = {
        {{{S::ant, 2}, {S::ladybug, 1}, {S::swallowtail, 3}}, "ladybug-0"},
        {{{S::cockroach, 2}, {S::stagBeetle, 1}}, "cockroach-0"},
        {{{S::fruitFly, 1}, {S::mothFly, 9}}, "fruitFly-0"},
        {{{S::stagBeetle, 1}, {S::swallowtail, 1}}, "swallowtail-0"},
    };
    for (const auto& c : cases) {
        const GuestList list = only(c.counts, {{S::ladybug, InsectSize::small}, {S::cockroach, InsectSize::large}});
        const auto scout = ScoutPlan::ticket(list);
        ASSERT_TRUE(scout) << c.scout;
        EXPECT_EQ(scout->id(), c.scout);
        const auto roster = RosterPlanner::roster(list);
        EXPECT_NE(std::find(roster.begin(), roster.end(), *scout), roster.end()) << c.scout;
    }
}

} // namespace
} // namespace grubin
