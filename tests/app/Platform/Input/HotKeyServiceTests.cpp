/*
 * Checks hot-key recording, the key table, reserved shortcuts and HotKeyService. hotKey turns a
 * KeyPress into a stored code, modifier bits and display text, or nothing when only Shift is held
 * or the key is not offered. The service is given a FakeGrabber whose refusals and grabs the test
 * controls. It delivers presses to onPress only through the ManualMainLoop.
 */
#include <gtest/gtest.h>

#include "Foundation/ManualMainLoop.hpp"
#include "Platform/Input/HotKeyService.hpp"
#include "Platform/Input/HotKeyTable.hpp"

namespace grubin {
namespace {

using KeyPress = HotKeyService::KeyPress;
// Stored modifier bits; HotKeyTable::x11Modifiers turns them into X masks.
constexpr std::uint32_t command = HotKey::commandModifier;
constexpr std::uint32_t shift = HotKey::shiftModifier;
constexpr std::uint32_t option = HotKey::optionModifier;
constexpr std::uint32_t control = HotKey::controlModifier;

TEST(HotKeyRecording, APressBecomesTheStoredCombinationWithTheDesktopsText) {
    // After the keysym, the KeyPress flags read, by the expected text, Ctrl, Alt, Shift and Super.
    const struct {
        KeyPress press;
        std::optional<HotKey> hotKey;
    } cases[] = {
        {{'a', false, false, true, false}, std::nullopt},
        {{'A', false, false, true, false}, std::nullopt},
        {{'k', true, true, true, true}, HotKey{40, 0x1B00, "Ctrl+Alt+Shift+Super+K"}},
        {{'K', true, false, true, false}, HotKey{40, control | shift, "Ctrl+Shift+K"}},
        {{0xffc2, false, false, false, true}, HotKey{96, command, "Super+F5"}},
        {{' ', false, true, false, false}, HotKey{49, option, "Alt+Space"}},
        {{',', true, false, false, false}, HotKey{43, control, "Ctrl+,"}},
        {{0xff0d, true, true, false, false}, HotKey{36, control | option, "Ctrl+Alt+Return"}},
        {{0xffd0, true, false, false, false}, HotKey{80, control, "Ctrl+F19"}},
        {{0xff52, false, false, false, true}, HotKey{126, command, "Super+Up"}},
        {{0xffb0, true, false, false, false}, std::nullopt}, // the keypad's 0 is not offered
        {{0x1000000, true, false, false, false}, std::nullopt},
    };
    for (const auto& entry : cases) {
        // The keysym is printed in hex on failure.
        EXPECT_EQ(HotKeyService::hotKey(entry.press), entry.hotKey) << std::hex << entry.press.keysym;
    }
}

TEST(HotKeyRecording, EveryOfferedKeyMapsToAKeysymAndBack) {
    int offered = 0;
    // Codes below 128 without a keysym must have an empty name; each offered one must map back to
    // the same code.
    for (std::uint32_t keyCode = 0; keyCode < 128; ++keyCode) {
        const auto keysym = HotKeyTable::keysym(keyCode);
        if (!keysym) {
            EXPECT_EQ(HotKeyTable::keyName(keyCode), "") << keyCode;
            continue;
        }
        ++offered;
        EXPECT_EQ(HotKeyTable::keyCode(*keysym), keyCode) << keyCode;
        EXPECT_FALSE(HotKeyTable::keyName(keyCode).empty()) << keyCode;
    }
    EXPECT_EQ(offered, 47 + 14 + 19);
    // The extra 0x4000 bit is none of the four modifier constants and drops out, leaving only the
    // four X masks.
    EXPECT_EQ(HotKeyTable::x11Modifiers(control | option | shift | command | 0x4000),
              HotKeyTable::controlMask | HotKeyTable::altMask | HotKeyTable::shiftMask | HotKeyTable::superMask);
}

// Key 12 with Command alone or Ctrl alone is reserved; adding Shift or Alt frees it.
TEST(HotKeyRecording, TheDesktopsOwnCommandsAreReservedWithCommandAndWithCtrl) {
    const struct {
        std::uint32_t keyCode;
        std::uint32_t modifiers;
        bool reserved;
    } cases[] = {
        {12, command, true},           {48, command, true},           {49, command, true},
        {6, command | shift, true},    {12, command | shift, false},  {12, command | option, false},
        {12, control, true},           {2, command, false},           {1, command | shift, false},
        {50, command, true},           {43, command, true},           {6, control | shift, true},
        // The Ctrl twins of the Command shortcuts are this desktop's own.
        {13, control, true},           {8, control, true},            {12, control | option, false},
        {2, control, false},           {12, control | shift, false},
    };
    for (const auto& entry : cases) {
        // The display text is empty, so only code and modifiers decide.
        EXPECT_EQ(HotKeyService::isReserved(HotKey{entry.keyCode, entry.modifiers, ""}), entry.reserved)
            << entry.keyCode << " " << entry.modifiers;
    }
}

/// A grabber whose refusals the test decides.
class FakeGrabber final : public HotKeyGrabber {
public:
    struct State {
        std::vector<std::pair<std::uint32_t, std::uint16_t>> grabbed;
        std::vector<std::uint32_t> refusedKeysyms;
        int ungrabs = 0;
    };
    explicit FakeGrabber(State& state) : state_(state) {}

    Grab grab(std::uint32_t keysym, std::uint16_t modifiers) override {
        // Cleared on every grab, so grabbed holds at most the latest successful grab and is empty
        // after a refusal.
        state_.grabbed.clear();
        for (const auto refused : state_.refusedKeysyms) {
            if (refused == keysym) return Grab::taken;
        }
        state_.grabbed.push_back({keysym, modifiers});
        return Grab::grabbed;
    }
    void ungrab() override {
        ++state_.ungrabs;
        state_.grabbed.clear();
    }
    // Calls the grabber's protected pressed hook, as a real key press would.
    void press() { pressed(); }

private:
    State& state_;
};

class HotKeyServiceTest : public ::testing::Test {
protected:
    HotKeyServiceTest() {
        auto fake = std::make_unique<FakeGrabber>(grabber);
        // Kept as a raw pointer so tests can fire presses once the service owns the fake.
        fakeGrabber = fake.get();
        service = std::make_unique<HotKeyService>(loop, std::move(fake));
        service->onPress = [this] { ++presses; };
    }

    ManualMainLoop loop;
    // Declared before service, so it outlives the service and its FakeGrabber, which holds a
    // reference to it.
    FakeGrabber::State grabber;
    FakeGrabber* fakeGrabber = nullptr;
    std::unique_ptr<HotKeyService> service;
    int presses = 0;
    const HotKey ctrlAltG{5, control | option, "Ctrl+Alt+G"};
    const HotKey superD{2, command, "Super+D"};
};

TEST_F(HotKeyServiceTest, NoneIsAlwaysAcceptedAndLeavesNothingGrabbed) {
    // Registering none after Ctrl+Alt+G drops that grab too.
    EXPECT_TRUE(service->registerHotKey(ctrlAltG));
    EXPECT_TRUE(service->registerHotKey(std::nullopt));
    EXPECT_FALSE(service->registered());
    EXPECT_TRUE(grabber.grabbed.empty());
    EXPECT_FALSE(service->isTaken());
}

TEST_F(HotKeyServiceTest, ATakenKeyIsReportedUntilAFreeOneIsRegistered) {
    grabber.refusedKeysyms = {'g'};
    // 'g' is refused, so the key is reported taken and nothing stays registered.
    EXPECT_FALSE(service->registerHotKey(ctrlAltG));
    EXPECT_TRUE(service->isTaken());
    EXPECT_FALSE(service->registered());
    EXPECT_TRUE(service->registerHotKey(superD));
    EXPECT_FALSE(service->isTaken());
    EXPECT_EQ(service->registered(), superD);
    // Super+D is grabbed as keysym 'd' with the X Super mask.
    EXPECT_EQ(grabber.grabbed, (std::vector<std::pair<std::uint32_t, std::uint16_t>>{{'d', HotKeyTable::superMask}}));

    // A stored code the desktop does not offer cannot be had either.
    EXPECT_FALSE(service->registerHotKey(HotKey{0xffff, command, "?"}));
    EXPECT_TRUE(service->isTaken());
}

TEST_F(HotKeyServiceTest, EachPressReachesOnPressOnceThroughTheMainLoop) {
    service->registerHotKey(ctrlAltG);
    fakeGrabber->press();
    // The first press waits on the loop; both arrive once it runs.
    EXPECT_EQ(presses, 0);
    fakeGrabber->press();
    loop.runPending();
    EXPECT_EQ(presses, 2);

    fakeGrabber->press();
    // A press still pending when the service is destroyed is dropped.
    service.reset();
    loop.runPending();
    EXPECT_EQ(presses, 2);
}

TEST_F(HotKeyServiceTest, SuspendingAndResuming) {
    // With nothing registered, suspend does nothing: no key is remembered and no ungrab happens.
    service->suspend();
    EXPECT_FALSE(service->suspended());
    EXPECT_EQ(grabber.ungrabs, 0);

    service->registerHotKey(ctrlAltG);
    // Suspending ungrabs and remembers the key; resume grabs it again.
    service->suspend();
    EXPECT_FALSE(service->registered());
    EXPECT_EQ(service->suspended(), ctrlAltG);
    EXPECT_TRUE(grabber.grabbed.empty());
    service->resume();
    EXPECT_EQ(service->registered(), ctrlAltG);
    EXPECT_FALSE(service->suspended());

    service->suspend();
    // A key registered while suspended is the one resume brings back.
    service->registerHotKey(superD);
    service->resume();
    EXPECT_EQ(service->registered(), superD);
}

TEST(HotKeyServiceUnavailable, WithoutAGrabberOnlyNoneIsAccepted) {
    ManualMainLoop loop;
    // With a null grabber only none is accepted, a refused key is not reported as taken, and
    // suspend and resume change nothing.
    HotKeyService service(loop, nullptr);
    EXPECT_FALSE(service.isAvailable());
    EXPECT_TRUE(service.registerHotKey(std::nullopt));
    EXPECT_FALSE(service.registerHotKey(HotKey{5, control, "Ctrl+G"}));
    EXPECT_FALSE(service.isTaken());
    service.suspend();
    service.resume();
    EXPECT_FALSE(service.registered());
}

} // namespace
} // namespace grubin
