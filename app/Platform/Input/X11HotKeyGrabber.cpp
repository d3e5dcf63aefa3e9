/*
 * Grabs one key combination on the X root window through a connection of its own; under Wayland it
 * gives none. A grab covers four lock states. grabbed_ records what was taken, so later ungrabs
 * and a regrab after a keyboard remap work from it. Events are read on the main thread when a
 * QSocketNotifier sees the socket readable. Presses are filtered by keycode, repeat and exact
 * modifiers before pressed runs.
 */
#include "Platform/Input/X11HotKeyGrabber.hpp"

#include <xcb/xcb.h>

#include <QSocketNotifier>

#include <cstdlib>
#include <cstring>

#include "Platform/Input/HotKeyTable.hpp"

namespace grubin {
namespace {

constexpr std::uint32_t numLockKeysym = 0xff7f;

// xcb allocates replies and events with malloc, so they must be released with free.
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPointer<Reply> owned(Reply* reply) {
    return ReplyPointer<Reply>(reply, &std::free);
}

// Either variable marks a Wayland session; an empty WAYLAND_DISPLAY does not count.
bool isWaylandSession() {
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    const char* sessionType = std::getenv("XDG_SESSION_TYPE");
    return (waylandDisplay != nullptr && *waylandDisplay != '\0') ||
           (sessionType != nullptr && std::strcmp(sessionType, "wayland") == 0);
}

} // namespace

std::unique_ptr<X11HotKeyGrabber> X11HotKeyGrabber::open(const std::string& display) {
    if (isWaylandSession()) return nullptr;
    int screenNumber = 0;
    // A null name makes xcb use DISPLAY; screenNumber receives the screen the name selects.
    xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
    // xcb_connect returns a connection object even on failure, and that object still needs
    // xcb_disconnect.
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Walks the setup's screen list to the selected screen; too few screens ends in the check
    // below.
    for (int index = 0; index < screenNumber && screens.rem > 0; ++index) xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11HotKeyGrabber>(new X11HotKeyGrabber(connection, screens.data->root));
}

X11HotKeyGrabber::X11HotKeyGrabber(xcb_connection_t* connection, std::uint32_t root)
    : connection_(connection), root_(root) {
    membership_.emplace(xcb_get_file_descriptor(connection_));
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    // The notifier itself is the receiver, so the connection ends when the notifier is destroyed.
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { dispatch(); });
}

X11HotKeyGrabber::~X11HotKeyGrabber() {
    // The notifier goes first, so it never watches a descriptor that xcb_disconnect has closed.
    notifier_.reset();
    membership_.reset();
    // The server drops the grabs with the connection.
    xcb_disconnect(connection_);
}

std::optional<std::uint8_t> X11HotKeyGrabber::keycodeOf(std::uint32_t keysym) const {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    // Asks for the mapping of every keycode the server has, from min_keycode to max_keycode.
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    const auto reply = owned(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr));
    if (!reply || reply->keysyms_per_keycode == 0) return std::nullopt;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply.get());
    const int perKeycode = reply->keysyms_per_keycode;
    // The key whose plain symbol it is first, then one that gives it on another level.
    for (int level = 0; level < perKeycode; ++level) {
        // Keysyms are stored perKeycode to a keycode, so index / perKeycode is the keycode's
        // offset. Example: perKeycode 4, index 42 at level 2 gives min_keycode + 10.
        for (int index = level; index < length; index += perKeycode) {
            if (keysyms[index] == keysym) return static_cast<std::uint8_t>(setup->min_keycode + index / perKeycode);
        }
    }
    return std::nullopt;
}

// Modifier rows 0 to 7 are Shift, Lock, Control and Mod1 to Mod5, so the row holding NumLock's
// keycode gives mask 1 << row. Example: row 4 gives 16, Mod2. When NumLock cannot be found, Mod2
// is assumed.
std::uint16_t X11HotKeyGrabber::numLockMask() const {
    const auto numLock = keycodeOf(numLockKeysym);
    const auto reply = owned(xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr));
    if (!numLock || !reply) return HotKeyTable::numLockMask;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int slot = 0; slot < perModifier; ++slot) {
            if (keycodes[modifier * perModifier + slot] == *numLock) return static_cast<std::uint16_t>(1 << modifier);
        }
    }
    return HotKeyTable::numLockMask;
}

std::vector<std::uint16_t> X11HotKeyGrabber::lockVariants(std::uint16_t modifiers, std::uint16_t numLock) {
    return {modifiers, static_cast<std::uint16_t>(modifiers | HotKeyTable::lockMask),
            static_cast<std::uint16_t>(modifiers | numLock),
            static_cast<std::uint16_t>(modifiers | HotKeyTable::lockMask | numLock)};
}

HotKeyGrabber::Grab X11HotKeyGrabber::grab(std::uint32_t keysym, std::uint16_t modifiers) {
    // The previous combination is released even when the new grab fails.
    ungrab();
    const auto keycode = keycodeOf(keysym);
    if (!keycode) return Grab::taken;
    const std::uint16_t numLock = numLockMask();
    const auto variants = lockVariants(modifiers, numLock);
    std::vector<xcb_void_cookie_t> cookies;
    for (const auto variant : variants) {
        // owner_events is on, and asynchronous pointer and keyboard modes keep the grab from
        // freezing either device.
        cookies.push_back(xcb_grab_key_checked(connection_, 1, root_, variant, *keycode, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC));
    }
    bool refused = false;
    // Every cookie is checked so each reply is consumed, and each error is freed.
    for (const auto cookie : cookies) {
        if (auto* error = xcb_request_check(connection_, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    if (refused) {
        // Refused in one state, the key would work only by chance of the locks: keep none.
        ungrabKeycode(*keycode, modifiers, numLock);
        return Grab::taken;
    }
    // The keysym is kept, not only the keycode, so a keyboard remap can grab the same key on its
    // new keycode.
    grabbed_ = Grabbed{keysym, modifiers, *keycode, numLock};
    return Grab::grabbed;
}

void X11HotKeyGrabber::ungrabKeycode(std::uint8_t keycode, std::uint16_t modifiers, std::uint16_t numLock) {
    // Ungrabbing a combination another client holds leaves that grab alone.
    for (const auto variant : lockVariants(modifiers, numLock)) xcb_ungrab_key(connection_, keycode, root_, variant);
    // xcb_ungrab_key is unchecked, so without a flush the requests could sit in xcb's buffer.
    xcb_flush(connection_);
}

void X11HotKeyGrabber::ungrab() {
    if (!grabbed_) return;
    ungrabKeycode(grabbed_->keycode, grabbed_->modifiers, grabbed_->numLock);
    grabbed_.reset();
}

void X11HotKeyGrabber::dispatch() {
    while (auto event = owned(xcb_poll_for_event(connection_))) handle(*event);
}

void X11HotKeyGrabber::handle(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7f) {
    case XCB_KEY_PRESS: {
        const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(event);
        if (!grabbed_ || press.detail != grabbed_->keycode) return;
        // A held key repeats as a release and a press with one time stamp; only the first counts.
        if (press.time == lastReleaseTime_) return;
        // Lock bits and state above the low byte are dropped, and then the modifiers must match
        // exactly. Example: Ctrl+Alt with NumLock on is state 4|8|16 = 28; masking out 2|16 leaves
        // 12, the grabbed Ctrl+Alt.
        const int locks = HotKeyTable::lockMask | grabbed_->numLock;
        if ((press.state & ~locks & 0xff) != grabbed_->modifiers) return;
        if (pressed) pressed();
        return;
    }
    case XCB_KEY_RELEASE: {
        const auto& release = reinterpret_cast<const xcb_key_release_event_t&>(event);
        // The release time is kept so the repeat press that follows with the same time can be
        // ignored.
        if (grabbed_ && release.detail == grabbed_->keycode) lastReleaseTime_ = release.time;
        return;
    }
    case XCB_MAPPING_NOTIFY:
        // The keyboard changed: the key may sit on another keycode now.
        if (grabbed_) {
            // A copy, since grab starts by ungrabbing, which resets grabbed_.
            const auto again = *grabbed_;
            // When the regrab is refused, grabbed_ stays empty and nothing is held.
            grab(again.keysym, again.modifiers);
        }
        return;
    default:
        return;
    }
}

} // namespace grubin
