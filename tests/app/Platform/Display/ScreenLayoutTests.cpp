/*
 * Tests ScreenLayout's conversions between logical desktop pixels (y down, as Qt gives them), root
 * device pixels, and points (y up, measured from the primary screen's bottom-left corner), and its
 * screen regions, display ids, refresh rate and choice of screens for roaming. Each expected
 * rectangle follows from flipping around the primary's height and dividing device pixels by the
 * scale of the screen that holds them; the comments below trace the numbers.
 */
#include <gtest/gtest.h>

#include "Platform/Display/ScreenLayout.hpp"
#include "Support/PlatformFakes.hpp"

namespace grubin {
namespace {

using testing::screen;

TEST(ScreenLayout, NoScreensGiveNothing) {
    const ScreenLayout layout;
    // With no screens every query gives zero, empty or nothing.
    EXPECT_EQ(layout.primaryHeight(), 0);
    EXPECT_TRUE(layout.regions().empty());
    EXPECT_TRUE(layout.topology(RoamingArea::allDisplays, std::nullopt).isEmpty());
    EXPECT_FALSE(layout.topRefreshRate());
}

TEST(ScreenLayout, FlipsAroundThePrimaryScreen) {
    const ScreenLayout layout({screen({0, 0, 1440, 900})});
    EXPECT_EQ(layout.primaryHeight(), 900);
    // y flips around the primary's height: 900 - 20 - 30 = 850.
    EXPECT_EQ(layout.rectFromLogical({100, 20, 50, 30}), Rect(100, 850, 50, 30));
    EXPECT_EQ(layout.rectFromRoot({100, 20, 50, 30}), Rect(100, 850, 50, 30));
    EXPECT_EQ(layout.logicalFromRect(Rect(100, 850, 50, 30)), (DesktopRect{100, 20, 50, 30}));
    // A primary screen off the desktop's corner, and a rectangle given with a negative size.
    const ScreenLayout shifted({screen({200, 100, 800, 600})});
    // The negative size is normalised to x 100..150, y 600..630 in points; adding the primary's
    // corner (200, 100) gives x 300, and y 100 + (600 - 630) = 70.
    EXPECT_EQ(shifted.logicalFromRect(Rect(150, 630, -50, -30)), (DesktopRect{300, 70, 50, 30}));
    EXPECT_EQ(shifted.rectFromLogical(shifted.logicalFromRect(Rect(10, 20, 30, 40))), Rect(10, 20, 30, 40));
}

// Qt keeps each screen's corner where the X server has it and scales only its size; the root's
// device pixels follow suit around that corner.
struct RootCase {
    const char* name;
    std::vector<DisplayScreen> screens;
    DesktopRect root;
    Rect points;
};

class ScreenLayoutFromRoot : public ::testing::TestWithParam<RootCase> {};

TEST_P(ScreenLayoutFromRoot, ConvertsDevicePixelsToPoints) {
    const auto& c = GetParam();
    EXPECT_EQ(ScreenLayout(c.screens).rectFromRoot(c.root), c.points) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenLayoutFromRoot,
    ::testing::Values(
        RootCase{"primary at the root's origin", {screen({0, 0, 1920, 1080})}, {10, 20, 100, 50}, Rect(10, 1010, 100, 50)},
        // The primary sits right of a secondary screen, so the root's origin is not the points'.
        RootCase{"primary off the root's origin",
                 {screen({1280, 0, 1920, 1080}, "DP-1"), screen({0, 0, 1280, 1024}, "HDMI-1")},
                 {1300, 100, 200, 100},
                 Rect(20, 880, 200, 100)},
        RootCase{"a window on the secondary left of the primary",
                 {screen({1280, 0, 1920, 1080}, "DP-1"), screen({0, 0, 1280, 1024}, "HDMI-1")},
                 {0, 1000, 100, 24},
                 Rect(-1280, 56, 100, 24)},
        RootCase{"a scaled desktop", {screen({0, 0, 960, 540}, "eDP-1", 2)}, {200, 100, 400, 300}, Rect(100, 340, 200, 150)},
        // A 2x screen right of a 1x primary: its corner stays at device pixel 1920.
        RootCase{"a scaled screen beside the primary",
                 {screen({0, 0, 1920, 1080}, "DP-1"), screen({1920, 0, 1280, 720}, "DP-2", 2)},
                 {1920 + 400, 200, 200, 100},
                 Rect(1920 + 200, 1080 - 100 - 50, 100, 50)},
        RootCase{"a point between screens belongs to the nearest",
                 {screen({0, 0, 1000, 1000}, "A", 2), screen({3000, 0, 1000, 1000}, "B")},
                 {2100, 0, 0, 0},
                 Rect(1050, 1000, 0, 0)}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes '_'.
        std::string name = info.param.name;
        for (auto& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(ScreenLayout, PointsFromRootFollowTheirScreen) {
    const ScreenLayout layout({screen({0, 0, 960, 540}, "eDP-1", 2)});
    // (1000, 500) halves to (500, 250), and y flips to 540 - 250 = 290.
    EXPECT_EQ(layout.pointFromRoot(1000, 500), (Point{500, 290}));
}

TEST(ScreenLayout, DisplayIDsAreStablePerNameAndZeroWithoutOne) {
    const auto first = ScreenLayout::displayID(screen({0, 0, 10, 10}, "DP-1"));
    EXPECT_NE(first, 0);
    // The id depends on the name alone, not on position, size or scale.
    EXPECT_EQ(first, ScreenLayout::displayID(screen({500, 0, 20, 20}, "DP-1", 2)));
    EXPECT_NE(first, ScreenLayout::displayID(screen({0, 0, 10, 10}, "DP-2")));
    // A screen with an empty name gets id 0.
    EXPECT_EQ(ScreenLayout::displayID(screen({0, 0, 10, 10}, "")), 0);
}

TEST(ScreenLayout, RegionsKeepTheScreenOrderWithVisibleFrames) {
    const ScreenLayout layout({screen({0, 0, 1440, 900}, "A", 1, DesktopRect{0, 24, 1440, 806}),
                               screen({1440, 0, 1280, 1024}, "B")});
    const auto regions = layout.regions();
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].frame, Rect(0, 0, 1440, 900));
    // The visible frame starts 24 below the top and is 806 tall, so in points y = 900 - 24 - 806 =
    // 70; the 24 is the menu bar height.
    EXPECT_EQ(regions[0].visibleFrame, Rect(0, 70, 1440, 806));
    EXPECT_EQ(regions[0].menuBarHeight(), 24);
    // Screen B is 1024 tall from the same top as the 900-tall primary, so its bottom is at 900 -
    // 1024 = -124.
    EXPECT_EQ(regions[1].frame, Rect(1440, -124, 1280, 1024));
    EXPECT_EQ(regions[1].id, ScreenLayout::displayID(layout.screens()[1]));
}

TEST(ScreenLayout, TopRefreshRateIgnoresScreensThatDoNotTell) {
    const ScreenLayout layout({screen({0, 0, 10, 10}, "A", 1, std::nullopt, 0),
                               screen({10, 0, 10, 10}, "B", 1, std::nullopt, 144),
                               screen({20, 0, 10, 10}, "C", 1, std::nullopt, 60)});
    // A rate of 0 means the screen did not tell, and is ignored.
    EXPECT_EQ(layout.topRefreshRate(), 144);
}

TEST(ScreenLayout, TopologyForTheGatheringDisplay) {
    // Two screens side by side in points with a gap between them.
    const ScreenLayout layout({screen({0, 0, 1000, 800}, "A"), screen({1100, 0, 1000, 800}, "B")});
    const auto regions = layout.regions();
    const auto siteAt = [](double x) { return GatheringSite(Rect(x - 10, 100, 20, 20), Vector{0, 1}); };

    // allDisplays keeps every screen; gatheringDisplay keeps both only when there is no site.
    EXPECT_EQ(layout.topology(RoamingArea::allDisplays, siteAt(500)).regions().size(), 2u);
    EXPECT_EQ(layout.topology(RoamingArea::gatheringDisplay, std::nullopt).regions().size(), 2u);
    const auto onB = layout.topology(RoamingArea::gatheringDisplay, siteAt(1500));
    ASSERT_EQ(onB.regions().size(), 1u);
    EXPECT_EQ(onB.regions()[0].id, regions[1].id);
    // In the gap, nearer to B.
    const auto inGap = layout.topology(RoamingArea::gatheringDisplay, siteAt(1060));
    ASSERT_EQ(inGap.regions().size(), 1u);
    EXPECT_EQ(inGap.regions()[0].id, regions[1].id);
}

TEST(ScreenLayout, RegionHoldingPrefersOverlapThenNearness) {
    const std::vector<ScreenRegion> regions{{1, Rect(0, 0, 100, 100), Rect(0, 0, 100, 100)},
                                            {2, Rect(100, 0, 100, 100), Rect(100, 0, 100, 100)}};
    // The rectangle overlaps each region by 10 pixels of width; region 1 is expected.
    EXPECT_EQ(regionHolding(Rect(90, 10, 20, 20), regions)->id, 1);
    // Touching only along the edge is no overlap; the centre decides.
    EXPECT_EQ(regionHolding(Rect(100, 10, 20, 20), regions)->id, 2);
    // Far right of both regions, the nearer one, 2, holds it.
    EXPECT_EQ(regionHolding(Rect(500, 10, 20, 20), regions)->id, 2);
    // No regions yield nothing.
    EXPECT_FALSE(regionHolding(Rect(0, 0, 1, 1), {}));
}

} // namespace
} // namespace grubin
