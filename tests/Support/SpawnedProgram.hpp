#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Support/Eventually.hpp"
#include "Support/TestProgram.hpp"

namespace grubin::testing {

/// A program run by a test in its own process, with this process's environment changed by
/// `changes` (an empty value removes the variable) and its output in `output`. Ended with SIGKILL
/// if the test lets it go still running, or when the test's process crashes.
class SpawnedProgram {
public:
    SpawnedProgram(const std::filesystem::path& program, std::vector<std::string> arguments,
                   const std::map<std::string, std::string>& changes, const std::filesystem::path& output) {
        std::map<std::string, std::string> environment;
        for (char** entry = environ; entry && *entry; ++entry) {
            const std::string text = *entry;
            const auto equals = text.find('=');
            if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
        }
        for (const auto& [name, value] : changes) {
            if (value.empty()) environment.erase(name);
            else environment[name] = value;
        }
        std::vector<std::string> entries;
        for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
        arguments.insert(arguments.begin(), program.string());
        pid_ = startTestProgram(std::move(arguments), std::move(entries), {"", output.string(), {}});
    }
    ~SpawnedProgram() {
        if (pid_ <= 0 || status_) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void signal(int number) const {
        if (pid_ > 0 && !status_) ::kill(pid_, number);
    }

    /// Whether `exitStatus` has seen it end, by itself or by a signal.
    bool hasEnded() const { return status_.has_value(); }

    /// The exit status once it has ended within `deadline`; none when it was killed by a signal
    /// or still runs.
    std::optional<int> exitStatus(std::chrono::milliseconds deadline = generousDeadline) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (!status_ && pid_ > 0) {
            int status = 0;
            const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
            if (ended == pid_) {
                status_ = status;
                break;
            }
            if (ended < 0 || std::chrono::steady_clock::now() >= end) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!status_ || !WIFEXITED(*status_)) return std::nullopt;
        return WEXITSTATUS(*status_);
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

} // namespace grubin::testing
