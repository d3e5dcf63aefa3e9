/*
 * Tests the hot-key recorder. decideHotKey sorts a recorded press into cancel, clear, store or
 * refuse, and recordedPress turns a Qt key event into the flags and modifiers that decision reads.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "Support/TestApplication.hpp"
#include "UI/Sections/HotKeyRow.hpp"

namespace grubin {
namespace {

// Presses flagged as escape cancel, and presses flagged as delete clear, whatever modifiers they
// carry. Other presses are stored only with Ctrl, Alt or Super; Shift alone or no modifier is
// refused. Super+Q, Ctrl+Q and Ctrl+W are refused even with a modifier, while Ctrl+Alt+Q is
// stored.
TEST(HotKeyRecorder, DecidesEachKeyPress) {
    using Kind = HotKeyDecision::Kind;
    constexpr std::uint32_t letterD = 0x64;
    constexpr std::uint32_t letterQ = 0x71;
    constexpr std::uint32_t letterW = 0x77;
    constexpr std::uint32_t space = 0x20;
    constexpr std::uint32_t f5 = 0xffc2;
    struct Case {
        const char* name;
        RecordedPress press;
        Kind kind;
    };
    const auto keys = [](std::uint32_t keysym, bool control, bool alt, bool shift, bool super) {
        return HotKeyService::KeyPress{keysym, control, alt, shift, super};
    };
    const Case cases[] = {
        {"Escape", {true, false, keys(0xff1b, false, false, false, false)}, Kind::cancel},
        {"Ctrl+Escape", {true, false, keys(0xff1b, true, false, false, false)}, Kind::cancel},
        {"Delete", {false, true, keys(0xff08, false, false, false, false)}, Kind::clear},
        {"Shift+Delete", {false, true, keys(0xffff, false, false, true, false)}, Kind::clear},
        {"Alt+Super+D", {false, false, keys(letterD, false, true, false, true)}, Kind::store},
        {"Ctrl+F5", {false, false, keys(f5, true, false, false, false)}, Kind::store},
        {"Alt+Space", {false, false, keys(space, false, true, false, false)}, Kind::store},
        {"Super+Q", {false, false, keys(letterQ, false, false, false, true)}, Kind::refuse},
        {"Ctrl+Q", {false, false, keys(letterQ, true, false, false, false)}, Kind::refuse},
        {"Ctrl+W", {false, false, keys(letterW, true, false, false, false)}, Kind::refuse},
        {"Ctrl+Alt+Q", {false, false, keys(letterQ, true, true, false, false)}, Kind::store},
        {"Shift+D", {false, false, keys(letterD, false, false, true, false)}, Kind::refuse},
        {"D", {false, false, keys(letterD, false, false, false, false)}, Kind::refuse},
        {"F5", {false, false, keys(f5, false, false, false, false)}, Kind::refuse},
    };
    for (const Case& c : cases) {
        const HotKeyDecision decision = decideHotKey(c.press);
        EXPECT_EQ(decision.kind, c.kind) << c.name;
        // Only a stored decision carries a hot key.
        EXPECT_EQ(decision.hotKey.has_value(), c.kind == Kind::store) << c.name;
    }
}

TEST(HotKeyRecorder, ReadsQtKeyEvents) {
    // Creates the offscreen application that the Qt key events below are built under.
    testing::OffscreenApplication application;
    const QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(recordedPress(escape).isEscape);
    // Backspace, even with Shift held, counts as delete.
    const QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::ShiftModifier);
    EXPECT_TRUE(recordedPress(backspace).isDelete);
    const QKeyEvent controlD(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    const RecordedPress press = recordedPress(controlD);
    EXPECT_TRUE(press.press.control);
    EXPECT_TRUE(press.press.alt);
    EXPECT_FALSE(press.press.super);
    // Ctrl+Alt+D read from a Qt event goes through the same decision and is stored.
    EXPECT_EQ(decideHotKey(press).kind, HotKeyDecision::Kind::store);
}

} // namespace
} // namespace grubin
