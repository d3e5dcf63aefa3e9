/*
 * Starts an Xvfb server, registers a hot key through HotKeyService backed by X11HotKeyGrabber, and
 * types keys with xdotool to check that only the exact combination fires onPress, with Caps Lock
 * on or off. A raw XCB client, OtherClient, holds competing key grabs. It checks that a conflict
 * is reported as taken, that our grabs in the other lock states are released, and that suspend
 * frees the key until resume. Presses reach onPress through the ManualMainLoop, so waits pump both
 * Qt and that loop.
 */
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Foundation/ManualMainLoop.hpp"
#include "Platform/Input/HotKeyService.hpp"
#include "Platform/Input/HotKeyTable.hpp"
#include "Platform/Input/X11HotKeyGrabber.hpp"
#include "Support/QtTestApplication.hpp"
#include "Support/XvfbServer.hpp"

namespace grubin {
namespace {

constexpr std::uint32_t keyG = 5;
const HotKey ctrlAltG{keyG, HotKey::controlModifier | HotKey::optionModifier, "Ctrl+Alt+G"};

/// Another X client, holding its own grabs.
class OtherClient {
public:
    explicit OtherClient(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
        // Grabs go on the first screen's root window, which catches the key wherever the focus is.
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~OtherClient() { xcb_disconnect(connection_); }

    bool grab(std::uint8_t keycode, std::uint16_t modifiers) {
        // The checked request waits for the server's verdict; grabbing a combination another
        // client already holds comes back as an error.
        auto* error = xcb_request_check(connection_, xcb_grab_key_checked(connection_, 1, root_, modifiers, keycode,
                                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        // The pointer is only compared with null afterward, never read, so it is freed first.
        std::free(error);
        return error == nullptr;
    }
    std::uint8_t keycodeOf(std::uint32_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        // Fetches the keysyms of every keycode from the minimum to the maximum in one request.
        auto* reply = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
            nullptr);
        std::uint8_t found = 0;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
        // Steps one keycode at a time and looks only at the first keysym of each, so a key matches
        // on its unshifted symbol.
        for (int index = 0; index < xcb_get_keyboard_mapping_keysyms_length(reply); index += reply->keysyms_per_keycode) {
            if (keysyms[index] == keysym) {
                // The index divided by keysyms_per_keycode is the offset from min_keycode; if no
                // keycode matches, 0 is returned.
                found = static_cast<std::uint8_t>(setup->min_keycode + index / reply->keysyms_per_keycode);
                break;
            }
        }
        std::free(reply);
        return found;
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
};

class X11HotKeyGrabberTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.isRunning()) GTEST_SKIP() << "Xvfb did not start";
        auto grabber = X11HotKeyGrabber::open(server.display());
        ASSERT_TRUE(grabber);
        service = std::make_unique<HotKeyService>(loop, std::move(grabber));
        service->onPress = [this] { ++presses; };
    }
    void type(const std::string& keys) {
        const std::string command = "DISPLAY=" + server.display() + " xdotool " + keys;
        // A failing command fails the test and prints the command it ran.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    bool waitForPresses(int count) {
        // Between checks it also runs the loop's pending tasks, since the service was built on
        // that loop.
        return testing::pumpQtUntil([&] { return presses >= count; }, [&] { loop.runPending(); });
    }

    testing::QtTestApplication<QCoreApplication> application;
    testing::XvfbServer server;
    ManualMainLoop loop;
    std::unique_ptr<HotKeyService> service;
    int presses = 0;
};

TEST_F(X11HotKeyGrabberTest, AKeyPressedAnywhereReachesOnPressInEveryLockState) {
    ASSERT_TRUE(service->registerHotKey(ctrlAltG));
    type("key ctrl+alt+g");
    ASSERT_TRUE(waitForPresses(1));
    // Caps Lock is on while the combination is typed and off again afterward, so the grab must
    // hold in the lock state too.
    type("key Caps_Lock key ctrl+alt+g key Caps_Lock");
    ASSERT_TRUE(waitForPresses(2));
    // Four near misses come first, then the real combination; only the last may count.
    type("key ctrl+g key alt+g key ctrl+alt+h key ctrl+alt+shift+g key ctrl+alt+g");
    ASSERT_TRUE(waitForPresses(3));
    // A moment for a wrong combination that slipped through to arrive.
    for (int turn = 0; turn < 100; ++turn) {
        QCoreApplication::processEvents();
        loop.runPending();
        // 100 turns of 5 milliseconds give roughly half a second for a stray press to show up.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(presses, 3);
}

TEST_F(X11HotKeyGrabberTest, AGrabHeldElsewhereIsTakenAndNoneOfOursIsKept) {
    OtherClient other(server.display());
    const auto keycode = other.keycodeOf('g');
    ASSERT_NE(keycode, 0);
    const std::uint16_t modifiers = HotKeyTable::controlMask | HotKeyTable::altMask;
    ASSERT_TRUE(other.grab(keycode, modifiers));

    // Registration fails because the other client already holds Control and Alt with this key.
    EXPECT_FALSE(service->registerHotKey(ctrlAltG));
    EXPECT_TRUE(service->isTaken());
    // Ours were refused in one lock state and let go in the others, so a third client gets them.
    OtherClient third(server.display());
    EXPECT_TRUE(third.grab(keycode, modifiers | HotKeyTable::lockMask));
    EXPECT_TRUE(third.grab(keycode, modifiers | HotKeyTable::numLockMask));

    // A different key with the same modifiers is free, so registering it succeeds and clears the
    // taken state.
    EXPECT_TRUE(service->registerHotKey(HotKey{4, ctrlAltG.modifiers, "Ctrl+Alt+H"}));
    EXPECT_FALSE(service->isTaken());
    type("key ctrl+alt+h");
    EXPECT_TRUE(waitForPresses(1));
}

TEST_F(X11HotKeyGrabberTest, ASuspendedKeyIsFreeForOthersUntilResumed) {
    ASSERT_TRUE(service->registerHotKey(ctrlAltG));
    service->suspend();
    OtherClient other(server.display());
    const auto keycode = other.keycodeOf('g');
    const std::uint16_t modifiers = HotKeyTable::controlMask | HotKeyTable::altMask;
    {
        // This grab succeeds only if suspend let the key go; leaving the scope disconnects the
        // client, which releases its grab.
        OtherClient recorder(server.display());
        EXPECT_TRUE(recorder.grab(keycode, modifiers));
    }
    service->resume();
    EXPECT_TRUE(service->registered());
    // After resume the service holds the key again, so another client's grab fails.
    EXPECT_FALSE(other.grab(keycode, modifiers));
}

TEST(X11HotKeyGrabberWithoutDisplay, IsUnavailable) {
    // No server answers on this display, so open returns no grabber.
    EXPECT_EQ(X11HotKeyGrabber::open(":9999"), nullptr);
}

} // namespace
} // namespace grubin
