// The tests' FUSE folder answers as it is asked to: tests that stand the program on a slow share,
// a sleeping disk or a disk that fails get the waits and the errors they mean.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <system_error>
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

/// The error a stat of `path` fails with; 0 when it succeeds.
int statError(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? 0 : errno;
}

/// The error listing the folder at `path` fails with; 0 when every entry was read.
int listingError(const std::filesystem::path& path) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(path, error); !error && entry != std::filesystem::directory_iterator();
         entry.increment(error)) {
    }
    return error.value();
}

/// Requests timed on threads of their own, so that one the folder never answers cannot keep the
/// test waiting. Made before the folder: the folder's end lets a request still waiting come back.
class RequestTimer {
public:
    struct Answer {
        milliseconds took;
        /// What it failed with; 0 when it succeeded.
        int error;
    };

    /// How long a stat of `path`, or a listing of it, took and what it answered; none when it did
    /// not come back within a bound far beyond any wait asked of the folder.
    std::optional<Answer> time(const std::filesystem::path& path, bool lists) {
        requests_.push_back(std::async(std::launch::async, [path, lists] {
            const auto start = std::chrono::steady_clock::now();
            const int error = lists ? listingError(path) : statError(path);
            return Answer{std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start), error};
        }));
        if (requests_.back().wait_for(testing::generousDeadline) != std::future_status::ready) return std::nullopt;
        return requests_.back().get();
    }

private:
    std::vector<std::future<Answer>> requests_;
};

TEST(FuseTestFolder, AnswersAsAsked) {
    using testing::FuseTestFolder;
    struct Request {
        /// What is asked about, under the mount; the mount itself when empty.
        std::string path{};
        /// Lists the folder, rather than stat it.
        bool lists = false;
        /// How long the folder is left alone before it.
        milliseconds leftAlone{0};
        milliseconds atLeast{0};
        /// Set for a request that must not wait for a spin-up: the spin-up's own length, far beyond
        /// any request that does not wait for one.
        std::optional<milliseconds> below{};
        /// The error it fails with; 0 when it succeeds.
        int error = 0;
    };
    struct Case {
        const char* name;
        FuseTestFolder::Answers answers;
        std::vector<Request> requests;
        /// Folders in the source, each holding a file.
        std::vector<std::string> folders{};
    };
    const std::vector<Case> cases{
        {"a share that answers every request 200 ms late", {.delay = 200ms}, {{.atLeast = 200ms}, {.atLeast = 200ms}}},
        // Alone long enough before it sleeps that the second stat, however busy the machine, comes
        // while it is still awake.
        {"a disk that sleeps after 3 s alone, met 3.5 s after its mount, and again at once",
         {.idleBeforeSleep = 3000ms, .wakeTime = 2000ms},
         {{.leftAlone = 3500ms, .atLeast = 2000ms}, {.below = 2000ms}}},
        {"a disk that sleeps after a minute alone, met at once after its mount",
         {.idleBeforeSleep = 60s, .wakeTime = 5000ms},
         {{.below = 5000ms}}},
        {"a disk that cannot read one folder, beside one it reads",
         {.failedNames = {"bad"}},
         {{.lists = true}, {.path = "good", .lists = true}, {.path = "bad", .lists = true, .error = EIO},
          {.path = "bad/file", .error = EIO}, {.path = "good/file"}},
         {"bad", "good"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TemporaryFolder home;
        for (const std::string& folder : c.folders) {
            std::filesystem::create_directories(home / "source" / folder);
            std::ofstream(home / "source" / folder / "file") << "held";
        }
        const std::string findings = testing::runInPrivateMounts([&]() -> std::string {
            testing::Findings found;
            RequestTimer timer;
            FuseTestFolder folder(home / "source", home / "mount", c.answers);
            if (!folder.isMounted()) return "skip: no FUSE folder could be mounted (fuse-test-folder, /dev/fuse)";
            for (std::size_t index = 0; index < c.requests.size(); ++index) {
                const Request& expected = c.requests[index];
                const std::string which = (expected.lists ? "listing " : "stat ") + std::to_string(index + 1) + " (/" +
                                          expected.path + ")";
                std::this_thread::sleep_for(expected.leftAlone);
                const auto answer = timer.time(home / "mount" / expected.path, expected.lists);
                if (!answer) {
                    found.expect(false, which + " did not come back");
                    continue;
                }
                found.expect(answer->error == expected.error,
                             which + " answered \"" + std::strerror(answer->error) + "\", not \"" +
                                 std::strerror(expected.error) + "\"");
                const std::string tookText = std::to_string(answer->took.count()) + " ms";
                found.expect(answer->took >= expected.atLeast, which + " came back after " + tookText + ", sooner than " +
                                                                   std::to_string(expected.atLeast.count()) + " ms");
                if (expected.below) {
                    found.expect(answer->took < *expected.below, which + " waited " + tookText + ", as for a spin-up");
                }
            }
            return found.text();
        });
        if (findings.rfind("skip: ", 0) == 0 || findings.rfind(testing::noPrivateMounts, 0) == 0) GTEST_SKIP() << findings;
        EXPECT_EQ(findings, "");
    }
}

} // namespace
} // namespace grubin
