// The pest-control instruments' costs, at a device pixel ratio of 2:
//   - one animation frame of the stink meter at a width of 330 points, the needle between two
//     readings, with the layers under and over the needle kept as pictures ("cached") and,
//     side by side, painted afresh ("uncached") (goal: under 1 ms);
//   - one animation frame of the tray's cabinet of four tools, the spray halfway through its
//     press animation, with the compartments' still layers and plates kept or painted afresh
//     (goal: under 2 ms);
//   - one tool glyph drawn on the art canvas at 29 points (goal: under 0.2 ms).
// Runs on Qt's offscreen platform; no display needed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>
#include <vector>

#include "Foundation/ManualMainLoop.hpp"
#include "UI/Components/StinkMeter.hpp"
#include "UI/Components/ToolCabinet.hpp"
#include "UI/Components/ToolGlyphImage.hpp"
#include "UI/Theme/LayerCache.hpp"
#include "UI/Theme/Shadows.hpp"

namespace {

using namespace grubin;

constexpr double devicePixelRatio = 2;

struct Kit {
    ManualMainLoop loop;
    AnimationDriver animations{loop};
};

Kit& kit() {
    static Kit shared;
    return shared;
}

void MeterFrame(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    StinkMeter meter(kit().animations, 0.3, true, QStringLiteral("STINK-O-METER"), 330);
    QImage target(meter.size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(devicePixelRatio);
    double degrees = -30;
    for (auto _ : state) {
        target.fill(Qt::transparent);
        QPainter painter(&target);
        meter.paintMeter(painter, degrees, cached);
        painter.end();
        degrees = degrees > 40 ? -30 : degrees + 0.7;
        benchmark::DoNotOptimize(target.constBits());
    }
}

PestTool tool(const char* id, PestToolKind kind, std::optional<double> charge, IndicatorLamp::Glow lamp,
              const char* status, StatusTone tone, double glyphValue = 0) {
    PestTool record;
    record.id = id;
    record.glyph = {kind, glyphValue};
    record.title = id;
    record.plate = id;
    record.charge = charge;
    record.lamp = lamp;
    record.status = status;
    record.tone = tone;
    record.isAvailable = true;
    record.isLit = true;
    return record;
}

void TrayFrame(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    ToolCabinet cabinet(kit().loop, kit().animations);
    std::vector<PestTool> tools{
        tool("shoo", PestToolKind::shoo, std::nullopt, IndicatorLamp::Glow::green, "Harmless", StatusTone::neutral),
        tool("spray", PestToolKind::spray, 1.0, IndicatorLamp::Glow::red, "Active", StatusTone::alarm, 0.5),
        tool("fire", PestToolKind::fire, 0.4, IndicatorLamp::Glow::amber, "6:00", StatusTone::charging),
        tool("gourd", PestToolKind::gourd, 0.8, IndicatorLamp::Glow::green, "12 of 60", StatusTone::charging),
    };
    cabinet.setTools(tools, std::string("Active"));
    cabinet.resize(cabinet.sizeHint());
    QImage target(cabinet.size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(devicePixelRatio);
    cabinet.render(&target);
    double discharge = 0;
    for (auto _ : state) {
        if (!cached) {
            state.PauseTiming();
            LayerCache::shared().clear();
            state.ResumeTiming();
        }
        // Each frame the spray's glyph moves on, as its press animation runs.
        discharge = discharge > 0.95 ? 0 : discharge + 0.05;
        tools[1].glyph.value = discharge;
        cabinet.setTools(tools, std::string("Active"));
        target.fill(Qt::transparent);
        cabinet.render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(target.constBits());
    }
    kit().loop.advance(5);
}

void GlyphImage(benchmark::State& state) {
    const auto kind = static_cast<PestToolKind>(state.range(0));
    for (auto _ : state) {
        QImage image = renderToolGlyph({kind, 0.5}, QSizeF(29, 29), devicePixelRatio);
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(MeterFrame)->ArgName("cached")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(TrayFrame)->ArgName("cached")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(GlyphImage)->ArgName("kind")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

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
