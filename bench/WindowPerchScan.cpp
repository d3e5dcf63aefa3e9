// A perch scan over 60 client windows on a private X server: every request of the scan sent
// before any reply is read (two round trips in all), beside one round trip per window as a
// plain reader would make. Goal: the batched scan under 3 ms.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "Support/PlatformFakes.hpp"
#include "Support/X11TestDesktop.hpp"
#include "Support/XvfbServer.hpp"
#include "Platform/Windows/WindowSurfaceProvider.hpp"
#include "Platform/Windows/X11ClientWindowSource.hpp"
#include "Platform/X11/X11Connection.hpp"

namespace {

constexpr int windowCount = 60;

/// The server and its 60 managed windows, shared by both benchmarks.
struct Desktop {
    grubin::testing::XvfbServer server{"1920x1080x24"};
    std::unique_ptr<grubin::testing::X11TestDesktop> client;
    std::vector<xcb_window_t> bottomToTop;

    Desktop() {
        if (!server.isRunning()) return;
        client = std::make_unique<grubin::testing::X11TestDesktop>(server.display());
        for (int index = 0; index < windowCount; ++index) {
            const double x = 20.0 * (index % 30);
            const double y = 15.0 * index;
            const auto window = client->createWindow({x, y, 600, 400}, 0x404040u + static_cast<std::uint32_t>(index));
            client->setAtoms(window, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_NORMAL"});
            client->setCardinals(window, "_NET_FRAME_EXTENTS", {1, 1, 24, 1});
            client->setCardinals(window, "_NET_WM_PID", {1000u + static_cast<std::uint32_t>(index)});
            client->setWindowClass(window, "app", "App");
            bottomToTop.push_back(window);
        }
        client->setStacking(bottomToTop);
        client->sync();
    }
};

Desktop& desktop() {
    static Desktop shared;
    return shared;
}

const grubin::FixedScreenSource& screens() {
    static const grubin::FixedScreenSource source(grubin::ScreenLayout({grubin::testing::screen({0, 0, 1920, 1080})}));
    return source;
}

void BM_PerchScanBatched(benchmark::State& state) {
    if (!desktop().client) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const auto connection = grubin::X11Connection::open(desktop().server.display());
    grubin::X11ClientWindowSource windows(connection);
    grubin::WindowSurfaceProvider provider(windows, screens(), 1);
    std::size_t perches = 0;
    for (auto _ : state) {
        const auto found = provider.scan();
        perches = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["perches"] = static_cast<double>(perches);
}
BENCHMARK(BM_PerchScanBatched)->Unit(benchmark::kMillisecond);

void BM_PerchScanRoundTripPerWindow(benchmark::State& state) {
    if (!desktop().client) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const auto connection = grubin::X11Connection::open(desktop().server.display());
    grubin::X11ClientWindowSource windows(connection);
    std::size_t perches = 0;
    for (auto _ : state) {
        // The same list, but each window read and waited for before the next is asked.
        grubin::ClientWindowList list;
        for (auto id = desktop().bottomToTop.rbegin(); id != desktop().bottomToTop.rend(); ++id) {
            if (auto window = windows.clientWindow(*id)) list.frontToBack.push_back(std::move(*window));
        }
        const auto found = grubin::WindowSurfaceProvider::scan(screens().layout(), list, 1);
        perches = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["perches"] = static_cast<double>(perches);
}
BENCHMARK(BM_PerchScanRoundTripPerWindow)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
