/*
 * Checks where DockGeometryEstimator puts the Trash tile from Dock preferences, running
 * application names and screen regions. The worked example fixes one answer, and each shift case
 * changes one input and compares the tile's x offset from it. The remaining tests cover tile size,
 * thickness, side Docks and the choice of screen. Coordinates grow upward, so a bottom Dock's
 * inset sits at low y.
 */
#include <gtest/gtest.h>

#include "Platform/Dock/DockGeometryEstimator.hpp"

namespace grubin {
namespace {

/// A 1440 x 900 screen at the origin whose visible frame leaves `inset` points on `edge`.
ScreenRegion screenWithDock(DockEdge edge, double inset, Rect frame = Rect(0, 0, 1440, 900)) {
    // The visible frame starts as the whole screen and loses the inset on the Dock's edge only.
    Rect visible = frame;
    switch (edge) {
    // A bottom inset raises minY because y grows upward here.
    case DockEdge::bottom: visible = Rect(frame.minX(), frame.minY() + inset, frame.width(), frame.height() - inset); break;
    case DockEdge::left: visible = Rect(frame.minX() + inset, frame.minY(), frame.width() - inset, frame.height()); break;
    case DockEdge::right: visible = Rect(frame.minX(), frame.minY(), frame.width() - inset, frame.height()); break;
    }
    return ScreenRegion{1, frame, visible};
}

/// The worked example: bottom, tile 48, five kept applications, two others running, one kept
/// folder, no recents.
DockPreferences workedExample() {
    DockPreferences preferences;
    preferences.tileSize = 48;
    preferences.persistentApps = std::vector<std::optional<std::string>>{"a", "b", "c", "d", "e"};
    preferences.persistentOthersCount = 1;
    return preferences;
}

const std::vector<std::string> twoRunning{"x", "y"};

// Trace: ten tiles of 1.05 × 48 = 50.4 plus one 0.35 × 48 = 16.8 separator give a length of 520.8;
// the Trash centre is 720 + 260.4 − 25.2 = 955.2, so minX is 955.2 − 24 = 931.2. minY 11 centres
// the 48 tile in the 70 inset: (70 − 48) / 2.
TEST(DockGeometryEstimator, TheWorkedExample) {
    const auto location =
        DockGeometryEstimator().estimate(workedExample(), twoRunning, {screenWithDock(DockEdge::bottom, 70)});
    ASSERT_TRUE(location);
    EXPECT_NEAR(location->frame.minX(), 931.2, 1e-9);
    EXPECT_NEAR(location->frame.minY(), 11, 1e-9);
    EXPECT_EQ(location->frame.size, (Size{48, 48}));
    EXPECT_EQ(location->edge, DockEdge::bottom);
    EXPECT_FALSE(location->isPrecise);
}

// Each change of the worked example moves the icon along the Dock by half the change in the
// Dock's length (1.05 t per tile, 0.35 t per separator).
struct ShiftCase {
    const char* name;
    std::function<void(DockPreferences&, std::vector<std::string>&)> change;
    double shift;
};

class DockGeometryEstimatorShift : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(DockGeometryEstimatorShift, MovesTheIcon) {
    const auto& c = GetParam();
    DockPreferences preferences = workedExample();
    std::vector<std::string> running = twoRunning;
    // Only the copies are changed, so each case starts from the same worked example.
    c.change(preferences, running);
    const auto location = DockGeometryEstimator().estimate(preferences, running, {screenWithDock(DockEdge::bottom, 70)});
    ASSERT_TRUE(location);
    EXPECT_NEAR(location->frame.minX() - 931.2, c.shift, 1e-9) << c.name;
}

// One tile adds 50.4 points to the Dock at tile size 48 and so moves the Trash by 25.2.
constexpr double step = 1.05 * 48;

INSTANTIATE_TEST_SUITE_P(
    Cases, DockGeometryEstimatorShift,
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
        std::string name = info.param.name;
        for (auto& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(DockGeometryEstimator, TileSizesOfEightOrLessAreTheDefault) {
    // None, 8 and 0 give 48; 9 and 64 are kept as given.
    for (const auto& [size, tile] : std::vector<std::pair<std::optional<double>, double>>{
             {std::nullopt, 48}, {8, 48}, {0, 48}, {9, 9}, {64, 64}}) {
        DockPreferences preferences;
        preferences.tileSize = size;
        const auto location = DockGeometryEstimator().estimate(preferences, {}, {screenWithDock(DockEdge::bottom, 70)});
        ASSERT_TRUE(location);
        EXPECT_EQ(location->frame.width(), tile);
    }
}

// An autohidden Dock with a 70 inset and a Dock with no inset both count as 48 + 10 = 58 thick, so
// the tile starts at (58 − 48) / 2 = 5.
TEST(DockGeometryEstimator, AHiddenOrThinDockIsATileAndTenThick) {
    DockPreferences hidden;
    hidden.autohide = true;
    const auto hiding = DockGeometryEstimator().estimate(hidden, {}, {screenWithDock(DockEdge::bottom, 70)});
    ASSERT_TRUE(hiding);
    EXPECT_EQ(hiding->frame.minY(), 5);
    const auto thin = DockGeometryEstimator().estimate({}, {}, {screenWithDock(DockEdge::bottom, 0)});
    ASSERT_TRUE(thin);
    EXPECT_EQ(thin->frame.minY(), 5);
}

TEST(DockGeometryEstimator, SideDocksEndAtTheirBottom) {
    // Nothing kept or running: 4 tiles, so the icon sits 84 points below the middle.
    DockPreferences left;
    left.orientation = "left";
    const auto onLeft = DockGeometryEstimator().estimate(left, {}, {screenWithDock(DockEdge::left, 70)});
    ASSERT_TRUE(onLeft);
    EXPECT_EQ(onLeft->edge, DockEdge::left);
    // 11 is (70 − 48) / 2, measured from the left edge.
    EXPECT_NEAR(onLeft->frame.minX(), 11, 1e-9);
    // 450 is the screen's vertical middle and 24 is half a tile.
    EXPECT_NEAR(onLeft->frame.minY(), 450 - 84 - 24, 1e-9);

    DockPreferences right;
    right.orientation = "right";
    const auto onRight = DockGeometryEstimator().estimate(right, {}, {screenWithDock(DockEdge::right, 70)});
    ASSERT_TRUE(onRight);
    EXPECT_EQ(onRight->edge, DockEdge::right);
    // Mirrored: 11 points in from the right edge, less the tile's width.
    EXPECT_NEAR(onRight->frame.minX(), 1440 - 11 - 48, 1e-9);

    DockPreferences odd;
    odd.orientation = "top";
    // The unknown orientation "top" is treated as bottom.
    EXPECT_EQ(DockGeometryEstimator().estimate(odd, {}, {screenWithDock(DockEdge::bottom, 70)})->edge,
              DockEdge::bottom);
}

TEST(DockGeometryEstimator, TheDockScreenShowsTheLargestInset) {
    const ScreenRegion plain{1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 900)};
    // The second screen lies to the right of the first and shows a 70 point bottom inset.
    const ScreenRegion docked = screenWithDock(DockEdge::bottom, 70, Rect(1440, 0, 1920, 1080));
    EXPECT_EQ(DockGeometryEstimator::dockScreen(DockEdge::bottom, {plain, docked})->frame, docked.frame);
    // No screen shows a Dock on that edge: the first.
    EXPECT_EQ(DockGeometryEstimator::dockScreen(DockEdge::left, {plain, docked})->frame, plain.frame);
    // With no screens there is nothing to place the tile on.
    EXPECT_FALSE(DockGeometryEstimator().estimate({}, {}, {}));
}

} // namespace
} // namespace grubin
