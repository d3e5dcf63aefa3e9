#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Support/TestProgram.hpp"

namespace grubin::testing {

/// A private X server for one test: Xvfb picks a free display number itself (-displayfd), so tests
/// running in parallel never collide. It ends with the object, or with the test's process when that
/// crashes. `display()` is empty when the server could not start; the test should then skip with
/// that reason.
class XvfbServer {
public:
    explicit XvfbServer(std::string screen = "1920x1080x24", std::vector<std::string> extraArguments = {}) {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
        const std::string fdText = std::to_string(pipeFds[1]);
        std::vector<std::string> arguments = {"Xvfb", "-displayfd", fdText, "-screen", "0", screen,
                                              "-nolisten", "tcp", "-noreset"};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        // None of the test's own output streams, which the test runner waits on to close.
        pid_ = startTestProgram(std::move(arguments), environmentWith(), {"", "/dev/null", {pipeFds[1]}});
        ::close(pipeFds[1]);
        if (pid_ <= 0) {
            ::close(pipeFds[0]);
            return;
        }
        std::string number;
        pollfd readable{pipeFds[0], POLLIN, 0};
        // Xvfb writes the number once it accepts connections; a server that never does is failed.
        while (::poll(&readable, 1, 20000) == 1) {
            char buffer[16];
            const ssize_t count = ::read(pipeFds[0], buffer, sizeof buffer);
            if (count <= 0) break;
            number.append(buffer, static_cast<size_t>(count));
            if (number.find('\n') != std::string::npos) break;
        }
        ::close(pipeFds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
        if (number.empty()) return;
        display_ = ":" + number;
    }

    ~XvfbServer() { stop(SIGTERM); }

    /// Ends the server now, by `signal`: its clients lose their connections as when a server
    /// crashes or a session ends.
    void stop(int signal = SIGKILL) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        // A suspended server takes the signal only once it runs again.
        if (isSuspended_) ::kill(pid_, SIGCONT);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    /// ":N", or empty when the server did not start.
    const std::string& display() const { return display_; }
    bool isRunning() const { return !display_.empty(); }
    /// The server's process, for measuring what it costs.
    pid_t pid() const { return pid_; }

    /// Stops the server's process until `resume`, as a hung or suspended server is: its clients'
    /// requests and flushes wait for it.
    void suspend() {
        if (pid_ > 0 && ::kill(pid_, SIGSTOP) == 0) isSuspended_ = true;
    }
    void resume() {
        if (pid_ > 0 && isSuspended_) ::kill(pid_, SIGCONT);
        isSuspended_ = false;
    }

    /// Points this process's DISPLAY at the server (for code that reads it, such as Qt's xcb).
    void exportDisplay() const { ::setenv("DISPLAY", display_.c_str(), 1); }

private:
    pid_t pid_ = -1;
    std::string display_;
    bool isSuspended_ = false;
};

}  // namespace grubin::testing
