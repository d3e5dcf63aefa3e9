// The panel's Trash looked for on a private X server where Debian's `trayer` draws a tray sized to
// its icons in a corner of the screen: the windows and their struts read as the program reads them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/Display/ScreenLayout.hpp"
#include "Platform/Panel/PanelTrashLocator.hpp"
#include "Platform/Windows/X11ClientWindowSource.hpp"
#include "Platform/X11/X11Connection.hpp"
#include "Support/Eventually.hpp"
#include "Support/PlatformFakes.hpp"
#include "Support/SpawnedProgram.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Support/XvfbServer.hpp"

namespace grubin {
namespace {

struct CornerTrayCase {
    const char* name;
    std::vector<std::string> trayer;
    /// The edge of the panel found with the Trash; none when the tray is no such panel.
    std::optional<PanelEdge> edge;
};

void PrintTo(const CornerTrayCase& c, std::ostream* out) { *out << c.name; }

class CornerTray : public ::testing::TestWithParam<CornerTrayCase> {};

TEST_P(CornerTray, IsAPanelOfTheEdgeItReserves) {
    const auto& c = GetParam();
    testing::XvfbServer server("1280x800x24");
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb could not start";
    testing::TemporaryFolder folder;
    std::vector<std::string> arguments = c.trayer;
    // This trayer keeps no room unless told to.
    arguments.insert(arguments.end(), {"--widthtype", "request", "--SetPartialStrut", "true"});
    testing::SpawnedProgram trayer("/usr/bin/trayer", arguments,
                                   {{"DISPLAY", server.display()}, {"HOME", folder.path().string()}},
                                   folder / "trayer.log");
    X11ClientWindowSource windows(X11Connection::open(server.display()));
    const auto trayKeepsRoom = [&] {
        const auto list = windows.clientWindows();
        return list && std::any_of(list->frontToBack.begin(), list->frontToBack.end(), [](const ClientWindow& window) {
                   return window.type == WindowType::dock && window.strut.reservesAny();
               });
    };
    ASSERT_TRUE(testing::eventually(trayKeepsRoom)) << "trayer drew no tray keeping its room";

    FixedScreenSource screens{ScreenLayout({testing::screen({0, 0, 1280, 800})})};
    PanelTrashLocator locator(windows, screens, static_cast<std::uint32_t>(::getpid()));
    const auto location = locator.locate();
    ASSERT_TRUE(location);
    EXPECT_EQ(location->isPrecise, c.edge.has_value()) << c.name;
    if (c.edge) {
        EXPECT_EQ(location->edge, *c.edge) << c.name;
    }
    // The estimate tells the Habits page why the Trash is not known exactly.
    EXPECT_EQ(location->hasTopPanelOnly, !c.edge) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CornerTray,
    ::testing::Values(
        // Taller than wide, yet along the top: a menu bar's tray, no panel with the Trash.
        CornerTrayCase{"top_right", {"--edge", "top", "--align", "right"}, std::nullopt},
        // Wider than tall, yet along the right: the panel with the Trash.
        CornerTrayCase{"right_top", {"--edge", "right", "--align", "top"}, PanelEdge::right}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace grubin
