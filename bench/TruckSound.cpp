// The cost of the garbage truck's sound on one core: a whole visit rendered offline in 512-frame
// blocks (the audio callback's size), its controls derived by the truck sounds from a run on a
// fixed route, and the busiest block (the bin shaken, rubbish pouring, every impact sounding)
// beside the 11.6 ms a block lasts.
//
// Goal: the visit at least 200 times faster than real time (x_realtime), the busiest block a
// small share of its period, and no allocation at all in `render`.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include <pmmintrin.h>

#include "AllocationCounting.hpp"
#include "Audio/TruckSounds.hpp"
#include "Audio/TruckSynth.hpp"
#include "Truck/GarbageTruckRun.hpp"

namespace {

using namespace grubin;

constexpr std::size_t blockFrames = 512;
constexpr double sampleRate = TruckSounds::sampleRate;
constexpr double blockSeconds = blockFrames / sampleRate;

/// The controls of each block of a whole visit to a bin at the bottom of a 1440-point display,
/// and the half second of fade after the stop.
std::vector<TruckAudioControls> visitControls() {
    const TruckRoute route({1300, 0, 64, 64}, 3.84, 1612.8, -172.8, 76.8, 230.4, 138.24, 19.2, 76.8, true);
    auto synth = std::make_shared<TruckSynth>(TruckSounds::sampleRate);
    TruckSounds sounds(route, Rect(0, 0, 1440, 900), synth, nullptr);
    GarbageTruckRun run(route);
    std::vector<TruckAudioControls> blocks;
    while (run.phase() != TruckPhase::gone) {
        run.step(blockSeconds);
        if (run.wantsEmptying()) run.reportEmptied(true);
        sounds.follow(run, blockSeconds);
        blocks.push_back(sounds.controls());
    }
    sounds.stop();
    for (double faded = 0; faded < 0.5; faded += blockSeconds) blocks.push_back(sounds.controls());
    return blocks;
}

/// As on the audio thread, where the output sets it for every callback.
void flushDenormalsToZero() {
    _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
}

void TruckVisit(benchmark::State& state) {
    flushDenormalsToZero();
    const std::vector<TruckAudioControls> blocks = visitControls();
    std::vector<float> left(blockFrames);
    std::vector<float> right(blockFrames);
    std::uint64_t renderAllocations = 0;
    // Each block's fastest time over the iterations, so that a preempted block does not count.
    std::vector<double> fastest(blocks.size(), 1e9);
    for (auto _ : state) {
        TruckSynth synth(TruckSounds::sampleRate);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            synth.post(blocks[i]);
            const std::uint64_t before = heapAllocations.load(std::memory_order_relaxed);
            const auto start = std::chrono::steady_clock::now();
            synth.render(blockFrames, left.data(), right.data());
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            renderAllocations += heapAllocations.load(std::memory_order_relaxed) - before;
            fastest[i] = std::min(fastest[i], took.count());
            benchmark::DoNotOptimize(left.data());
            benchmark::DoNotOptimize(right.data());
        }
    }
    const double busiest = *std::max_element(fastest.begin(), fastest.end());
    const double visitSeconds = static_cast<double>(blocks.size()) * blockSeconds;
    state.counters["visit_s"] = visitSeconds;
    // Seconds of sound per second of rendering.
    state.counters["x_realtime"] = benchmark::Counter(visitSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["busiest_block_ms"] = busiest * 1e3;
    state.counters["block_period_ms"] = blockSeconds * 1e3;
    state.counters["allocs_in_render"] = static_cast<double>(renderAllocations);
}

/// Two shakes fill the pool of impacts; each block shakes again while the rubbish pours, the
/// pump runs, the alarm beeps and the brakes squeal, so every voice sounds.
void TruckBusiestBlock(benchmark::State& state) {
    flushDenormalsToZero();
    TruckSynth synth(TruckSounds::sampleRate);
    TruckAudioControls controls{.rpm = 1350, .load = 0.6f, .roll = 0.3f, .squeal = 1, .beeper = true,
                                .hydraulic = 1, .pour = 1, .gain = 1, .airBrake = 1, .horn = 1};
    std::vector<float> left(blockFrames);
    std::vector<float> right(blockFrames);
    for (int shake = 0; shake < 2; ++shake) {
        ++controls.shake;
        synth.post(controls);
        synth.render(blockFrames, left.data(), right.data());
    }
    const auto sounding = [&] {
        return std::count_if(synth.impacts().begin(), synth.impacts().end(),
                             [](const auto& impact) { return impact.isActive(); });
    };
    std::uint64_t renderAllocations = 0;
    std::int64_t fullBlocks = 0;
    std::int64_t blocks = 0;
    for (auto _ : state) {
        ++controls.shake;
        synth.post(controls);
        const std::uint64_t before = heapAllocations.load(std::memory_order_relaxed);
        synth.render(blockFrames, left.data(), right.data());
        renderAllocations += heapAllocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(left.data());
        ++blocks;
        state.PauseTiming();
        if (sounding() == static_cast<std::ptrdiff_t>(synth.impacts().size())) ++fullBlocks;
        state.ResumeTiming();
    }
    state.counters["block_period_ms"] = blockSeconds * 1e3;
    state.counters["pool_full_share"] = blocks > 0 ? static_cast<double>(fullBlocks) / static_cast<double>(blocks) : 0;
    state.counters["allocs_in_render"] = static_cast<double>(renderAllocations);
}

BENCHMARK(TruckVisit)->Unit(benchmark::kMillisecond);
BENCHMARK(TruckBusiestBlock)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
