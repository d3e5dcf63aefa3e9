// The menu-bar panel's cost at a device pixel ratio of 2: building a fresh card (content, meter,
// readouts, tool tray, buttons) for a model with a Trash and guests, laying it out at its fitting
// height and painting it the first time, with the textures and cached pictures already warm from
// an earlier panel (goal: under 30 ms). Side by side: painting an already built card again.
// Runs on Qt's offscreen platform; no display needed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>

#include "UI/MenuBar/MenuBarPanelRoot.hpp"
#include "UI/Theme/Animation.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace {

using namespace grubin;

constexpr double devicePixelRatio = 2;

struct PanelBench {
    grubin::testing::AppModelBench bench;
    std::unique_ptr<AppModel> model;
    AnimationDriver animations{bench.loop};

    PanelBench() {
        model = bench.build();
        TrashSnapshot snapshot;
        snapshot.itemCount = 48;
        snapshot.fileCount = 310;
        snapshot.totalBytes = 1'834'000'000;
        snapshot.oldestItemDate = bench.now() - 45 * 86400;
        snapshot.startupVolumeAvailableBytes = 35;
        snapshot.startupVolumeTotalBytes = 100;
        bench.trashMonitor->published.set(snapshot);
        bench.overlay->onVisibleCountChange(7);
        bench.loop.runPending();
    }

    MenuBarPanelServices services() {
        return {.mainLoop = &bench.loop,
                .animations = &animations,
                .clock = bench.clock(),
                .pendingVersion = {},
                .beginTrashAccessGuide = {}};
    }

    std::unique_ptr<MenuBarPanelRoot> build() {
        auto root = std::make_unique<MenuBarPanelRoot>(*model, services(), 212, [] {});
        root->resize(int(PanelMetrics::width), root->fittingHeight());
        return root;
    }
};

PanelBench& panelBench() {
    static PanelBench shared;
    return shared;
}

void paint(MenuBarPanelRoot& root, QImage& target) {
    target.fill(Qt::transparent);
    root.render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(target.constBits());
}

QImage targetFor(const QWidget& widget) {
    QImage target(widget.size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(devicePixelRatio);
    return target;
}

void BuildAndFirstPaint(benchmark::State& state) {
    PanelBench& shared = panelBench();
    {
        // Textures and cached pictures are made once per run, by the first panel.
        auto warm = shared.build();
        QImage target = targetFor(*warm);
        paint(*warm, target);
    }
    for (auto _ : state) {
        auto root = shared.build();
        QImage target = targetFor(*root);
        paint(*root, target);
        root.reset();
        shared.bench.loop.runPending();
    }
}

void RepaintBuilt(benchmark::State& state) {
    PanelBench& shared = panelBench();
    auto root = shared.build();
    QImage target = targetFor(*root);
    paint(*root, target);
    for (auto _ : state) paint(*root, target);
}

BENCHMARK(BuildAndFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(RepaintBuilt)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
