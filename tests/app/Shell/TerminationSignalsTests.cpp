#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

#include "Shell/TerminationSignals.hpp"
#include "Support/ChildProcess.hpp"
#include "Support/Eventually.hpp"

namespace grubin {
namespace {

/// Whether `child` ends by `number` once sent it; it is killed otherwise.
bool childEndsBy(pid_t child, int number) {
    ::kill(child, number);
    int status = 0;
    const bool ended = testing::eventually([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    return ended && WIFSIGNALED(status) && WTERMSIG(status) == number;
}

// A process forked from a thread of the program (a bus or sound server that a library starts)
// ends on each termination signal, as any program does, before the program's handlers are
// installed and after: none is held back or taken by a handler made for the program.
TEST(TerminationSignals, AProcessForkedFromAnyThreadEndsOnEachOfThem) {
    const std::string findings = testing::runInChild([]() -> std::string {
        testing::Findings found;
        // A shell's background job starts with SIGINT ignored, which every child inherits; the
        // test is about what the program holds back, so it starts from the defaults.
        for (const int number : {SIGTERM, SIGINT, SIGHUP}) ::signal(number, SIG_DFL);
        TerminationSignals::holdBack();
        std::unique_ptr<TerminationSignals> installed;
        for (const bool isInstalled : {false, true}) {
            if (isInstalled) installed = TerminationSignals::install([] {});
            for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
                // A thread made after the hold, as a library's is, forks.
                pid_t child = -1;
                std::thread([&child] {
                    child = ::fork();
                    if (child == 0) {
                        for (;;) ::pause();
                    }
                }).join();
                if (child < 0) return "fork failed";
                const bool ended = childEndsBy(child, number);
                found.expect(ended, std::string(isInstalled ? "with" : "without") + " the handlers, signal " +
                                        std::to_string(number) + " did not end the child");
                if (!ended) return found.text();
            }
        }
        return found.text();
    });
    EXPECT_EQ(findings, "");
}

} // namespace
} // namespace grubin
