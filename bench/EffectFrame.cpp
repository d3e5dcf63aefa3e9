// One frame of a display's effects (looks and layer writes, no painting) with 20 guests: in a
// spray wave, in a fire wave with every guest burning, and with no effect at all, side by side;
// with the heap allocations such a frame makes. The frames run inside the wave, after every hit
// has been shown, so none of them starts an effect.
//
// Goals: under 0.2 ms a frame, and no allocation in a frame that starts no effect (the
// allocs/frame counter).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AllocationCounting.hpp"
#include "Geometry/Scalar.hpp"
#include "Infestation/PestControlSource.hpp"
#include "Rendering/Effects/EffectArt.hpp"
#include "Rendering/Effects/ExterminationEffects.hpp"
#include "Rendering/Effects/GourdArt.hpp"
#include "Rendering/Effects/GourdEffects.hpp"
#include "Rendering/Effects/PestToolArt.hpp"
#include "Rendering/Effects/PestToolEffects.hpp"
#include "Rendering/Layers/Transaction.hpp"

namespace {

using namespace grubin;

const Rect display(0, 0, 1920, 1080);
constexpr int guestCount = 20;
constexpr double frameTime = 1.0 / 60;
constexpr double waveStart = 100;

enum class Scene { quiet, spray, fire };

/// A display's stage without its painter: the effects' layers in one tree, as the overlay holds
/// them.
struct Stage {
    std::shared_ptr<Layer> root = std::make_shared<Layer>();
    ExterminationEffects effects{display};
    GourdEffects gourd{display};
    PestToolEffects tool{display};
    std::vector<InsectPose> guests;
    Nozzle nozzle;
    Scene scene;

    explicit Stage(Scene kind) : scene(kind) {
        root->setBounds(display);
        for (const auto& layer : {effects.ground(), effects.air(), gourd.layer(), tool.layer()}) root->addSublayer(layer);
        const auto source = PestControlSource::make(std::nullopt, std::vector{display});
        nozzle = source->nozzle();
        for (int i = 0; i < guestCount; ++i) {
            InsectPose pose;
            pose.id = "guest-" + std::to_string(i);
            pose.bodyLength = 16 + i % 5;
            pose.position = {150.0 + 83 * i, 120.0 + 41 * (i % 19)};
            pose.visualRadius = pose.bodyLength;
            guests.push_back(pose);
        }
        if (scene == Scene::quiet) return;
        const Extermination tool = scene == Scene::spray ? Extermination::spray : Extermination::fire;
        effects.playWave(tool, nozzle, MediaTime{waveStart}, true);
        for (InsectPose& pose : guests) pose.demise.cause = tool;
        // Every hit shown and every burner made, as half a second into the wave.
        for (double t = 0; t < 0.5; t += frameTime) frame(t);
    }

    /// One frame at `t` seconds into the wave; the burning guests' flames flicker.
    void frame(double t) {
        if (scene == Scene::fire) {
            for (std::size_t i = 0; i < guests.size(); ++i) {
                guests[i].demise.flames = 0.7 + 0.3 * std::sin(9 * t + static_cast<double>(i));
                guests[i].demise.charring = smoothstep(0, 1.5, t);
            }
        }
        Transaction transaction;
        effects.update(guests, MediaTime{waveStart + t});
        gourd.update(guests, SimulationTime{waveStart + t});
        tool.update(guests, SimulationTime{waveStart + t});
    }
};

void BM_EffectFrame(benchmark::State& state, Scene scene) {
    EffectArt::prepare();
    GourdArt::prepare();
    PestToolArt::prepare();
    Stage stage(scene);
    // Frames inside the wave: from 0.5 s to 0.95 s, round and round.
    constexpr int loopFrames = 27;
    int frame = 0;
    const std::uint64_t before = heapAllocations.load();
    for (auto _ : state) {
        stage.frame(0.5 + (frame++ % loopFrames) * frameTime);
    }
    const std::uint64_t made = heapAllocations.load() - before;
    state.counters["allocs/frame"] = static_cast<double>(made) / static_cast<double>(state.iterations());
    state.counters["layers"] = static_cast<double>(stage.effects.air()->sublayers().size() +
                                                   stage.effects.ground()->sublayers().size());
}
BENCHMARK_CAPTURE(BM_EffectFrame, NoEffects, Scene::quiet)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EffectFrame, SprayWave, Scene::spray)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EffectFrame, FireWave, Scene::fire)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
