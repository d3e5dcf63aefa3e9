// One overlay frame on a real X server (Xvfb, no compositor): twenty guests resting, walking and
// flying on a 1920 x 1080 point display at 1 and 2 pixels per point, drawn into the stage's
// layers, the damaged area repainted and shown (put to the window and reshaped), side by side
// with a full-window repaint. Reports the 95th percentile of the frame time.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "Support/XvfbServer.hpp"
#include "Foundation/ManualMainLoop.hpp"
#include "Platform/X11/X11Connection.hpp"
#include "Rendering/Layers/Transaction.hpp"
#include "Overlay/OverlayStage.hpp"
#include "Overlay/X11OverlayDisplay.hpp"
#include "Rendering/Sprites/SpecimenRenderer.hpp"
#include "Rendering/Sprites/SpriteSheetStore.hpp"

namespace grubin {
namespace {

// Times the overlay stage against a real X server, one run per combination of scale, motion and
// repaint mode. guests() turns a motion and a frame number into twenty poses, so every run sees
// the same scene. overlayFrame starts Xvfb sized in pixels and opens a display, a sheet store and
// a stage on a manual main loop. It renders until every guest has a sprite, then times each frame
// and sorts the samples into percentile counters.
constexpr int guestCount = 20;
enum class Motion { resting, walking, flying };

// Poses depend only on motion and frame. Because of frame % 60, moving guests jump back to their
// start every 60 frames: at frame 61 a walker is 1.5 points from its start along its heading.
std::vector<InsectPose> guests(Motion motion, int frame) {
    const InsectSpecies kinds[] = {InsectSpecies::ladybug, InsectSpecies::cockroach, InsectSpecies::ant,
                                   InsectSpecies::fruitFly};
    std::vector<InsectPose> poses;
    for (int i = 0; i < guestCount; ++i) {
        // Flying runs use only fruit flies. Resting and walking runs cycle through the four
        // species by index.
        const InsectSpecies species = motion == Motion::flying ? InsectSpecies::fruitFly : kinds[i % 4];
        const double speed = motion == Motion::resting ? 0 : motion == Motion::walking ? 1.5 : 6;
        const double heading = i * 0.9;
        // The guests sit on a grid of five columns and four rows. Guest 7 is in column 2, row 1,
        // so it starts at (880, 370).
        const Point start{200.0 + (i % 5) * 340, 150.0 + (i / 5) * 220};
        const Point at{start.x + std::cos(heading) * speed * (frame % 60), start.y + std::sin(heading) * speed * (frame % 60)};
        InsectPose pose = SpecimenRenderer::restingPose(
            species, SpriteSheetStore::sheetBodyLength(species, InsectSize::medium), at, heading);
        pose.id = "guest-" + std::to_string(i);
        if (motion == Motion::walking) {
            pose.stride = 0.6;
            pose.gaitPhase = frame * 0.15;
        } else if (motion == Motion::flying) {
            pose.altitude = 0.6;
            pose.wingBeat = 1;
            pose.wingSpread = 1;
            pose.wingPhase = frame * 0.4;
        }
        poses.push_back(pose);
    }
    return poses;
}

void overlayFrame(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0));
    const auto motion = static_cast<Motion>(state.range(1));
    const bool fullRepaint = state.range(2) != 0;
    // The server is sized in pixels, which is points times scale. At dpr 2 it is 3840 × 2160.
    const int width = static_cast<int>(1920 * scale);
    const int height = static_cast<int>(1080 * scale);
    testing::XvfbServer server(std::to_string(width) + "x" + std::to_string(height) + "x24");
    if (!server.isRunning()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    auto display = X11OverlayDisplay::open(server.display());
    ManualMainLoop loop;
    SpriteSheetStore sheets(loop);
    const DisplayScreen screen{"A", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, scale, 60};
    OverlayStage stage(1, screen, Rect(0, 0, 1920, 1080), display->makeWindow(screen), [] { return 10.0; }, loop);
    // Every sheet built before timing.
    const auto first = guests(motion, 0);
    // Warm-up: render, run pending loop tasks and sleep 5 ms until the stage holds one sprite per
    // guest, so no sheet is built inside the timing.
    while (stage.spriteCount() < first.size()) {
        stage.render(first, sheets, MediaTime{10}, SimulationTime{10});
        loop.runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Sync so the X requests from warm-up are finished before the first timed frame.
    display->connection().sync();

    std::vector<double> times;
    int frame = 0;
    for (auto _ : state) {
        const auto poses = guests(motion, ++frame);
        const auto begin = std::chrono::steady_clock::now();
        {
            Transaction transaction;
            stage.render(poses, sheets, MediaTime{10}, SimulationTime{10});
        }
        if (fullRepaint) stage.repaintAll();
        // Sync waits for the server to finish the requests, so each sample includes the server's
        // work.
        display->connection().sync();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        times.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        // Index of the 95th percentile: 120 samples give 114. The min keeps a single sample at
        // index 0.
        state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)] * 1000;
        state.counters["median_ms"] = times[times.size() / 2] * 1000;
    }
}

// Twelve runs (2 scales × 3 motions × 2 modes), each timed manually over 120 frames.
BENCHMARK(overlayFrame)
    ->ArgNames({"dpr", "motion", "full"})
    ->ArgsProduct({{1, 2}, {0, 1, 2}, {0, 1}})
    ->UseManualTime()
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace grubin

BENCHMARK_MAIN();
