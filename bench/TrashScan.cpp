// Measures the Trash code on generated Trashes, side by side with the system tools doing the
// least work that gives the same answer, in one run on one machine (warm file cache):
//   nested  100,000 files: 1,000 top-level entries, 900 of them folders three levels deep.
//           A first full scan within 1.3x `du -s`; an unchanged rescan at least 10x faster than
//           the first; what the scanner keeps grows with the top-level entries, not the files.
//   flat    100,000 top-level files, each with its .trashinfo. A first scan within 1.5x `du -s`
//           over files/ plus reading every .trashinfo; an unchanged rescan at least 10x faster.
//   deep    1,000 top-level folders twelve levels deep. A first scan within 1.3x `du -s`, and no
//           heap allocation per folder walked.
//   remove  200,000 top-level files with their .trashinfo, emptied (every entry) and purged
//           (every entry older than a cutoff), each within 1.2x `rm -rf` of the same tree.
// Usage: bench_TrashScan [nested|flat|deep|remove ...]   (default: all of them)
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Foundation/Calendar.hpp"
#include "GeneratedTrash.hpp"
#include "Trash/TrashFolder.hpp"
#include "Trash/TrashPurger.hpp"
#include "Trash/TrashRemoval.hpp"
#include "Trash/TrashScanner.hpp"

extern char** environ;

// Counts every heap allocation, the C library's own (a directory stream's buffer) included.
// Left out under the sanitizers, which bring their own allocator.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
std::atomic<std::uint64_t> heapAllocations{0};
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* malloc(std::size_t size) {
    heapAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
constexpr bool countsAllocations = true;
#else
std::atomic<std::uint64_t> heapAllocations{0};
constexpr bool countsAllocations = false;
#endif

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int scanRounds = 5;
constexpr int removalRounds = 3;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::size_t heapInUse() { return mallinfo2().uordblks; }

/// Runs a program with its output thrown away and answers its wall time, its start included.
double timeProgram(std::vector<std::string> arguments) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "%s could not be started\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double elapsed = secondsSince(start);
    posix_spawn_file_actions_destroy(&actions);
    return elapsed;
}

double timeDu(const fs::path& folder) { return timeProgram({"du", "-s", "--block-size=1", folder.string()}); }

/// The least work that gives every deletion date: list info/ and read each file.
double timeReadingTrashInfo(const fs::path& info) {
    const auto start = Clock::now();
    DIR* folder = ::opendir(info.c_str());
    char buffer[4096];
    std::size_t total = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        const int fd = ::openat(::dirfd(folder), entry->d_name, O_RDONLY | O_CLOEXEC);
        ssize_t count = 0;
        while ((count = ::read(fd, buffer, sizeof buffer)) > 0) total += static_cast<std::size_t>(count);
        ::close(fd);
    }
    ::closedir(folder);
    const double elapsed = secondsSince(start);
    if (total == 0) std::fprintf(stderr, "no .trashinfo read\n");
    return elapsed;
}

grubin::LocalTimeConverter converter() { return grubin::localTimeConverter(grubin::Calendar::current()); }

std::vector<grubin::TrashLocation> homeTrash(const fs::path& trash) {
    return {{grubin::TrashLocationKind::home(), trash / "files"}};
}

struct ScanFigures {
    double baseline = 0;
    /// The baseline's parts, when it has more than one.
    std::vector<double> baselineParts;
    double first = 0;
    double second = 0;
    std::size_t kept = 0;
    std::uint64_t allocations = 0;
    grubin::TrashSnapshot snapshot;
};

/// Times a first and an unchanged second scan against the tools' time for the same answer, the
/// sum of `baseline`'s parts.
ScanFigures measureScans(const fs::path& root, const fs::path& trash,
                         const std::vector<std::function<double()>>& baseline) {
    const auto locations = homeTrash(trash);
    const grubin::Date now = grubin::Date::systemNow();
    // Warms the kernel's caches for both sides alike.
    for (const auto& part : baseline) part();
    grubin::TrashScanner(root, converter()).scan(locations, now);

    std::vector<double> baselines, firsts, seconds;
    std::vector<std::vector<double>> parts(baseline.size());
    ScanFigures figures;
    for (int round = 0; round < scanRounds; ++round) {
        double sum = 0;
        for (std::size_t part = 0; part < baseline.size(); ++part) {
            parts[part].push_back(baseline[part]());
            sum += parts[part].back();
        }
        baselines.push_back(sum);
        const std::size_t heapBefore = heapInUse();
        grubin::TrashScanner scanner(root, converter());
        const std::uint64_t allocationsBefore = heapAllocations.load();
        auto start = Clock::now();
        figures.snapshot = scanner.scan(locations, now);
        firsts.push_back(secondsSince(start));
        figures.allocations = heapAllocations.load() - allocationsBefore;
        figures.kept = heapInUse() - heapBefore;
        start = Clock::now();
        const auto again = scanner.scan(locations, now);
        seconds.push_back(secondsSince(start));
        if (!(again.locations == figures.snapshot.locations)) std::fprintf(stderr, "the second scan differs!\n");
    }
    figures.baseline = median(baselines);
    for (const auto& part : parts) figures.baselineParts.push_back(median(part));
    figures.first = median(firsts);
    figures.second = median(seconds);
    return figures;
}

void printScans(const char* baselineName, const ScanFigures& figures, double firstGoal) {
    const auto& snapshot = figures.snapshot;
    std::printf("  Trash: %lld items, %lld files, %lld bytes\n", static_cast<long long>(snapshot.itemCount),
                static_cast<long long>(snapshot.fileCount), static_cast<long long>(snapshot.totalBytes));
    std::printf("  %-28s %9.2f ms (median of %d)", baselineName, figures.baseline * 1e3, scanRounds);
    if (figures.baselineParts.size() > 1) {
        const char* separator = " = ";
        for (const double part : figures.baselineParts) {
            std::printf("%s%.2f", separator, part * 1e3);
            separator = " + ";
        }
    }
    std::printf("\n");
    std::printf("  %-28s %9.2f ms   ratio %.2f (goal <= %.2f)\n", "first scan", figures.first * 1e3,
                figures.first / figures.baseline, firstGoal);
    std::printf("  %-28s %9.2f ms   first/second %.1fx (goal >= 10)\n", "second scan, unchanged", figures.second * 1e3,
                figures.first / figures.second);
    std::printf("  %-28s %9zu bytes, %.0f per top-level entry, %.1f per file\n", "kept after a scan", figures.kept,
                static_cast<double>(figures.kept) / static_cast<double>(snapshot.itemCount),
                static_cast<double>(figures.kept) / static_cast<double>(std::max<std::int64_t>(snapshot.fileCount, 1)));
}

void benchNested(const fs::path& root) {
    std::printf("nested: 100,000 files in 1,000 top-level entries\n");
    const auto trash = root / "nested";
    grubin::bench::generateNested(trash);
    const auto figures = measureScans(root, trash, {[&] { return timeDu(trash / "files"); }});
    printScans("du -s --block-size=1", figures, 1.3);
}

void benchFlat(const fs::path& root) {
    std::printf("flat: 100,000 top-level files with their .trashinfo\n");
    const auto trash = root / "flat";
    grubin::bench::generateFlat(trash, 100000);
    const auto figures = measureScans(
        root, trash, {[&] { return timeDu(trash / "files"); }, [&] { return timeReadingTrashInfo(trash / "info"); }});
    printScans("du -s + reading .trashinfo", figures, 1.5);
}

void benchDeep(const fs::path& root) {
    std::printf("deep: 1,000 top-level folders twelve levels deep\n");
    const auto trash = root / "deep";
    grubin::bench::generateDeep(trash);
    const auto figures = measureScans(root, trash, {[&] { return timeDu(trash / "files"); }});
    printScans("du -s --block-size=1", figures, 1.3);
    constexpr double topLevelFolders = grubin::bench::deepFolders,
                     folders = topLevelFolders * grubin::bench::deepLevels;
    if (countsAllocations) {
        std::printf("  %-28s %9llu, %.2f per folder walked, %.2f per top-level folder (goal: none per folder walked)\n",
                    "heap allocations, first scan", static_cast<unsigned long long>(figures.allocations),
                    static_cast<double>(figures.allocations) / folders,
                    static_cast<double>(figures.allocations) / topLevelFolders);
    }
}

/// Removes every entry of the Trash the way emptying does: each entry, then its .trashinfo.
void empty(const fs::path& trash) {
    auto opened = grubin::TrashFolder::open(homeTrash(trash).front());
    const auto& folder = std::get<grubin::TrashFolder>(opened);
    std::vector<std::string> names;
    folder.forEachEntry([&](const char* name, unsigned char) {
        names.emplace_back(name);
        return true;
    });
    for (const auto& name : names) {
        if (grubin::removeTrashEntry(folder, name)) std::fprintf(stderr, "could not remove %s\n", name.c_str());
    }
}

void benchRemoval(const fs::path& root) {
    std::printf("remove: 200,000 top-level files with their .trashinfo\n");
    constexpr int entries = 200000;
    const auto trash = root / "removal";
    const grubin::TrashPurger purger(converter());
    // Each removal starts right after its tree was made; the order turns from round to round, so
    // that none of them always meets the same state of the disk's write-back. The Trash's own two
    // folders go too, as they do with rm -rf.
    const std::vector<std::function<void()>> removals{
        [&] { timeProgram({"rm", "-rf", trash.string()}); },
        [&] {
            empty(trash);
            fs::remove_all(trash);
        },
        [&] {
            const auto result = purger.purge(homeTrash(trash), grubin::Date::systemNow());
            if (result.removed != entries) std::fprintf(stderr, "purged %lld entries\n", static_cast<long long>(result.removed));
            fs::remove_all(trash);
        },
    };
    std::vector<std::vector<double>> times(removals.size());
    for (int round = 0; round < removalRounds; ++round) {
        for (std::size_t turn = 0; turn < removals.size(); ++turn) {
            const std::size_t removal = (turn + static_cast<std::size_t>(round)) % removals.size();
            grubin::bench::generateFlat(trash, entries);
            const auto start = Clock::now();
            removals[removal]();
            times[removal].push_back(secondsSince(start));
        }
    }
    const double rmTime = median(times[0]);
    std::printf("  %-28s %9.2f ms (median of %d)\n", "rm -rf", rmTime * 1e3, removalRounds);
    std::printf("  %-28s %9.2f ms   ratio %.2f (goal <= 1.20)\n", "emptying", median(times[1]) * 1e3,
                median(times[1]) / rmTime);
    std::printf("  %-28s %9.2f ms   ratio %.2f (goal <= 1.20)\n", "purging", median(times[2]) * 1e3,
                median(times[2]) / rmTime);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> shapes(argv + 1, argv + argc);
    if (shapes.empty()) shapes = {"nested", "flat", "deep", "remove"};
    const fs::path root = fs::temp_directory_path() / ("grubin-bench-" + std::to_string(getpid()));
    fs::create_directories(root);
    for (const auto& shape : shapes) {
        if (shape == "nested") {
            benchNested(root);
        } else if (shape == "flat") {
            benchFlat(root);
        } else if (shape == "deep") {
            benchDeep(root);
        } else if (shape == "remove") {
            benchRemoval(root);
        } else {
            std::fprintf(stderr, "unknown shape %s\n", shape.c_str());
        }
        std::fflush(stdout);
    }
    fs::remove_all(root);
    return 0;
}
