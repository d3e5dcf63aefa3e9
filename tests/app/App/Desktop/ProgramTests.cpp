// The built program under an X server of its own, as a person would start it.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "Support/Eventually.hpp"
#include "Support/ProgramUser.hpp"
#include "Support/XvfbServer.hpp"
#include "walk/WalkDesktop.hpp"

namespace grubin {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::XvfbServer;
using testing::fileContents;

/// A fresh user of the built program.
class ProgramUser : public testing::ProgramUser {
public:
    explicit ProgramUser(const std::string& display) : testing::ProgramUser(GRUBIN_PROGRAM_PATH, display) {}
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
    EXPECT_TRUE(eventually([&] { return fileContents(record).find("\"isPausedIndefinitely\":true") != std::string::npos; },
                           30s))
        << fileContents(record) << user.log("first.log");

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

TEST(Program, WithoutATrayHostCtrlQInTheMainWindowQuits) {
    // A desktop with a window manager and no tray host, as users without a tray have.
    testing::WalkDesktop desktop("1920x1080");
    if (!desktop.isRunning()) GTEST_SKIP() << "Xvfb could not start";
    if (!desktop.startWindowManager()) GTEST_SKIP() << "openbox did not start";
    ProgramUser user(desktop.display());
    auto program = user.start({}, "quit.log");
    ASSERT_TRUE(program->started());
    ASSERT_TRUE(eventually([&] { return isWindowShown(desktop.display()); }, 60s)) << user.log("quit.log");
    const auto xdotool = [&](const std::string& arguments) {
        return std::system(("DISPLAY=" + desktop.display() + " xdotool " + arguments + " >/dev/null 2>&1").c_str());
    };
    // The menus opened one after another, as a user looking around would, from the application
    // menu at the bar's left end to the status menu's commands at its right end, which is left
    // open: a Quit of its own there took Ctrl+Q from the application menu's and nothing quit.
    ASSERT_EQ(xdotool("search --onlyvisible --name '^Grubin$' windowfocus --sync mousemove --window %1 24 10 click 1"), 0);
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(xdotool("key Right sleep 0.3 key Right sleep 0.3 key Right sleep 0.5"), 0);
    std::filesystem::create_directories(GRUBIN_TEST_OUTPUT_DIR);
    const std::string screenshot = std::string(GRUBIN_TEST_OUTPUT_DIR) + "/ProgramMenuBarWithoutTray.png";
    std::system(("DISPLAY=" + desktop.display() + " import -window root '" + screenshot + "' 2>/dev/null").c_str());
    ASSERT_EQ(xdotool("key ctrl+q"), 0);
    const auto status = program->exitStatus(60s);
    ASSERT_TRUE(status.has_value()) << "it did not quit: " << user.log("quit.log");
    EXPECT_EQ(*status, 0) << user.log("quit.log");
    EXPECT_EQ(user.log("quit.log").find("Ambiguous"), std::string::npos) << user.log("quit.log");
}

TEST(Program, HelpAndVersionAnswerWithoutADisplay) {
    ProgramUser user("");
    struct Case {
        const char* argument;
        const char* told;
    };
    for (const Case& c : {Case{"--help", "grubin://pause"}, Case{"--help", "--render-sprites"}, Case{"--version", "Grubin "}}) {
        auto program = user.start({c.argument}, "asked.log");
        const auto status = program->exitStatus();
        const std::string log = user.log("asked.log");
        ASSERT_TRUE(status.has_value()) << "it crashed or hung: " << log;
        EXPECT_EQ(*status, 0) << log;
        EXPECT_NE(log.find(c.told), std::string::npos) << c.argument << ": " << log;
        EXPECT_EQ(log.find("no X display"), std::string::npos) << log;
    }
}

} // namespace
} // namespace grubin
