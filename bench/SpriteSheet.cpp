// Building one species' sprite sheet at one size and backing scale: every frame of every clip
// rendered through the rig and packed into the atlas. Part images come from the shared artwork
// cache, which the first run fills, so the figure is the steady cost of a new sheet.

#include <benchmark/benchmark.h>

#include "Foundation/RawValue.hpp"
#include "Models/InsectSpecies.hpp"
#include "Rendering/Sprites/SpriteSheet.hpp"
#include "Rendering/Sprites/SpriteSheetStore.hpp"

namespace {

using namespace grubin;

void buildSheet(benchmark::State& state, InsectSpecies species, InsectSize size) {
    constexpr double backingScale = 2;
    const double bodyLength = SpriteSheetStore::sheetBodyLength(species, size);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto sheet = SpriteSheet::make(species, bodyLength, backingScale);
        bytes = sheet->byteCount();
        benchmark::DoNotOptimize(sheet.get());
    }
    state.counters["atlasBytes"] = static_cast<double>(bytes);
}

const bool registered = [] {
    for (const InsectSpecies species : allCases<InsectSpecies>()) {
        for (const InsectSize size : {InsectSize::small, InsectSize::large}) {
            const std::string name =
                "SpriteSheet/" + std::string(rawValue(species)) + "/" + std::string(rawValue(size)) + "@2x";
            benchmark::RegisterBenchmark(name.c_str(), buildSheet, species, size)->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
