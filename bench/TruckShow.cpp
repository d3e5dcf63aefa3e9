// The garbage truck on screen: drawing its sheet at scales 2 and 4 (with the bytes the sheet
// holds), one 60 fps frame of the show on a 1920 × 1080 stage (step and placement, with the
// heap allocations it makes), and compositing a frame's changed area beside a full repaint.
//
// Goals: the sheet at scale 4 under 100 ms on one core and about 5 MB; a frame's step and
// placement under 50 µs with no allocation; the changed area a quarter of a full repaint or less.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "AllocationCounting.hpp"
#include "Rendering/Layers/LayerRenderer.hpp"
#include "Rendering/Truck/GarbageTruckShow.hpp"
#include "Rendering/Truck/TruckArt.hpp"

namespace {

using namespace grubin;

const Rect stage(0, 0, 1920, 1080);
constexpr double frameTime = 1.0 / 60;

double sheetBytes(const TruckArt::Sheet& sheet) {
    double bytes = 0;
    for (const auto& image : {sheet.under, sheet.shell, sheet.wheel, sheet.wheelSpun, sheet.arm, sheet.brakeGlow,
                              sheet.reverseGlow, sheet.beaconGlow, sheet.headlightGlow, sheet.shadow,
                              sheet.debris.image()}) {
        if (image) bytes += static_cast<double>(image->stride()) * image->height();
    }
    return bytes;
}

void BM_TruckSheet(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0));
    double bytes = 0;
    for (auto _ : state) {
        const TruckArt::Sheet sheet = TruckArt::sheet(scale);
        bytes = sheetBytes(sheet);
        state.PauseTiming();
        TruckArt::sheet(0); // evicts, so the next round draws again
        state.ResumeTiming();
    }
    state.counters["bytes"] = bytes;
}
BENCHMARK(BM_TruckSheet)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

/// A show on a full-HD stage, restarted whenever its visit ends.
struct TruckBench {
    std::shared_ptr<Layer> host = std::make_shared<Layer>();
    std::unique_ptr<LayerRenderer> renderer;
    std::unique_ptr<GarbageTruckShow> show;
    TruckRoute route;
    double now = 0;

    TruckBench() : route(GarbageTruckShow::plan({1700, 0, 64, 64}, DockSide::bottom, {stage})->route) {
        host->setAnchorPoint({0, 0});
        host->setBounds(stage);
        renderer = LayerRenderer::make(1920, 1080, 1, host);
        restart();
    }

    void restart() {
        const auto before = heapAllocations.load();
        show.reset();
        show = std::make_unique<GarbageTruckShow>(route, host, 1, nullptr,
                                                  [](std::function<void(bool)> done) { done(true); }, [] {});
        restartAllocations += heapAllocations.load() - before;
    }

    std::uint64_t restartAllocations = 0;

    void frame(benchmark::State& state) {
        now += frameTime;
        if (!show->step(frameTime, now)) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
    }
};

void BM_TruckShowFrame(benchmark::State& state) {
    TruckBench bench;
    for (int i = 0; i < 600; ++i) bench.frame(state);
    const auto before = heapAllocations.load();
    const auto restarts = bench.restartAllocations;
    for (auto _ : state) bench.frame(state);
    // A new visit's show is built outside the timed frames; its allocations are not a frame's.
    const auto made = heapAllocations.load() - before - (bench.restartAllocations - restarts);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TruckShowFrame)->Unit(benchmark::kMicrosecond);

void BM_TruckComposite(benchmark::State& state) {
    const bool full = state.range(0) != 0;
    TruckBench bench;
    bench.renderer->renderAll();
    for (int i = 0; i < 600; ++i) bench.frame(state);
    double area = 0;
    for (auto _ : state) {
        bench.frame(state);
        if (full) {
            bench.renderer->renderAll();
            area += 1920.0 * 1080;
        } else {
            for (const PixelRect& rect : bench.renderer->render()) area += static_cast<double>(rect.area());
        }
    }
    state.counters["pixels/frame"] = benchmark::Counter(area, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TruckComposite)->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
