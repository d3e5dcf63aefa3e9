/*
 * Unit tests for the pure placement rules of the desktop bin, which is 76 × 92 points. They cover
 * where the bin rests by default, when a saved origin is kept, how full it is drawn and when
 * emptying is offered. Coordinates have y running up from the bottom of each screen. All cases
 * share one layout of two screens from `twoScreens`. Each placement case also checks that
 * `restingOrigin` agrees with `visibleOrigin` and `defaultOrigin`.
 */
#include <gtest/gtest.h>

#include "Support/NonFiniteValues.hpp"
#include "UI/DesktopBin/DesktopBinPlacement.hpp"

namespace grubin {
namespace {

using testing::infinity;
using testing::nan;
namespace Placement = DesktopBinPlacement;

/// A 1440 × 900 primary screen whose visible frame leaves a 25-point panel at the top, and a
/// second screen to its right.
std::vector<ScreenRegion> twoScreens() {
    // With y running up, the primary's panel strip is y 875 to 900, above its visible frame. The
    // second screen is 1024 tall, so it rises 124 points above the primary.
    return {{.id = 1, .frame = Rect(0, 0, 1440, 900), .visibleFrame = Rect(0, 0, 1440, 875)},
            {.id = 2, .frame = Rect(1440, 0, 1280, 1024), .visibleFrame = Rect(1440, 0, 1280, 1024)}};
}

TEST(DesktopBinPlacement, TheDefaultPlaceIsFortyPointsInFromThePrimarysVisibleCorner) {
    // The bin's left edge sits 76 + 40 in from the visible frame's right edge, so 1440 − 116 =
    // 1324. Its bottom is 40 above the visible frame's bottom.
    EXPECT_EQ(Placement::defaultOrigin(twoScreens()), (Point{1440 - 76 - 40, 40}));
    const std::vector<ScreenRegion> lowered{{.id = 1, .frame = Rect(0, 0, 800, 600), .visibleFrame = Rect(50, 30, 700, 570)}};
    // The visible frame's right edge is 50 + 700 = 750, giving x 634, and its bottom is 30, giving
    // y 30 + 40 = 70.
    EXPECT_EQ(Placement::defaultOrigin(lowered), (Point{750 - 76 - 40, 70}));
    // No screen at all: a 1440 × 900 one is assumed.
    EXPECT_EQ(Placement::defaultOrigin({}), (Point{1324, 40}));
}

TEST(DesktopBinPlacement, ASavedPlaceIsUsedWhenAtLeastHalfTheBinIsVisible) {
    struct Case {
        const char* name;
        Point origin;
        bool used;
    };
    // Half the bin is 38 columns or 46 rows. Visible area is summed over every screen's visible
    // frame. At x 1402, 38 columns fall on each screen, and with y −46 each side shows 38 × 46, a
    // quarter, so half in total. At (1500, 940) the top edge is 1032 on a 1024-tall screen, so 84
    // of 92 rows show.
    const Case cases[] = {
        {"wholly on the primary", {100, 100}, true},
        {"exactly half off the left edge", {-38, 100}, true},
        {"just under half on the left", {-38.01, 100}, false},
        {"exactly half under the bottom", {100, -46}, true},
        {"half under the panel at the top", {100, 875 - 46}, true},
        {"in the panel strip, above the visible frame", {100, 876}, false},
        {"straddling both screens", {1440 - 38, 500}, true},
        {"exactly a quarter on each screen", {1440 - 38, -46}, true},
        {"a little under a quarter on each screen", {1440 - 38, -47}, false},
        {"above the primary but on the taller second screen", {1500, 940}, true},
        {"far away", {5000, 5000}, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const auto visible = Placement::visibleOrigin(entry.origin, twoScreens());
        EXPECT_EQ(visible.has_value(), entry.used);
        if (visible) {
            EXPECT_EQ(*visible, entry.origin);
        }
        // A usable origin is kept exactly as saved. Anything else falls back to the default
        // corner.
        EXPECT_EQ(Placement::restingOrigin(entry.origin, twoScreens()),
                  entry.used ? entry.origin : Placement::defaultOrigin(twoScreens()));
    }
    // With no saved origin, the default corner is used.
    EXPECT_EQ(Placement::restingOrigin(std::nullopt, twoScreens()), Placement::defaultOrigin(twoScreens()));
    // With no screens, nothing is visible, even though `defaultOrigin` still assumes a 1440 × 900
    // screen.
    EXPECT_FALSE(Placement::visibleOrigin({100, 100}, {}));
}

// A stored place that is not a number or lies absurdly far away must never reach a window
// position: it counts as not visible, whatever the screens.
TEST(DesktopBinPlacement, AStoredPlaceThatIsNotANumberOrHugeFallsBackToTheDefault) {
    // A screen reaching ±1e300 shows that the refusal does not depend on the screens. By these
    // cases, a coordinate just past 1e7 already counts as too far.
    const std::vector<ScreenRegion> everywhere{
        {.id = 1, .frame = Rect(-1e300, -1e300, 2e300, 2e300), .visibleFrame = Rect(-1e300, -1e300, 2e300, 2e300)}};
    const Point origins[] = {{nan, 100},      {100, nan},      {infinity, 0},  {0, -infinity},
                             {1e300, 1e300}, {-1e18, 0},      {0, 2e7},       {1e7 + 1, 0}};
    for (const Point origin : origins) {
        SCOPED_TRACE(::testing::Message() << origin.x << ", " << origin.y);
        EXPECT_FALSE(Placement::visibleOrigin(origin, twoScreens()));
        EXPECT_FALSE(Placement::visibleOrigin(origin, everywhere));
        EXPECT_EQ(Placement::restingOrigin(origin, twoScreens()), Placement::defaultOrigin(twoScreens()));
    }
}

TEST(DesktopBinPlacement, FullnessFollowsTheSnapshotAndTheRulesIntensity) {
    TrashSnapshot empty;
    TrashSnapshot holding;
    holding.itemCount = 12;
    struct Case {
        std::optional<TrashSnapshot> snapshot;
        double intensity;
        int level;
    };
    // Expected levels are 0 when the trash is unscanned or empty. With items, the level is 1 below
    // intensity 0.5 (negative and NaN included), 2 from 0.5 to below 1, and 3 from 1 up, infinity
    // included.
    const Case cases[] = {
        {std::nullopt, 2.0, 0}, {empty, 2.0, 0},   {holding, 0, 1},       {holding, 0.49, 1},
        {holding, 0.5, 2},      {holding, 0.99, 2}, {holding, 1.0, 3},     {holding, 7.5, 3},
        {holding, -1, 1},       {holding, nan, 1},  {holding, infinity, 3},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(::testing::Message() << "items " << (entry.snapshot ? entry.snapshot->itemCount : -1)
                                          << ", intensity " << entry.intensity);
        EXPECT_EQ(Placement::fullness(entry.snapshot, entry.intensity), entry.level);
    }
}

TEST(DesktopBinPlacement, EmptyingIsOfferedOnlyForAScannedTrashWithItemsWhileNoEmptyingRuns) {
    TrashSnapshot holding;
    holding.itemCount = 3;
    // The second argument says whether an emptying is already running. A snapshot with no items
    // never offers emptying.
    EXPECT_FALSE(Placement::canEmptyTrash(std::nullopt, false));
    EXPECT_FALSE(Placement::canEmptyTrash(TrashSnapshot{}, false));
    EXPECT_FALSE(Placement::canEmptyTrash(holding, true));
    EXPECT_TRUE(Placement::canEmptyTrash(holding, false));
}

} // namespace
} // namespace grubin
