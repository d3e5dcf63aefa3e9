#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "Foundation/ManualMainLoop.hpp"
#include "Settings/FileKeyValueStore.hpp"
#include "Settings/SettingsStore.hpp"
#include "Shell/ProcessEnd.hpp"
#include "Shell/ProgramLifecycle.hpp"
#include "Shell/QtMainLoop.hpp"
#include "Support/QtTestApplication.hpp"

namespace grubin {
namespace {

using namespace std::chrono_literals;

/// Waits for ever, as a thread caught in a device that never answers does.
[[noreturn]] void hangForever() {
    for (;;) std::this_thread::sleep_for(1h);
}

// A process whose end hangs still ends, with the status it was given, once the deadline passes;
// an arming only brings the end closer, with its own status.
TEST(ProcessEndDeathTest, AnArmedDeadlineEndsAHangingProcessWithItsStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            armExitDeadline(0.05, 3);
            armExitDeadline(3600, 9);
            hangForever();
        },
        ::testing::ExitedWithCode(3), "does not answer");
    EXPECT_EXIT(
        {
            armExitDeadline(3600, 3);
            armExitDeadline(0.05, 9);
            hangForever();
        },
        ::testing::ExitedWithCode(9), "does not answer");
    // The deadline also bounds what runs after exit() has begun.
    EXPECT_EXIT(
        {
            const ExitInterception interception([] {
                armExitDeadline(0.05, 4);
                hangForever();
            });
            std::exit(0);
        },
        ::testing::ExitedWithCode(4), "");
}

// The end runs no exit handler and no destructor of objects of static storage (threads left
// waiting on a volume may still read them) and loses nothing written to the standard streams.
TEST(ProcessEndDeathTest, TheEndRunsNoExitHandlerAndKeepsWhatWasWritten) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit([] { ::_exit(9); });
            static char buffer[256];
            std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
            std::fputs("written before the end", stderr);
            endProcessNow(6);
        },
        ::testing::ExitedWithCode(6), "written before the end");
}

/// A disk that takes the bytes and never confirms them, as a hung disk or network home does.
class HungDisk final : public FileSystemCalls {
public:
    int sync(int) override { hangForever(); }
};

// The ending's own writes are under the deadline: a save that never returns is abandoned, the
// file saved before stays whole, and the process ends with its status.
TEST(ProcessEndDeathTest, AWriteThatNeverReturnsDoesNotHoldTheEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One folder for this process and the one the death test runs in.
    const auto folder = std::filesystem::path(GRUBIN_TEST_OUTPUT_DIR) / "ProcessEndHungDisk";
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(FileKeyValueStore(folder).set(std::string("{}"), SettingsStore::storageKey).succeeded());
    EXPECT_EXIT(
        {
            ManualMainLoop loop;
            SettingsStore settings(std::make_shared<FileKeyValueStore>(folder, std::make_shared<HungDisk>()), loop, 60);
            settings.update([](AppSettings& s) { s.general.playSounds = !s.general.playSounds; });
            endWithin(0.05, 0, [&settings] { settings.flush(); });
            std::_Exit(7);
        },
        ::testing::ExitedWithCode(0), "does not answer");
    EXPECT_EQ(FileKeyValueStore(folder).data(SettingsStore::storageKey), std::optional<std::string>("{}"));
}

/// A window that keeps its frame when it closes, on a disk that never confirms it.
class FrameKeepingWindow final : public QWidget {
public:
    explicit FrameKeepingWindow(std::filesystem::path folder) : folder_(std::move(folder)) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        FileKeyValueStore(folder_, std::make_shared<HungDisk>()).set(std::string("{}"), "Grubin.MainWindow");
        event->accept();
    }

private:
    std::filesystem::path folder_;
};

// Qt's own quit (as the session manager asks for it) closes the windows before the loop ends: a
// window whose close writes to a disk that does not answer still ends within the bound, with
// success.
TEST(ProcessEndDeathTest, QtsOwnQuitWithAWindowThatWritesOnCloseEndsWithinTheBound) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto folder = std::filesystem::path(GRUBIN_TEST_OUTPUT_DIR) / "ProcessEndHungFrame";
    std::filesystem::create_directories(folder);
    EXPECT_EXIT(
        {
            testing::QtTestApplication<QApplication> application("offscreen");
            QtMainLoop mainLoop;
            ProgramLifecycle lifecycle(mainLoop, {"grubin"});
            FrameKeepingWindow window(folder);
            window.show();
            // Far past the bound: only a hung end gets here.
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::duration<double>(10 * ProgramLifecycle::endingLimit));
                ::_exit(99);
            }).detach();
            QTimer::singleShot(0, [] { QCoreApplication::quit(); });
            QApplication::exec();
            std::_Exit(7);
        },
        ::testing::ExitedWithCode(0), "does not answer");
}

// exit() from inside the program runs the ending first; a return after the interception is gone
// runs nothing.
TEST(ProcessEndDeathTest, ExitRunsTheEndingOnlyWhileTheInterceptionLives) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const ExitInterception interception([] { ::_exit(5); });
            std::exit(1);
        },
        ::testing::ExitedWithCode(5), "");
    EXPECT_EXIT(
        {
            { const ExitInterception interception([] { ::_exit(5); }); }
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "");
}

} // namespace
} // namespace grubin
