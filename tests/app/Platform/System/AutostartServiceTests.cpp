/*
 * Tests AutostartEntry, which builds the autostart desktop entry's Exec value and text and decides
 * whether an entry's text is enabled. It also tests AutostartService, which reads, writes and
 * removes that entry in an autostart folder, off the ManualMainLoop. The service publishes
 * isEnabled, didFail and needsApproval, and logs each failure as one line. GLib's launcher checks
 * that an escaped odd path really starts. A FUSE folder that can be stopped shows that neither
 * reads nor switches block the caller. Permission cases run unprivileged.
 */
#include <gtest/gtest.h>

#include <gio/gdesktopappinfo.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "Platform/System/AutostartEntry.hpp"
#include "Platform/System/AutostartService.hpp"
#include "Foundation/ManualMainLoop.hpp"
#include "Support/ChildProcess.hpp"
#include "Support/Eventually.hpp"
#include "Support/MainLoopWaiting.hpp"
#include "Support/StoppableFolder.hpp"
#include "Trash/TrashTestSupport.hpp"

namespace grubin {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;
using testing::writeText;

// The path goes in double quotes. "%" is doubled, and ", $, ` and backslash get a backslash, then
// every backslash is doubled again for the entry's string escaping. So a quote becomes \\" and a
// backslash becomes \\\\. A newline is written as \n, and other shell characters pass unchanged.
// Relative and non-UTF-8 paths give no value.
TEST(AutostartEntry, TheLaunchersPathIsQuotedAndEscapedForTheExecKey) {
    const struct {
        std::string path;
        std::optional<std::string> value;
    } cases[] = {
        {"/usr/lib/grubin/grubin-launcher", R"("/usr/lib/grubin/grubin-launcher")"},
        {"/opt/My Apps/grubin-launcher", R"("/opt/My Apps/grubin-launcher")"},
        {"/opt/100%/l", R"("/opt/100%%/l")"},
        {"/opt/a\"b/l", R"("/opt/a\\"b/l")"},
        {"/opt/$HOME/`id`/l", R"("/opt/\\$HOME/\\`id\\`/l")"},
        {"/opt/back\\slash/l", R"("/opt/back\\\\slash/l")"},
        {"/opt/line\nbreak/l", R"("/opt/line\nbreak/l")"},
        {"/opt/'single';|&<>*?#()~/l", R"("/opt/'single';|&<>*?#()~/l")"},
        {"relative/grubin-launcher", std::nullopt},
        {"/opt/not-utf8-\xff/l", std::nullopt},
    };
    for (const auto& entry : cases) EXPECT_EQ(AutostartEntry::execValue(entry.path), entry.value) << entry.path;
}

// Only keys in the [Desktop Entry] group count, and spaces around "=" and a CRLF ending are
// accepted. An entry with no such group, including empty text, is off. Hidden=true in an action
// group does not switch the entry off.
TEST(AutostartEntry, AnEntryIsOnUnlessHiddenOrSwitchedOff) {
    const struct {
        std::string text;
        bool enabled;
    } cases[] = {
        {*AutostartEntry::text("/usr/bin/l"), true},
        {"[Desktop Entry]\nExec=x\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=x\nHidden = true\r\n", false},
        {"[Desktop Entry]\nExec=x\nHidden=false\n", true},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=x\n[Desktop Action hide]\nHidden=true\n", true},
        {"# no group\nHidden=false\n", false},
        {"", false},
    };
    for (const auto& entry : cases) EXPECT_EQ(AutostartEntry::isEnabled(entry.text), entry.enabled) << entry.text;
}

/// Makes an executable script at `path` that touches `marker` when run.
void writeLauncher(const fs::path& path, const fs::path& marker) {
    // The marker path goes in single quotes in the script, so it must not contain one.
    writeText(path, "#!/bin/sh\ntouch '" + marker.string() + "'\n");
    ::chmod(path.c_str(), 0755);
}

TEST(AutostartEntry, TheDesktopStartsTheLauncherAtAnOddPath) {
    TemporaryFolder root;
    // No "%": GLib looks the program up before it turns "%%" back into "%", and finds none.
    const auto launcher = root / "My $HOME `id` \"q\" 'a' b\\c;x\nline" / "grubin-launcher";
    const auto marker = root / "started";
    writeLauncher(launcher, marker);
    const auto entry = root / "grubin.desktop";
    writeText(entry, *AutostartEntry::text(launcher));

    // The entry is launched through GLib, as a desktop session would, so the launcher running
    // proves the Exec value survived GLib's unquoting.
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
    ASSERT_NE(info, nullptr);
    GError* error = nullptr;
    EXPECT_TRUE(g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error));
    if (error != nullptr) g_error_free(error);
    g_object_unref(info);
    EXPECT_TRUE(testing::eventually([&] { return fs::exists(marker); }));
}

// Records the folders it is asked to show; showing items is ignored.
class FolderRecordingFileManager final : public FileManager {
public:
    void showFolder(const fs::path& folder) override { shown.push_back(folder); }
    void showItem(const fs::path&) override {}
    std::vector<fs::path> shown;
};

class AutostartServiceTest : public ::testing::Test {
protected:
    // Writes the launcher up front, so the default places name an existing executable.
    AutostartServiceTest() { writeLauncher(launcher(), root / "started"); }
    fs::path launcher() const { return root / "bin/grubin-launcher"; }
    AutostartService::Places places() const { return {root / "config/autostart", launcher()}; }
    std::unique_ptr<AutostartService> makeService(AutostartService::Places where) {
        return std::make_unique<AutostartService>(loop, std::move(where), AutostartService::defaultLauncherAppID,
                                                  fileManager,
                                                  [this](const std::string& line) { logLines.push_back(line); });
    }
    /// Runs the main loop until the service has every answer it asked for.
    bool settle(const AutostartService& service) {
        // Returns false if the loop never reaches a state with no outstanding work, which is why
        // callers assert on it.
        return testing::runUntil(loop, [&] { return !service.isBusy(); });
    }

    TemporaryFolder root;
    ManualMainLoop loop;
    std::shared_ptr<FolderRecordingFileManager> fileManager = std::make_shared<FolderRecordingFileManager>();
    std::vector<std::string> logLines;
};

TEST_F(AutostartServiceTest, SwitchingOnWritesTheEntryAndOffRemovesIt) {
    auto service = makeService(places());
    ASSERT_TRUE(settle(*service));
    EXPECT_FALSE(service->isEnabled().value());
    // The file name is defaultLauncherAppID followed by ".desktop".
    EXPECT_EQ(service->entryPath(), root / "config/autostart/app.grubin.Grubin.Launcher.desktop");

    service->setEnabled(true);
    // The switch is shown at once, before its write has been answered.
    EXPECT_TRUE(service->isEnabled().value());
    ASSERT_TRUE(settle(*service));
    EXPECT_TRUE(service->isEnabled().value());
    EXPECT_FALSE(service->didFail().value());
    EXPECT_FALSE(service->needsApproval().value());
    std::ifstream file(service->entryPath());
    std::stringstream contents;
    contents << file.rdbuf();
    EXPECT_EQ(contents.str(), *AutostartEntry::text(launcher()));
    // Only the entry is left in the folder, with no other files beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "config/autostart"), fs::directory_iterator()), 1);

    int notices = 0;
    auto subscription = service->isEnabled().subscribe([&](bool) { ++notices; });
    // Two refreshes that find the entry unchanged yield only one notice in all.
    service->refresh();
    service->refresh();
    ASSERT_TRUE(settle(*service));
    EXPECT_EQ(notices, 1);

    service->setEnabled(false);
    ASSERT_TRUE(settle(*service));
    EXPECT_FALSE(service->isEnabled().value());
    EXPECT_FALSE(fs::exists(service->entryPath()));
    // Switching off an entry that is already gone is neither a failure nor a log line.
    service->setEnabled(false);
    ASSERT_TRUE(settle(*service));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(AutostartServiceTest, AnEntryHiddenByTheUserIsOffAndIsReplacedWhenSwitchedOn) {
    // An entry hidden by the user is found off, and switching on overwrites it with the service's
    // own text.
    writeText(root / "config/autostart/app.grubin.Grubin.Launcher.desktop", "[Desktop Entry]\nExec=x\nHidden=true\n");
    auto service = makeService(places());
    ASSERT_TRUE(settle(*service));
    EXPECT_FALSE(service->isEnabled().value());
    service->setEnabled(true);
    ASSERT_TRUE(settle(*service));
    EXPECT_TRUE(service->isEnabled().value());
}

TEST_F(AutostartServiceTest, AMissingLauncherIsAFailureWithOneLogLine) {
    // The launcher's folder does not exist, so the switch fails and the shown value falls back to
    // off.
    auto service = makeService({root / "config/autostart", root / "nowhere/grubin-launcher"});
    service->setEnabled(true);
    ASSERT_TRUE(settle(*service));
    EXPECT_TRUE(service->didFail().value());
    EXPECT_FALSE(service->isEnabled().value());
    EXPECT_FALSE(fs::exists(service->entryPath()));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0], "Grubin: login item change failed: " +
                               std::make_error_code(std::errc::no_such_file_or_directory).message());

    // A failure in one service does not carry over to a new service with valid places.
    auto placed = makeService(places());
    placed->setEnabled(true);
    ASSERT_TRUE(settle(*placed));
    EXPECT_FALSE(placed->didFail().value());
}

// A read asked before a change does not undo the switch the user just made.
TEST_F(AutostartServiceTest, AnAnswerToAReadAskedBeforeASwitchDoesNotUndoIt) {
    auto service = makeService(places());
    std::vector<bool> shown;
    auto subscription = service->isEnabled().subscribe([&](bool enabled) { shown.push_back(enabled); });
    service->setEnabled(true);
    ASSERT_TRUE(settle(*service));
    // The initial read is still outstanding when the user switches on. Its answer of off must not
    // publish false again after the true.
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

TEST_F(AutostartServiceTest, TheSettingsOpenOnTheAutostartFolder) {
    auto service = makeService(places());
    // Opening the settings creates the autostart folder if needed before showing it.
    service->openAutostartSettings();
    ASSERT_TRUE(testing::runUntil(loop, [&] { return !fileManager->shown.empty(); }));
    EXPECT_TRUE(fs::is_directory(root / "config/autostart"));
    EXPECT_EQ(fileManager->shown, std::vector<fs::path>{root / "config/autostart"});
}

// The config folder's disk stops answering: reading the entry (as on every activation) and
// switching return at once, the switch shows as asked, and the entry is written once the disk
// answers.
TEST_F(AutostartServiceTest, ADiskThatDoesNotAnswerHoldsNeitherAReadNorASwitch) {
    // Mounts the config folder through FUSE so the test can stop it from answering.
    testing::StoppableFolder disk(root / "server", root / "config");
    if (!disk.isMounted()) GTEST_SKIP() << "no FUSE folder could be mounted (bindfs, /dev/fuse)";
    auto service = makeService(places());
    ASSERT_TRUE(settle(*service));
    bool shownAtOnce = false;
    // Checks that refreshing and switching return while the disk is stopped. The switch must
    // already read as on.
    EXPECT_TRUE(disk.callsReturnWhileStopped([&] {
        service->refresh();
        service->setEnabled(true);
        shownAtOnce = service->isEnabled().value();
    }));
    EXPECT_TRUE(shownAtOnce);
    ASSERT_TRUE(settle(*service));
    EXPECT_TRUE(service->isEnabled().value());
    EXPECT_FALSE(service->didFail().value());
    EXPECT_TRUE(fs::exists(service->entryPath()));
}

// The disk is slow, not gone: a switch asked just before the end waits behind a read that the
// disk answers late, and is written before the service goes rather than dropped with it.
TEST_F(AutostartServiceTest, ASwitchQueuedBehindASlowReadIsWrittenWhenTheChangesAreFinished) {
    // Runs in a private mount namespace, so the FUSE mount cannot outlive the test even if the
    // service hangs.
    const std::string findings = testing::runInPrivateMounts([this]() -> std::string {
        testing::Findings check;
        testing::StoppableFolder disk(root / "server", root / "config");
        if (!disk.isMounted()) return "skip: no FUSE folder could be mounted (bindfs, /dev/fuse)";
        auto service = makeService(places());
        check.expect(settle(*service), "the first read");
        const auto entry = service->entryPath();
        disk.stop();
        service->refresh();
        // Queued behind the refresh that the stopped disk holds up. The disk resumes 100 ms later
        // from another thread.
        service->setEnabled(true);
        auto answering = std::async(std::launch::async, [&disk] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            disk.resume();
        });
        // Must wait for the queued switch to be written before the service is destroyed. Otherwise
        // the entry check below fails.
        service->finishChanges();
        service.reset();
        answering.get();
        check.expect(fs::exists(entry), "no entry was written");
        return check.text();
    });
    // Skips when FUSE or private mounts are unavailable, and fails on any other finding.
    if (findings.rfind("skip: ", 0) == 0 || findings.rfind(testing::noPrivateMounts, 0) == 0) GTEST_SKIP() << findings;
    EXPECT_EQ(findings, "");
}

TEST(AutostartServicePlaces, TheLauncherSitsBesideTheProgramAndTheEntryInTheConfigFolder) {
    // Saves XDG_CONFIG_HOME so it can be restored, or unset again, after the test changes it.
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string savedValue = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    const auto places = AutostartService::currentUserPlaces();
    EXPECT_EQ(places.autostartFolder, "/somewhere/config/autostart");
    EXPECT_EQ(places.launcher, fs::read_symlink("/proc/self/exe").parent_path() / "grubin-launcher");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    // A relative XDG_CONFIG_HOME is not used as the config folder.
    EXPECT_NE(AutostartService::currentUserPlaces().autostartFolder, "relative/autostart");
    if (saved) {
        ::setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

TEST(AutostartServicePermissions, AnUnwritableFolderIsAFailure) {
    // Runs without privileges because root could still write into a folder of mode 0555.
    const auto findings = testing::runUnprivileged([] {
        testing::Findings check;
        TemporaryFolder root;
        writeLauncher(root / "bin/grubin-launcher", root / "started");
        std::filesystem::create_directories(root / "autostart");
        ::chmod((root / "autostart").c_str(), 0555);
        std::vector<std::string> lines;
        ManualMainLoop loop;
        // No file manager is given, which the service must accept for switching.
        AutostartService service(loop, {root / "autostart", root / "bin/grubin-launcher"}, "app.grubin.Grubin.Launcher",
                                 nullptr, [&](const std::string& line) { lines.push_back(line); });
        service.setEnabled(true);
        check.expect(testing::runUntil(loop, [&] { return !service.isBusy(); }), "the answer");
        check.expect(!service.isEnabled().value(), "the switch");
        check.expect(service.didFail().value(), "didFail");
        check.expectEqual(lines.size(), 1u, "log lines");
        // The failed write leaves no file behind in the folder.
        check.expect(std::distance(fs::directory_iterator(root / "autostart"), fs::directory_iterator()) == 0,
                     "nothing left behind");
        return check.text();
    });
    EXPECT_EQ(findings, "");
}

} // namespace
} // namespace grubin
