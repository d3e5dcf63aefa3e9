/*
 * Checks PanelGeometryEstimator, which turns panel preferences, running application names and
 * screens into an estimated trash icon location that is not marked precise. Tests start from one
 * worked example: a bottom panel with a 70-point inset on a 1440 x 900 screen. From there they
 * check how each change in what the panel holds moves the icon along the edge. They also check how
 * tile size and autohide set the icon's size and distance from the edge, and which screen is taken
 * as the panel's. Coordinates grow upward, so a bottom panel's inset raises the visible frame's
 * minY.
 */
#include <gtest/gtest.h>

#include "Platform/Panel/PanelGeometryEstimator.hpp"

namespace grubin {
namespace {

/// A 1440 x 900 screen at the origin whose visible frame leaves `inset` points on `edge`.
ScreenRegion screenWithDock(PanelEdge edge, double inset, Rect frame = Rect(0, 0, 1440, 900)) {
    Rect visible = frame;
    // Shrinks the visible frame on the panel's side: bottom raises minY, left raises minX, and
    // right only narrows the frame.
    switch (edge) {
    case PanelEdge::bottom: visible = Rect(frame.minX(), frame.minY() + inset, frame.width(), frame.height() - inset); break;
    case PanelEdge::left: visible = Rect(frame.minX() + inset, frame.minY(), frame.width() - inset, frame.height()); break;
    case PanelEdge::right: visible = Rect(frame.minX(), frame.minY(), frame.width() - inset, frame.height()); break;
    }
    // The id is always 1; callers with two screens compare frames instead.
    return ScreenRegion{1, frame, visible};
}

/// The worked example: bottom, tile 48, five kept applications, two others running, one kept
/// folder, no recents.
PanelPreferences workedExample() {
    PanelPreferences preferences;
    preferences.tileSize = 48;
    // Five kept applications; the two running names below are not among them, so each counts
    // separately.
    preferences.persistentApps = std::vector<std::optional<std::string>>{"a", "b", "c", "d", "e"};
    preferences.persistentOthersCount = 1;
    return preferences;
}

const std::vector<std::string> twoRunning{"x", "y"};

TEST(PanelGeometryEstimator, TheWorkedExample) {
    const auto location =
        PanelGeometryEstimator().estimate(workedExample(), twoRunning, {screenWithDock(PanelEdge::bottom, 70)});
    ASSERT_TRUE(location);
    // The icon is 48 wide at 931.2, so its center at 955.2 lies 235.2 right of the screen's middle
    // at 720, toward the panel's right end.
    EXPECT_NEAR(location->frame.minX(), 931.2, 1e-9);
    // 11 = (70 - 48) / 2, so the icon is centered in the 70-point inset.
    EXPECT_NEAR(location->frame.minY(), 11, 1e-9);
    EXPECT_EQ(location->frame.size, (Size{48, 48}));
    EXPECT_EQ(location->edge, PanelEdge::bottom);
    EXPECT_FALSE(location->isPrecise);
}

// Each change of the worked example moves the icon along the panel by half the change in the
// panel's length (1.05 t per tile, 0.35 t per separator).
struct ShiftCase {
    const char* name;
    std::function<void(PanelPreferences&, std::vector<std::string>&)> change;
    double shift;
};

class PanelGeometryEstimatorShift : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(PanelGeometryEstimatorShift, MovesTheIcon) {
    const auto& c = GetParam();
    PanelPreferences preferences = workedExample();
    std::vector<std::string> running = twoRunning;
    // Each case edits a copy of the example before estimating.
    c.change(preferences, running);
    const auto location = PanelGeometryEstimator().estimate(preferences, running, {screenWithDock(PanelEdge::bottom, 70)});
    ASSERT_TRUE(location);
    EXPECT_NEAR(location->frame.minX() - 931.2, c.shift, 1e-9) << c.name;
}

// The length one tile takes along the panel when the tile is 48 points.
constexpr double step = 1.05 * 48;

// Shifts per case: emptying the five kept applications leaves one, removing four tiles; three kept
// folders add two over the default one; seven recents add three tiles and one separator.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelGeometryEstimatorShift,
    ::testing::Values(
        ShiftCase{"no kept applications count as one", [](auto& p, auto&) { p.persistentApps->clear(); }, -4 * step / 2},
        ShiftCase{"a missing list counts as empty", [](auto& p, auto&) { p.persistentApps.reset(); }, -4 * step / 2},
        ShiftCase{"a running kept application is not counted twice",
                  [](auto&, auto& running) { running.push_back("a"); }, 0},
        ShiftCase{"seven recents count three, with a second separator",
                  [](auto& p, auto&) { p.recentAppsCount = 7; }, (3 * step + 0.35 * 48) / 2},
        ShiftCase{"recents hidden count none",
                  [](auto& p, auto&) {
                      p.recentAppsCount = 7;
                      p.showRecents = false;
                  },
                  0},
        ShiftCase{"missing kept folders count one", [](auto& p, auto&) { p.persistentOthersCount.reset(); }, 0},
        ShiftCase{"three kept folders", [](auto& p, auto&) { p.persistentOthersCount = 3; }, 2 * step / 2}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so every other character of
        // the case name becomes an underscore.
        std::string name = info.param.name;
        for (auto& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(PanelGeometryEstimator, TileSizesOfEightOrLessAreTheDefault) {
    // A missing size, 8 and 0 all fall back to 48, while 9 and 64 are kept.
    for (const auto& [size, tile] : std::vector<std::pair<std::optional<double>, double>>{
             {std::nullopt, 48}, {8, 48}, {0, 48}, {9, 9}, {64, 64}}) {
        PanelPreferences preferences;
        preferences.tileSize = size;
        const auto location = PanelGeometryEstimator().estimate(preferences, {}, {screenWithDock(PanelEdge::bottom, 70)});
        ASSERT_TRUE(location);
        EXPECT_EQ(location->frame.width(), tile);
    }
}

TEST(PanelGeometryEstimator, AHiddenOrThinDockIsATileAndTenThick) {
    PanelPreferences hidden;
    hidden.autohide = true;
    const auto hiding = PanelGeometryEstimator().estimate(hidden, {}, {screenWithDock(PanelEdge::bottom, 70)});
    ASSERT_TRUE(hiding);
    // Autohide and a zero inset both give a thickness of 48 + 10 = 58, so the icon sits (58 - 48)
    // / 2 = 5 from the edge.
    EXPECT_EQ(hiding->frame.minY(), 5);
    const auto thin = PanelGeometryEstimator().estimate({}, {}, {screenWithDock(PanelEdge::bottom, 0)});
    ASSERT_TRUE(thin);
    EXPECT_EQ(thin->frame.minY(), 5);
}

TEST(PanelGeometryEstimator, SideDocksEndAtTheirBottom) {
    // Nothing kept or running: 4 tiles, so the icon sits 84 points below the middle.
    PanelPreferences left;
    left.orientation = "left";
    const auto onLeft = PanelGeometryEstimator().estimate(left, {}, {screenWithDock(PanelEdge::left, 70)});
    ASSERT_TRUE(onLeft);
    EXPECT_EQ(onLeft->edge, PanelEdge::left);
    EXPECT_NEAR(onLeft->frame.minX(), 11, 1e-9);
    // The icon's center sits at 450 - 84 = 366, and half the 48-point tile below that gives minY.
    EXPECT_NEAR(onLeft->frame.minY(), 450 - 84 - 24, 1e-9);

    PanelPreferences right;
    right.orientation = "right";
    const auto onRight = PanelGeometryEstimator().estimate(right, {}, {screenWithDock(PanelEdge::right, 70)});
    ASSERT_TRUE(onRight);
    EXPECT_EQ(onRight->edge, PanelEdge::right);
    // Mirrored on the right: 11 in from the screen's right edge, minus the icon's width.
    EXPECT_NEAR(onRight->frame.minX(), 1440 - 11 - 48, 1e-9);

    PanelPreferences odd;
    odd.orientation = "top";
    // The orientation "top" falls back to a bottom panel.
    EXPECT_EQ(PanelGeometryEstimator().estimate(odd, {}, {screenWithDock(PanelEdge::bottom, 70)})->edge,
              PanelEdge::bottom);
}

TEST(PanelGeometryEstimator, TheDockScreenShowsTheLargestInset) {
    const ScreenRegion plain{1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 900)};
    const ScreenRegion docked = screenWithDock(PanelEdge::bottom, 70, Rect(1440, 0, 1920, 1080));
    // The second screen has the 70-point bottom inset and the first has none, so the second is
    // chosen.
    EXPECT_EQ(PanelGeometryEstimator::panelScreen(PanelEdge::bottom, {plain, docked})->frame, docked.frame);
    // No screen shows a panel on that edge: the first.
    EXPECT_EQ(PanelGeometryEstimator::panelScreen(PanelEdge::left, {plain, docked})->frame, plain.frame);
    // With no screens there is no estimate.
    EXPECT_FALSE(PanelGeometryEstimator().estimate({}, {}, {}));
}

} // namespace
} // namespace grubin
