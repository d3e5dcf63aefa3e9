// The cost of one 60 fps frame of the insect world (the step and the visible poses) for 20 and
// for 200 guests of every species, and the heap allocations such a steady frame makes.
//
// Measured twice: with the plain test behaviour (the step's own cost) and with every species' own
// behaviour. Goal: 20 guests well under 1 % of the 16.7 ms frame budget (167 us of the Time
// column), and no allocation at all in a steady frame.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "AllocationCounting.hpp"
#include "../tests/Support/TestWorld.hpp"
#include "../tests/Support/WanderBehavior.hpp"
#include "Simulation/InsectSimulation.hpp"

namespace {

using namespace grubin;

constexpr double frameTime = 1.0 / 60;

std::vector<GuestTicket> roster(int count) {
    std::vector<GuestTicket> tickets;
    const auto& species = allCases<InsectSpecies>();
    for (int i = 0; i < count; ++i) {
        const auto kind = species[static_cast<std::size_t>(i) % species.size()];
        tickets.emplace_back(kind, i / static_cast<int>(species.size()), InsectSize::medium);
    }
    return tickets;
}

/// The cursor circles slowly over the displays, so that threat sensing has work to do.
void moveCursor(WorldSnapshot& world, double t) {
    world.cursor.position = {700 + 500 * std::cos(t * 0.4), 450 + 300 * std::sin(t * 0.4)};
    world.cursor.velocity = {-200 * std::sin(t * 0.4), 120 * std::cos(t * 0.4)};
}

void measureFrames(benchmark::State& state, InsectSimulation& simulation) {
    const int guests = static_cast<int>(state.range(0));
    WorldSnapshot world = testsupport::testWorld();
    world.tuning.arrivalsAllAtOnce = true;
    simulation.setGuests(roster(guests));

    // Everybody admitted and under way, then a minute of frames so that every buffer has grown.
    double t = 0;
    for (int i = 0; i < 60 * 60 * 5 && simulation.agents().size() < static_cast<std::size_t>(guests); ++i) {
        moveCursor(world, t += frameTime);
        simulation.step(frameTime, world);
        benchmark::DoNotOptimize(simulation.visiblePoses().data());
    }
    for (int i = 0; i < 60 * 60; ++i) {
        moveCursor(world, t += frameTime);
        simulation.step(frameTime, world);
        benchmark::DoNotOptimize(simulation.visiblePoses().data());
    }

    const std::uint64_t before = heapAllocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        moveCursor(world, t += frameTime);
        simulation.step(frameTime, world);
        benchmark::DoNotOptimize(simulation.visiblePoses().data());
        ++frames;
    }
    const std::uint64_t made = heapAllocations.load() - before;
    state.counters["agents"] = static_cast<double>(simulation.agents().size());
    state.counters["allocs/frame"] = frames > 0 ? static_cast<double>(made) / static_cast<double>(frames) : 0;
}

void SimulationFrame(benchmark::State& state) {
    InsectSimulation simulation(2024, {std::make_shared<testsupport::WanderBehavior>(),
                                       std::make_shared<testsupport::WanderBehavior>(),
                                       std::make_shared<testsupport::WanderBehavior>(),
                                       std::make_shared<testsupport::WanderBehavior>()});
    measureFrames(state, simulation);
}

void SimulationFrameWithSpeciesBehaviors(benchmark::State& state) {
    InsectSimulation simulation(2024, InsectSimulation::Behaviors::standard());
    measureFrames(state, simulation);
}

BENCHMARK(SimulationFrame)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(SimulationFrameWithSpeciesBehaviors)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
