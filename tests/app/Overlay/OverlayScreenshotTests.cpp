/*
 * Starts an Xvfb screen of 800 × 500, covers it with one plain window, and opens an X11 overlay
 * display on it. The test runs once with xcompmgr running and once without. An OverlayStage
 * renders twenty guests, pumping Qt and the manual main loop until every pose has a sprite. It
 * then reads root pixels to check that a guest covers its spot while the window shows through
 * elsewhere. Finally it saves a root screenshot into the test output directory. In the composited
 * run, the test waits for the display to report the compositor before building the stage.
 */
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QCoreApplication>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "Foundation/ManualMainLoop.hpp"
#include "Platform/X11/X11Connection.hpp"
#include "Platform/X11/X11Reply.hpp"
#include "Rendering/Layers/Transaction.hpp"
#include "Overlay/OverlayStage.hpp"
#include "Overlay/X11OverlayDisplay.hpp"
#include "Rendering/Sprites/SpecimenRenderer.hpp"
#include "Rendering/Sprites/SpriteSheetStore.hpp"
#include "Support/PlatformFakes.hpp"
#include "Support/QtTestApplication.hpp"
#include "Support/X11TestDesktop.hpp"
#include "Support/XvfbServer.hpp"
#include "app/Overlay/X11OverlayTestSupport.hpp"

namespace grubin {
namespace {

constexpr int shotWidth = 800;
constexpr int shotHeight = 500;
// The window's colour as rootPixel returns it (0xRRGGBB), so pixels are compared exactly against
// it.
constexpr std::uint32_t shotBackground = 0x4a78b0;

/// Twenty guests of four kinds, resting, walking and flying over the display.
std::vector<InsectPose> twentyGuests() {
    const InsectSpecies kinds[] = {InsectSpecies::ladybug, InsectSpecies::cockroach, InsectSpecies::ant,
                                   InsectSpecies::fruitFly};
    std::vector<InsectPose> poses;
    for (int i = 0; i < 20; ++i) {
        const InsectSpecies species = kinds[i % 4];
        // Guests sit on a five-by-four grid: i % 5 picks the column and i / 5 the row. For
        // example, i = 7 lands at (390, 190). All positions run from 90 to 690 across and 80 to
        // 410 up, inside the 800 × 500 screen.
        const Point at{90.0 + (i % 5) * 150, 80.0 + (i / 5) * 110};
        InsectPose pose = SpecimenRenderer::restingPose(species, SpriteSheetStore::sheetBodyLength(species, InsectSize::medium),
                                                        at, i * 0.7);
        pose.id = "guest-" + std::to_string(i);
        // Every guest with i % 3 == 1 walks. Fruit flies are i = 3, 7, 11, 15, 19, and of those
        // only i = 11 has i % 3 == 2, so guest-11 is the single flier; the rest stay resting.
        if (i % 3 == 1) {
            pose.stride = 0.5;
            pose.gaitPhase = i * 0.3;
        } else if (i % 3 == 2 && species == InsectSpecies::fruitFly) {
            pose.altitude = 0.6;
            pose.wingBeat = 1;
            pose.wingSpread = 1;
        }
        poses.push_back(pose);
    }
    return poses;
}

/// The root pixel at (x, y), 0xRRGGBB.
std::uint32_t rootPixel(const testing::X11TestDesktop& desktop, int x, int y) { return desktop.pixel(desktop.root(), x, y); }

class OverlayScreenshotTest : public ::testing::TestWithParam<bool> {};

TEST_P(OverlayScreenshotTest, TwentyGuestsOverAPlainWindow) {
    const bool composited = GetParam();
    // Gives a screen spec such as "800x500x24", so the root is exactly the size of the shot.
    testing::XvfbServer server(std::to_string(shotWidth) + "x" + std::to_string(shotHeight) + "x24");
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb did not start";
    testing::QtTestApplication<QCoreApplication> application;
    testing::X11TestDesktop desktop(server.display());
    ASSERT_TRUE(desktop.isConnected());
    desktop.createWindow({0, 0, shotWidth, shotHeight}, shotBackground);
    // Syncs so the plain window exists on the server before the overlay opens above it.
    desktop.sync();
    std::optional<testing::CompositorProcess> compositor;
    auto display = X11OverlayDisplay::open(server.display());
    ASSERT_TRUE(display);
    if (composited) {
        compositor.emplace(server.display());
        // Drains the display's events until it notices the compositor; without this the stage
        // could be made before the compositor is seen.
        ASSERT_TRUE(testing::pumpQtUntil([&] { return display->hasCompositor(); }, [&] { display->drain(); }));
    }

    ManualMainLoop loop;
    SpriteSheetStore sheets(loop);
    const DisplayScreen screen = testing::screen({0, 0, shotWidth, shotHeight}, "A");
    // The clock always returns 10, matching the media and simulation times passed to render.
    OverlayStage stage(1, screen, Rect(0, 0, shotWidth, shotHeight), display->makeWindow(screen), [] { return 10.0; }, loop);
    const auto poses = twentyGuests();
    auto render = [&] { stage.render(poses, sheets, MediaTime{10}, SimulationTime{10}); };
    // The first render asks for sheets, which the store builds only when the loop runs. So the
    // test keeps rendering and running pending work until each of the twenty poses has a sprite,
    // or gives up after a minute.
    render();
    ASSERT_TRUE(testing::pumpQtUntil(
        [&] {
            render();
            return stage.spriteCount() == poses.size();
        },
        [&] { loop.runPending(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(stage.window().isVisible());
    display->connection().sync();

    // A guest's middle is no longer the window's plain colour.
    const Point first = poses.front().position;
    const int x = static_cast<int>(first.x);
    // Pose y counts up from the bottom while X rows count from the top. The first guest at (90,
    // 80) is therefore read at pixel (90, 420).
    const int y = shotHeight - static_cast<int>(first.y);
    // Waits, draining events, because the composited run may paint the overlay only after the
    // stage has presented.
    ASSERT_TRUE(testing::pumpQtUntil([&] { return rootPixel(desktop, x, y) != shotBackground; }, [&] { display->drain(); }));
    // Away from every guest the window below shows through.
    EXPECT_EQ(rootPixel(desktop, 10, 10), shotBackground);

    std::filesystem::create_directories(GRUBIN_TEST_OUTPUT_DIR);
    const std::string file = std::string(GRUBIN_TEST_OUTPUT_DIR) + "/overlay-twenty-guests-" +
                             (composited ? "composited" : "shaped") + ".png";
    // Needs ImageMagick's import on the PATH; a nonzero exit fails the test before the file is
    // checked.
    const std::string command = "DISPLAY=" + server.display() + " import -window root " + file;
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(file));
}

// Names the two runs after the parameter, so the output file and test name tell the composited run
// from the shaped one.
INSTANTIATE_TEST_SUITE_P(Compositor, OverlayScreenshotTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithXcompmgr" : "WithoutCompositor";
                         });

} // namespace
} // namespace grubin
