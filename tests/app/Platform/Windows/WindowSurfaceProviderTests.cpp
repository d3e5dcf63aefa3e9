/*
 * Drives WindowSurfaceProvider with a fake window source and a fixed 1920 by 1080 screen.
 * updateIfNeeded scans at its first call and then again once five seconds have passed, keeping the
 * last perches in between. A scan combines menu bar perches with window perches, turning pixel
 * bounds with y down into points with y up.
 */
#include <gtest/gtest.h>

#include "Platform/Windows/WindowSurfaceProvider.hpp"
#include "Support/PlatformFakes.hpp"

namespace grubin {
namespace {

using testing::screen;

ClientWindow client(std::uint32_t id, DesktopRect bounds, WindowType type = WindowType::normal) {
    ClientWindow window;
    window.id = id;
    window.bounds = bounds;
    window.type = type;
    return window;
}

using testing::perch;

class WindowSurfaceProviderTest : public ::testing::Test {
protected:
    testing::FakeClientWindowSource windows;
    FixedScreenSource screens{ScreenLayout({screen({0, 0, 1920, 1080})})};
    WindowSurfaceProvider provider{windows, screens, 4242};
};

// Calls at 0.5 and 5.4 are 4.9 apart and do not rescan; 5.5 is exactly 5 after the first scan and
// does.
TEST_F(WindowSurfaceProviderTest, ScansAtMostEveryFiveSecondsAndAtOnceAtFirst) {
    provider.updateIfNeeded(0.5);
    EXPECT_EQ(windows.listReads, 1);
    provider.updateIfNeeded(5.4);
    EXPECT_EQ(windows.listReads, 1);
    provider.updateIfNeeded(5.5);
    EXPECT_EQ(windows.listReads, 2);
}

TEST_F(WindowSurfaceProviderTest, BetweenScansThePerchesStay) {
    windows.list->frontToBack = {client(1, {100, 200, 600, 400})};
    provider.updateIfNeeded(100);
    const auto perches = provider.perches();
    // Bounds 100...700 across with the top at 200 give 112...688 at 1080 - 200 = 880.
    EXPECT_EQ(perches, (std::vector{perch(112, 688, 880)}));
    windows.list->frontToBack.clear();
    provider.updateIfNeeded(104.9);
    EXPECT_EQ(provider.perches(), perches);
    provider.updateIfNeeded(105);
    EXPECT_TRUE(provider.perches().empty());
}

TEST_F(WindowSurfaceProviderTest, ATopPanelIsTheMenuBarAndPanelsAreNoPerches) {
    windows.list->frontToBack = {client(1, {0, 0, 1920, 32}, WindowType::dock),
                                 client(2, {0, 1040, 1920, 40}, WindowType::dock),
                                 client(3, {100, 200, 600, 400})};
    // The top dock's lower edge at 32 pixels becomes the menu bar at 1080 - 32 = 1048, inset 40
    // from each side; the bottom dock adds no perch.
    EXPECT_EQ(provider.scan(), (std::vector{perch(40, 1880, 1048), perch(112, 688, 880)}));
}

TEST_F(WindowSurfaceProviderTest, WithoutAWindowListOnlyTheMenuBars) {
    // A work area starting 30 pixels down gives the menu bar perch at 1080 - 30 = 1050; the other
    // tests, whose screen sets no work area, get none.
    screens.setLayout(ScreenLayout({screen({0, 0, 1920, 1080}, "A", 1, DesktopRect{0, 30, 1920, 1050})}));
    windows.list.reset();
    EXPECT_EQ(provider.scan(), (std::vector{perch(40, 1880, 1050)}));
}

TEST_F(WindowSurfaceProviderTest, NoScreensAndNoWindowsNoPerches) {
    // An empty layout gives no menu bar, and a missing list gives no windows.
    screens.setLayout(ScreenLayout());
    windows.list.reset();
    EXPECT_TRUE(provider.scan().empty());
}

} // namespace
} // namespace grubin
