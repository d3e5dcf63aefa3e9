// The built program as a user meets it, on a desktop of its own: first start, a Trash filling
// up until guests come, guests on other windows' edges, and a stop and restart.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "Models/AppSettings.hpp"
#include "Support/ProgramUser.hpp"
#include "walk/WalkDesktop.hpp"

namespace grubin {
namespace {

using namespace std::chrono_literals;
using testing::fileContents;
using testing::SeenWindow;

/// The walk's screen: small, so that each frame the program draws costs little.
constexpr const char* walkScreen = "1024x768";
constexpr auto stepDeadline = testing::programStepDeadline;
constexpr std::int64_t trashItemsForGuests = 3;
constexpr std::int64_t fruitFlies = 12;

/// A house of fruit flies that fills at the third Trash item; onboarding not yet done, as for a
/// new user.
AppSettings walkSettings() {
    AppSettings settings =
        testing::quickHouseSettings(trashItemsForGuests, {{InsectSpecies::fruitFly, {true, fruitFlies, InsectSize::large}}});
    settings.general.hasCompletedOnboarding = false;
    return settings;
}

/// The walk's user, desktop and running program, with the checks that report what they saw.
class ProgramWalk : public ::testing::Test {
protected:
    void SetUp() override {
        if (!desktop_.isRunning()) GTEST_SKIP() << "Xvfb could not start";
        user_ = std::make_unique<testing::ProgramUser>(GRUBIN_PROGRAM_PATH, desktop_.display());
    }

    /// Polls `condition` until it holds; when it does not within the deadline, fails with what
    /// was expected, what `seen` says, the program's output and a screenshot's name.
    template <typename Condition, typename Seen>
    bool waitFor(const std::string& expected, Condition condition, Seen seen,
                 std::chrono::milliseconds deadline = stepDeadline) {
        if (testing::eventually(condition, deadline)) return true;
        ADD_FAILURE() << "expected: " << expected << "\nseen: " << seen()
                      << "\nscreenshot: " << screenshot("failed") << "\nprogram output:\n"
                      << user_->log(log_);
        return false;
    }

    void startProgram(const std::string& log) {
        log_ = log;
        program_ = user_->start({}, log);
        ASSERT_TRUE(program_->started());
    }

    /// The program's main window: a shown window of the program's class big enough to hold pages.
    std::optional<SeenWindow> mainWindow() {
        for (const auto& window : desktop_.windows()) {
            if (!window.isViewable || window.instance == "grubin-overlay") continue;
            if (window.instance != "grubin" && window.windowClass != "Grubin") continue;
            if (window.frame.width >= 300 && window.frame.height >= 200) return window;
        }
        return std::nullopt;
    }

    /// What the overlay shows: the shape rectangles of its shown windows.
    std::vector<DesktopRect> overlayPixels() {
        std::vector<DesktopRect> shown;
        for (const auto& window : desktop_.windows()) {
            if (!window.isViewable || window.instance != "grubin-overlay") continue;
            const auto rectangles = desktop_.shownRectangles(window);
            shown.insert(shown.end(), rectangles.begin(), rectangles.end());
        }
        return shown;
    }

    static double area(const std::vector<DesktopRect>& rectangles) {
        double sum = 0;
        for (const auto& rect : rectangles) sum += rect.width * rect.height;
        return sum;
    }

    std::string windowList() {
        std::ostringstream text;
        for (const auto& window : desktop_.windows()) {
            if (window.instance.empty() && window.title.empty()) continue;
            text << "\n  " << window.instance << "/" << window.windowClass << " \"" << window.title << "\" "
                 << window.frame.x << "," << window.frame.y << " " << window.frame.width << "x" << window.frame.height
                 << (window.isViewable ? " shown" : " hidden");
        }
        return text.str();
    }

    /// The stored records, by key; a key without a file is missing.
    std::map<std::string, std::string> storedRecords() const {
        std::map<std::string, std::string> records;
        for (const char* key : {"Grubin.Settings", "Grubin.Ledger", "Grubin.InfestationRecord"}) {
            if (std::filesystem::exists(user_->settingsFile(key))) records[key] = fileContents(user_->settingsFile(key));
        }
        return records;
    }

    /// A screenshot in the walk's own folder, numbered in walking order; its file name.
    std::string screenshot(const std::string& what) {
        ++shots_;
        const std::string name = std::string(shots_ < 10 ? "0" : "") + std::to_string(shots_) + "-" + what;
        return desktop_.screenshot(::testing::UnitTest::GetInstance()->current_test_info()->name(), name);
    }

    testing::WalkDesktop desktop_{walkScreen};
    std::unique_ptr<testing::ProgramUser> user_;
    std::unique_ptr<testing::SpawnedProgram> program_;
    std::string log_;
    int shots_ = 0;
};

/// The record's text without a clearance after a pest tool that has run out by now: the restart
/// rightly forgets it.
std::string withoutLapsedClearance(std::string record) {
    const std::string field = "\"clearedUntil\":";
    const auto at = record.find(field);
    if (at == std::string::npos) return record;
    char* end = nullptr;
    const double until = std::strtod(record.c_str() + at + field.size(), &end);
    // Stored dates count seconds from 2001-01-01.
    const double now = static_cast<double>(std::time(nullptr)) - 978307200.0;
    if (until > now) return record;
    auto stop = static_cast<std::size_t>(end - record.c_str());
    if (stop < record.size() && record[stop] == ',') ++stop;
    return record.erase(at, stop - at);
}

/// The sum of every count stored under `key` in the ledger's text.
std::int64_t ledgerCount(const std::string& ledger, const std::string& key) {
    std::int64_t sum = 0;
    const std::string field = "\"" + key + "\":";
    for (auto at = ledger.find(field); at != std::string::npos; at = ledger.find(field, at + 1)) {
        sum += std::strtoll(ledger.c_str() + at + field.size(), nullptr, 10);
    }
    return sum;
}

std::string describe(const std::vector<DesktopRect>& rectangles) {
    std::ostringstream text;
    text << rectangles.size() << " shape rectangles";
    for (std::size_t index = 0; index < rectangles.size() && index < 8; ++index) {
        text << " [" << rectangles[index].x << "," << rectangles[index].y << " " << rectangles[index].width << "x"
             << rectangles[index].height << "]";
    }
    return text.str();
}

TEST_F(ProgramWalk, FromAFreshAccountToAFullHouseAndBack) {
    ASSERT_TRUE(desktop_.startWindowManager()) << "openbox did not manage the screen";
    user_->writeSettings(walkSettings());
    user_->makeTrash();

    // 1. First start: without a tray host, a new user meets the main window.
    startProgram("first.log");
    ASSERT_TRUE(waitFor("the main window shown", [&] { return mainWindow().has_value(); },
                        [&] { return windowList(); }));
    EXPECT_TRUE(user_->programHoldsLock());
    screenshot("first-start");

    // A second copy hands its link to the running one and ends.
    const auto record = user_->settingsFile("Grubin.InfestationRecord");
    for (const auto& [link, paused] : {std::pair{"grubin://pause", true}, std::pair{"grubin://resume", false}}) {
        auto second = user_->start({link}, "second.log");
        EXPECT_EQ(second->exitStatus(stepDeadline), 0) << link << ": " << user_->log("second.log");
        const std::string stored = std::string("\"isPausedIndefinitely\":") + (paused ? "true" : "false");
        ASSERT_TRUE(waitFor(std::string("the record to say ") + stored + " after " + link,
                            [&] { return fileContents(record).find(stored) != std::string::npos; },
                            [&] { return fileContents(record); }));
    }

    // 2. Files go to the Trash until the rule is met; the guests come onto the overlay.
    for (std::int64_t item = 0; item < trashItemsForGuests - 1; ++item) user_->moveToTrash("old-notes-" + std::to_string(item) + ".txt");
    EXPECT_EQ(area(overlayPixels()), 0) << "guests before the rule was met";
    user_->moveToTrash("draft.txt");
    ASSERT_TRUE(waitFor("guests drawn on the overlay", [&] { return area(overlayPixels()) > 0; },
                        [&] { return describe(overlayPixels()) + windowList(); }));
    screenshot("guests-arrive");

    // Guests perch on the top edge of another program's window, and a click on a guest over that
    // window goes through to it.
    const DesktopRect testFrame{112, 384, 800, 300};
    auto& x11 = desktop_.x11();
    const xcb_window_t testWindow = x11.createWindow(testFrame, 0x3060a0, false, false, XCB_EVENT_MASK_BUTTON_PRESS);
    x11.setWindowClass(testWindow, "walk-window", "WalkWindow");
    x11.setText(testWindow, "WM_NAME", "Walk test window");
    // Without decorations, the window's top edge is the perch.
    x11.setCardinals(testWindow, "_MOTIF_WM_HINTS", {2, 0, 0, 0, 0}, x11.atom("_MOTIF_WM_HINTS"));
    // Where the user put it, so the window manager keeps the place.
    std::vector<std::uint32_t> sizeHints(18, 0);
    sizeHints[0] = 1 | 2;
    sizeHints[1] = static_cast<std::uint32_t>(testFrame.x);
    sizeHints[2] = static_cast<std::uint32_t>(testFrame.y);
    sizeHints[3] = static_cast<std::uint32_t>(testFrame.width);
    sizeHints[4] = static_cast<std::uint32_t>(testFrame.height);
    x11.setCardinals(testWindow, "WM_NORMAL_HINTS", sizeHints, XCB_ATOM_WM_SIZE_HINTS);
    xcb_map_window(x11.get(), testWindow);
    x11.sync();
    // A window that opens while the main window has the focus may open under it (openbox keeps
    // new windows from taking the focus), so the user brings it to the front. Only the focus
    // tells that openbox is done placing it: the stacking alone may be seen halfway.
    const std::string activate = "DISPLAY=" + desktop_.display() + " xdotool windowactivate " + std::to_string(testWindow);
    ASSERT_TRUE(waitFor("the test window active in front of the main window", [&] {
        const auto active = desktop_.rootProperty("_NET_ACTIVE_WINDOW");
        const auto stacking = desktop_.rootProperty("_NET_CLIENT_LIST_STACKING");
        if (active && !active->empty() && active->front() == testWindow && stacking && !stacking->empty() &&
            stacking->back() == testWindow) {
            return true;
        }
        std::system((activate + " >/dev/null 2>&1").c_str());
        return false;
    }, [&] { return windowList(); }));
    std::optional<DesktopRect> edge;
    std::optional<DesktopRect> frame;
    const auto perched = [&] {
        for (const auto& window : desktop_.windows()) {
            if (window.window == testWindow && window.isViewable) frame = window.frame;
        }
        if (!frame) return false;
        edge = DesktopRect{frame->x, frame->y - 24, frame->width, 30};
        for (const auto& pixels : overlayPixels()) {
            if (pixels.x < edge->right() && edge->x < pixels.right() && pixels.y < edge->bottom() &&
                edge->y < pixels.bottom()) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(waitFor("a guest on the test window's top edge", perched, [&] {
        return describe(overlayPixels()) + " around the edge " + std::to_string(frame ? frame->y : -1);
    }));
    screenshot("guest-perched");

    // A click on a guest pixel above the window's own area goes through to the window.
    std::optional<std::pair<int, int>> target;
    for (const auto& pixels : overlayPixels()) {
        const double top = std::max(pixels.y, frame->y);
        const double left = std::max(pixels.x, frame->x);
        const double right = std::min(pixels.right(), frame->right());
        if (top < pixels.bottom() && left < right) {
            target = {static_cast<int>(left), static_cast<int>(top)};
            break;
        }
    }
    if (!target) target = {static_cast<int>(frame->x + frame->width / 2), static_cast<int>(frame->y + 4)};
    const std::string click = "DISPLAY=" + desktop_.display() + " xdotool mousemove " + std::to_string(target->first) +
                              " " + std::to_string(target->second) + " click 1";
    ASSERT_EQ(std::system(click.c_str()), 0);
    bool clicked = false;
    EXPECT_TRUE(waitFor(
        "the click at " + std::to_string(target->first) + "," + std::to_string(target->second) +
            " to reach the test window",
        [&] {
            while (auto* event = xcb_poll_for_event(x11.get())) {
                if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS &&
                    reinterpret_cast<xcb_button_press_event_t*>(event)->event == testWindow) {
                    clicked = true;
                }
                std::free(event);
            }
            return clicked;
        },
        [&] { return std::string("no button press on the test window; ") + describe(overlayPixels()); }));
    screenshot("click-through");

    // 3. The pest tools, each from a link handed to the running copy: the gourd takes guests in
    // and the ledger books them; the spray and the fire play over whoever is left (whom they
    // catch depends on where the guests fly, so only their hand-over is checked).
    const auto useTool = [&](const std::string& link) {
        auto second = user_->start({link}, "tool.log");
        EXPECT_EQ(second->exitStatus(stepDeadline), 0) << link << ": " << user_->log("tool.log");
    };
    useTool("grubin://gourd");
    const auto ledger = user_->settingsFile("Grubin.Ledger");
    ASSERT_TRUE(waitFor("the gourd holding guests, booked in the ledger", [&] {
        return fileContents(record).find("\"gourd\"") != std::string::npos &&
               ledgerCount(fileContents(ledger), "bottled") > 0;
    }, [&] { return fileContents(record) + "\n" + fileContents(ledger); }));
    screenshot("gourd");
    useTool("grubin://spray");
    screenshot("spray");
    useTool("grubin://fire");
    screenshot("fire");

    // 5. SIGTERM ends the run with everything written; a restart finds it all as it was.
    program_->signal(SIGTERM);
    ASSERT_EQ(program_->exitStatus(stepDeadline), 0) << user_->log(log_);
    EXPECT_FALSE(user_->programHoldsLock());
    const auto before = storedRecords();
    EXPECT_TRUE(before.count("Grubin.Settings")) << "no settings written at the stop";
    screenshot("stopped");

    startProgram("restart.log");
    ASSERT_TRUE(waitFor("the main window again", [&] { return mainWindow().has_value(); },
                        [&] { return windowList(); }));
    ASSERT_TRUE(waitFor("the guests back on the overlay", [&] { return area(overlayPixels()) > 0; },
                        [&] { return describe(overlayPixels()); }));
    screenshot("restarted");
    program_->signal(SIGTERM);
    ASSERT_EQ(program_->exitStatus(stepDeadline), 0) << user_->log(log_);
    const auto after = storedRecords();
    for (const auto& [key, text] : before) {
        EXPECT_EQ(after.count(key) ? after.at(key) : "(missing)", withoutLapsedClearance(text))
            << key << " changed over a restart";
    }
    EXPECT_EQ(after.size(), before.size());
}

/// Emptying from the status menu with the truck on.
class TruckWalk : public ProgramWalk {
protected:
    /// A dock panel for the truck to drive to and the emptying asked for; returns once the truck
    /// is on the overlay.
    void sendTruck(const std::string& log) {
        ASSERT_TRUE(desktop_.startWindowManager()) << "openbox did not manage the screen";
        ASSERT_TRUE(desktop_.startTrayHost()) << "trayer did not take the tray";
        auto& x11 = desktop_.x11();
        // A dock panel along the bottom edge stands in for the desktop's panel with the Trash.
        const DesktopRect dockFrame{0, 720, 1024, 48};
        const xcb_window_t dock = x11.createWindow(dockFrame, 0x303030, false);
        x11.setAtoms(dock, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DOCK"});
        x11.setCardinals(dock, "_NET_WM_STRUT", {0, 0, 0, 48});
        std::vector<std::uint32_t> dockHints(18, 0);
        dockHints[0] = 1 | 2;
        dockHints[1] = static_cast<std::uint32_t>(dockFrame.x);
        dockHints[2] = static_cast<std::uint32_t>(dockFrame.y);
        dockHints[3] = static_cast<std::uint32_t>(dockFrame.width);
        dockHints[4] = static_cast<std::uint32_t>(dockFrame.height);
        x11.setCardinals(dock, "WM_NORMAL_HINTS", dockHints, XCB_ATOM_WM_SIZE_HINTS);
        xcb_map_window(x11.get(), dock);
        x11.sync();

        askToEmpty(log);
        if (HasFatalFailure()) return;
        // The truck drives over the overlay to the panel.
        ASSERT_TRUE(waitFor("the truck on the overlay", [&] { return isTruckShown(); },
                            [&] { return describe(overlayPixels()); }));
        screenshot("truck");
    }

    /// Starts the program with the truck on and guests over a Trash of a few items, a file
    /// beside it, and empties the Trash from the status menu, answering the question.
    void askToEmpty(const std::string& log) {
        AppSettings settings = walkSettings();
        settings.general.hasCompletedOnboarding = true;
        settings.general.garbageTruck = true;
        settings.general.confirmBeforeEmptying = true;
        user_->writeSettings(settings);
        user_->makeTrash();
        { std::ofstream(keptFile()) << "not in the Trash"; }
        for (std::int64_t item = 0; item < trashItemsForGuests; ++item) user_->moveToTrash("item-" + std::to_string(item));
        startProgram(log);
        ASSERT_TRUE(waitFor("guests drawn on the overlay", [&] { return area(overlayPixels()) > 0; },
                            [&] { return describe(overlayPixels()) + windowList(); }));
        std::optional<SeenWindow> icon;
        ASSERT_TRUE(waitFor("the status item in the tray", [&] {
            for (const auto& window : desktop_.windows()) {
                if (window.isViewable && window.instance == "grubin" && window.frame.width <= 64) icon = window;
            }
            return icon.has_value() && icon->frame.x > 0;
        }, [&] { return windowList(); }));
        screenshot("before-emptying");

        // The menu opens at a right click; from its foot upwards come Quit, Open Trash, the older
        // items (disabled, so passed over: every item is new) and Empty Trash.
        const auto xdotool = [&](const std::string& arguments) {
            return std::system(("DISPLAY=" + desktop_.display() + " xdotool " + arguments).c_str());
        };
        const int iconX = static_cast<int>(icon->frame.x + icon->frame.width / 2);
        const int iconY = static_cast<int>(icon->frame.y + icon->frame.height / 2);
        ASSERT_EQ(xdotool("mousemove " + std::to_string(iconX) + " " + std::to_string(iconY) + " click 3"), 0);
        const auto shownMenu = [&] {
            for (const auto& window : desktop_.windows()) {
                if (window.isViewable && window.instance == "grubin" && window.frame.height > 150) return true;
            }
            return false;
        };
        ASSERT_TRUE(waitFor("the status menu open", shownMenu, [&] { return windowList(); }));
        screenshot("status-menu");
        ASSERT_EQ(xdotool("key Up Up Up Return"), 0);

        // The question comes up with keeping everything as its default answer; emptying is chosen
        // on purpose, by moving to its button and pressing it.
        const auto question = [&]() -> std::optional<SeenWindow> {
            for (const auto& window : desktop_.windows()) {
                if (window.isViewable && window.instance == "grubin" && window.frame.height > 80 &&
                    window.frame.height < 400 && window.frame.width > 200) {
                    return window;
                }
            }
            return std::nullopt;
        };
        ASSERT_TRUE(waitFor("the emptying question", [&] { return question().has_value(); }, [&] { return windowList(); }));
        screenshot("question");
        const SeenWindow asked = *question();
        ASSERT_EQ(xdotool("windowactivate --sync " + std::to_string(asked.window) + " key shift+Tab space"), 0);
    }

    /// Whether the truck shows on the overlay: no guest is as wide.
    bool isTruckShown() {
        const auto shown = overlayPixels();
        return std::any_of(shown.begin(), shown.end(), [](const DesktopRect& rect) { return rect.width >= 80; });
    }

    std::filesystem::path keptFile() const { return user_->home() / "kept.txt"; }
    std::filesystem::path trashFiles() const { return user_->dataHome() / "Trash" / "files"; }
    std::filesystem::path ledger() const { return user_->settingsFile("Grubin.Ledger"); }
    std::string itemsLeft() const {
        return std::to_string(std::distance(std::filesystem::directory_iterator(trashFiles()), {})) + " items left";
    }

    /// The Trash empty on disk, nothing outside it touched, and the emptying booked.
    void expectEmptiedAndBooked() {
        EXPECT_TRUE(std::filesystem::is_empty(trashFiles())) << itemsLeft();
        EXPECT_TRUE(std::filesystem::is_empty(user_->dataHome() / "Trash" / "info"));
        EXPECT_TRUE(std::filesystem::exists(keptFile())) << "a file outside the Trash went";
        EXPECT_GT(ledgerCount(fileContents(ledger()), "emptied"), 0) << fileContents(ledger()) << user_->log(log_);
    }
};

// 4. Emptying from the status menu with the truck on: the question, the truck's run to a dock
// panel, the Trash empty on disk and nothing else touched, the guests gone and the ledger booked.
TEST_F(TruckWalk, EmptyingFromTheStatusMenuSendsTheTruck) {
    sendTruck("empty.log");
    if (HasFatalFailure()) return;
    // The Trash is emptied when the truck tips the bin.
    ASSERT_TRUE(waitFor("the Trash emptied on disk", [&] { return std::filesystem::is_empty(trashFiles()); },
                        [&] { return itemsLeft(); }));
    ASSERT_TRUE(waitFor("the ledger to book the emptying",
                        [&] { return ledgerCount(fileContents(ledger()), "emptied") > 0; },
                        [&] { return fileContents(ledger()); }));
    expectEmptiedAndBooked();
    ASSERT_TRUE(waitFor("the guests gone", [&] { return area(overlayPixels()) == 0; },
                        [&] { return describe(overlayPixels()); }));
    screenshot("emptied");
}

// Only a tray in the top right corner, sized to its icon: a little taller than wide, it touches
// the right edge as much as the top, and keeps no room (this trayer keeps none unless told to),
// so it runs along no edge and is no panel with the Trash. The truck does not come, and the Trash
// is emptied all the same.
TEST_F(TruckWalk, WithOnlyATrayInTheCornerTheTrashIsEmptiedWithoutTheTruck) {
    ASSERT_TRUE(desktop_.startWindowManager()) << "openbox did not manage the screen";
    ASSERT_TRUE(desktop_.startTrayHost({"--edge", "top", "--align", "right", "--widthtype", "request"}))
        << "trayer did not take the tray";
    askToEmpty("corner.log");
    if (HasFatalFailure()) return;
    bool truckSeen = false;
    ASSERT_TRUE(waitFor("the Trash emptied on disk", [&] {
        truckSeen = truckSeen || isTruckShown();
        return std::filesystem::is_empty(trashFiles());
    }, [&] { return itemsLeft(); }));
    ASSERT_TRUE(waitFor("the ledger to book the emptying", [&] {
        truckSeen = truckSeen || isTruckShown();
        return ledgerCount(fileContents(ledger()), "emptied") > 0;
    }, [&] { return fileContents(ledger()); }));
    EXPECT_FALSE(truckSeen) << "a truck drove to the tray";
    expectEmptiedAndBooked();
    screenshot("emptied");
}

// At twice the scale a 1920 x 1080 screen is 960 x 540 points, less than the main window's
// first and least size: the window still opens whole on the screen, the window manager's title
// bar above it included, so it can be moved, resized and closed.
TEST(ProgramWalkAtTwiceTheScale, TheMainWindowOpensWhollyOnTheScreen) {
    testing::WalkDesktop desktop("1920x1080");
    if (!desktop.isRunning()) GTEST_SKIP() << "Xvfb could not start";
    ASSERT_TRUE(desktop.startWindowManager()) << "openbox did not manage the screen";
    testing::ProgramUser user(GRUBIN_PROGRAM_PATH, desktop.display());
    user.setEnvironment("QT_SCALE_FACTOR", "2");
    const auto program = user.start({}, "scale.log");
    ASSERT_TRUE(program->started());
    std::optional<SeenWindow> shown;
    const auto whole = [&] {
        shown.reset();
        for (const auto& window : desktop.windows()) {
            if (!window.isViewable || window.instance != "grubin") continue;
            if (window.frame.width >= 600 && window.frame.height >= 400) shown = window;
        }
        // Below the title bar, which openbox draws about 20 pixels high, and above the bottom.
        return shown && shown->frame.x >= 0 && shown->frame.y >= 15 && shown->frame.x + shown->frame.width <= 1920 &&
               shown->frame.y + shown->frame.height <= 1080;
    };
    const bool opened = testing::eventually(whole, stepDeadline);
    desktop.screenshot("ProgramWalkAtTwiceTheScale", "main-window");
    ASSERT_TRUE(opened) << (shown ? "window at " + std::to_string(shown->frame.x) + "," + std::to_string(shown->frame.y) +
                                        " " + std::to_string(shown->frame.width) + "x" +
                                        std::to_string(shown->frame.height)
                                  : std::string("no main window")) << "\n" << user.log("scale.log");
}

// A logout (or Ctrl+C, or a closed terminal) while the truck drives: the show is called off, but
// the Trash the user asked to empty is emptied and booked before the program ends.
TEST_F(TruckWalk, ASignalWhileTheTruckDrivesStillEmptiesTheTrashAndBooksIt) {
    sendTruck("signal.log");
    if (HasFatalFailure()) return;
    program_->signal(SIGTERM);
    ASSERT_EQ(program_->exitStatus(stepDeadline), 0) << user_->log(log_);
    expectEmptiedAndBooked();
}

// The X server goes away while the truck drives: the program ends with a failure, but only after
// the Trash the user asked to empty is emptied and booked.
TEST_F(TruckWalk, LosingTheDisplayWhileTheTruckDrivesStillEmptiesTheTrashAndBooksIt) {
    sendTruck("lost.log");
    if (HasFatalFailure()) return;
    desktop_.stopServer();
    const auto status = program_->exitStatus(stepDeadline);
    ASSERT_TRUE(status.has_value()) << "it crashed or hung: " << user_->log(log_);
    EXPECT_NE(*status, 0);
    EXPECT_NE(user_->log(log_).find("X11 connection broke"), std::string::npos) << user_->log(log_);
    expectEmptiedAndBooked();
}

// A user who has been through the welcome finds the program in the tray at the next start, with
// no window in the way.
TEST_F(ProgramWalk, WithATrayHostAStartShowsTheStatusItemAndNoWindow) {
    ASSERT_TRUE(desktop_.startWindowManager()) << "openbox did not manage the screen";
    ASSERT_TRUE(desktop_.startTrayHost()) << "trayer did not take the tray";
    AppSettings settings = walkSettings();
    settings.general.hasCompletedOnboarding = true;
    user_->writeSettings(settings);
    startProgram("tray.log");
    const auto statusItem = [&]() -> std::optional<SeenWindow> {
        for (const auto& window : desktop_.windows()) {
            if (window.isViewable && window.instance == "grubin" && window.frame.width <= 64 &&
                window.frame.height <= 64) {
                return window;
            }
        }
        return std::nullopt;
    };
    ASSERT_TRUE(waitFor("the status item in the tray", [&] { return statusItem().has_value(); },
                        [&] { return windowList(); }));
    screenshot("tray-start");
    EXPECT_FALSE(mainWindow().has_value()) << windowList();
}

} // namespace
} // namespace grubin
