/*
 * Tests how PanelTrashLocator finds the Trash tile on a desktop panel from a faked window list and
 * a single 1920×1080 screen, and what it falls back to when no panel qualifies. A located panel
 * yields a precise frame and edge and is remembered by window id, so later calls re-read only that
 * window. Without a usable panel, the result is compared to PanelGeometryEstimator's estimate,
 * which is fed the running applications. The static helpers for edge choice, running applications,
 * panel preferences and dock side are checked separately.
 */
#include <gtest/gtest.h>

#include "Platform/Panel/PanelTrashLocator.hpp"
#include "Support/PlatformFakes.hpp"

namespace grubin {
namespace {

using testing::screen;

constexpr std::uint32_t ownProcess = 4242;

// Builds a ClientWindow with only the fields these tests look at; class and process stay unset
// unless given.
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

// Every test shares one screen covering 0,0 to 1920,1080, and a locator that treats windows of
// process 4242 as its own.
class PanelTrashLocatorTest : public ::testing::Test {
protected:
    testing::FakeClientWindowSource windows;
    FixedScreenSource screens{ScreenLayout({screen({0, 0, 1920, 1080})})};
    PanelTrashLocator locator{windows, screens, ownProcess};
};

// The panel's bounds with the origin at the top, the expected Trash frame, and the expected edge.
struct PanelCase {
    const char* name;
    DesktopRect panel;
    Rect trash;
    PanelEdge edge;
};

class PanelTrashLocatorPanels : public PanelTrashLocatorTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelTrashLocatorPanels, MeasuresTheTileAtThePanelsFarEnd) {
    const auto& c = GetParam();
    // An ordinary window lies in front of the dock and must not be taken for the panel.
    windows.list->frontToBack = {window(7, {300, 300, 400, 300}), window(9, c.panel, WindowType::dock)};
    const auto location = locator.locate();
    ASSERT_TRUE(location) << c.name;
    EXPECT_EQ(location->frame, c.trash) << c.name;
    EXPECT_EQ(location->edge, c.edge) << c.name;
    EXPECT_TRUE(location->isPrecise) << c.name;
    EXPECT_EQ(locator.cachedPanelWindow(), 9u);
}

// Each expected tile is a square as deep as the panel, at its right or bottom end, with y counted
// up from the screen's bottom. For the centred case, x = 600 + 720 − 48 = 1272 and y = 1080 −
// (1016 + 48) = 16. For the right panel, y = 1080 − (100 + 800) = 180.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelTrashLocatorPanels,
    ::testing::Values(PanelCase{"bottom", {0, 1040, 1920, 40}, Rect(1880, 0, 40, 40), PanelEdge::bottom},
                      PanelCase{"bottom, centred", {600, 1016, 720, 48}, Rect(1272, 16, 48, 48), PanelEdge::bottom},
                      PanelCase{"left", {0, 0, 56, 1080}, Rect(0, 0, 56, 56), PanelEdge::left},
                      PanelCase{"right", {1864, 100, 56, 800}, Rect(1864, 180, 56, 56), PanelEdge::right}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "bottom, centred" becomes
        // "bottom__centred". The cast keeps std::isalnum defined for negative chars.
        std::string name = info.param.name;
        for (auto& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

// A dock spanning the top is reported as an estimate and is not remembered.
TEST_F(PanelTrashLocatorTest, ATopPanelIsAMenuBarNotADock) {
    windows.list->frontToBack = {window(3, {0, 0, 1920, 28}, WindowType::dock)};
    const auto location = locator.locate();
    ASSERT_TRUE(location);
    EXPECT_FALSE(location->isPrecise);
    // The estimate says why: the panel is there, on the edge that holds no Trash.
    EXPECT_TRUE(location->hasTopPanelOnly);
    EXPECT_FALSE(locator.cachedPanelWindow());
}

// A tray in the top right corner, as trayer draws one sized to its icon: a little taller than
// wide, it touches the right edge as much as the top, but it keeps its room along the top.
TEST_F(PanelTrashLocatorTest, ATrayInTheCornerReservingTheTopIsNoPanelWithTheTrash) {
    // Only 24 wide but 28 tall, the tray touches the right edge over its whole height. Its top
    // strut of 28 is what must make it count as a top panel.
    ClientWindow tray = window(3, {1896, 0, 24, 28}, WindowType::dock, "trayer");
    tray.strut.top = 28;
    windows.list->frontToBack = {tray};
    const auto alone = locator.locate();
    ASSERT_TRUE(alone);
    EXPECT_FALSE(alone->isPrecise) << "taken for a right-edge panel";
    EXPECT_TRUE(alone->hasTopPanelOnly);
    EXPECT_FALSE(locator.cachedPanelWindow());

    // In front of the panel along the bottom, it does not hide it.
    windows.list->frontToBack = {tray, window(9, {0, 1040, 1920, 40}, WindowType::dock)};
    const auto beside = locator.locate();
    ASSERT_TRUE(beside);
    EXPECT_TRUE(beside->isPrecise);
    EXPECT_EQ(beside->edge, PanelEdge::bottom);
    EXPECT_EQ(beside->frame, Rect(1880, 0, 40, 40));
    EXPECT_EQ(locator.cachedPanelWindow(), 9u);
}

// The first locate reads the whole list once. The second reads only the remembered window, yet
// picks up its new size: 1920 − 60 = 1860, and 1080 − (1020 + 60) = 0.
TEST_F(PanelTrashLocatorTest, TheRememberedPanelCostsOneWindowRead) {
    windows.list->frontToBack = {window(9, {0, 1040, 1920, 40}, WindowType::dock)};
    ASSERT_TRUE(locator.locate());
    EXPECT_EQ(windows.listReads, 1);
    // The panel grew; the remembered window is read afresh.
    windows.list->frontToBack[0].bounds = {0, 1020, 1920, 60};
    const auto location = locator.locate();
    EXPECT_EQ(windows.listReads, 1);
    EXPECT_EQ(windows.singleReads, 1);
    ASSERT_TRUE(location);
    EXPECT_EQ(location->frame, Rect(1860, 0, 60, 60));
}

// The remembered dock is gone, so a second full list read is needed. With no panel at all,
// hasTopPanelOnly stays false.
TEST_F(PanelTrashLocatorTest, APanelThatWentAwayLeavesTheEstimate) {
    windows.list->frontToBack = {window(9, {0, 1040, 1920, 40}, WindowType::dock)};
    ASSERT_TRUE(locator.locate()->isPrecise);
    windows.list->frontToBack = {window(4, {100, 100, 500, 400}, WindowType::normal, "Firefox")};
    const auto location = locator.locate();
    ASSERT_TRUE(location);
    EXPECT_FALSE(location->isPrecise);
    EXPECT_FALSE(location->hasTopPanelOnly);
    EXPECT_FALSE(locator.cachedPanelWindow());
    EXPECT_EQ(windows.listReads, 2);
}

// With no window list at all, the estimate gets no panels and no applications.
TEST_F(PanelTrashLocatorTest, WithoutWindowsOrPanelsTheEstimateCountsNoApplications) {
    windows.list.reset();
    const auto withoutX = locator.locate();
    ASSERT_TRUE(withoutX);
    EXPECT_FALSE(withoutX->isPrecise);
    EXPECT_EQ(withoutX, PanelGeometryEstimator().estimate({}, {}, screens.layout().regions()));
}

// Firefox is counted once. The dialog and the locator's own window are left out, leaving
// {"Firefox", "Gimp"}.
TEST_F(PanelTrashLocatorTest, TheEstimateCountsTheRunningApplications) {
    windows.list->frontToBack = {window(1, {0, 0, 300, 300}, WindowType::normal, "Firefox"),
                                 window(2, {0, 0, 300, 300}, WindowType::normal, "Firefox"),
                                 window(3, {0, 0, 300, 300}, WindowType::normal, "Gimp"),
                                 window(4, {0, 0, 300, 300}, WindowType::dialog, "Zenity"),
                                 window(5, {0, 0, 300, 300}, WindowType::normal, "Grubin", ownProcess)};
    EXPECT_EQ(locator.locate(),
              PanelGeometryEstimator().estimate({}, {"Firefox", "Gimp"}, screens.layout().regions()));
}

// Two processes with the same class give one entry, and the classless windows share the empty
// class. The dock and the own process are excluded. The expected order puts "" before "Firefox",
// not the order in which they are met.
TEST(PanelTrashLocator, RunningApplicationsAreDistinctClassesOfOtherProcesses) {
    ClientWindowList list;
    list.frontToBack = {window(1, {}, WindowType::normal, "Firefox", 10), window(2, {}, WindowType::normal, "Firefox", 11),
                        window(3, {}, WindowType::normal), window(4, {}, WindowType::normal),
                        window(5, {}, WindowType::dock, "Panel"), window(6, {}, WindowType::normal, "Grubin", ownProcess)};
    EXPECT_EQ(PanelTrashLocator::runningApplications(list, ownProcess), (std::vector<std::string>{"", "Firefox"}));
}

// Without any screen there is no location, even with a dock present.
TEST_F(PanelTrashLocatorTest, NoScreensNoLocation) {
    screens.setLayout(ScreenLayout());
    windows.list->frontToBack = {window(9, {0, 1040, 1920, 40}, WindowType::dock)};
    EXPECT_FALSE(locator.locate());
}

// Two 1000×800 screens side by side, with frames measured from the bottom left. A tile 10 from
// both the bottom and the left resolves to bottom, so ties favour bottom. A tile at x 2100 lies
// off both screens and is judged against the nearer right one. With no screens, the answer is
// bottom.
TEST(PanelTrashLocator, EdgeFromGeometry) {
    const std::vector<ScreenRegion> screens{{1, Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 800)},
                                            {2, Rect(1000, 0, 1000, 800), Rect(1000, 0, 1000, 800)}};
    EXPECT_EQ(PanelTrashLocator::edge(Rect(400, 2, 48, 48), screens), PanelEdge::bottom);
    EXPECT_EQ(PanelTrashLocator::edge(Rect(2, 400, 48, 48), screens), PanelEdge::left);
    EXPECT_EQ(PanelTrashLocator::edge(Rect(1950, 400, 48, 48), screens), PanelEdge::right);
    // As far from the bottom as from the left: bottom.
    EXPECT_EQ(PanelTrashLocator::edge(Rect(10, 10, 48, 48), screens), PanelEdge::bottom);
    // On no screen: the nearest screen by its distance to the centre decides.
    EXPECT_EQ(PanelTrashLocator::edge(Rect(2100, 400, 48, 48), screens), PanelEdge::right);
    EXPECT_EQ(PanelTrashLocator::edge(Rect(10, 10, 48, 48), {}), PanelEdge::bottom);
}

// "top" has no PanelEdge, so a panel preference naming it gives no preferred edge.
TEST(PanelTrashLocator, TheOrientationIsThePanelsEdge) {
    EXPECT_EQ(PanelTrashLocator::preferredEdge(PanelTrashLocator::panelPreferences(std::nullopt)), std::nullopt);
    const DesktopPanel left{9, Rect(0, 0, 56, 1080), ScreenEdge::left};
    EXPECT_EQ(PanelTrashLocator::preferredEdge(PanelTrashLocator::panelPreferences(left)), PanelEdge::left);
    PanelPreferences odd;
    odd.orientation = "top";
    EXPECT_EQ(PanelTrashLocator::preferredEdge(odd), std::nullopt);
    EXPECT_FALSE(PanelTrashLocator::hidesAutomatically());
}

// Each PanelEdge maps to the DockSide of the same name.
TEST(PanelEdge, MapsToTheTrucksSide) {
    EXPECT_EQ(dockSide(PanelEdge::bottom), DockSide::bottom);
    EXPECT_EQ(dockSide(PanelEdge::left), DockSide::left);
    EXPECT_EQ(dockSide(PanelEdge::right), DockSide::right);
}

} // namespace
} // namespace grubin
