#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Support/TestProgram.hpp"

namespace grubin::testing {

/// A private D-Bus session bus for one test: a dbus-daemon child that prints its address on a
/// pipe and ends with the object, or with the test's process when that crashes. `address()` is
/// empty when the daemon could not start; the test should then skip with that reason.
class DBusSessionServer {
public:
    DBusSessionServer() {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
        const std::string addressOption = "--print-address=" + std::to_string(pipeFds[1]);
        std::vector<std::string> arguments = {"dbus-daemon", "--session", "--nofork", "--nopidfile", addressOption};
        // None of the test's own output streams, which the test runner waits on to close.
        pid_ = startTestProgram(std::move(arguments), environmentWith(), {"", "/dev/null", {pipeFds[1]}});
        ::close(pipeFds[1]);
        if (pid_ <= 0) {
            ::close(pipeFds[0]);
            return;
        }
        std::string address;
        pollfd readable{pipeFds[0], POLLIN, 0};
        while (::poll(&readable, 1, 20000) == 1) {
            char buffer[256];
            const ssize_t count = ::read(pipeFds[0], buffer, sizeof buffer);
            if (count <= 0) break;
            address.append(buffer, static_cast<size_t>(count));
            if (address.find('\n') != std::string::npos) break;
        }
        ::close(pipeFds[0]);
        while (!address.empty() && (address.back() == '\n' || address.back() == ' ')) address.pop_back();
        address_ = address;
    }

    ~DBusSessionServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

    DBusSessionServer(const DBusSessionServer&) = delete;
    DBusSessionServer& operator=(const DBusSessionServer&) = delete;

    /// The bus address ("unix:path=...,guid=..."), or empty when the daemon did not start.
    const std::string& address() const { return address_; }
    bool isRunning() const { return !address_.empty(); }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};

} // namespace grubin::testing
