#include "Platform/Input/X11PointerLocator.hpp"

#include <xcb/xinput.h>

#include "Platform/Display/ScreenLayout.hpp"
#include "Platform/X11/X11Connection.hpp"
#include "Platform/X11/X11Reply.hpp"

namespace grubin {

namespace {

/// XInput 2.1 delivers raw events even while another client grabs the pointer.
constexpr std::uint32_t requiredMinorVersion = 1;

/// Whether sequence number `a` comes at or after `b`, across the numbers' wrap-around.
bool isAtOrAfter(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) >= 0; }

} // namespace

X11PointerLocator::X11PointerLocator(std::shared_ptr<X11Connection> connection, const ScreenSource& screens)
    : connection_(std::move(connection)), screens_(screens) {}

X11PointerLocator::~X11PointerLocator() { setTracking(false); }

std::optional<Point> X11PointerLocator::location() {
    if (!connection_ || connection_->hasFailed()) return std::nullopt;
    if (!isTracking_ || !answer_ || hasMovedSinceAnswer()) {
        xcb_connection_t* c = connection_->get();
        const xcb_query_pointer_cookie_t cookie = xcb_query_pointer(c, connection_->root());
        ++questionsAsked_;
        const auto pointer = takeReply(xcb_query_pointer_reply, c, cookie);
        answer_.reset();
        if (pointer) {
            answer_ = *pointer;
            answeredAt_ = cookie.sequence;
        }
    }
    if (!answer_ || !answer_->same_screen) return std::nullopt;
    return screens_.layout().pointFromRoot(answer_->root_x, answer_->root_y);
}

void X11PointerLocator::setTracking(bool tracking) {
    if (tracking == isTracking_ || !connection_ || connection_->hasFailed()) return;
    if (tracking && !hasXInput()) return;
    isTracking_ = tracking;
    selectMotion(tracking);
    // Moves while not listening went unheard: the next question goes to the server.
    answer_.reset();
}

bool X11PointerLocator::hasXInput() {
    if (hasAskedForXInput_) return inputOpcode_ != 0;
    hasAskedForXInput_ = true;
    xcb_connection_t* c = connection_->get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (!extension || !extension->present) return false;
    const auto version = takeReply(xcb_input_xi_query_version_reply, c, xcb_input_xi_query_version(c, 2, 2));
    if (!version || version->major_version < 2 ||
        (version->major_version == 2 && version->minor_version < requiredMinorVersion)) {
        return false;
    }
    inputOpcode_ = extension->major_opcode;
    return true;
}

void X11PointerLocator::selectMotion(bool motion) {
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, motion ? std::uint32_t{XCB_INPUT_XI_EVENT_MASK_RAW_MOTION} : 0};
    xcb_input_xi_select_events(connection_->get(), connection_->root(), 1, &mask.head);
    connection_->flush();
    // What came before is old news either way.
    hasMovedSinceAnswer();
}

bool X11PointerLocator::hasMovedSinceAnswer() {
    bool moved = false;
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_->get())}) {
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC) continue;
        const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(*event);
        if (generic.extension != inputOpcode_ || generic.event_type != XCB_INPUT_RAW_MOTION) continue;
        // A move the server made before it answered is in the answer already.
        if (answer_ && isAtOrAfter(event->full_sequence, answeredAt_)) moved = true;
    }
    return moved;
}

} // namespace grubin
