// Building one species' sprite sheet: every clip, variant and frame posed by the rig and packed
// into its atlas, at the species' own body length on a 2x display. The Sheet runs reuse the
// shared part cache after their first build; the Parts runs paint every drawn part of the design
// afresh at 2 pixels a unit, the cost a sheet adds the first time.

#include <benchmark/benchmark.h>

#include <string>

#include "Foundation/RawValue.hpp"
#include "Rendering/Artwork/ArtworkCache.hpp"
#include "Rendering/Artwork/InsectDesignCatalog.hpp"
#include "Rendering/Sprites/SpriteSheet.hpp"
#include "Simulation/SpeciesProfile.hpp"

namespace {

using namespace grubin;

constexpr double backingScale = 2;

InsectSpecies speciesOf(const benchmark::State& state) {
    return allCases<InsectSpecies>()[static_cast<std::size_t>(state.range(0))];
}

void Sheet(benchmark::State& state) {
    const InsectSpecies species = speciesOf(state);
    state.SetLabel(std::string(rawValue(species)));
    const double bodyLength = SpeciesProfile::of(species).bodyLength;
    for (auto _ : state) {
        const auto sheet = SpriteSheet::make(species, bodyLength, backingScale);
        benchmark::DoNotOptimize(sheet->atlas());
    }
}

/// Every drawn part of a design, once.
void paintParts(const InsectDesign& design, ArtworkCache& cache) {
    const std::string species(rawValue(design.species));
    const auto paint = [&](const PartArt& part, const std::string& name) {
        benchmark::DoNotOptimize(cache.image(part, species + "." + name, backingScale, false));
    };
    paint(design.thorax, "thorax");
    paint(design.abdomen, "abdomen");
    paint(design.head, "head");
    if (design.bloodMeal) paint(*design.bloodMeal, "bloodMeal");
    for (const LegDesign& leg : design.legs) {
        for (std::size_t i = 0; i < leg.segments.size(); ++i) {
            paint(leg.segments[i], "leg" + std::to_string(leg.pair) + "." + std::to_string(i));
        }
    }
    if (design.antennae) {
        for (std::size_t i = 0; i < design.antennae->segments.size(); ++i) {
            paint(design.antennae->segments[i], "antenna" + std::to_string(i));
        }
    }
    if (design.wings) {
        paint(design.wings->art, "wing");
        paint(design.wings->blur, "wingBlur");
    }
    if (design.elytra) paint(design.elytra->art, "elytron");
    if (const auto* proboscis = design.mouth.proboscis()) paint(proboscis->art, "proboscis");
    if (const auto* jaws = design.mouth.mandibles()) paint(jaws->art, "mandible");
    if (design.crumb) paint(*design.crumb, "crumb");
}

void Parts(benchmark::State& state) {
    const InsectSpecies species = speciesOf(state);
    state.SetLabel(std::string(rawValue(species)));
    const InsectDesign& design = InsectDesignCatalog::shared().design(species);
    for (auto _ : state) {
        ArtworkCache cache;
        paintParts(design, cache);
    }
}

void everySpecies(benchmark::internal::Benchmark* benchmark) {
    for (std::size_t i = 0; i < allCases<InsectSpecies>().size(); ++i) benchmark->Arg(static_cast<int>(i));
    benchmark->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(Sheet)->Apply(everySpecies);
BENCHMARK(Parts)->Apply(everySpecies);

BENCHMARK_MAIN();
