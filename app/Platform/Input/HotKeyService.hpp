#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Model/HotKeyRegistering.hpp"
#include "Foundation/MainLoop.hpp"
#include "Models/HotKey.hpp"
#include "Platform/Input/HotKeyGrabber.hpp"

namespace grubin {

/// The program's one global keyboard shortcut, the do-not-disturb hot key: pressed anywhere, it
/// calls `onPress`. Reports when another program holds the combination, lets the recording row
/// take the key off while a new one is recorded, and turns a key press into a stored combination.
/// Main thread only.
class HotKeyService final : public HotKeyRegistering {
public:
    /// A key press as the recording row sees it: the key's keysym and the modifiers held.
    struct KeyPress {
        std::uint32_t keysym = 0;
        bool control = false;
        bool alt = false;
        bool shift = false;
        bool super = false;
    };

    /// Without a grabber (no X display, or a Wayland session where X clients cannot grab the
    /// keyboard) every key is refused as unavailable.
    HotKeyService(MainLoop& mainLoop, std::unique_ptr<HotKeyGrabber> grabber);
    HotKeyService(const HotKeyService&) = delete;
    HotKeyService& operator=(const HotKeyService&) = delete;

    /// Called through the main loop once per press of the registered key.
    std::function<void()> onPress;
    void setOnPress(std::function<void()> callback) override { onPress = std::move(callback); }

    /// Replaces the registration: true when the key is none or now registered; false when it was
    /// refused, and then nothing stays registered.
    bool registerHotKey(const std::optional<HotKey>& hotKey) override;
    /// Takes the registered key off and remembers it; nothing when none is registered.
    void suspend();
    /// Registers the remembered key again.
    void resume();

    const std::optional<HotKey>& registered() const { return registered_; }
    const std::optional<HotKey>& suspended() const { return suspended_; }
    /// The last registration was refused because another program holds the key.
    bool isTaken() const { return isTaken_; }
    /// Whether global keys can be had at all on this desktop.
    bool isAvailable() const { return grabber_ != nullptr; }

    /// The combination of a key press; none without Ctrl, Alt or Super (Shift alone is not
    /// enough) or for a key the table does not offer.
    static std::optional<HotKey> hotKey(const KeyPress& press);
    static bool isReserved(const HotKey& hotKey);

private:
    void unregister();
    void installHandler();

    MainLoop& mainLoop_;
    std::unique_ptr<HotKeyGrabber> grabber_;
    std::optional<HotKey> registered_;
    std::optional<HotKey> suspended_;
    bool isTaken_ = false;
    bool isHandlerInstalled_ = false;
    /// Lets a press scheduled before the service went reach nothing.
    std::shared_ptr<HotKeyService*> self_ = std::make_shared<HotKeyService*>(this);
};

} // namespace grubin
