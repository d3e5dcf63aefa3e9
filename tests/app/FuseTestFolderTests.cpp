// The tests' FUSE folder is as slow as it is asked to be: tests that stand the program on a slow
// share or a sleeping disk get the waits they mean.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Support/ChildProcess.hpp"
#include "Support/Eventually.hpp"
#include "Support/FuseTestFolder.hpp"
#include "Support/TemporaryFolder.hpp"

namespace grubin {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

/// Stats timed on threads of their own, so that one the folder never answers cannot keep the test
/// waiting. Made before the folder: the folder's end lets a stat still waiting come back.
class StatTimer {
public:
    /// How long a stat of `path` took; none when it failed, or did not come back within a bound far
    /// beyond any wait asked of the folder.
    std::optional<milliseconds> time(const std::filesystem::path& path) {
        stats_.push_back(std::async(std::launch::async, [path]() -> std::optional<milliseconds> {
            struct stat status {};
            const auto start = std::chrono::steady_clock::now();
            if (::stat(path.c_str(), &status) != 0) return std::nullopt;
            return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
        }));
        if (stats_.back().wait_for(testing::generousDeadline) != std::future_status::ready) return std::nullopt;
        return stats_.back().get();
    }

private:
    std::vector<std::future<std::optional<milliseconds>>> stats_;
};

TEST(FuseTestFolder, AnswersAsLateAsAsked) {
    using testing::FuseTestFolder;
    struct Stat {
        /// How long the folder is left alone before it.
        milliseconds leftAlone;
        milliseconds atLeast;
        /// Set for a stat that must not wait for a spin-up: the spin-up's own length, far beyond
        /// any stat that does not wait for one.
        std::optional<milliseconds> below;
    };
    struct Case {
        const char* name;
        FuseTestFolder::Answers answers;
        std::vector<Stat> stats;
    };
    const std::vector<Case> cases{
        {"a share that answers every request 200 ms late", {.delay = 200ms}, {{0ms, 200ms, {}}, {0ms, 200ms, {}}}},
        {"a disk that sleeps after 300 ms alone, met 400 ms after its mount, and again at once",
         {.idleBeforeSleep = 300ms, .wakeTime = 1000ms},
         {{400ms, 1000ms, {}}, {0ms, 0ms, 1000ms}}},
        {"a disk that sleeps after a minute alone, met at once after its mount",
         {.idleBeforeSleep = 60s, .wakeTime = 5000ms},
         {{0ms, 0ms, 5000ms}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TemporaryFolder home;
        const std::string findings = testing::runInPrivateMounts([&]() -> std::string {
            testing::Findings found;
            StatTimer timer;
            FuseTestFolder folder(home / "source", home / "mount", c.answers);
            if (!folder.isMounted()) return "skip: no FUSE folder could be mounted (fuse-test-folder, /dev/fuse)";
            for (std::size_t index = 0; index < c.stats.size(); ++index) {
                const Stat& expected = c.stats[index];
                const std::string which = "stat " + std::to_string(index + 1);
                std::this_thread::sleep_for(expected.leftAlone);
                const auto took = timer.time(home / "mount");
                if (!took) {
                    found.expect(false, which + " failed or did not come back");
                    continue;
                }
                const std::string tookText = std::to_string(took->count()) + " ms";
                found.expect(*took >= expected.atLeast, which + " came back after " + tookText + ", sooner than " +
                                                            std::to_string(expected.atLeast.count()) + " ms");
                if (expected.below) found.expect(*took < *expected.below, which + " waited " + tookText + ", as for a spin-up");
            }
            return found.text();
        });
        if (findings.rfind("skip: ", 0) == 0 || findings.rfind(testing::noPrivateMounts, 0) == 0) GTEST_SKIP() << findings;
        EXPECT_EQ(findings, "");
    }
}

} // namespace
} // namespace grubin
