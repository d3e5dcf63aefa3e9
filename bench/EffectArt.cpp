// Drawing each of the 19 effect, gourd and tool pictures, and all of them at once (the warm-up
// the overlay runs on a worker before the first effect), on one core. Each picture is drawn
// afresh every iteration; the cached pictures are drawn once per program.
//
// Goals: the whole warm-up under 1 s; all pictures together under 9 MB. The bytes of each
// picture are its `bytes` counter, and the totals are printed after the runs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "Rendering/Effects/FireArt.hpp"
#include "Rendering/Effects/GourdPictures.hpp"
#include "Rendering/Effects/PestToolPictures.hpp"
#include "Rendering/Effects/SprayArt.hpp"

namespace {

using namespace grubin;

/// A picture's drawing, giving its bitmap (a still's own, a strip's whole strip).
struct Picture {
    const char* name;
    std::function<std::shared_ptr<const Bitmap>()> draw;
};

template <typename Make>
std::function<std::shared_ptr<const Bitmap>()> still(Make make) {
    return [make] { return make(); };
}
template <typename Make>
std::function<std::shared_ptr<const Bitmap>()> strip(Make make) {
    return [make] { return make().image(); };
}

const std::vector<Picture>& pictures() {
    static const std::vector<Picture> all{
        {"mist", still(effectart::makeMist)},
        {"sprayJet", strip(effectart::makeSprayJet)},
        {"sprayGust", strip(effectart::makeSprayGust)},
        {"splatter", strip(effectart::makeSplatter)},
        {"fireball", still(effectart::makeFireball)},
        {"flames", strip(effectart::makeFlames)},
        {"jet", strip(effectart::makeFireJet)},
        {"ashBurst", strip(effectart::makeAshBurst)},
        {"smoke", still(effectart::makeSmoke)},
        {"scorch", still(effectart::makeScorch)},
        {"gourd.body", still(gourdart::makeBody)},
        {"gourd.cork", still(gourdart::makeCork)},
        {"gourd.halo", still(gourdart::makeHalo)},
        {"gourd.vortex", strip(gourdart::makeVortex)},
        {"gourd.wake", strip(gourdart::makeWake)},
        {"tool.spray", still(pesttoolart::makeSprayCan)},
        {"tool.valve", still(pesttoolart::makeValve)},
        {"tool.fire", still(pesttoolart::makeFlamethrower)},
        {"tool.gust", still(pesttoolart::makeGust)},
    };
    return all;
}

std::size_t bytesOf(const Bitmap& bitmap) {
    return static_cast<std::size_t>(bitmap.stride()) * static_cast<std::size_t>(bitmap.height());
}

void drawOne(benchmark::State& state, const Picture& picture) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto bitmap = picture.draw();
        bytes = bitmap ? bytesOf(*bitmap) : 0;
        benchmark::DoNotOptimize(bitmap.get());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_WarmUpAll(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const Picture& picture : pictures()) {
            const auto bitmap = picture.draw();
            bytes += bitmap ? bytesOf(*bitmap) : 0;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WarmUpAll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    for (const Picture& picture : pictures()) {
        benchmark::RegisterBenchmark((std::string("BM_Draw/") + picture.name).c_str(),
                                     [&picture](benchmark::State& state) { drawOne(state, picture); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::size_t total = 0;
    std::printf("\n%-14s %10s %12s\n", "picture", "pixels", "bytes");
    for (const Picture& picture : pictures()) {
        const auto bitmap = picture.draw();
        const std::size_t bytes = bitmap ? bytesOf(*bitmap) : 0;
        total += bytes;
        std::printf("%-14s %4d x %-5d %12zu\n", picture.name, bitmap ? bitmap->width() : 0,
                    bitmap ? bitmap->height() : 0, bytes);
    }
    std::printf("%-14s %10s %12zu (%.2f MB; goal under 9 MB)\n", "all 19", "", total, total / 1e6);
    return 0;
}
