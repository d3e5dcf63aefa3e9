// Scans a generated Trash of 100,000 files (1,000 top-level entries, nested folders and a
// .trashinfo file for each entry) and sets the figures beside `du -s --block-size=1` over
// the same folder, in one run on one machine:
//   - a first full scan should take at most 1.3 times as long as du;
//   - a second scan with nothing changed should be at least 10 times faster than the first;
//   - what the scanner keeps grows with the top-level entries, not with the files.
// Usage: bench_TrashScan [folder]   (default: a fresh folder under the temporary directory)
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Foundation/Calendar.hpp"
#include "GeneratedTrash.hpp"
#include "Trash/TrashScanner.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using namespace grubin::bench;

constexpr int rounds = 5;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

/// Runs du over `folder` and answers its wall time, the process start included.
double timeDu(const fs::path& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "du", blockSize = "--block-size=1", summary = "-s", path = folder.string();
    char* arguments[] = {program.data(), summary.data(), blockSize.data(), path.data(), nullptr};
    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, "du", &actions, nullptr, arguments, environ) != 0) {
        std::fprintf(stderr, "du could not be started\n");
        std::exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double elapsed = secondsSince(start);
    posix_spawn_file_actions_destroy(&actions);
    return elapsed;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::size_t heapInUse() { return mallinfo2().uordblks; }

} // namespace

int main(int argc, char** argv) {
    const bool generated = argc < 2;
    fs::path root = generated ? fs::temp_directory_path() / ("grubin-bench-" + std::to_string(getpid())) : fs::path(argv[1]);
    const auto trash = root / "Trash";
    if (!fs::exists(trash / "files")) {
        std::printf("Generating %d files in %s ...\n", topLevelFolders * levelsPerFolder * filesPerLevel + topLevelFiles,
                    trash.c_str());
        generateTrash(trash);
    }
    const std::vector<grubin::TrashLocation> locations{{grubin::TrashLocationKind::home(), trash / "files"}};
    const auto converter = grubin::localTimeConverter(grubin::Calendar::current());
    const grubin::Date now = grubin::Date::systemNow();

    // Warm the caches of the kernel for both sides alike.
    timeDu(trash / "files");
    grubin::TrashScanner(root, converter).scan(locations, now);

    std::vector<double> du, first, second;
    grubin::TrashSnapshot snapshot;
    std::size_t retained = 0;
    for (int round = 0; round < rounds; ++round) {
        du.push_back(timeDu(trash / "files"));
        const std::size_t heapBefore = heapInUse();
        {
            grubin::TrashScanner scanner(root, converter);
            auto start = Clock::now();
            snapshot = scanner.scan(locations, now);
            first.push_back(secondsSince(start));
            retained = heapInUse() - heapBefore;
            start = Clock::now();
            const auto again = scanner.scan(locations, now);
            second.push_back(secondsSince(start));
            if (!(again.locations == snapshot.locations)) std::fprintf(stderr, "the second scan differs!\n");
        }
    }

    const double duTime = median(du), firstTime = median(first), secondTime = median(second);
    std::printf("Trash: %lld items, %lld files, %lld bytes\n", static_cast<long long>(snapshot.itemCount),
                static_cast<long long>(snapshot.fileCount), static_cast<long long>(snapshot.totalBytes));
    std::printf("du -s --block-size=1     %8.2f ms (median of %d)\n", duTime * 1e3, rounds);
    std::printf("first scan               %8.2f ms   ratio to du %.2f (goal <= 1.30)\n", firstTime * 1e3,
                firstTime / duTime);
    std::printf("second scan, unchanged   %8.2f ms   first/second %.1fx (goal >= 10)\n", secondTime * 1e3,
                firstTime / secondTime);
    std::printf("kept after a scan        %8zu bytes, %.0f per top-level entry, %.1f per file\n", retained,
                static_cast<double>(retained) / static_cast<double>(snapshot.itemCount),
                static_cast<double>(retained) / static_cast<double>(snapshot.fileCount));

    if (generated) fs::remove_all(root);
    return 0;
}
