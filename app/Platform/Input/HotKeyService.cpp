/*
 * Holds the program's one global hot key on top of a HotKeyGrabber. Registering clears all earlier
 * state, installs the press handler once, maps the stored key code to a keysym through HotKeyTable
 * and asks the grabber for it. suspend and resume set the registered key aside and back. Presses
 * reach onPress through the main loop, guarded by a weak pointer.
 */
#include "Platform/Input/HotKeyService.hpp"

#include <utility>

#include "Platform/Input/HotKeyTable.hpp"

namespace grubin {

HotKeyService::HotKeyService(MainLoop& mainLoop, std::unique_ptr<HotKeyGrabber> grabber)
    : mainLoop_(mainLoop), grabber_(std::move(grabber)) {}

bool HotKeyService::registerHotKey(const std::optional<HotKey>& hotKey) {
    // unregister must run first, because it ungrabs only while registered_ is still set.
    unregister();
    registered_.reset();
    suspended_.reset();
    isTaken_ = false;
    if (!hotKey) return true;
    if (!grabber_) return false;
    installHandler();
    const auto keysym = HotKeyTable::keysym(hotKey->keyCode);
    // A key code with no keysym in the table is reported as taken too.
    if (keysym && grabber_->grab(*keysym, HotKeyTable::x11Modifiers(hotKey->modifiers)) == HotKeyGrabber::Grab::grabbed) {
        registered_ = hotKey;
        return true;
    }
    isTaken_ = true;
    return false;
}

void HotKeyService::suspend() {
    if (!registered_) return;
    unregister();
    // unregister runs while registered_ still holds the key; then the key moves to suspended_.
    suspended_ = std::exchange(registered_, std::nullopt);
}

void HotKeyService::resume() {
    // A copy: registering forgets the suspended key.
    if (const auto key = suspended_) registerHotKey(key);
}

void HotKeyService::unregister() {
    if (grabber_ && registered_) grabber_->ungrab();
}

void HotKeyService::installHandler() {
    if (isHandlerInstalled_) return;
    isHandlerInstalled_ = true;
    // Presses are handed on through the main loop, never inside the grabber's dispatch.
    grabber_->pressed = [mainLoop = &mainLoop_, weakSelf = std::weak_ptr<HotKeyService*>(self_)] {
        mainLoop->post([weakSelf] {
            const auto self = weakSelf.lock();
            if (self && (*self)->onPress) (*self)->onPress();
        });
    };
}

std::optional<HotKey> HotKeyService::hotKey(const KeyPress& press) {
    if (!press.control && !press.alt && !press.super) return std::nullopt;
    const auto keyCode = HotKeyTable::keyCode(press.keysym);
    if (!keyCode) return std::nullopt;
    std::uint32_t modifiers = 0;
    if (press.super) modifiers |= HotKey::commandModifier;
    if (press.shift) modifiers |= HotKey::shiftModifier;
    if (press.alt) modifiers |= HotKey::optionModifier;
    if (press.control) modifiers |= HotKey::controlModifier;
    // Super maps to command, Alt to option. Example: Ctrl+Shift+G gives the code for 'g',
    // control|shift and the text "Ctrl+Shift+G".
    return HotKey{*keyCode, modifiers, HotKeyTable::displayText(*keyCode, modifiers)};
}

bool HotKeyService::isReserved(const HotKey& hotKey) { return HotKeyTable::isReserved(hotKey); }

} // namespace grubin
