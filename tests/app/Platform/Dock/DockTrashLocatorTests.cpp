/*
 * Checks how DockTrashLocator finds the Trash from desktop windows and screens. When a dock-type
 * window lies along the bottom, left or right, locate returns a precise square as thick as the
 * panel at its far end. It remembers that window, so later calls read only that window instead of
 * the whole list. Without such a panel it falls back to DockGeometryEstimator, counting the
 * distinct window classes of other processes as running applications. The fake window source
 * counts list and single-window reads so the tests can tell which path was taken.
 */
#include <gtest/gtest.h>

#include "Platform/Dock/DockTrashLocator.hpp"
#include "Support/PlatformFakes.hpp"

namespace grubin {
namespace {

using testing::screen;

// Windows of this process are left out of the running applications.
constexpr std::uint32_t ownProcess = 4242;

ClientWindow window(std::uint32_t id, DesktopRect bounds, WindowType type = WindowType::normal,
                    std::optional<std::string> windowClass = std::nullopt,
                    std::optional<std::uint32_t> processID = std::nullopt) {
    ClientWindow client;
    client.id = id;
    client.bounds = bounds;
    client.type = type;
    client.windowClass = std::move(windowClass);
    client.processID = processID;
    return client;
}

class DockTrashLocatorTest : public ::testing::Test {
protected:
    testing::FakeClientWindowSource windows;
    FixedScreenSource screens{ScreenLayout({screen({0, 0, 1920, 1080})})};
    // Built from the two fakes above, so it must be declared after them to be initialised after
    // them.
    DockTrashLocator locator{windows, screens, ownProcess};
};

struct PanelCase {
    const char* name;
    DesktopRect panel;
    Rect trash;
    DockEdge edge;
};

class DockTrashLocatorPanels : public DockTrashLocatorTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(DockTrashLocatorPanels, MeasuresTheTileAtThePanelsFarEnd) {
    const auto& c = GetParam();
    // The normal window in front is passed over; only the dock window counts as a panel.
    windows.list->frontToBack = {window(7, {300, 300, 400, 300}), window(9, c.panel, WindowType::dock)};
    const auto location = locator.locate();
    ASSERT_TRUE(location) << c.name;
    EXPECT_EQ(location->frame, c.trash) << c.name;
    EXPECT_EQ(location->edge, c.edge) << c.name;
    EXPECT_TRUE(location->isPrecise) << c.name;
    EXPECT_EQ(locator.cachedPanelWindow(), 9u);
}

// Panel bounds grow downward and results grow upward. Bottom: x 1920 − 40 = 1880, y 1080 − 1040 −
// 40 = 0. Centred: x 600 + 720 − 48 = 1272. Right: the panel's lower end at 900 becomes y 1080 −
// 900 = 180.
INSTANTIATE_TEST_SUITE_P(
    Cases, DockTrashLocatorPanels,
    ::testing::Values(PanelCase{"bottom", {0, 1040, 1920, 40}, Rect(1880, 0, 40, 40), DockEdge::bottom},
                      PanelCase{"bottom, centred", {600, 1016, 720, 48}, Rect(1272, 16, 48, 48), DockEdge::bottom},
                      PanelCase{"left", {0, 0, 56, 1080}, Rect(0, 0, 56, 56), DockEdge::left},
                      PanelCase{"right", {1864, 100, 56, 800}, Rect(1864, 180, 56, 56), DockEdge::right}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (auto& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST_F(DockTrashLocatorTest, ATopPanelIsAMenuBarNotADock) {
    // A 28 point panel across the top yields only an estimate and is not remembered.
    windows.list->frontToBack = {window(3, {0, 0, 1920, 28}, WindowType::dock)};
    const auto location = locator.locate();
    ASSERT_TRUE(location);
    EXPECT_FALSE(location->isPrecise);
    EXPECT_FALSE(locator.cachedPanelWindow());
}

TEST_F(DockTrashLocatorTest, TheRememberedPanelCostsOneWindowRead) {
    windows.list->frontToBack = {window(9, {0, 1040, 1920, 40}, WindowType::dock)};
    ASSERT_TRUE(locator.locate());
    EXPECT_EQ(windows.listReads, 1);
    // The panel grew; the remembered window is read afresh.
    windows.list->frontToBack[0].bounds = {0, 1020, 1920, 60};
    const auto location = locator.locate();
    // The list count stays at one; the new square follows from 1920 − 60 = 1860 and 1080 − 1020 −
    // 60 = 0.
    EXPECT_EQ(windows.listReads, 1);
    EXPECT_EQ(windows.singleReads, 1);
    ASSERT_TRUE(location);
    EXPECT_EQ(location->frame, Rect(1860, 0, 60, 60));
}

TEST_F(DockTrashLocatorTest, APanelThatWentAwayLeavesTheEstimate) {
    windows.list->frontToBack = {window(9, {0, 1040, 1920, 40}, WindowType::dock)};
    ASSERT_TRUE(locator.locate()->isPrecise);
    // Window 9 is gone and only a normal window remains, so the second locate reads the list
    // again, finds no panel and forgets window 9.
    windows.list->frontToBack = {window(4, {100, 100, 500, 400}, WindowType::normal, "Firefox")};
    const auto location = locator.locate();
    ASSERT_TRUE(location);
    EXPECT_FALSE(location->isPrecise);
    EXPECT_FALSE(locator.cachedPanelWindow());
    EXPECT_EQ(windows.listReads, 2);
}

TEST_F(DockTrashLocatorTest, WithoutWindowsOrPanelsTheEstimateCountsNoApplications) {
    // Resetting the list leaves the source without windows, so the estimate has default
    // preferences and no running applications.
    windows.list.reset();
    const auto withoutX = locator.locate();
    ASSERT_TRUE(withoutX);
    EXPECT_FALSE(withoutX->isPrecise);
    EXPECT_EQ(withoutX, DockGeometryEstimator().estimate({}, {}, screens.layout().regions()));
}

TEST_F(DockTrashLocatorTest, TheEstimateCountsTheRunningApplications) {
    // The two Firefox windows count once, and the Zenity dialog and the window of ownProcess not
    // at all, leaving Firefox and Gimp.
    windows.list->frontToBack = {window(1, {0, 0, 300, 300}, WindowType::normal, "Firefox"),
                                 window(2, {0, 0, 300, 300}, WindowType::normal, "Firefox"),
                                 window(3, {0, 0, 300, 300}, WindowType::normal, "Gimp"),
                                 window(4, {0, 0, 300, 300}, WindowType::dialog, "Zenity"),
                                 window(5, {0, 0, 300, 300}, WindowType::normal, "Grubin", ownProcess)};
    EXPECT_EQ(locator.locate(),
              DockGeometryEstimator().estimate({}, {"Firefox", "Gimp"}, screens.layout().regions()));
}

TEST(DockTrashLocator, RunningApplicationsAreDistinctClassesOfOtherProcesses) {
    ClientWindowList list;
    list.frontToBack = {window(1, {}, WindowType::normal, "Firefox", 10), window(2, {}, WindowType::normal, "Firefox", 11),
                        window(3, {}, WindowType::normal), window(4, {}, WindowType::normal),
                        window(5, {}, WindowType::dock, "Panel"), window(6, {}, WindowType::normal, "Grubin", ownProcess)};
    // Windows 3 and 4 have no class and add one empty name; the dock window and the own-process
    // window add none; the empty name comes before Firefox.
    EXPECT_EQ(DockTrashLocator::runningApplications(list, ownProcess), (std::vector<std::string>{"", "Firefox"}));
}

TEST_F(DockTrashLocatorTest, NoScreensNoLocation) {
    // Without screens even a bottom panel gives no location.
    screens.setLayout(ScreenLayout());
    windows.list->frontToBack = {window(9, {0, 1040, 1920, 40}, WindowType::dock)};
    EXPECT_FALSE(locator.locate());
}

TEST(DockTrashLocator, EdgeFromGeometry) {
    // Two 1000 × 800 screens side by side with no insets; y grows upward, so y 2 is near the
    // bottom.
    const std::vector<ScreenRegion> screens{{1, Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 800)},
                                            {2, Rect(1000, 0, 1000, 800), Rect(1000, 0, 1000, 800)}};
    EXPECT_EQ(DockTrashLocator::edge(Rect(400, 2, 48, 48), screens), DockEdge::bottom);
    EXPECT_EQ(DockTrashLocator::edge(Rect(2, 400, 48, 48), screens), DockEdge::left);
    // x 1950 lies on the second screen, its far side 2 points from the right edge at 2000.
    EXPECT_EQ(DockTrashLocator::edge(Rect(1950, 400, 48, 48), screens), DockEdge::right);
    // As far from the bottom as from the left: bottom.
    EXPECT_EQ(DockTrashLocator::edge(Rect(10, 10, 48, 48), screens), DockEdge::bottom);
    // On no screen: the nearest screen by its distance to the centre decides.
    EXPECT_EQ(DockTrashLocator::edge(Rect(2100, 400, 48, 48), screens), DockEdge::right);
    // With no screens the answer is bottom.
    EXPECT_EQ(DockTrashLocator::edge(Rect(10, 10, 48, 48), {}), DockEdge::bottom);
}

TEST(DockTrashLocator, TheOrientationIsThePanelsEdge) {
    // No panel gives no preferred edge, while a left panel's preferences give left.
    EXPECT_EQ(DockTrashLocator::preferredEdge(DockTrashLocator::dockPreferences(std::nullopt)), std::nullopt);
    const DesktopPanel left{9, Rect(0, 0, 56, 1080), ScreenEdge::left};
    EXPECT_EQ(DockTrashLocator::preferredEdge(DockTrashLocator::dockPreferences(left)), DockEdge::left);
    DockPreferences odd;
    odd.orientation = "top";
    EXPECT_EQ(DockTrashLocator::preferredEdge(odd), std::nullopt);
    EXPECT_FALSE(DockTrashLocator::hidesAutomatically());
}

TEST(DockEdge, MapsToTheTrucksSide) {
    // Each edge maps to the side of the same name.
    EXPECT_EQ(dockSide(DockEdge::bottom), DockSide::bottom);
    EXPECT_EQ(dockSide(DockEdge::left), DockSide::left);
    EXPECT_EQ(dockSide(DockEdge::right), DockSide::right);
}

} // namespace
} // namespace grubin
