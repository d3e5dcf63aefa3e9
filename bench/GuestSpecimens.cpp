// The guests page's eight live specimens, each in its glass box, on the one shared frame clock and
// the one store of sprite sheets, shown offscreen for 10 s of the Qt event loop once every sheet
// is shown: frames drawn per specimen and the process's CPU time per second of wall time. Goal:
// under 10 % of one core.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGridLayout>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "Foundation/RawValue.hpp"
#include "Shell/QtMainLoop.hpp"
#include "UI/Components/LiveSpecimenView.hpp"
#include "UI/Components/SpecimenFrameClock.hpp"
#include "UI/Sections/GuestsSection.hpp"

namespace {

using namespace grubin;

constexpr int guestSpecimenSeconds = 10;

double guestSpecimenCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void GuestPageSpecimens(benchmark::State& state) {
    int argc = 3;
    char name[] = "bench";
    char option[] = "-platform";
    char platform[] = "offscreen";
    char* argv[] = {name, option, platform, nullptr};
    QApplication application(argc, argv);

    QtMainLoop mainLoop;
    const auto sheets = SpecimenBox::makeSheetStore(mainLoop);
    QWidget window;
    auto* grid = new QGridLayout(&window);
    SpecimenFrameClock clock(window);
    std::vector<LiveSpecimenView*> specimens;
    int index = 0;
    for (InsectSpecies species : allCases<InsectSpecies>()) {
        auto* box = new SpecimenBox(species, InsectSize::medium, index % 3 != 2);
        clock.drive(box->specimen());
        box->specimen().showSheets(sheets);
        specimens.push_back(&box->specimen());
        grid->addWidget(box, index / 2, index % 2);
        index += 1;
    }
    window.show();
    const auto settled = [&] {
        return std::all_of(specimens.begin(), specimens.end(), [](const LiveSpecimenView* view) { return view->showsSheet(); });
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!settled() && std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }

    for (auto _ : state) {
        const long long framesBefore = clock.framesDrawn();
        const double cpuBefore = guestSpecimenCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        QTimer::singleShot(guestSpecimenSeconds * 1000, &application, &QCoreApplication::quit);
        QApplication::exec();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        const double cpu = guestSpecimenCpuSeconds() - cpuBefore;
        state.SetIterationTime(wall);
        state.counters["frames_per_specimen"] = double(clock.framesDrawn() - framesBefore) / 8;
        state.counters["fps_per_specimen"] = double(clock.framesDrawn() - framesBefore) / 8 / wall;
        state.counters["cpu_share_of_one_core"] = cpu / wall;
    }
}
BENCHMARK(GuestPageSpecimens)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
