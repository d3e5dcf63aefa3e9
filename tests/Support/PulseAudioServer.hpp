#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Support/Eventually.hpp"
#include "Support/TemporaryFolder.hpp"

extern char** environ;

namespace grubin::testing {

/// Starts a program with the given arguments and extra environment entries; answers its pid, or
/// -1. Its output goes to /dev/null.
inline pid_t spawnQuietly(std::vector<std::string> arguments, const std::vector<std::string>& extraEnvironment = {}) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment(extraEnvironment);
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

/// Runs a program to its end; whether it succeeded.
inline bool runQuietly(std::vector<std::string> arguments) {
    const pid_t pid = spawnQuietly(std::move(arguments));
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline void endProcess(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

/// A private PulseAudio server for one test, on a socket in a temporary folder, with a null
/// source ("testmic", a microphone that hears silence) and a null sink ("testsink", whose
/// monitor records what plays). `address()` is empty when it did not start; skip then.
class PulseAudioServer {
public:
    PulseAudioServer() {
        const auto socket = folder_ / "native";
        const std::string home = "HOME=" + folder_.path().string();
        const std::string runtime = "XDG_RUNTIME_DIR=" + folder_.path().string();
        pid_ = spawnQuietly({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                             "--system=no", "--realtime=no", "--high-priority=no", "--disallow-module-loading",
                             "-L", "module-native-protocol-unix socket=" + socket.string() + " auth-anonymous=1",
                             "-L", "module-null-source source_name=testmic",
                             "-L", "module-null-sink sink_name=testsink"},
                            {home, runtime});
        if (pid_ <= 0) return;
        // The socket appears before the server has loaded the devices; it is ready once it answers
        // a client and knows the microphone.
        const std::string address = "unix:" + socket.string();
        const bool answers = eventually([&] {
            int exitStatus = 0;
            if (::waitpid(pid_, &exitStatus, WNOHANG) == pid_) {
                pid_ = -1;
                return true;
            }
            struct stat status {};
            return ::stat(socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) &&
                   runQuietly({"pactl", "--server=" + address, "get-source-volume", "testmic"});
        });
        if (answers && pid_ > 0) address_ = address;
    }
    ~PulseAudioServer() {
        for (const pid_t recorder : recorders_) endProcess(recorder);
        endProcess(pid_);
    }
    PulseAudioServer(const PulseAudioServer&) = delete;
    PulseAudioServer& operator=(const PulseAudioServer&) = delete;

    const std::string& address() const { return address_; }
    bool isRunning() const { return !address_.empty(); }

    /// Starts a recording from `source` that runs until `stopRecording` or the end; answers its pid.
    pid_t record(const std::string& source) {
        const pid_t pid = spawnQuietly({"parecord", "--server=" + address_, "--raw", "-d", source});
        recorders_.push_back(pid);
        return pid;
    }
    void stopRecording(pid_t pid) {
        std::erase(recorders_, pid);
        endProcess(pid);
    }

private:
    TemporaryFolder folder_;
    pid_t pid_ = -1;
    std::string address_;
    std::vector<pid_t> recorders_;
};

}  // namespace grubin::testing
