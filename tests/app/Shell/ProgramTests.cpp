// The built program under an X server of its own, as a person would start it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "Shell/ProgramLifecycle.hpp"
#include "Support/ChildProcess.hpp"
#include "Support/Eventually.hpp"
#include "Support/FuseTestFolder.hpp"
#include "Support/ProgramUser.hpp"
#include "Support/StoppableFolder.hpp"
#include "Support/XvfbServer.hpp"
#include "walk/WalkDesktop.hpp"

namespace grubin {
namespace {

using namespace std::chrono_literals;
using testing::programStepDeadline;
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
    ASSERT_TRUE(eventually([&] { return isWindowShown(server.display()); }, programStepDeadline))
        << user.log("first.log");
    EXPECT_TRUE(user.programHoldsLock());
    std::filesystem::create_directories(GRUBIN_TEST_OUTPUT_DIR);
    const std::string screenshot = std::string(GRUBIN_TEST_OUTPUT_DIR) + "/ProgramFirstStart.png";
    std::system(("DISPLAY=" + server.display() + " import -window root '" + screenshot + "' 2>/dev/null").c_str());

    auto second = user.start({"grubin://pause"}, "second.log");
    EXPECT_EQ(second->exitStatus(programStepDeadline), 0) << user.log("second.log");
    const auto record = user.settingsFile("Grubin.InfestationRecord");
    EXPECT_TRUE(eventually([&] { return fileContents(record).find("\"isPausedIndefinitely\":true") != std::string::npos; },
                           programStepDeadline))
        << fileContents(record) << user.log("first.log");

    // Nothing changed the settings, so no save was pending: only the stop writes them.
    ASSERT_FALSE(std::filesystem::exists(user.settingsFile("Grubin.Settings")));
    program->signal(SIGTERM);
    EXPECT_EQ(program->exitStatus(programStepDeadline), 0) << user.log("first.log");
    EXPECT_TRUE(std::filesystem::exists(user.settingsFile("Grubin.Settings")));
    EXPECT_FALSE(user.programHoldsLock());
}

// The X server goes away under the running program: it writes what a SIGTERM would have written,
// then fails with the reason.
TEST(Program, LosingTheDisplayWritesTheStateAsSigtermDoesAndFailsSayingWhy) {
    XvfbServer server;
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb could not start";
    ProgramUser user(server.display());
    auto program = user.start({}, "lost.log");
    ASSERT_TRUE(program->started());
    ASSERT_TRUE(eventually([&] { return isWindowShown(server.display()); }, programStepDeadline))
        << user.log("lost.log");
    // Nothing changed the settings or moved the window, so no save was pending: only the program's
    // end writes them.
    ASSERT_FALSE(std::filesystem::exists(user.settingsFile("Grubin.Settings")));
    ASSERT_FALSE(std::filesystem::exists(user.settingsFile("Grubin.MainWindow")));
    server.stop();
    const auto status = program->exitStatus(programStepDeadline);
    ASSERT_TRUE(status.has_value()) << "it crashed or hung: " << user.log("lost.log");
    EXPECT_NE(*status, 0);
    EXPECT_NE(user.log("lost.log").find("The X11 connection broke"), std::string::npos) << user.log("lost.log");
    EXPECT_TRUE(std::filesystem::exists(user.settingsFile("Grubin.Settings"))) << user.log("lost.log");
    EXPECT_TRUE(std::filesystem::exists(user.settingsFile("Grubin.MainWindow"))) << user.log("lost.log");
    EXPECT_FALSE(user.programHoldsLock());
}

/// A sound device that takes the first samples and then never answers: a pipe that nobody
/// reads, which ALSA's file output writes to until it blocks for good.
class StuckSpeaker {
public:
    explicit StuckSpeaker(std::filesystem::path path) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) == 0) fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~StuckSpeaker() {
        if (fd_ >= 0) ::close(fd_);
    }
    StuckSpeaker(const StuckSpeaker&) = delete;
    StuckSpeaker& operator=(const StuckSpeaker&) = delete;

    bool isReady() const { return fd_ >= 0; }
    /// SDL's name for the device.
    std::string device() const { return "file:'" + path_.string() + "',raw"; }
    /// Whether the pipe is filling up: the sound flows, and nobody takes it, so the writes soon
    /// wait for ever.
    bool isFilling() const {
        int pending = 0;
        return fd_ >= 0 && ::ioctl(fd_, FIONREAD, &pending) == 0 && pending > 0 &&
               pending >= ::fcntl(fd_, F_GETPIPE_SZ) / 2;
    }

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

// The sound device stops answering while a tool's sound plays: the end is not held back by it,
// and the program still ends with its state written.
TEST(Program, ASoundDeviceThatNeverAnswersDoesNotHoldTheEndBack) {
    XvfbServer server;
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb could not start";
    ProgramUser user(server.display());
    StuckSpeaker speaker(user.home() / "speaker");
    ASSERT_TRUE(speaker.isReady());
    user.setEnvironment("SDL_AUDIODRIVER", "alsa");
    user.setEnvironment("AUDIODEV", speaker.device());
    AppSettings settings = testing::quickHouseSettings(3, {{InsectSpecies::fruitFly, {true, 6, InsectSize::large}}});
    settings.general.playSounds = true;
    user.writeSettings(settings);
    user.makeTrash();
    for (int item = 0; item < 3; ++item) user.moveToTrash("item-" + std::to_string(item));
    auto program = user.start({}, "stuck.log");
    ASSERT_TRUE(program->started());

    // The spray is heard once the guests are on the overlay; it clears them away, so it is fired
    // only then.
    const auto overlayShown = [&] {
        const std::string command =
            "DISPLAY=" + server.display() + " xdotool search --onlyvisible --classname '^grubin-overlay$' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    };
    ASSERT_TRUE(eventually(overlayShown, programStepDeadline)) << user.log("stuck.log");
    // A spray sent before a guest is visible is refused, so it is sent again until one is heard.
    ASSERT_TRUE(eventually(
        [&] {
            auto spray = user.start({"grubin://spray"}, "spray.log");
            spray->exitStatus();
            return eventually([&] { return speaker.isFilling(); }, 5s);
        },
        programStepDeadline))
        << user.log("stuck.log") << user.log("spray.log");

    std::filesystem::remove(user.settingsFile("Grubin.Settings"));
    program->signal(SIGTERM);
    EXPECT_EQ(program->exitStatus(programStepDeadline), 0) << "it crashed or hung: " << user.log("stuck.log");
    EXPECT_TRUE(std::filesystem::exists(user.settingsFile("Grubin.Settings")));
    EXPECT_FALSE(user.programHoldsLock());
}

// The X server stops answering while guests are drawn: a signal still ends the program, with
// everything written, and no one waits on the server.
TEST(Program, AStoppedXServerDoesNotHoldTheEndOfASignal) {
    XvfbServer server;
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb could not start";
    ProgramUser user(server.display());
    user.writeSettings(testing::quickHouseSettings(3, {{InsectSpecies::fruitFly, {true, 6, InsectSize::large}}}));
    user.makeTrash();
    for (int item = 0; item < 3; ++item) user.moveToTrash("item-" + std::to_string(item));
    auto program = user.start({}, "stopped.log");
    ASSERT_TRUE(program->started());
    ASSERT_TRUE(eventually(
        [&] {
            const std::string command = "DISPLAY=" + server.display() +
                                        " xdotool search --onlyvisible --classname '^grubin-overlay$' >/dev/null 2>&1";
            return std::system(command.c_str()) == 0;
        },
        120s))
        << user.log("stopped.log");

    std::filesystem::remove(user.settingsFile("Grubin.Settings"));
    server.suspend();
    program->signal(SIGTERM);
    const auto status = program->exitStatus(60s);
    server.resume();
    ASSERT_TRUE(status.has_value()) << "it crashed or waited on the server: " << user.log("stopped.log");
    EXPECT_EQ(*status, 0) << user.log("stopped.log");
    EXPECT_TRUE(std::filesystem::exists(user.settingsFile("Grubin.Settings"))) << user.log("stopped.log");
    EXPECT_FALSE(user.programHoldsLock());
}

// The disk of the settings folder stops answering (a network home whose server has gone): a
// signal still ends the program, with success and a line that says why, whether the main window
// (which keeps its frame as Qt closes it) is open or not, and when the main thread is already
// caught in a write as the signal comes.
TEST(Program, ASettingsDiskThatStopsAnsweringDoesNotHoldTheEnd) {
    XvfbServer server;
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb could not start";
    struct Case {
        const char* name;
        bool isWindowOpen;
        /// A link whose record the program writes after the disk stopped, before the signal.
        bool writesFirst;
    };
    for (const Case& c : {Case{"window open", true, false}, Case{"no window", false, false},
                          Case{"caught in a write", false, true}}) {
        SCOPED_TRACE(c.name);
        ProgramUser user(server.display());
        testing::StoppableFolder disk(user.home() / ".settings-disk", user.settingsFolder().parent_path());
        if (!disk.isMounted()) GTEST_SKIP() << "no FUSE folder could be mounted (bindfs, /dev/fuse)";
        AppSettings settings = AppSettings::defaults();
        settings.general.hasCompletedOnboarding = !c.isWindowOpen;
        user.writeSettings(settings);
        auto program = user.start(c.isWindowOpen ? std::vector<std::string>{} : std::vector<std::string>{"--launched-at-login"},
                                  "hung.log");
        ASSERT_TRUE(program->started());
        // Running once its window shows or it has carried out a later copy's link, which comes
        // once this copy holds the claim.
        if (c.isWindowOpen) {
            ASSERT_TRUE(eventually([&] { return isWindowShown(server.display()); }, programStepDeadline))
                << user.log("hung.log");
        } else {
            ASSERT_TRUE(eventually([&] { return user.programHoldsLock(); }, programStepDeadline)) << user.log("hung.log");
            auto second = user.start({"grubin://pause"}, "second.log");
            ASSERT_EQ(second->exitStatus(programStepDeadline), 0) << user.log("second.log") << user.log("hung.log");
            const auto record = user.settingsFile("Grubin.InfestationRecord");
            ASSERT_TRUE(eventually(
                [&] { return fileContents(record).find("\"isPausedIndefinitely\":true") != std::string::npos; },
                programStepDeadline))
                << user.log("hung.log");
        }

        disk.stop();
        if (c.writesFirst) {
            auto third = user.start({"grubin://resume"}, "third.log");
            ASSERT_EQ(third->exitStatus(programStepDeadline), 0) << user.log("third.log") << user.log("hung.log");
        }
        program->signal(SIGTERM);
        const auto status = program->exitStatus(programStepDeadline);
        disk.resume();
        ASSERT_TRUE(status.has_value()) << "it was killed or hung: " << user.log("hung.log");
        EXPECT_EQ(*status, 0) << user.log("hung.log");
        EXPECT_NE(user.log("hung.log").find("does not answer"), std::string::npos) << user.log("hung.log");
    }
}

/// Whether a thread of the process waits for an answer from a FUSE daemon.
bool waitsOnAVolume(pid_t process) {
    const std::filesystem::path tasks = "/proc/" + std::to_string(process) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        if (fileContents(task.path() / "wchan") == "request_wait_answer") return true;
    }
    return false;
}

// A thread of the program waits in a request that a share's daemon took and never answers (sshfs
// whose server has gone), which keeps the process in being until the answer comes. However the
// program ends then (a signal, a lost display, an ending's write on that share that runs past the
// bound), it lets go of its lock and socket first, and a copy started meanwhile runs.
TEST(Program, AThreadLeftWaitingOnAShareDoesNotKeepANewCopyOut) {
    enum class Ending { signal, lostDisplay, writeOnTheShare };
    struct Case {
        const char* name;
        Ending ending;
    };
    for (const Case& c : {Case{"a signal", Ending::signal}, Case{"a lost display", Ending::lostDisplay},
                          Case{"the ending's write on the share", Ending::writeOnTheShare}}) {
        SCOPED_TRACE(c.name);
        const std::string findings = testing::runInPrivateMounts([&c]() -> std::string {
            testing::Findings found;
            XvfbServer server;
            XvfbServer laterServer;
            if (!server.isRunning() || !laterServer.isRunning()) return "skip: Xvfb could not start";
            ProgramUser user(server.display());
            // Declared before the share: the share's end lets them end.
            std::unique_ptr<testing::SpawnedProgram> program, later;
            // The settings folder's disk is the share where the ending writes on it; any mounted
            // share is looked at for a Trash otherwise.
            const bool isSettingsDisk = c.ending == Ending::writeOnTheShare;
            testing::FuseTestFolder share(user.home() / ".share-source",
                                          isSettingsDisk ? user.settingsFolder().parent_path() : user.home() / "share");
            if (!share.isMounted()) return "skip: no FUSE folder could be mounted (fuse-test-folder, /dev/fuse)";
            user.writeSettings(AppSettings::defaults());
            if (!isSettingsDisk) share.holdEverything();
            program = user.start({}, "first.log");
            if (!eventually([&] { return isWindowShown(server.display()); }, programStepDeadline)) {
                return "the first copy showed no window: " + user.log("first.log");
            }
            if (isSettingsDisk) {
                share.holdEverything();
            } else if (!eventually([&] { return waitsOnAVolume(program->pid()); }, programStepDeadline)) {
                return "no thread of the first copy waited on the share: " + user.log("first.log");
            }

            if (c.ending == Ending::lostDisplay) {
                server.stop();
            } else {
                program->signal(SIGTERM);
            }
            found.expect(eventually([&] { return waitsOnAVolume(program->pid()); }, programStepDeadline),
                         "no thread of the first copy waited on the share");
            found.expect(eventually([&] { return !user.programHoldsLock(); }, programStepDeadline),
                         "the first copy kept its lock: " + user.log("first.log"));
            found.expect(!program->exitStatus(std::chrono::milliseconds(0)) && !program->hasEnded(),
                         "the first copy ended: nothing waited on the share");

            // The settings folder does not answer the later copy either: it is let in, and waits.
            user.setEnvironment("DISPLAY", laterServer.display());
            later = user.start({}, "later.log");
            if (!isSettingsDisk) {
                found.expect(eventually([&] { return isWindowShown(laterServer.display()); }, programStepDeadline),
                             "the later copy showed no window: " + user.log("later.log"));
            }
            found.expect(eventually([&] { return user.programHoldsLock(); }, programStepDeadline),
                         "the later copy did not run: " + user.log("later.log"));
            found.expect(user.log("later.log").find("another copy") == std::string::npos, user.log("later.log"));
            found.expect(!program->hasEnded(), "the first copy ended before the share answered");
            later->signal(SIGTERM);

            // Once the share answers, both are gone, with the status of their ends.
            share.answer();
            const auto status = program->exitStatus(programStepDeadline);
            found.expect(status == std::optional<int>(c.ending == Ending::lostDisplay ? 1 : 0),
                         "the first copy did not end as asked: " + user.log("first.log"));
            found.expect(later->exitStatus(programStepDeadline) == std::optional<int>(0),
                         "the later copy did not end as asked: " + user.log("later.log"));
            return found.text();
        });
        if (findings.rfind("skip: ", 0) == 0 || findings.rfind(testing::noPrivateMounts, 0) == 0) GTEST_SKIP() << findings;
        EXPECT_EQ(findings, "");
    }
}

// The disk of the settings folder stops answering and a link changes what is stored (a resume):
// the save waits on a writer of its own, so the program still answers (a later link opens the
// window), and a signal ends it within the bound of an ending, the unfinished save abandoned with
// one line and the stored record left whole.
TEST(Program, ASaveWhileTheSettingsDiskDoesNotAnswerLeavesTheProgramAnswering) {
    XvfbServer server;
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb could not start";
    ProgramUser user(server.display());
    testing::StoppableFolder disk(user.home() / ".settings-disk", user.settingsFolder().parent_path());
    if (!disk.isMounted()) GTEST_SKIP() << "no FUSE folder could be mounted (bindfs, /dev/fuse)";
    AppSettings settings = AppSettings::defaults();
    settings.general.hasCompletedOnboarding = true;
    user.writeSettings(settings);
    auto program = user.start({"--launched-at-login"}, "hung.log");
    ASSERT_TRUE(program->started());
    ASSERT_TRUE(eventually([&] { return user.programHoldsLock(); }, programStepDeadline)) << user.log("hung.log");
    auto paused = user.start({"grubin://pause"}, "pause.log");
    ASSERT_EQ(paused->exitStatus(programStepDeadline), 0) << user.log("pause.log") << user.log("hung.log");
    const auto record = user.settingsFile("Grubin.InfestationRecord");
    ASSERT_TRUE(eventually(
        [&] { return fileContents(record).find("\"isPausedIndefinitely\":true") != std::string::npos; },
        programStepDeadline))
        << user.log("hung.log");
    const std::string stored = fileContents(record);
    ASSERT_FALSE(isWindowShown(server.display()));

    disk.stop();
    auto resumed = user.start({"grubin://resume"}, "resume.log");
    ASSERT_EQ(resumed->exitStatus(programStepDeadline), 0) << user.log("resume.log") << user.log("hung.log");
    auto shown = user.start({"grubin://show?page=rules"}, "show.log");
    ASSERT_EQ(shown->exitStatus(programStepDeadline), 0) << user.log("show.log") << user.log("hung.log");
    EXPECT_TRUE(eventually([&] { return isWindowShown(server.display()); }, programStepDeadline))
        << user.log("hung.log");

    const auto asked = std::chrono::steady_clock::now();
    program->signal(SIGTERM);
    const auto status = program->exitStatus(programStepDeadline);
    const auto took = std::chrono::steady_clock::now() - asked;
    disk.resume();
    ASSERT_TRUE(status.has_value()) << "it was killed or hung: " << user.log("hung.log");
    EXPECT_EQ(*status, 0) << user.log("hung.log");
    EXPECT_LT(took, std::chrono::duration<double>(ProgramLifecycle::endingLimit)) << user.log("hung.log");
    EXPECT_NE(user.log("hung.log").find("does not answer"), std::string::npos) << user.log("hung.log");
    EXPECT_EQ(fileContents(record), stored);
}

// A signal that comes while the program starts, however long the start would take, or more while
// it ends, ends it as one signal does: with success, not by the signal's default action.
TEST(Program, SignalsWhileItStartsOrEndsEndItAsOneSignalDoes) {
    XvfbServer server;
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb could not start";
    ProgramUser user(server.display());
    {
        // The program holds its lock and then waits for the display, which takes the connection
        // and does not answer.
        server.suspend();
        auto program = user.start({}, "starting.log");
        ASSERT_TRUE(program->started());
        ASSERT_TRUE(eventually([&] { return user.programHoldsLock(); }, 60s)) << user.log("starting.log");
        program->signal(SIGTERM);
        const auto status = program->exitStatus(60s);
        server.resume();
        ASSERT_TRUE(status.has_value()) << "it was killed or hung: " << user.log("starting.log");
        EXPECT_EQ(*status, 0) << user.log("starting.log");
        EXPECT_FALSE(user.programHoldsLock());
    }
    {
        auto program = user.start({}, "ending.log");
        ASSERT_TRUE(program->started());
        ASSERT_TRUE(eventually([&] { return isWindowShown(server.display()); }, 60s)) << user.log("ending.log");
        // Signals keep coming until the process is gone, as from an impatient service manager.
        std::optional<int> status;
        const auto giveUp = std::chrono::steady_clock::now() + 60s;
        while (!program->hasEnded() && std::chrono::steady_clock::now() < giveUp) {
            program->signal(SIGTERM);
            status = program->exitStatus(2ms);
        }
        ASSERT_TRUE(status.has_value()) << "it was killed or hung: " << user.log("ending.log");
        EXPECT_EQ(*status, 0) << user.log("ending.log");
        EXPECT_TRUE(std::filesystem::exists(user.settingsFile("Grubin.Settings"))) << user.log("ending.log");
    }
}

/// The session bus processes (dbus-launch, dbus-daemon) whose environment holds `entry`.
std::vector<pid_t> busProcessesWith(const std::string& entry) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (fileContents(process.path() / "comm").rfind("dbus-", 0) != 0) continue;
        const std::string environment = fileContents(process.path() / "environ");
        if (environment.find(std::string(1, '\0') + entry + '\0') != std::string::npos ||
            environment.rfind(entry + '\0', 0) == 0) {
            found.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return found;
}

/// A field of /proc/<pid>/status; empty once the process is gone.
std::string statusField(pid_t process, const std::string& field) {
    const std::string status = fileContents("/proc/" + std::to_string(process) + "/status");
    const auto start = status.find(field + ":\t");
    if (start == std::string::npos) return "";
    const auto value = start + field.size() + 2;
    return status.substr(value, status.find('\n', value) - value);
}

// With no session bus, the program's libraries start one (dbus-launch and a dbus-daemon, which
// outlive it): those take the termination signals as any process does, and end on SIGTERM.
TEST(Program, ASessionBusItsLibrariesStartEndsOnSigterm) {
    XvfbServer server;
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb could not start";
    ProgramUser user(server.display());
    user.setEnvironment("DBUS_SESSION_BUS_ADDRESS", "");
    const std::string home = "HOME=" + user.home().string();
    std::vector<pid_t> buses;
    // Whatever the test finds, none of them outlives it.
    const std::shared_ptr<void> endBuses(nullptr, [&buses](void*) {
        for (const pid_t bus : buses) ::kill(bus, SIGKILL);
    });
    auto program = user.start({}, "bus.log");
    ASSERT_TRUE(program->started());
    ASSERT_TRUE(eventually([&] { return isWindowShown(server.display()); }, programStepDeadline)) << user.log("bus.log");
    const bool hasStarted = eventually(
        [&] {
            buses = busProcessesWith(home);
            return std::any_of(buses.begin(), buses.end(),
                               [](pid_t bus) { return statusField(bus, "Name") == "dbus-daemon"; });
        },
        programStepDeadline);
    program->signal(SIGTERM);
    EXPECT_EQ(program->exitStatus(programStepDeadline), 0) << user.log("bus.log");
    if (!hasStarted) GTEST_SKIP() << "no session bus was started (dbus-launch, dbus-x11)";

    const unsigned long termination = (1UL << (SIGTERM - 1)) | (1UL << (SIGINT - 1)) | (1UL << (SIGHUP - 1));
    for (const pid_t bus : buses) {
        const std::string name = statusField(bus, "Name");
        // A process may hold every signal back for a moment of its own (while it forks, say), so
        // one reading proves nothing: one that holds them back for good never shows them taken.
        std::string blocked;
        const bool takesThem = eventually([&] {
            blocked = statusField(bus, "SigBlk");
            return blocked.empty() || (std::stoul(blocked, nullptr, 16) & termination) == 0;
        });
        if (blocked.empty()) continue;
        EXPECT_TRUE(takesThem) << name << " holds back " << blocked;
        ::kill(bus, SIGTERM);
        EXPECT_TRUE(eventually([&] {
            const std::string state = statusField(bus, "State");
            return state.empty() || state[0] == 'Z';
        })) << name << " survived SIGTERM";
    }
}

// Qt's "-display" names the display the whole program shows on, its own check of it included.
TEST(Program, QtsDisplayOptionNamesTheDisplay) {
    XvfbServer server;
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb could not start";
    ProgramUser user("");
    auto program = user.start({"-display", server.display(), "-reverse"}, "named.log");
    ASSERT_TRUE(program->started());
    const auto hasEnded = [&] {
        program->exitStatus(0ms);
        return program->hasEnded();
    };
    ASSERT_TRUE(eventually([&] { return isWindowShown(server.display()) || hasEnded(); }, programStepDeadline))
        << user.log("named.log");
    ASSERT_FALSE(hasEnded()) << user.log("named.log");
    program->signal(SIGTERM);
    EXPECT_EQ(program->exitStatus(programStepDeadline), 0) << user.log("named.log");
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
    ASSERT_TRUE(eventually([&] { return isWindowShown(desktop.display()); }, programStepDeadline))
        << user.log("quit.log");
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
    const auto status = program->exitStatus(programStepDeadline);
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

TEST(Program, AnUnknownOptionIsRefusedWithTheUsageAndStatusTwo) {
    ProgramUser user("");
    auto program = user.start({"--bogus"}, "bogus.log");
    const auto status = program->exitStatus();
    const std::string log = user.log("bogus.log");
    ASSERT_TRUE(status.has_value()) << "it crashed or hung: " << log;
    EXPECT_EQ(*status, 2) << log;
    EXPECT_EQ(log.rfind("grubin: unrecognized option '--bogus'\nUsage: grubin", 0), 0u) << log;
    EXPECT_EQ(log.find("no X display"), std::string::npos) << log;
}

} // namespace
} // namespace grubin
