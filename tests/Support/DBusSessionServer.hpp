#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace grubin::testing {

/// A private D-Bus session bus for one test: a dbus-daemon child that prints its address on a
/// pipe and ends with the object. `address()` is empty when the daemon could not start; the
/// test should then skip with that reason.
class DBusSessionServer {
public:
    DBusSessionServer() {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
        const std::string addressOption = "--print-address=" + std::to_string(pipeFds[1]);
        std::vector<std::string> arguments = {"dbus-daemon", "--session", "--nofork", "--nopidfile", addressOption};
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, pipeFds[1], pipeFds[1]);
        // None of the test's own streams: a server outliving a crashed test would keep the test
        // runner waiting for them to close.
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = ::posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv.data(), environ);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        if (spawned != 0) {
            pid_ = -1;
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

private:
    pid_t pid_ = -1;
    std::string address_;
};

} // namespace grubin::testing
