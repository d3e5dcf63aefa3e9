#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Simulation/InsectSimulation.hpp"
#include "Support/TestWorld.hpp"

namespace grubin {
namespace {

using Activity = InsectAgent::Activity;

std::uint64_t mix(std::uint64_t hash, std::uint64_t bits) {
    for (int i = 0; i < 8; ++i) {
        hash ^= (bits >> (8 * i)) & 0xff;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::uint64_t mix(std::uint64_t hash, double value) { return mix(hash, std::bit_cast<std::uint64_t>(value)); }

struct GoldenRun {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    /// Every activity each species went through.
    std::map<InsectSpecies, std::set<Activity>> activities;
    int gone = 0;
};

/// Two of every flying species over 600 frames of 0.1 s on one display with a window top to
/// perch on. The cursor rests in the middle of the screen, clicks next to the site at 25 s and
/// sweeps across the screen at 40 s; half the guests are sent away at 50 s.
GoldenRun goldenRun(std::uint64_t seed) {
    InsectSimulation simulation(seed);
    WorldSnapshot world = testsupport::testWorld();
    world.perches = {LineSegment({300, 620}, {1100, 620})};
    world.tuning.arrivalsAllAtOnce = true;
    std::vector<GuestTicket> roster;
    for (const auto species : {InsectSpecies::fruitFly, InsectSpecies::mothFly, InsectSpecies::mosquito,
                               InsectSpecies::ladybug, InsectSpecies::swallowtail}) {
        roster.emplace_back(species, 0, InsectSize::medium);
        roster.emplace_back(species, 1, InsectSize::large);
    }
    simulation.setGuests(roster);
    std::vector<GuestTicket> firstOfEach;
    for (const auto& ticket : roster) {
        if (ticket.ordinal() == 0) firstOfEach.push_back(ticket);
    }

    const Point restingCursor{700, 420};
    double cursorStill = 0;
    GoldenRun run;
    for (int frame = 0; frame < 600; ++frame) {
        constexpr double dt = 0.15;
        world.cursor.clicks.clear();
        if (frame >= 250 && frame < 260) {
            world.cursor.position = {200 + 100.0 * (frame - 250), 420};
            world.cursor.velocity = {1000, 0};
            cursorStill = 0;
        } else {
            world.cursor.position = restingCursor;
            world.cursor.velocity = {0, 0};
            cursorStill += dt;
        }
        world.cursor.stillDuration = cursorStill;
        if (frame == 150) world.cursor.clicks.push_back({1310, 30});
        if (frame == 450) simulation.setGuests(firstOfEach);

        simulation.step(dt, world);
        for (const auto& agent : simulation.agents()) {
            run.activities[agent->species].insert(agent->activity);
            run.hash = mix(run.hash, std::bit_cast<std::uint64_t>(static_cast<std::int64_t>(agent->activity)));
            run.hash = mix(run.hash, agent->position.x);
            run.hash = mix(run.hash, agent->position.y);
            run.hash = mix(run.hash, agent->heading);
            run.hash = mix(run.hash, agent->altitude);
            run.hash = mix(run.hash, agent->mouthExtension);
            run.hash = mix(run.hash, agent->engorgement);
        }
    }
    run.gone = static_cast<int>(roster.size() - simulation.agents().size());
    return run;
}

TEST(FlyingInsectGolden, AllFlyingSpeciesOverSixHundredFrames) {
    const GoldenRun run = goldenRun(2024);
    EXPECT_EQ(run.hash, goldenRun(2024).hash);
    EXPECT_NE(run.hash, goldenRun(2025).hash);

    // Every guest arrives, feeds, rests, explores and is startled by the click or the rush.
    for (const auto species : {InsectSpecies::fruitFly, InsectSpecies::mothFly, InsectSpecies::mosquito,
                               InsectSpecies::ladybug, InsectSpecies::swallowtail}) {
        const auto& seen = run.activities.at(species);
        for (const auto activity : {Activity::arriving, Activity::feeding, Activity::resting, Activity::exploring,
                                    Activity::fleeing}) {
            EXPECT_TRUE(seen.contains(activity)) << rawValue(species) << " " << static_cast<int>(activity);
        }
        for (const auto activity : {Activity::scouting, Activity::marching, Activity::displaying, Activity::dying}) {
            EXPECT_FALSE(seen.contains(activity)) << rawValue(species) << " " << static_cast<int>(activity);
        }
    }
    const auto& mosquito = run.activities.at(InsectSpecies::mosquito);
    EXPECT_TRUE(mosquito.contains(Activity::hostSeeking));
    EXPECT_TRUE(mosquito.contains(Activity::biting));
    EXPECT_TRUE(run.activities.at(InsectSpecies::ladybug).contains(Activity::playingDead));
    EXPECT_TRUE(run.activities.at(InsectSpecies::fruitFly).contains(Activity::circling));
    const auto& swallowtail = run.activities.at(InsectSpecies::swallowtail);
    EXPECT_TRUE(swallowtail.contains(Activity::hiding));
    EXPECT_TRUE(swallowtail.contains(Activity::emerging));
    // The five sent away have left.
    EXPECT_EQ(run.gone, 5);

    // Recorded once; a change means the order or number of draws, or a formula, changed.
    EXPECT_EQ(run.hash, 5655157004995185499u);
}

} // namespace
} // namespace grubin
