// The servers and programs a test starts end with the test's process, also when it crashes: a
// crashed test must not leave a sound server, an X server or a bus behind for the rest of the run.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Support/DBusSessionServer.hpp"
#include "Support/Eventually.hpp"
#include "Support/PulseAudioServer.hpp"
#include "Support/SpawnedProgram.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Support/XvfbServer.hpp"

namespace grubin {
namespace {

/// Whether the process is gone, or dead and waiting to be reaped by whoever took it over.
bool hasEnded(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(status, line)) return true;
    const std::size_t nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() &&
           (line[nameEnd + 2] == 'Z' || line[nameEnd + 2] == 'X');
}

/// Starts a server, hands its pid to `crash` (-1 when it did not start), and keeps it until then.
using StartAndCrash = std::function<void(const std::function<void(pid_t)>& crash)>;

/// The pid of the server `start` made in a child process that was then killed with the server
/// still held; -1 when the server did not start.
pid_t serverOfACrashedChild(const StartAndCrash& start) {
    int channel[2];
    if (::pipe(channel) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        start([&](pid_t server) {
            [[maybe_unused]] const ssize_t written = ::write(channel[1], &server, sizeof server);
            ::kill(::getpid(), SIGKILL);
        });
        ::_exit(1);
    }
    ::close(channel[1]);
    pid_t server = -1;
    if (child < 0 || ::read(channel[0], &server, sizeof server) != static_cast<ssize_t>(sizeof server)) server = -1;
    ::close(channel[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return server;
}

TEST(TestServers, EndWithATestProcessThatCrashes) {
    testing::TemporaryFolder folder;
    const std::vector<std::pair<std::string, StartAndCrash>> servers{
        {"pulseaudio", [](const auto& crash) {
             testing::PulseAudioServer server;
             crash(server.isRunning() ? server.pid() : -1);
         }},
        {"Xvfb", [](const auto& crash) {
             testing::XvfbServer server;
             crash(server.isRunning() ? server.pid() : -1);
         }},
        {"dbus-daemon", [](const auto& crash) {
             testing::DBusSessionServer server;
             crash(server.isRunning() ? server.pid() : -1);
         }},
        {"a spawned program", [&folder](const auto& crash) {
             testing::SpawnedProgram program("/bin/sleep", {"600"}, {}, folder / "sleep.log");
             crash(program.started() ? program.pid() : -1);
         }},
    };
    int started = 0;
    for (const auto& [name, start] : servers) {
        const pid_t server = serverOfACrashedChild(start);
        if (server <= 0) continue;
        ++started;
        EXPECT_TRUE(testing::eventually([&] { return hasEnded(server); })) << name << " outlived its test";
        if (!hasEnded(server)) ::kill(server, SIGKILL);
    }
    if (started == 0) GTEST_SKIP() << "no server could be started";
}

} // namespace
} // namespace grubin
