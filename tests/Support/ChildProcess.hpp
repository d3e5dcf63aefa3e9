#pragma once

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <string>

namespace grubin::testing {

/// Runs `body` in a forked child process, so that what it changes of the process (limits,
/// identity) leaves the test process alone. `body` answers "" when all went well, or what went
/// wrong; the answer comes back here.
inline std::string runInChild(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        ::close(channel[0]);
        std::string answer;
        // Nothing may unwind into the test runner's copy in this process.
        try {
            answer = body();
        } catch (const std::exception& exception) {
            answer = std::string("exception: ") + exception.what();
        } catch (...) {
            answer = "exception";
        }
        const ssize_t written = ::write(channel[1], answer.data(), answer.size());
        ::_exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[512];
    ssize_t count = 0;
    while ((count = ::read(channel[0], buffer, sizeof buffer)) > 0) answer.append(buffer, static_cast<std::size_t>(count));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) answer += " (the child process failed)";
    return answer;
}

/// Runs `body` as `runInChild` does, without root's powers (as "nobody" when the tests run as
/// root), so that permissions are enforced.
inline std::string runUnprivileged(const std::function<std::string()>& body) {
    return runInChild([&body]() -> std::string {
        if (::geteuid() == 0) {
            constexpr uid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
                return "could not drop privileges";
            }
        }
        return body();
    });
}

/// What `runInPrivateMounts` answers, followed by the reason, when it cannot make the namespace.
inline constexpr const char* noPrivateMounts = "no private mount namespace: ";

/// Runs `body` as `runInChild` does, in a mount namespace of its own: what it mounts, and the
/// processes it starts see, no other process comes across.
inline std::string runInPrivateMounts(const std::function<std::string()>& body) {
    return runInChild([&body]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return std::string(noPrivateMounts) + std::strerror(errno);
        }
        return body();
    });
}

/// Lowers this process's limit of open files so that at most `more` descriptors can still be
/// opened; answers false when it could not. Meant for a child process of `runInChild`.
inline bool allowOnlyMoreOpenFiles(rlim_t more) {
    const int lowestFree = ::dup(0);
    if (lowestFree < 0) return false;
    ::close(lowestFree);
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    limit.rlim_cur = static_cast<rlim_t>(lowestFree) + more;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

/// Collects mismatches inside a child process, where assertions cannot report.
class Findings {
public:
    template <typename T, typename U>
    void expectEqual(const T& actual, const U& expected, const std::string& what) {
        if (!(actual == expected)) text_ += what + " differs; ";
    }
    void expect(bool condition, const std::string& what) {
        if (!condition) text_ += what + "; ";
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

} // namespace grubin::testing
