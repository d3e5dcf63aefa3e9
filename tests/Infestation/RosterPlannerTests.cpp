/*
 * Checks how the roster planner turns a guest list into tickets and waves. RosterPlanner::roster()
 * interleaves the enabled species' tickets in smooth weighted round-robin order, numbering each
 * species from 0 and carrying its size. population() says how many of a total are present after
 * some elapsed time, and nextWave() gives the date of the next arrival while the roster is still
 * growing. ScoutPlan::ticket() picks the scout from the same list.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "Infestation/RosterPlanner.hpp"
#include "Infestation/ScoutPlan.hpp"
#include "Support/GuestTickets.hpp"

namespace grubin {
namespace {

using testsupport::ids;

using S = InsectSpecies;

/// A list with exactly the given species enabled, at medium size unless a size is given.
GuestList only(std::map<S, std::int64_t> counts, std::map<S, InsectSize> sizes = {}) {
    // Every species starts disabled with count 5 so that only the named ones appear, and a size
    // given here replaces medium.
    std::map<S, SpeciesPreference> storage;
    for (S species : allCases<S>()) storage[species] = {false, 5, InsectSize::medium};
    for (const auto& [species, count] : counts) storage[species] = {true, count, InsectSize::medium};
    for (const auto& [species, size] : sizes) storage[species].size = size;
    return GuestList(storage);
}


TEST(RosterPlanner, ArrivalOrderIsASmoothWeightedRoundRobin) {
    struct Case {
        std::map<S, std::int64_t> counts;
        std::vector<std::string> roster;
    };
    // At each step every species gains its count, and the largest goes next and pays back the
    // total. With fruitFly 3 and ant 1, the weights are 3 and 1 (fruitFly), then 2 and 2
    // (fruitFly), then 1 and 3 (ant), then 4 and 0 (fruitFly). On ties fruitFly goes before ant
    // and mosquito before cockroach.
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

// 6 + 5 + 9 gives twenty tickets, and each species' ordinals run 0, 1, 2 and so on in roster
// order.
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
    // With the same counts but every size medium, the ids are unchanged while the tickets differ,
    // so size is part of ticket equality.
    EXPECT_EQ(ids(resized), ids(roster));
    EXPECT_NE(resized, roster);
}

// A gradual roster comes in waves of total / 4 rounded up, adding one wave per interval and capped
// at the total. So 13 gives waves of 4 (4, 8, 12, then 13), and zero or negative totals give
// nobody.
TEST(RosterPlanner, GradualPopulationArrivesInQuarterWaves) {
    struct Case {
        std::int64_t total;
        std::vector<std::int64_t> presentAtIntervals; // at 0, 1, 2, 3 intervals
    };
    const Case cases[] = {
        {1, {1, 1, 1, 1}},   {4, {1, 2, 3, 4}},     {5, {2, 4, 5, 5}},     {7, {2, 4, 6, 7}},
        {9, {3, 6, 9, 9}},   {13, {4, 8, 12, 13}},  {20, {5, 10, 15, 20}}, {0, {0, 0, 0, 0}},
        {-3, {0, 0, 0, 0}},
    };
    constexpr auto gradual = PopulationGrowth::gradual;
    for (const auto& c : cases) {
        for (std::size_t k = 0; k < c.presentAtIntervals.size(); ++k) {
            const double at = 3600.0 * static_cast<double>(k);
            EXPECT_EQ(RosterPlanner::population(c.total, at, gradual, GrowthInterval::oneHour), c.presentAtIntervals[k])
                << c.total << " at " << k;
            // A moment before each interval boundary the count is still the previous wave's, so
            // waves arrive exactly on the boundary.
            if (k > 0) {
                EXPECT_EQ(RosterPlanner::population(c.total, at - 0.001, gradual, GrowthInterval::oneHour),
                          c.presentAtIntervals[k - 1])
                    << c.total << " just before " << k;
            }
        }
    }
    // Negative elapsed time and NaN count as the start, giving the first wave of 5. 1799 seconds
    // is one whole 15-minute interval, giving 10, and a huge time gives the total.
    EXPECT_EQ(RosterPlanner::population(20, -5000, gradual, GrowthInterval::fifteenMinutes), 5);
    EXPECT_EQ(RosterPlanner::population(20, 1799, gradual, GrowthInterval::fifteenMinutes), 10);
    EXPECT_EQ(RosterPlanner::population(20, 1e300, gradual, GrowthInterval::twoHours), 20);
    EXPECT_EQ(RosterPlanner::population(20, std::numeric_limits<double>::quiet_NaN(), gradual, GrowthInterval::twoHours), 5);
    // allAtOnce ignores the elapsed time, even when it is negative.
    for (const double elapsed : {-100.0, 0.0, 1e9}) {
        EXPECT_EQ(RosterPlanner::population(7, elapsed, PopulationGrowth::allAtOnce, GrowthInterval::oneHour), 7);
    }
    EXPECT_EQ(RosterPlanner::population(0, 0, PopulationGrowth::allAtOnce, GrowthInterval::oneHour), 0);
}

// With total 5 the waves are 2, 4 and 5, so the roster is full at two intervals. Before 7200 the
// next wave is the next whole hour, and from 7200 on there is none. A total of 1 or 0 is complete
// at once, and a moment before since waits for the first hour.
TEST(RosterPlanner, NextWaveIsTheNextWholeIntervalUntilTheRosterIsComplete) {
    const Date since{725760000};
    constexpr auto gradual = PopulationGrowth::gradual;
    constexpr auto hour = GrowthInterval::oneHour;
    struct Case {
        std::int64_t total;
        TimeInterval now;
        std::optional<TimeInterval> next;
    };
    const Case cases[] = {
        {5, 1200, 3600},  {5, 3600, 7200},         {5, 7199, 7200},  {5, 7200, std::nullopt},
        {5, -600, 3600},  {20, 10799, 10800},      {20, 10800, std::nullopt},
        {1, 0, std::nullopt}, {0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        std::optional<Date> expected;
        if (c.next) expected = since + *c.next;
        EXPECT_EQ(RosterPlanner::nextWave(c.total, since, since + c.now, gradual, hour), expected)
            << c.total << " at " << c.now;
    }
    // allAtOnce has no later wave, and a two-hour interval puts the first one at 7200.
    EXPECT_EQ(RosterPlanner::nextWave(5, since, since + 100, PopulationGrowth::allAtOnce, hour), std::nullopt);
    EXPECT_EQ(RosterPlanner::nextWave(5, since, since + 100, gradual, GrowthInterval::twoHours), since + 7200);
}

// The expected scouts show which species wins in each mix. The scout must equal a roster ticket,
// including the size set here, and each expected id is its species' ordinal 0.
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
