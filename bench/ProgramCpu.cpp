// The running program's cost as a user's machine pays it: its share of one core over 60 s in
// four states side by side (a vacant house: no frame wake-ups; 20 guests; the minute after a
// spray; a vacant house with the main window open on the guests page and its eight live
// specimens, once they have settled), and its resident memory once the sprite sheets of the
// guests are built. Each state runs the built program on an X server of its own (Xvfb,
// 1920 x 1080, no compositor) with a fresh user; the figures are the counters "cpu_percent" (of
// one core) and "rss_MB". Then the program with twenty guests (started as at login, so no main
// window is drawn beside them) beside Debian's xpenguins with twenty penguins at the same frame
// rate, each on a desktop of its own (Xvfb, openbox, two windows), all on the same two cores over
// the same 30 s: the program and its X server (and the compositor, when one runs) against
// xpenguins and its X server without one, and their ratio. Without a compositor the program's
// frames are counted from its overlay's shape changes ("program_fps"). Last, the same against an
// older build of the program (the path in GRUBIN_OLDER_PROGRAM; skipped when unset): both with
// twenty guests, each on a desktop of its own, with xcompmgr on both or on neither, over the same
// 30 s on the same cores: the program, its X server and the compositor of each ("cpu_percent",
// "older_cpu_percent"), their ratio, and each program's resident memory. The cores are those of
// GRUBIN_BENCH_CORES (a list such as "2,3"; 2,3 when unset).

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/types.h>
#include <unistd.h>
#include <xcb/shape.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Model/AppLaunch.hpp"
#include "Models/AppSettings.hpp"
#include "Platform/X11/X11Connection.hpp"
#include "Support/Eventually.hpp"
#include "Support/ProgramUser.hpp"
#include "Support/SpawnedProgram.hpp"
#include "Support/X11TestDesktop.hpp"
#include "Support/XvfbServer.hpp"

namespace {

using namespace grubin;
using namespace std::chrono_literals;

constexpr auto measuredTime = 60s;
constexpr auto comparedTime = 30s;
constexpr std::int64_t trashItemsForGuests = 3;

/// Twenty guests of four species, coming at the third Trash item.
AppSettings benchSettings(bool smooth = false) {
    std::map<InsectSpecies, SpeciesPreference> guests;
    for (const auto species : {InsectSpecies::fruitFly, InsectSpecies::cockroach, InsectSpecies::ant,
                               InsectSpecies::ladybug}) {
        guests[species] = {true, 5, InsectSize::medium};
    }
    AppSettings settings = testing::quickHouseSettings(trashItemsForGuests, guests);
    settings.general.hasCompletedOnboarding = true;
    settings.habits.smoothAnimation = smooth;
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

enum class HouseState { vacant, guests, sprayWave, guestsPage };

/// The guests page builds its specimens' sprite sheets on a worker as it opens.
constexpr auto guestsPageSettling = 10s;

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
        std::vector<std::string> arguments;
        if (house == HouseState::guestsPage) arguments.push_back("grubin://show?page=guests");
        auto program = user.start(arguments, "program.log");
        if (!testing::eventually([&] { return isShown(server.display(), "grubin"); }, 60s)) {
            state.SkipWithError("the program showed no window");
            return;
        }
        if (house == HouseState::guestsPage) std::this_thread::sleep_for(guestsPageSettling);
        if (house == HouseState::guests || house == HouseState::sprayWave) {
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

/// Runs this process and every process it starts from now on on the cores of GRUBIN_BENCH_CORES;
/// gives back the cores it ran on before.
cpu_set_t pinToBenchCores() {
    cpu_set_t before;
    CPU_ZERO(&before);
    ::sched_getaffinity(0, sizeof before, &before);
    const char* listed = std::getenv("GRUBIN_BENCH_CORES");
    std::istringstream cores(listed && *listed ? listed : "2,3");
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    for (std::string core; std::getline(cores, core, ',');) CPU_SET(std::stoi(core), &pinned);
    ::sched_setaffinity(0, sizeof pinned, &pinned);
    return before;
}

/// A desktop as a user has it: an X server with openbox and two windows to walk on.
struct BenchDesktop {
    BenchDesktop() {
        if (!server.isRunning()) return;
        windowManager = std::make_unique<testing::SpawnedProgram>(
            "/usr/bin/openbox", std::vector<std::string>{}, std::map<std::string, std::string>{{"DISPLAY", server.display()}},
            "/dev/null");
        std::this_thread::sleep_for(1s);
        desktop = std::make_unique<testing::X11TestDesktop>(server.display());
        desktop->createWindow({200, 300, 640, 400}, 0xe0e0e0);
        desktop->createWindow({1000, 500, 600, 350}, 0xd0d8e0);
        desktop->sync();
    }
    bool isRunning() const { return server.isRunning() && desktop && desktop->isConnected(); }

    testing::XvfbServer server;
    std::unique_ptr<testing::SpawnedProgram> windowManager;
    std::unique_ptr<testing::X11TestDesktop> desktop;
};

/// The shape changes of the program's overlay, read from a connection of the bench's own: a
/// frame that shows a change sets the window's shape, so changes more than two milliseconds after
/// the previous one count as frames.
class FrameCounter {
public:
    explicit FrameCounter(const std::string& display) : connection_(X11Connection::open(display)) {
        if (!connection_) return;
        FILE* found = ::popen(("DISPLAY=" + display + " xdotool search --classname '^grubin-overlay$'").c_str(), "r");
        if (!found) return;
        unsigned long window = 0;
        while (std::fscanf(found, "%lu", &window) == 1) {
            xcb_shape_select_input(connection_->get(), static_cast<xcb_window_t>(window), 1);
        }
        ::pclose(found);
        connection_->flush();
        shapeNotify_ = xcb_get_extension_data(connection_->get(), &xcb_shape_id)->first_event;
    }
    /// Reads the changes that came.
    void read() {
        if (!connection_) return;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_->get())) {
            if ((event->response_type & 0x7f) == shapeNotify_) {
                const auto time = reinterpret_cast<xcb_shape_notify_event_t*>(event)->server_time;
                if (time - lastTime_ > 2) ++frames_;
                lastTime_ = time;
            }
            std::free(event);
        }
    }
    void reset() {
        read();
        frames_ = 0;
    }
    std::int64_t frames() const { return frames_; }

private:
    std::shared_ptr<X11Connection> connection_;
    std::uint8_t shapeNotify_ = 0;
    xcb_timestamp_t lastTime_ = 0;
    std::int64_t frames_ = 0;
};

/// A program with twenty guests (started as at login, so no main window is drawn beside them) on
/// a desktop of its own, with xcompmgr when `composited`; `failure` says why it could not be.
struct GuestsDesktop {
    GuestsDesktop(const std::filesystem::path& path, bool smooth, bool composited)
        : user(path, desktop.server.display()) {
        if (!desktop.isRunning()) {
            failure = "Xvfb could not start";
            return;
        }
        if (composited) {
            compositor = std::make_unique<testing::SpawnedProgram>(
                "/usr/bin/xcompmgr", std::vector<std::string>{},
                std::map<std::string, std::string>{{"DISPLAY", desktop.server.display()}}, "/dev/null");
            std::this_thread::sleep_for(1s);
        }
        user.writeSettings(benchSettings(smooth));
        user.makeTrash();
        program = user.start({std::string(AppLaunch::launchedAtLoginArgument)}, "program.log");
        for (std::int64_t item = 0; item < trashItemsForGuests; ++item) user.moveToTrash("item-" + std::to_string(item));
    }
    /// Waits for the guests' overlay; false, with the failure said, when none comes.
    bool showsGuests() {
        if (!failure.empty()) return false;
        if (testing::eventually([&] { return isShown(desktop.server.display(), "grubin-overlay"); }, 60s)) return true;
        failure = "no guests came";
        return false;
    }
    /// CPU seconds of the program alone.
    double programCost() const { return cpuSeconds(program->pid()); }
    /// CPU seconds of the program, its X server and its compositor.
    double cost() const {
        return programCost() + cpuSeconds(desktop.server.pid()) + (compositor ? cpuSeconds(compositor->pid()) : 0);
    }

    BenchDesktop desktop;
    std::unique_ptr<testing::SpawnedProgram> compositor;
    testing::ProgramUser user;
    std::unique_ptr<testing::SpawnedProgram> program;
    std::string failure;
};

/// Waits out the compared period, reading the frames as they come; gives its length in seconds.
double compareOver(std::vector<FrameCounter*> counters) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < comparedTime) {
        std::this_thread::sleep_for(1s);
        for (FrameCounter* counter : counters) counter->read();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The program with twenty guests and Debian's xpenguins with twenty penguins at the program's
/// fastest frame rate (`smooth`: 60 frames a second, else 30), each on a desktop of its own, the
/// program's with xcompmgr when `composited`, over the same 30 s on the same cores.
void BM_ProgramBesideXPenguins(benchmark::State& state) {
    const bool smooth = state.range(0) != 0;
    const bool composited = state.range(1) != 0;
    const cpu_set_t unpinned = pinToBenchCores();
    for (auto _ : state) {
        GuestsDesktop guests(GRUBIN_PROGRAM_PATH, smooth, composited);
        BenchDesktop penguinDesktop;
        if (!penguinDesktop.isRunning()) guests.failure = "Xvfb could not start";
        if (!guests.showsGuests()) {
            state.SkipWithError(guests.failure.c_str());
            break;
        }
        const int delay = smooth ? 17 : 33;
        testing::SpawnedProgram penguins(
            "/usr/bin/xpenguins", {"--quiet", "--penguins", "20", "--delay", std::to_string(delay)},
            {{"DISPLAY", penguinDesktop.server.display()}}, guests.user.home() / "xpenguins.log");
        if (!penguins.started()) {
            state.SkipWithError("xpenguins could not start");
            break;
        }
        FrameCounter frames(guests.desktop.server.display());
        // Both past their start-up before the counting begins.
        std::this_thread::sleep_for(3s);
        const auto penguinCost = [&] { return cpuSeconds(penguins.pid()) + cpuSeconds(penguinDesktop.server.pid()); };
        frames.reset();
        const double programBefore = guests.cost();
        const double programAloneBefore = guests.programCost();
        const double penguinsBefore = penguinCost();
        const double penguinsAloneBefore = cpuSeconds(penguins.pid());
        const double wall = compareOver({&frames});
        const double programSpent = guests.cost() - programBefore;
        const double penguinsSpent = penguinCost() - penguinsBefore;
        state.SetIterationTime(wall);
        state.counters["cpu_percent"] = 100 * programSpent / wall;
        state.counters["program_alone_cpu_percent"] = 100 * (guests.programCost() - programAloneBefore) / wall;
        state.counters["xpenguins_cpu_percent"] = 100 * penguinsSpent / wall;
        state.counters["xpenguins_alone_cpu_percent"] = 100 * (cpuSeconds(penguins.pid()) - penguinsAloneBefore) / wall;
        state.counters["ratio"] = penguinsSpent > 0 ? programSpent / penguinsSpent : 0;
        state.counters["xpenguins_fps"] = 1000.0 / delay;
        if (!composited) state.counters["program_fps"] = static_cast<double>(frames.frames()) / wall;
    }
    ::sched_setaffinity(0, sizeof unpinned, &unpinned);
}

/// The built program beside an older build of it (the path in GRUBIN_OLDER_PROGRAM), both with
/// twenty guests at the same frame rate (`smooth`: 60 frames a second, else 30), each on a desktop
/// of its own, both with xcompmgr when `composited`, over the same 30 s on the same cores.
void BM_ProgramBesideOlderBuild(benchmark::State& state) {
    const char* olderPath = std::getenv("GRUBIN_OLDER_PROGRAM");
    if (!olderPath || !*olderPath) {
        state.SkipWithError("GRUBIN_OLDER_PROGRAM names no older build to compare with");
        return;
    }
    const bool smooth = state.range(0) != 0;
    const bool composited = state.range(1) != 0;
    const cpu_set_t unpinned = pinToBenchCores();
    for (auto _ : state) {
        GuestsDesktop built(GRUBIN_PROGRAM_PATH, smooth, composited);
        GuestsDesktop older(olderPath, smooth, composited);
        if (!built.showsGuests() || !older.showsGuests()) {
            state.SkipWithError((built.failure.empty() ? older.failure : built.failure).c_str());
            break;
        }
        FrameCounter builtFrames(built.desktop.server.display());
        FrameCounter olderFrames(older.desktop.server.display());
        // Both past their start-up, their guests' sprite sheets built, before the counting begins.
        std::this_thread::sleep_for(3s);
        builtFrames.reset();
        olderFrames.reset();
        const double builtBefore = built.cost();
        const double builtAloneBefore = built.programCost();
        const double olderBefore = older.cost();
        const double olderAloneBefore = older.programCost();
        const double wall = compareOver({&builtFrames, &olderFrames});
        const double builtSpent = built.cost() - builtBefore;
        const double olderSpent = older.cost() - olderBefore;
        state.SetIterationTime(wall);
        state.counters["cpu_percent"] = 100 * builtSpent / wall;
        state.counters["program_alone_cpu_percent"] = 100 * (built.programCost() - builtAloneBefore) / wall;
        state.counters["older_cpu_percent"] = 100 * olderSpent / wall;
        state.counters["older_alone_cpu_percent"] = 100 * (older.programCost() - olderAloneBefore) / wall;
        state.counters["ratio"] = olderSpent > 0 ? builtSpent / olderSpent : 0;
        state.counters["rss_MB"] = residentMegabytes(built.program->pid());
        state.counters["older_rss_MB"] = residentMegabytes(older.program->pid());
        if (!composited) {
            state.counters["program_fps"] = static_cast<double>(builtFrames.frames()) / wall;
            state.counters["older_fps"] = static_cast<double>(olderFrames.frames()) / wall;
        }
    }
    ::sched_setaffinity(0, sizeof unpinned, &unpinned);
}

void BM_ProgramVacant(benchmark::State& state) { measure(state, HouseState::vacant); }
void BM_ProgramTwentyGuests(benchmark::State& state) { measure(state, HouseState::guests); }
void BM_ProgramSprayWave(benchmark::State& state) { measure(state, HouseState::sprayWave); }
void BM_ProgramGuestsPage(benchmark::State& state) { measure(state, HouseState::guestsPage); }

BENCHMARK(BM_ProgramVacant)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ProgramTwentyGuests)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ProgramSprayWave)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ProgramGuestsPage)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
// Arguments: smooth animation, a compositor.
BENCHMARK(BM_ProgramBesideXPenguins)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"smooth", "compositor"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
// Arguments: smooth animation, a compositor on both desktops.
BENCHMARK(BM_ProgramBesideOlderBuild)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"smooth", "compositor"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
