/*
 * Tests desktopPanel, which decides from a window's type, bounds, strut and the screen layout
 * whether the window is a desktop panel and which ScreenEdge it belongs to. A parameterised table
 * covers strips, docks and small corner trays on a two-screen layout. A separate test covers the
 * conditions under which no panel is produced at all.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "Platform/Display/ScreenLayout.hpp"
#include "Platform/Windows/DesktopPanel.hpp"
#include "Support/PlatformFakes.hpp"

namespace grubin {
namespace {

using testing::screen;

/// A dock on the root window of a 1920 x 1080 screen, beside a second screen to its right, and
/// the edge it is a panel of; none when it runs along no edge.
struct EdgeCase {
    // Shown in failure messages and, after sanitising, used as the generated test name.
    const char* name;
    DesktopRect bounds;
    WindowStrut strut;
    std::optional<ScreenEdge> edge;
};

// Without this, gtest would print the struct as raw bytes in failure output.
void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

class DesktopPanelEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(DesktopPanelEdges, APanelBelongsToTheEdgeItReservesElseToTheOneItRunsAlong) {
    const auto& c = GetParam();
    // The root window spans 3200 x 1080; the right screen ends at y 1024, 56 pixels above the
    // root's bottom.
    const ScreenLayout layout({screen({0, 0, 1920, 1080}, "left"), screen({1920, 0, 1280, 1024}, "right")});
    ClientWindow window;
    window.id = 9;
    window.bounds = c.bounds;
    window.type = WindowType::dock;
    window.strut = c.strut;
    const auto panel = desktopPanel(window, layout, layout.regions());
    // ASSERT stops the case before *c.edge is read when the expectation holds no edge.
    ASSERT_EQ(panel.has_value(), c.edge.has_value()) << c.name;
    if (panel) {
        EXPECT_EQ(panel->edge, *c.edge) << c.name;
    }
}

// Struts count from the root's edges: a tray at y 4 and 28 tall reserves top 4 + 28 = 32. The last
// case's panel ends at 984 + 40 = 1024 but reserves 1080 - 984 = 96 from the bottom.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopPanelEdges,
    ::testing::Values(
        // A tray as trayer draws one at the top right, a little taller than wide.
        EdgeCase{"corner tray reserving the top", {1896, 0, 24, 28}, {.top = 28}, ScreenEdge::top},
        EdgeCase{"corner tray reserving the top, a few pixels down", {1896, 4, 24, 28}, {.top = 32}, ScreenEdge::top},
        EdgeCase{"corner tray reserving nothing runs along no edge", {1896, 0, 24, 28}, {}, std::nullopt},
        EdgeCase{"corner window reserving nothing, twice as tall as wide", {1896, 0, 24, 48}, {}, ScreenEdge::right},
        EdgeCase{"corner tray reserving the bottom", {1896, 1052, 24, 28}, {.bottom = 28}, ScreenEdge::bottom},
        EdgeCase{"corner window reserving the right", {1880, 0, 40, 30}, {.right = 40}, ScreenEdge::right},
        EdgeCase{"corner window reserving the left", {0, 1050, 40, 30}, {.left = 40}, ScreenEdge::left},
        EdgeCase{"no strut, wider than tall at a corner", {1800, 0, 120, 24}, {}, ScreenEdge::top},
        EdgeCase{"no strut, a square at a corner", {0, 1032, 48, 48}, {}, std::nullopt},
        EdgeCase{"a square at a corner reserving the left", {0, 1032, 48, 48}, {.left = 48}, ScreenEdge::left},
        EdgeCase{"reserving two edges in a corner: the longer side's", {1896, 0, 24, 28}, {.right = 24, .top = 28},
                 ScreenEdge::right},
        EdgeCase{"bottom panel", {0, 1040, 1920, 40}, {.bottom = 40}, ScreenEdge::bottom},
        EdgeCase{"bottom panel reserving nothing", {0, 1040, 1920, 40}, {}, ScreenEdge::bottom},
        EdgeCase{"centred bottom dock", {600, 1016, 720, 48}, {.bottom = 48}, ScreenEdge::bottom},
        EdgeCase{"top panel", {0, 0, 1920, 28}, {.top = 28}, ScreenEdge::top},
        EdgeCase{"left panel", {0, 0, 56, 1080}, {.left = 56}, ScreenEdge::left},
        EdgeCase{"left panel reserving nothing", {0, 0, 56, 1080}, {}, ScreenEdge::left},
        EdgeCase{"short right panel at the top", {1864, 0, 56, 300}, {.right = 56}, ScreenEdge::right},
        // Struts count from the root window's edges: the second screen's bottom is not the root's.
        EdgeCase{"corner tray on the second screen reserving the top", {3176, 0, 24, 28}, {.top = 28},
                 ScreenEdge::top},
        EdgeCase{"bottom panel of the shorter screen", {1920, 984, 1280, 40}, {.bottom = 96}, ScreenEdge::bottom}),
    [](const auto& info) {
        // gtest parameter names may contain only letters, digits and underscores, so "corner tray
        // reserving the top" becomes "corner_tray_reserving_the_top".
        std::string name = info.param.name;
        for (auto& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

// The bottom strip qualifies only once its type is dock. It is refused with an empty layout and no
// regions, and again once its height is zero.
TEST(DesktopPanel, OnlyADockOnAScreenIsAPanel) {
    const ScreenLayout layout({screen({0, 0, 1920, 1080})});
    ClientWindow window;
    window.bounds = {0, 1040, 1920, 40};
    window.strut = {.bottom = 40};
    EXPECT_FALSE(desktopPanel(window, layout, layout.regions())) << "an ordinary window";
    window.type = WindowType::dock;
    EXPECT_TRUE(desktopPanel(window, layout, layout.regions()));
    EXPECT_FALSE(desktopPanel(window, ScreenLayout(), {})) << "no screens";
    window.bounds = {0, 1040, 1920, 0};
    EXPECT_FALSE(desktopPanel(window, layout, layout.regions())) << "no area";
}

} // namespace
} // namespace grubin
