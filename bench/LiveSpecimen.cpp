// The live specimen of the guests page: one tick (pose the rig by the idle routine and repaint its
// 150-point picture) at one and two pixels per point, beside the same pose shown from its sprite
// sheet's atlas cell. Goal: a tick under 0.5 ms at one pixel per point, so eight live views at
// 15 frames a second stay under 6 % of a core. Also each species' first still specimen (38 points
// at two pixels per point) with nothing cached yet: design, extent, part bitmaps, picture.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>

#include "Rendering/Artwork/ArtworkCache.hpp"
#include "Rendering/Artwork/InsectDesignCatalog.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Rendering/Layers/LayerRenderer.hpp"
#include "Rendering/Rig/InsectRig.hpp"
#include "Rendering/Sprites/SpecimenRenderer.hpp"
#include "Rendering/Sprites/SpriteInsectLayer.hpp"
#include "Rendering/Sprites/SpriteSheet.hpp"
#include "UI/Components/LiveSpecimenMotion.hpp"

namespace {

using namespace grubin;

constexpr double side = 150;
constexpr double facingUp = std::numbers::pi / 2;
constexpr double margin = 0.07;
constexpr InsectSpecies species = InsectSpecies::ant;
const Rect bounds(0, 0, side, side);

std::unique_ptr<LayerRenderer> stageRenderer(const std::shared_ptr<Layer>& stage, double scale) {
    stage->setBounds(bounds);
    stage->setMasksToBounds(true);
    return LayerRenderer::make(static_cast<int>(side * scale), static_cast<int>(side * scale), scale, stage);
}

/// Runs once per species, before anything else has drawn it: only the first call finds every
/// cache empty.
void FirstStillSpecimen(benchmark::State& state) {
    const auto which = allCases<InsectSpecies>()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(rawValue(which)));
    for (auto _ : state) benchmark::DoNotOptimize(SpecimenRenderer::stillImage(which, 38, facingUp, true, 2));
}
BENCHMARK(FirstStillSpecimen)->DenseRange(0, 7)->Iterations(1)->Unit(benchmark::kMillisecond);

void LiveSpecimenTick(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0));
    const double fitted = SpecimenRenderer::layout(species, bounds, facingUp, margin).bodyLength;
    auto stage = std::make_shared<Layer>();
    InsectRig rig(InsectDesignCatalog::shared().design(species), ArtworkCache::bucket(scale * fitted / 100 * 1.25),
                  ArtworkCache::shared());
    stage->addSublayer(rig.shadow());
    stage->addSublayer(rig.root());
    auto renderer = stageRenderer(stage, scale);
    LiveSpecimenMotion motion(3);
    motion.jumpTo(fitted, InsectSize::large);
    for (auto _ : state) {
        const auto fitting = SpecimenRenderer::layout(species, bounds, facingUp, margin);
        rig.apply(motion.advance(species, InsectSize::large, bounds, fitting.bodyLength, fitting.center));
        benchmark::DoNotOptimize(renderer->render());
    }
}
BENCHMARK(LiveSpecimenTick)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void LiveSpecimenFromAtlasCell(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0));
    const double fitted = SpecimenRenderer::layout(species, bounds, facingUp, margin).bodyLength;
    const auto sheet = SpriteSheet::make(species, fitted, scale);
    auto stage = std::make_shared<Layer>();
    SpriteInsectLayer sprite;
    stage->addSublayer(sprite.shadow());
    stage->addSublayer(sprite.body());
    auto renderer = stageRenderer(stage, scale);
    LiveSpecimenMotion motion(3);
    motion.jumpTo(fitted, InsectSize::large);
    for (auto _ : state) {
        const auto fitting = SpecimenRenderer::layout(species, bounds, facingUp, margin);
        sprite.apply(motion.advance(species, InsectSize::large, bounds, fitting.bodyLength, fitting.center), sheet);
        benchmark::DoNotOptimize(renderer->render());
    }
}
BENCHMARK(LiveSpecimenFromAtlasCell)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
