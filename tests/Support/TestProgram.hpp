#pragma once

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace grubin::testing {

/// Where a started program's standard streams go; an empty path leaves the test's own stream.
struct ProgramStreams {
    /// Opened for reading as standard input.
    std::string input;
    /// Opened for appending, and made when missing, as standard output and standard error.
    std::string output;
    /// Descriptors of the test the program keeps, close-on-exec or not.
    std::vector<int> passedOn;
};

/// This process's environment with the `extra` entries ("NAME=value") in place of its own of the
/// same names.
inline std::vector<std::string> environmentWith(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> entries(extra);
    const auto isReplaced = [&extra](const std::string& entry) {
        for (const std::string& replacement : extra) {
            const std::size_t equals = replacement.find('=');
            if (equals != std::string::npos && entry.compare(0, equals + 1, replacement, 0, equals + 1) == 0) return true;
        }
        return false;
    };
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (!isReplaced(*entry)) entries.emplace_back(*entry);
    }
    return entries;
}

/// The file a program name runs: the name itself when it holds a '/', else the first executable of
/// that name in PATH; empty when there is none.
inline std::string programFile(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string file = folder + "/" + name;
        if (::access(file.c_str(), X_OK) == 0) return file;
        start = end + 1;
    }
    return {};
}

/// Starts the program `arguments[0]` (looked up in PATH) with `environment`; answers its pid, or
/// -1 when it could not be started. The kernel kills it when the thread that started it ends, so a
/// server ends with its test even when the test crashes or is killed: start programs on the test's
/// own thread, never on a thread that ends before them.
inline pid_t startTestProgram(std::vector<std::string> arguments, std::vector<std::string> environment,
                              const ProgramStreams& streams = {}) {
    if (arguments.empty()) return -1;
    const std::string file = programFile(arguments.front());
    if (file.empty()) return -1;
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    // Carries the child's errno when it could not run the program; closed by a successful exec.
    int failure[2];
    if (::pipe2(failure, O_CLOEXEC) != 0) return -1;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here: the test's other threads did not come along.
        const auto fail = [&] {
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(failure[1], &error, sizeof error);
            ::_exit(127);
        };
        const auto redirect = [&](const std::string& path, int flags, int target) {
            const int opened = ::open(path.c_str(), flags, 0600);
            if (opened < 0) fail();
            if (opened == target) return;
            if (::dup2(opened, target) < 0) fail();
            ::close(opened);
        };
        ::close(failure[0]);
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail();
        // The test ended before the tie was made.
        if (::getppid() != parent) ::_exit(127);
        if (!streams.input.empty()) redirect(streams.input, O_RDONLY, STDIN_FILENO);
        if (!streams.output.empty()) {
            redirect(streams.output, O_WRONLY | O_CREAT | O_APPEND, STDOUT_FILENO);
            if (::dup2(STDOUT_FILENO, STDERR_FILENO) < 0) fail();
        }
        for (const int descriptor : streams.passedOn) {
            if (::fcntl(descriptor, F_SETFD, 0) != 0) fail();
        }
        ::execve(file.c_str(), argv.data(), envp.data());
        fail();
    }
    ::close(failure[1]);
    if (pid < 0) {
        ::close(failure[0]);
        return -1;
    }
    int error = 0;
    ssize_t count = 0;
    do {
        count = ::read(failure[0], &error, sizeof error);
    } while (count < 0 && errno == EINTR);
    ::close(failure[0]);
    if (count == 0) return pid;
    ::waitpid(pid, nullptr, 0);
    return -1;
}

} // namespace grubin::testing
