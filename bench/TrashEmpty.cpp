// Empties the nested generated Trash (100,000 files in 1,000 top-level entries, each with
// its .trashinfo) the way the Trash actions do, and sets the time beside `rm -rf` of an identical
// copy, in one run on one machine. Goal: at most 1.2 times as long as rm.
// Usage: bench_TrashEmpty [folder]   (default: a fresh folder under the temporary directory)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GeneratedTrash.hpp"
#include "Platform/System/TrashEmptying.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int rounds = 3;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

/// Runs `rm -rf` over the copy's two folders and answers its wall time, the process start included.
double timeRemove(const fs::path& trash) {
    std::string program = "rm", force = "-rf", files = (trash / "files").string(), info = (trash / "info").string();
    char* arguments[] = {program.data(), force.data(), files.data(), info.data(), nullptr};
    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, "rm", nullptr, nullptr, arguments, environ) != 0) {
        std::fprintf(stderr, "rm could not be started\n");
        std::exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return secondsSince(start);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const fs::path root = argc < 2 ? fs::temp_directory_path() / ("grubin-bench-empty-" + std::to_string(getpid()))
                                   : fs::path(argv[1]);
    const auto ours = root / "Trash";
    const auto copy = root / "Copy";
    std::vector<double> removing, emptying;
    for (int round = 0; round < rounds; ++round) {
        std::printf("Round %d: generating two Trash folders of %d files ...\n", round + 1,
                    grubin::bench::nestedFileCount);
        grubin::bench::generateNested(ours);
        grubin::bench::generateNested(copy);
        ::sync();
        // Alternate which goes first, so neither side always finds the caches warmer.
        const auto emptyOurs = [&] {
            const auto start = Clock::now();
            const auto failures =
                grubin::removeTrashContents({{grubin::TrashLocationKind::home(), ours / "files"}}).failures;
            emptying.push_back(secondsSince(start));
            if (!failures.empty()) std::fprintf(stderr, "%zu entries stayed!\n", failures.size());
        };
        if (round % 2 == 0) {
            emptyOurs();
            removing.push_back(timeRemove(copy));
        } else {
            removing.push_back(timeRemove(copy));
            emptyOurs();
        }
        if (!fs::is_empty(ours / "files") || !fs::is_empty(ours / "info")) std::fprintf(stderr, "not emptied!\n");
    }
    const double rmTime = median(removing), emptyTime = median(emptying);
    std::printf("rm -rf of a copy          %8.2f ms (median of %d)\n", rmTime * 1e3, rounds);
    std::printf("emptying the Trash        %8.2f ms   ratio to rm %.2f (goal <= 1.20)\n", emptyTime * 1e3,
                emptyTime / rmTime);
    fs::remove_all(root);
    return 0;
}
