// The built program under an X server of its own, as a person would start it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "App/InstanceLock.hpp"
#include "Support/Eventually.hpp"
#include "Support/SpawnedProgram.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Support/XvfbServer.hpp"

namespace grubin {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::SpawnedProgram;
using testing::TemporaryFolder;
using testing::XvfbServer;

std::string contents(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// A fresh user for the program: its own home, settings, data and runtime folders, no session
/// bus, sound or sound server, on the given display.
class ProgramUser {
public:
    explicit ProgramUser(const std::string& display) {
        for (const char* name : {"home", "config", "data", "runtime"}) ::mkdir((root_ / name).c_str(), 0700);
        environment_ = {
            {"DISPLAY", display},
            {"HOME", (root_ / "home").string()},
            {"XDG_CONFIG_HOME", (root_ / "config").string()},
            {"XDG_DATA_HOME", (root_ / "data").string()},
            {"XDG_RUNTIME_DIR", (root_ / "runtime").string()},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (root_ / "no-bus").string()},
            {"PULSE_SERVER", "unix:" + (root_ / "no-pulse").string()},
            {"SDL_AUDIODRIVER", "dummy"},
            {"QT_QPA_PLATFORM", ""},
            {"LANGUAGE", "en"},
            // A whole desktop program's exit brings the system libraries' own caches into the
            // leak report; the program's objects are checked by the unit tests.
            {"ASAN_OPTIONS", "detect_leaks=0"},
        };
    }

    std::unique_ptr<SpawnedProgram> start(std::vector<std::string> arguments, const char* log) const {
        return std::make_unique<SpawnedProgram>(GRUBIN_PROGRAM_PATH, std::move(arguments), environment_, root_ / log);
    }
    std::filesystem::path settingsFile(const char* key) const { return root_ / "config" / "grubin" / (std::string(key) + ".json"); }
    std::string log(const char* name) const { return contents(root_ / name); }
    bool programHoldsLock() const {
        return InstanceLock::acquire(root_ / "runtime" / InstancePlaces::lockName).first ==
               InstanceLock::Outcome::heldElsewhere;
    }

private:
    TemporaryFolder root_;
    std::map<std::string, std::string> environment_;
};

bool isWindowShown(const std::string& display) {
    const std::string command = "DISPLAY=" + display + " xdotool search --onlyvisible --name '^Grubin$' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST(Program, ASecondCopyHandsItsLinkOverAndSigtermEndsTheRunWithTheSettingsWritten) {
    XvfbServer server;
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb could not start";
    ProgramUser user(server.display());
    auto program = user.start({}, "first.log");
    ASSERT_TRUE(program->started());
    // A first start opens the main window: onboarding has not been done.
    ASSERT_TRUE(eventually([&] { return isWindowShown(server.display()); }, 60s)) << user.log("first.log");
    EXPECT_TRUE(user.programHoldsLock());
    std::filesystem::create_directories(GRUBIN_TEST_OUTPUT_DIR);
    const std::string screenshot = std::string(GRUBIN_TEST_OUTPUT_DIR) + "/ProgramFirstStart.png";
    std::system(("DISPLAY=" + server.display() + " import -window root '" + screenshot + "' 2>/dev/null").c_str());

    auto second = user.start({"grubin://pause"}, "second.log");
    EXPECT_EQ(second->exitStatus(), 0) << user.log("second.log");
    const auto record = user.settingsFile("Grubin.InfestationRecord");
    EXPECT_TRUE(eventually([&] { return contents(record).find("\"isPausedIndefinitely\":true") != std::string::npos; },
                           30s))
        << contents(record) << user.log("first.log");

    // Nothing changed the settings, so no save was pending: only the stop writes them.
    ASSERT_FALSE(std::filesystem::exists(user.settingsFile("Grubin.Settings")));
    program->signal(SIGTERM);
    EXPECT_EQ(program->exitStatus(), 0) << user.log("first.log");
    EXPECT_TRUE(std::filesystem::exists(user.settingsFile("Grubin.Settings")));
    EXPECT_FALSE(user.programHoldsLock());
}

TEST(Program, WithoutADisplayItSaysSoOnOneLineAndFails) {
    ProgramUser user("");
    auto program = user.start({}, "alone.log");
    const auto status = program->exitStatus();
    ASSERT_TRUE(status.has_value()) << "it crashed or hung: " << user.log("alone.log");
    EXPECT_NE(*status, 0);
    const std::string log = user.log("alone.log");
    EXPECT_NE(log.find("display"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

} // namespace
} // namespace grubin
