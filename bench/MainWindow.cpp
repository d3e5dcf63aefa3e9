// The main window's costs, over a model of fakes:
//   - opening the window on the general page: the controller, the view with its sidebar and
//     page, and the first picture of the whole window (goal: under 150 ms);
//   - switching the open window to each page and drawing it (goal: under 50 ms);
//   - for each page, a model change refreshing the shown page in place, side by side with
//     building the page anew (goal: the refresh 10 times cheaper).
// Textures are warm: every page is built and drawn once before the timings. Runs on Qt's
// offscreen platform; no display needed.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Settings/InMemoryKeyValueStore.hpp"
#include "UI/MainWindow/MainView.hpp"
#include "UI/MainWindow/MainWindowController.hpp"
#include "UI/Theme/Animation.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace {

using namespace grubin;

struct WindowKit {
    grubin::testing::AppModelBench bench;
    std::unique_ptr<AppModel> model = bench.build();
    AnimationDriver animations{bench.loop};
    InMemoryKeyValueStore frames;

    std::unique_ptr<MainWindowController> makeController() {
        return std::make_unique<MainWindowController>(
            MainWindowController::Dependencies{*model, &bench.loop, &animations, &frames, {}, {}});
    }
};

WindowKit& windowKit() {
    static WindowKit shared;
    return shared;
}

MainSection sectionAt(std::int64_t index) { return EnumCases<MainSection>::all[static_cast<std::size_t>(index)]; }

/// Lays out whatever waits and deletes what was let go, as the event loop would before drawing.
void settleWindow() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void drawWindow(MainWindowController& controller) {
    settleWindow();
    benchmark::DoNotOptimize(controller.window().grab());
}

/// The window open on every page once, so every page's pictures are made.
void warmTextures() {
    auto controller = windowKit().makeController();
    for (MainSection section : EnumCases<MainSection>::all) {
        controller->show(section);
        drawWindow(*controller);
    }
}

void OpenOnGeneral(benchmark::State& state) {
    for (auto _ : state) {
        auto controller = windowKit().makeController();
        controller->show(MainSection::general);
        drawWindow(*controller);
        state.PauseTiming();
        controller.reset();
        settleWindow();
        state.ResumeTiming();
    }
}

void SwitchPage(benchmark::State& state) {
    const MainSection section = sectionAt(state.range(0));
    const MainSection away = section == MainSection::general ? MainSection::about : MainSection::general;
    auto controller = windowKit().makeController();
    controller->show(away);
    drawWindow(*controller);
    state.SetLabel(std::string(rawValue(section)));
    for (auto _ : state) {
        controller->navigation().section.set(section);
        drawWindow(*controller);
        state.PauseTiming();
        controller->navigation().section.set(away);
        drawWindow(*controller);
        state.ResumeTiming();
    }
}

/// range(0): the page; range(1): 1 refreshes the shown page in place, 0 builds it anew.
void RefreshPage(benchmark::State& state) {
    const MainSection section = sectionAt(state.range(0));
    const bool inPlace = state.range(1) != 0;
    auto controller = windowKit().makeController();
    controller->show(section);
    drawWindow(*controller);
    MainView& view = *controller->mainView();
    state.SetLabel(std::string(rawValue(section)) + (inPlace ? " in place" : " rebuilt"));
    for (auto _ : state) {
        if (inPlace) {
            view.refreshNow();
        } else {
            view.showPage(section);
        }
        settleWindow();
    }
}

void everyPage(benchmark::internal::Benchmark* benchmark) {
    for (std::size_t index = 0; index < EnumCases<MainSection>::all.size(); ++index)
        benchmark->Arg(static_cast<std::int64_t>(index));
}

void everyPageBothWays(benchmark::internal::Benchmark* benchmark) {
    for (std::size_t index = 0; index < EnumCases<MainSection>::all.size(); ++index) {
        benchmark->Args({static_cast<std::int64_t>(index), 1});
        benchmark->Args({static_cast<std::int64_t>(index), 0});
    }
}

} // namespace

BENCHMARK(OpenOnGeneral)->Unit(benchmark::kMillisecond);
BENCHMARK(SwitchPage)->ArgName("page")->Apply(everyPage)->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshPage)->ArgNames({"page", "inPlace"})->Apply(everyPageBothWays)->Unit(benchmark::kMicrosecond);

/// The offscreen platform warns that it cannot raise windows; the figures stay readable without.
void dropQtWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(dropQtWarnings);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    warmTextures();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
