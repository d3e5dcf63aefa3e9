/*
 * Tests an overlay window against a private Xvfb server through two connections: the
 * X11OverlayDisplay that owns the window, and an X11TestDesktop connection that plays the rest of
 * the desktop and reads back what the server holds. Each test makes a 640x480 window with
 * makeWindow, shows it, presents pictures with damage rectangles, and calls settle before reading
 * attributes, shapes or pixels, so both connections' requests have been processed. When a change
 * starts outside the overlay (a cover unmapped, a compositor starting, the active window
 * changing), the test pumps Qt while draining the display until the overlay has reacted.
 */
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>

#include "Platform/X11/X11Connection.hpp"
#include "Overlay/X11OverlayDisplay.hpp"
#include "Overlay/X11OverlayWindow.hpp"
#include "Support/Eventually.hpp"
#include "Support/PlatformFakes.hpp"
#include "Support/QtTestApplication.hpp"
#include "Support/X11TestDesktop.hpp"
#include "Support/XvfbServer.hpp"
#include "app/Overlay/X11OverlayTestSupport.hpp"

namespace grubin {
namespace {

// The guest colour as 0xRRGGBB with no alpha byte, the form in which desktop.pixel reports a root
// pixel, so reads compare against it directly.
constexpr std::uint32_t guestRed = 0xff0000;

/// A picture of the display with an opaque block (red unless told) and a faint red one.
Bitmap pictureWithBlocks(int width, int height, PixelRect opaque, PixelRect faint, std::uint32_t color = guestRed) {
    Bitmap bitmap = std::move(*Bitmap::make(width, height));
    auto fill = [&](PixelRect rect, std::uint32_t pixel) {
        for (int row = rect.top; row < rect.bottom(); ++row) {
            // Rows start every stride bytes, which may be more than width * 4, so each row's
            // pointer is computed from the stride rather than from the width.
            auto* line = reinterpret_cast<std::uint32_t*>(bitmap.data() + row * bitmap.stride());
            for (int x = rect.left; x < rect.right(); ++x) line[x] = pixel;
        }
    };
    // Alpha 0xff in the top byte makes the block fully opaque, e.g. guestRed becomes 0xffff0000.
    fill(opaque, 0xff000000u | color);
    // Alpha 100 of 255 with a red channel of 100; the non-compositor tests expect this block to be
    // left out of the bounding shape.
    fill(faint, (100u << 24) | (100u << 16));
    return bitmap;
}

class X11OverlayWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Machines without Xvfb skip these tests instead of failing them.
        if (!server.isRunning()) GTEST_SKIP() << "Xvfb did not start";
        display = X11OverlayDisplay::open(server.display());
        ASSERT_TRUE(display);
        ASSERT_TRUE(desktop.isConnected());
    }

    std::unique_ptr<X11OverlayWindow> makeWindow() {
        // The display hands back its base window type; the cast gives the tests the X11 accessors
        // such as id and pictureId.
        auto window = display->makeWindow(testing::screen({0, 0, 640, 480}, "A"));
        return std::unique_ptr<X11OverlayWindow>(static_cast<X11OverlayWindow*>(window.release()));
    }
    xcb_get_window_attributes_reply_t attributes(xcb_window_t window) {
        const auto reply = takeReply(xcb_get_window_attributes_reply, desktop.get(),
                                     xcb_get_window_attributes(desktop.get(), window));
        // A failed request yields a zero-filled reply, so checks fail on their values instead of
        // dereferencing null.
        return reply ? *reply : xcb_get_window_attributes_reply_t{};
    }
    std::uint8_t depth(xcb_window_t window) {
        const auto reply = takeReply(xcb_get_geometry_reply, desktop.get(), xcb_get_geometry(desktop.get(), window));
        // Depth 0 stands for a failed geometry query, which no real window has.
        return reply ? reply->depth : 0;
    }
    /// The overlay's requests have reached the server before the test asks it.
    void settle() {
        // The overlay's connection syncs first so its requests are processed before the desktop's
        // round trip; in the other order the desktop could read state the overlay has not yet
        // sent.
        display->connection().sync();
        desktop.sync();
    }
    void pump(const std::function<bool()>& done) {
        // Each pump iteration drains the overlay's X events, which is how it sees exposes and
        // compositor or property changes; the assertion fails the test if done never becomes true
        // within pumpQtUntil's limit.
        ASSERT_TRUE(testing::pumpQtUntil(done, [this] { display->drain(); }));
    }

    // A 24-bit root, so a window without a compositor has depth 24; the compositor test expects 32
    // once one runs.
    testing::XvfbServer server{"640x480x24"};
    testing::QtTestApplication<QCoreApplication> application;
    testing::X11TestDesktop desktop{server.display()};
    std::shared_ptr<X11OverlayDisplay> display;
};

TEST_F(X11OverlayWindowTest, AnOverrideRedirectWindowOverTheDisplayThatTakesNoInput) {
    auto window = makeWindow();
    EXPECT_FALSE(display->hasCompositor());
    EXPECT_FALSE(window->isComposited());
    // Override-redirect keeps a window manager from taking the window over; it starts unmapped
    // until show.
    EXPECT_EQ(attributes(window->id()).override_redirect, 1);
    EXPECT_EQ(attributes(window->id()).map_state, XCB_MAP_STATE_UNMAPPED);
    EXPECT_EQ(depth(window->id()), 24);
    // An empty input shape lets clicks through to the window below, as
    // AClickOnAGuestReachesTheWindowBelow checks with a real click.
    EXPECT_TRUE(testing::shapeRectangles(desktop.get(), window->id(), XCB_SHAPE_SK_INPUT).empty());
    EXPECT_TRUE(testing::shapeRectangles(desktop.get(), window->id(), XCB_SHAPE_SK_BOUNDING).empty())
        << "nothing shows before a picture";

    window->show();
    settle();
    EXPECT_EQ(attributes(window->id()).map_state, XCB_MAP_STATE_VIEWABLE);
    const auto geometry = takeReply(xcb_get_geometry_reply, desktop.get(), xcb_get_geometry(desktop.get(), window->id()));
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->width, 640);
    EXPECT_EQ(geometry->height, 480);

    window->hide();
    settle();
    EXPECT_EQ(attributes(window->id()).map_state, XCB_MAP_STATE_UNMAPPED);
    EXPECT_FALSE(window->isVisible());

    // The second flag asks for exclusion from screen capture; the window records it, but X11
    // offers no way to honour it, so supportsCaptureExclusion stays false.
    window->configure(false, true);
    EXPECT_TRUE(window->hiddenFromCapture());
    EXPECT_FALSE(window->supportsCaptureExclusion());
}

TEST_F(X11OverlayWindowTest, WithoutACompositorTheShapeHoldsOnlyTheMostlyOpaquePixels) {
    auto window = makeWindow();
    window->show();
    const PixelRect opaque{100, 50, 20, 10};
    Bitmap picture = pictureWithBlocks(640, 480, opaque, PixelRect{200, 50, 20, 10});
    const PixelRect whole{0, 0, 640, 480};
    // Damage covering the whole screen makes the window scan every pixel of the picture for the
    // shape.
    window->present(picture, std::span(&whole, 1));
    settle();
    auto bounding = testing::shapeRectangles(desktop.get(), window->id(), XCB_SHAPE_SK_BOUNDING);
    // Only the opaque 20x10 block at (100, 50) survives; the faint block at x 200 is below the
    // opacity the shape keeps.
    ASSERT_EQ(bounding.size(), 1u);
    EXPECT_EQ(bounding[0].x, 100);
    EXPECT_EQ(bounding[0].y, 50);
    EXPECT_EQ(bounding[0].width, 20);
    EXPECT_EQ(bounding[0].height, 10);

    // Only the damaged area is reshaped: the block moves.
    Bitmap moved = pictureWithBlocks(640, 480, PixelRect{110, 50, 20, 10}, PixelRect{200, 50, 20, 10});
    // The damage spans x 100..130, covering both the old block at 100..120 and the new one at
    // 110..130, so the vacated strip is reshaped too.
    const PixelRect damage{100, 50, 30, 10};
    window->present(moved, std::span(&damage, 1));
    settle();
    bounding = testing::shapeRectangles(desktop.get(), window->id(), XCB_SHAPE_SK_BOUNDING);
    // 200 = 20 * 10: exactly one block's area, so the old block is gone rather than merged with
    // the new.
    EXPECT_EQ(testing::shapeArea(bounding), 200);
    ASSERT_FALSE(bounding.empty());
    EXPECT_EQ(bounding[0].x, 110);

    window->clear();
    settle();
    EXPECT_TRUE(testing::shapeRectangles(desktop.get(), window->id(), XCB_SHAPE_SK_BOUNDING).empty());
}

TEST_F(X11OverlayWindowTest, WithoutACompositorAMovedGuestShowsWhereItIsNowAndNothingWhereItWas) {
    constexpr std::uint32_t desk = 0x3060a0;
    desktop.createWindow({0, 0, 640, 480}, desk);
    desktop.sync();
    auto window = makeWindow();
    window->show();
    // Xvfb runs on the same host, so the window uploads pictures through shared memory.
    EXPECT_TRUE(window->sharesMemory()) << "a local server reads the pixels from shared memory";
    Bitmap picture = pictureWithBlocks(640, 480, PixelRect{100, 50, 20, 10}, PixelRect{});
    const PixelRect whole{0, 0, 640, 480};
    window->present(picture, std::span(&whole, 1));
    settle();
    EXPECT_EQ(desktop.pixel(desktop.root(), 105, 55), guestRed);

    // Moved and recoloured: the pixels it kept take the new colour too.
    constexpr std::uint32_t green = 0x00c000;
    Bitmap moved = pictureWithBlocks(640, 480, PixelRect{110, 50, 20, 10}, PixelRect{}, green);
    const PixelRect damage{100, 50, 30, 10};
    window->present(moved, std::span(&damage, 1));
    settle();
    // x 105 lay in the old block but not the new one (110..130), so the desktop shows there; x 115
    // lay in both, and still turns green.
    EXPECT_EQ(desktop.pixel(desktop.root(), 105, 55), desk);
    EXPECT_EQ(desktop.pixel(desktop.root(), 115, 55), green);
    EXPECT_EQ(desktop.pixel(desktop.root(), 125, 55), green);

    // Ordered out and in again, it shows nothing of the old frame until the next picture.
    window->hide();
    // Hiding and showing again without a present drops the previous frame's shape.
    window->show();
    settle();
    EXPECT_TRUE(testing::shapeRectangles(desktop.get(), window->id(), XCB_SHAPE_SK_BOUNDING).empty());
    EXPECT_EQ(desktop.pixel(desktop.root(), 115, 55), desk);
}

TEST_F(X11OverlayWindowTest, WithoutACompositorAnUncoveredGuestIsCopiedBackFromThePicture) {
    constexpr std::uint32_t desk = 0x3060a0;
    desktop.createWindow({0, 0, 640, 480}, desk);
    desktop.sync();
    auto window = makeWindow();
    window->show();
    Bitmap picture = pictureWithBlocks(640, 480, PixelRect{100, 50, 20, 10}, PixelRect{});
    const PixelRect whole{0, 0, 640, 480};
    window->present(picture, std::span(&whole, 1));
    settle();
    // A green window over 90..150 × 40..80, covering both the guest pixel (105, 55) and the
    // desktop pixel (95, 45).
    const xcb_window_t cover = desktop.createWindow({90, 40, 60, 40}, 0x00ff00, true, true);
    desktop.sync();
    ASSERT_EQ(desktop.pixel(desktop.root(), 105, 55), 0x00ff00u);

    xcb_unmap_window(desktop.get(), cover);
    desktop.sync();
    // Uncovering makes the server send an expose, which the overlay only handles while draining,
    // so the test pumps until red comes back.
    pump([&] { return desktop.pixel(desktop.root(), 105, 55) == guestRed; });
    EXPECT_EQ(desktop.pixel(desktop.root(), 95, 45), desk) << "outside the shape the desktop shows";
    // pictureId is the drawable holding the last picture, from which uncovered parts are copied
    // back.
    EXPECT_EQ(desktop.pixel(window->pictureId(), 105, 55), guestRed);
}

TEST_F(X11OverlayWindowTest, AClickOnAGuestReachesTheWindowBelow) {
    const xcb_window_t below = desktop.createWindow({0, 0, 640, 480}, 0x3060a0, true, false, XCB_EVENT_MASK_BUTTON_PRESS);
    desktop.sync();
    auto window = makeWindow();
    window->show();
    Bitmap picture = pictureWithBlocks(640, 480, PixelRect{300, 200, 40, 40}, PixelRect{});
    const PixelRect whole{0, 0, 640, 480};
    window->present(picture, std::span(&whole, 1));
    settle();
    // Clicks in the middle of the 40x40 guest block at 300..340 × 200..240; this needs xdotool on
    // the PATH.
    const std::string command = "DISPLAY=" + server.display() + " xdotool mousemove 320 220 click 1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    bool pressed = false;
    EXPECT_TRUE(testing::eventually([&] {
        while (xcb_generic_event_t* event = xcb_poll_for_event(desktop.get())) {
            // Masking with 0x7f clears the flag X sets on events sent by SendEvent, so the type
            // compares equal either way.
            if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS &&
                reinterpret_cast<xcb_button_press_event_t*>(event)->event == below) {
                pressed = true;
            }
            // Each event from xcb_poll_for_event is allocated for the caller, who must free it.
            std::free(event);
        }
        return pressed;
    }));
}

TEST_F(X11OverlayWindowTest, TheWindowFollowsTheCompositorsArrivalAndDeparture) {
    auto window = makeWindow();
    window->show();
    // The compositor starts after the window is shown, so the window must switch while mapped.
    testing::CompositorProcess compositor(server.display());
    ASSERT_TRUE(compositor.isRunning());
    pump([&] { return display->hasCompositor(); });
    settle();
    EXPECT_TRUE(window->isComposited());
    // With a compositor the window takes depth 32 so the picture's alpha blends; it stays mapped
    // across the switch and back.
    EXPECT_EQ(depth(window->id()), 32);
    EXPECT_EQ(attributes(window->id()).map_state, XCB_MAP_STATE_VIEWABLE);
    EXPECT_TRUE(testing::shapeRectangles(desktop.get(), window->id(), XCB_SHAPE_SK_INPUT).empty());

    compositor.stop();
    pump([&] { return !display->hasCompositor(); });
    settle();
    EXPECT_FALSE(window->isComposited());
    EXPECT_EQ(depth(window->id()), 24);
    EXPECT_EQ(attributes(window->id()).map_state, XCB_MAP_STATE_VIEWABLE);
}

TEST_F(X11OverlayWindowTest, AnActiveFullScreenWindowObscuresTheOverlayUnlessItShowsOverThem) {
    auto window = makeWindow();
    EXPECT_TRUE(window->isUnobscured());
    const xcb_window_t program = desktop.createWindow({0, 0, 640, 480}, 0x202020);
    desktop.setAtoms(program, "_NET_WM_STATE", {"_NET_WM_STATE_FULLSCREEN"});
    // A full-screen window made the active one is what the overlay treats as obscuring the
    // display.
    desktop.setCardinals(desktop.root(), "_NET_ACTIVE_WINDOW", {program}, XCB_ATOM_WINDOW);
    desktop.sync();
    pump([&] { return !window->isUnobscured(); });
    // The first flag lets the overlay show over full-screen windows, so it counts as unobscured
    // again at once.
    window->configure(true, false);
    EXPECT_TRUE(window->isUnobscured());
    window->configure(false, false);
    // Leaving full screen gives the display back.
    desktop.setAtoms(program, "_NET_WM_STATE", {});
    desktop.sync();
    pump([&] { return window->isUnobscured(); });
}

} // namespace
} // namespace grubin
