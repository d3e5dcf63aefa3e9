/*
 * Checks how perches are found: menu bars along the tops of screens, and the top edges of windows,
 * where windows nearer the front cut spans out of the edges of windows behind them. The helpers
 * build visible normal-layer windows and run the window scan against a fixed own process id, so
 * each test feeds a front-to-back list directly. The parametrised suites pin the size, opacity,
 * process and layer limits a window must pass. The last test pins how a client window's pixel
 * bounds and hints become a PerchWindow in points.
 */
#include <gtest/gtest.h>

#include "Platform/Display/ScreenLayout.hpp"
#include "Platform/Windows/WindowPerches.hpp"
#include "Support/PlatformFakes.hpp"

namespace grubin {
namespace {

// Windows carrying this process id are the program's own; they give no perch and cover nothing.
constexpr std::uint32_t ownProcess = 4242;

// Builds a window that passes the layer check; alpha and process id stay absent unless given, and
// an absent alpha passes the opacity check.
PerchWindow normal(Rect frame, std::optional<double> alpha = std::nullopt,
                   std::optional<std::uint32_t> processID = std::nullopt) {
    return PerchWindow{frame, true, processID, alpha};
}

// Scans into an empty list, so the result holds only window perches and short lists stay far below
// the stop at enoughPerches.
std::vector<LineSegment> windowPerches(const std::vector<PerchWindow>& frontToBack) {
    std::vector<LineSegment> perches;
    WindowPerches::appendWindowPerches(perches, frontToBack, ownProcess);
    return perches;
}

using testing::perch;

TEST(WindowPerches, AMenuBarGivesAPerchAlongItsLowerEdge) {
    const std::vector<ScreenRegion> screens{{1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 876)},
                                            {2, Rect(1440, 0, 1440, 900), Rect(1440, 0, 1440, 896)}};
    // Screen 1's work area ends 24 below its 900 top, so its perch runs 40 in from each side, 0 +
    // 40 to 1440 - 40, at height 876; screen 2's gap of 4 gives none.
    EXPECT_EQ(WindowPerches::menuBarPerches(screens, {}), (std::vector{perch(40, 1400, 876)}));
}

TEST(WindowPerches, ATopPanelIsItsScreensMenuBar) {
    const std::vector<ScreenRegion> screens{{1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 900)},
                                            {2, Rect(1440, 0, 1440, 900), Rect(1440, 0, 1440, 876)}};
    // Panel 7 sits on the top edge, so its lower edge at 872 becomes screen 1's menu bar, inset to
    // 100 + 40 = 140 and 900 - 40 = 860; panel 8 on the bottom edge gives nothing.
    const std::vector<DesktopPanel> panels{{7, Rect(100, 872, 800, 28), ScreenEdge::top},
                                           {8, Rect(0, 0, 1440, 40), ScreenEdge::bottom}};
    // The second screen has no panel; its work area shows a menu bar.
    EXPECT_EQ(WindowPerches::menuBarPerches(screens, panels),
              (std::vector{perch(140, 860, 872), perch(1480, 2840, 876)}));
}

// One window, and whether scanning it alone gives a perch.
struct FilterCase {
    const char* name;
    PerchWindow window;
    bool givesPerch;
};

class WindowPerchFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(WindowPerchFilter, QualifiesWindows) {
    const auto& c = GetParam();
    // A qualifying window alone gives exactly one perch, its top edge, with nothing in front to
    // cut it.
    EXPECT_EQ(windowPerches({c.window}).size(), c.givesPerch ? 1u : 0u) << c.name;
}

// The limits are strict: width must pass 160, height 80 and alpha 0.2, and a window exactly at a
// limit is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPerchFilter,
    ::testing::Values(FilterCase{"160 wide is too narrow", normal(Rect(0, 0, 160, 300)), false},
                      FilterCase{"161 by 81 qualifies", normal(Rect(0, 0, 161, 81)), true},
                      FilterCase{"80 high is too low", normal(Rect(0, 0, 300, 80)), false},
                      FilterCase{"alpha 0.2 is too clear", normal(Rect(0, 0, 300, 300), 0.2), false},
                      FilterCase{"alpha 0.21 counts", normal(Rect(0, 0, 300, 300), 0.21), true},
                      FilterCase{"no alpha counts", normal(Rect(0, 0, 300, 300)), true},
                      FilterCase{"our own window", normal(Rect(0, 0, 300, 300), 1, ownProcess), false},
                      FilterCase{"another process", normal(Rect(0, 0, 300, 300), 1, ownProcess + 1), true},
                      FilterCase{"another layer", PerchWindow{Rect(0, 0, 300, 300), false, {}, {}}, false}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes an underscore; the unsigned char cast keeps std::isalnum defined for bytes above
        // 127.
        std::string name = info.param.name;
        for (auto& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(WindowPerches, AFrontWindowSplitsTheTopEdgeBehindIt) {
    // The front window's top is at 400 + 300 = 700 and it spans 300...500 across the back window's
    // edge at 100 + 400 = 500, splitting that edge into 100...300 and 500...900.
    const auto perches = windowPerches({normal(Rect(300, 400, 200, 300)), normal(Rect(100, 100, 800, 400))});
    ASSERT_EQ(perches.size(), 3u);
    // Window perches sit 12 in from each end of their span, so 300...500 becomes 312...488; the
    // front window's perch comes first.
    EXPECT_EQ(perches[0], perch(312, 488, 700));
    EXPECT_EQ(perches[1], perch(112, 288, 500));
    EXPECT_EQ(perches[2], perch(512, 888, 500));
}

TEST(WindowPerches, ARestOfExactlyEightyGivesNoPerch) {
    const auto perches = windowPerches({normal(Rect(180, 400, 400, 300)), normal(Rect(100, 100, 800, 400))});
    // Left rest 100...180 is 80 long; right rest 580...900 stays.
    ASSERT_EQ(perches.size(), 2u);
    EXPECT_EQ(perches[1], perch(592, 888, 500));
}

TEST(WindowPerches, AFrontWindowLevelWithTheTopEdgeDoesNotCoverIt) {
    // The front window spans heights 200...500, its top exactly level with the back edge at 500,
    // and a top level with the edge does not cover it, so the back perch keeps its full 112...888.
    const auto perches = windowPerches({normal(Rect(300, 200, 200, 300)), normal(Rect(100, 100, 800, 400))});
    ASSERT_EQ(perches.size(), 2u);
    EXPECT_EQ(perches[1], perch(112, 888, 500));
}

TEST(WindowPerches, SkippedWindowsNeverCover) {
    // Each of the first three would hide the back window's edge, but the too-clear, other-layer
    // and own-process windows are skipped before they can cover anything.
    const auto perches = windowPerches({normal(Rect(0, 400, 2000, 300), 0.1), PerchWindow{Rect(0, 400, 2000, 300), false, {}, {}},
                                        normal(Rect(0, 400, 2000, 300), 1, ownProcess), normal(Rect(100, 100, 800, 400))});
    EXPECT_EQ(perches, (std::vector{perch(112, 888, 500)}));
}

TEST(WindowPerches, TheScanStopsAfterTheWindowReachingTwentyFour) {
    std::vector<PerchWindow> separate;
    // Each window sits 3000 below the last, so none covers another and each gives a single perch.
    for (int index = 0; index < 40; ++index) separate.push_back(normal(Rect(0, -3000.0 * index, 1000, 100)));
    // The list starts with one perch, as a menu bar perch would, and the scan counts it toward the
    // stop.
    std::vector<LineSegment> perches{perch(40, 1400, 876)};
    WindowPerches::appendWindowPerches(perches, separate, ownProcess);
    EXPECT_EQ(perches.size(), WindowPerches::enoughPerches);

    // The last window's spans all count, so the list may pass 24.
    std::vector<LineSegment> nearlyFull(22, perch(40, 1400, 876));
    // The first window's top at 300 covers 450...620 of the second's edge at 200, splitting it
    // into two rests; 22 plus 1 plus 2 makes 25, and the third window adds nothing.
    WindowPerches::appendWindowPerches(
        nearlyFull,
        {normal(Rect(450, 0, 170, 300)), normal(Rect(0, 0, 1000, 200)), normal(Rect(0, -5000, 1000, 200))},
        ownProcess);
    EXPECT_EQ(nearlyFull.size(), 25u);
}

TEST(WindowPerches, SubtractSplitsAndDrops) {
    using Spans = std::vector<PerchSpan>;
    // subtract removes the first span from each span in the list: a cover in the middle splits the
    // span, one over the whole drops it, one that only touches an end leaves it whole, and one
    // over an end trims it.
    EXPECT_EQ(WindowPerches::subtract({300, 500}, {{100, 900}}), (Spans{{100, 300}, {500, 900}}));
    EXPECT_EQ(WindowPerches::subtract({0, 1000}, {{100, 900}}), Spans{});
    EXPECT_EQ(WindowPerches::subtract({900, 1000}, {{100, 900}}), (Spans{{100, 900}}));
    EXPECT_EQ(WindowPerches::subtract({50, 200}, {{100, 300}, {400, 500}}), (Spans{{200, 300}, {400, 500}}));
}

// A change to a default client window, the desktop shown, and whether the window should then count
// as normal layer.
struct LayerCase {
    const char* name;
    std::function<void(ClientWindow&)> change;
    std::optional<std::uint32_t> currentDesktop;
    bool isNormalLayer;
};

class WindowPerchLayer : public ::testing::TestWithParam<LayerCase> {};

TEST_P(WindowPerchLayer, OrdinaryWindowsOnTheDesktopShown) {
    const auto& c = GetParam();
    ClientWindow window;
    // A default ClientWindow with these bounds is normal layer; each case changes one thing.
    window.bounds = {0, 0, 400, 300};
    c.change(window);
    const ScreenLayout layout({testing::screen({0, 0, 1920, 1080})});
    // perchWindow decides the layer from the window type, its above, hidden and taskbar flags, and
    // its desktop against the one shown.
    EXPECT_EQ(WindowPerches::perchWindow(window, c.currentDesktop, layout).isNormalLayer, c.isNormalLayer) << c.name;
}

// 0xFFFFFFFF puts a window on every desktop, and an unknown shown desktop lets a window on any
// desktop pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPerchLayer,
    ::testing::Values(LayerCase{"normal", [](ClientWindow&) {}, 0, true},
                      LayerCase{"dialog", [](ClientWindow& w) { w.type = WindowType::dialog; }, 0, true},
                      LayerCase{"dock", [](ClientWindow& w) { w.type = WindowType::dock; }, 0, false},
                      LayerCase{"desktop", [](ClientWindow& w) { w.type = WindowType::desktop; }, 0, false},
                      LayerCase{"menu or tooltip", [](ClientWindow& w) { w.type = WindowType::other; }, 0, false},
                      LayerCase{"kept above", [](ClientWindow& w) { w.isAbove = true; }, 0, false},
                      LayerCase{"minimised", [](ClientWindow& w) { w.isHidden = true; }, 0, false},
                      LayerCase{"not in the task bar", [](ClientWindow& w) { w.skipsTaskbar = true; }, 0, false},
                      LayerCase{"on another desktop", [](ClientWindow& w) { w.desktop = 2; }, 0, false},
                      LayerCase{"on every desktop", [](ClientWindow& w) { w.desktop = 0xFFFFFFFF; }, 0, true},
                      LayerCase{"desktop shown unknown", [](ClientWindow& w) { w.desktop = 2; }, std::nullopt, true}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (auto& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(WindowPerches, AWindowsFrameComesInPoints) {
    ClientWindow window;
    window.bounds = {200, 100, 400, 300};
    window.opacity = 0.5;
    window.processID = 7;
    // Bounds are pixels with y down on a screen of scale 2: halved they give x 100, width 200 and
    // height 150, and the top at 50 flips to a bottom at 540 - 50 - 150 = 340. Opacity and process
    // id pass through.
    const ScreenLayout layout({testing::screen({0, 0, 960, 540}, "eDP-1", 2)});
    EXPECT_EQ(WindowPerches::perchWindow(window, std::nullopt, layout),
              (PerchWindow{Rect(100, 340, 200, 150), true, 7, 0.5}));
}

} // namespace
} // namespace grubin
