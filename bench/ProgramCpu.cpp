// The running program's cost as a user's machine pays it: its share of one core over 60 s in
// three states side by side (a vacant house: no frame wake-ups; 20 guests; the minute after a
// spray), and its resident memory once the sprite sheets of the guests are built. Each state runs
// the built program on an X server of its own (Xvfb, 1920 x 1080, no compositor) with a fresh
// user; the figures are the counters "cpu_percent" (of one core) and "rss_MB". Last, the program
// with twenty guests beside Debian's xpenguins with twenty penguins over the same 30 s.

#include <benchmark/benchmark.h>

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "Models/AppSettings.hpp"
#include "Support/Eventually.hpp"
#include "Support/ProgramUser.hpp"
#include "Support/SpawnedProgram.hpp"
#include "Support/XvfbServer.hpp"

namespace {

using namespace grubin;
using namespace std::chrono_literals;

constexpr auto measuredTime = 60s;
constexpr auto comparedTime = 30s;
constexpr std::int64_t trashItemsForGuests = 3;

/// Twenty guests of four species, coming at the third Trash item.
AppSettings benchSettings() {
    std::map<InsectSpecies, SpeciesPreference> guests;
    for (const auto species : {InsectSpecies::fruitFly, InsectSpecies::cockroach, InsectSpecies::ant,
                               InsectSpecies::ladybug}) {
        guests[species] = {true, 5, InsectSize::medium};
    }
    AppSettings settings = testing::quickHouseSettings(trashItemsForGuests, guests);
    settings.general.hasCompletedOnboarding = true;
    return settings;
}

/// User and system time of the process and all its threads, in seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The fields after the command name, which may hold spaces, start after its closing parenthesis.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) user = std::stoull(field);
        if (index == 15) system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double residentMegabytes(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1000.0;
    }
    return 0;
}

bool isShown(const std::string& display, const std::string& instance) {
    const std::string command =
        "DISPLAY=" + display + " xdotool search --onlyvisible --classname '^" + instance + "$' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

enum class HouseState { vacant, guests, sprayWave };

void measure(benchmark::State& state, HouseState house) {
    for (auto _ : state) {
        testing::XvfbServer server;
        if (!server.isRunning()) {
            state.SkipWithError("Xvfb could not start");
            return;
        }
        testing::ProgramUser user(GRUBIN_PROGRAM_PATH, server.display());
        user.writeSettings(benchSettings());
        user.makeTrash();
        auto program = user.start({}, "program.log");
        if (!testing::eventually([&] { return isShown(server.display(), "grubin"); }, 60s)) {
            state.SkipWithError("the program showed no window");
            return;
        }
        if (house != HouseState::vacant) {
            for (std::int64_t item = 0; item < trashItemsForGuests; ++item) {
                user.moveToTrash("item-" + std::to_string(item));
            }
            if (!testing::eventually([&] { return isShown(server.display(), "grubin-overlay"); }, 60s)) {
                state.SkipWithError("no guests came");
                return;
            }
        }
        if (house == HouseState::sprayWave) {
            auto spray = user.start({"grubin://spray"}, "spray.log");
            if (spray->exitStatus() != 0) {
                state.SkipWithError("the spray link was not handed over");
                return;
            }
        }
        const double cpuBefore = cpuSeconds(program->pid());
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(measuredTime);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = cpuSeconds(program->pid()) - cpuBefore;
        state.SetIterationTime(wall);
        state.counters["cpu_percent"] = 100 * cpu / wall;
        state.counters["rss_MB"] = residentMegabytes(program->pid());
    }
}

/// The program with twenty guests and Debian's xpenguins with twenty penguins, each on an X
/// server of its own, measured over the same 30 s.
void BM_ProgramBesideXPenguins(benchmark::State& state) {
    for (auto _ : state) {
        testing::XvfbServer programServer;
        testing::XvfbServer penguinServer;
        if (!programServer.isRunning() || !penguinServer.isRunning()) {
            state.SkipWithError("Xvfb could not start");
            return;
        }
        testing::ProgramUser user(GRUBIN_PROGRAM_PATH, programServer.display());
        user.writeSettings(benchSettings());
        user.makeTrash();
        auto program = user.start({}, "program.log");
        if (!testing::eventually([&] { return isShown(programServer.display(), "grubin"); }, 60s)) {
            state.SkipWithError("the program showed no window");
            return;
        }
        for (std::int64_t item = 0; item < trashItemsForGuests; ++item) user.moveToTrash("item-" + std::to_string(item));
        if (!testing::eventually([&] { return isShown(programServer.display(), "grubin-overlay"); }, 60s)) {
            state.SkipWithError("no guests came");
            return;
        }
        testing::SpawnedProgram penguins("/usr/bin/xpenguins", {"--quiet", "--penguins", "20"},
                                         {{"DISPLAY", penguinServer.display()}}, user.home() / "xpenguins.log");
        if (!penguins.started()) {
            state.SkipWithError("xpenguins could not start");
            return;
        }
        // Both past their start-up before the counting begins.
        std::this_thread::sleep_for(3s);
        const double programBefore = cpuSeconds(program->pid());
        const double penguinsBefore = cpuSeconds(penguins.pid());
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(comparedTime);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(wall);
        state.counters["cpu_percent"] = 100 * (cpuSeconds(program->pid()) - programBefore) / wall;
        state.counters["xpenguins_cpu_percent"] = 100 * (cpuSeconds(penguins.pid()) - penguinsBefore) / wall;
    }
}

void BM_ProgramVacant(benchmark::State& state) { measure(state, HouseState::vacant); }
void BM_ProgramTwentyGuests(benchmark::State& state) { measure(state, HouseState::guests); }
void BM_ProgramSprayWave(benchmark::State& state) { measure(state, HouseState::sprayWave); }

BENCHMARK(BM_ProgramVacant)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ProgramTwentyGuests)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ProgramSprayWave)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ProgramBesideXPenguins)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
