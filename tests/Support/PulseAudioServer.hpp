#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Support/Eventually.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Support/TestProgram.hpp"

namespace grubin::testing {

/// Starts a program with the given arguments and extra environment entries, ended with the test
/// (`startTestProgram`); answers its pid, or -1. Its streams are /dev/null.
inline pid_t spawnQuietly(std::vector<std::string> arguments, const std::vector<std::string>& extraEnvironment = {}) {
    return startTestProgram(std::move(arguments), environmentWith(extraEnvironment), {"/dev/null", "/dev/null", {}});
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
/// monitor records what plays). It and its recordings end with the object, or with the test's
/// process when that crashes. `address()` is empty when it did not start; skip then.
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
    pid_t pid() const { return pid_; }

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
