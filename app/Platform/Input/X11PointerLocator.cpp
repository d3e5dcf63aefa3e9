/*
 * Answers where the pointer is by asking the X server, and while tracking reuses the last answer
 * until a raw motion event sequenced at or after that question turns up. location() drains the
 * queued events only when it is called. setTracking() selects or deselects raw motion on the root
 * window once XInput is known to be there, and drops the cached answer each time. The root
 * coordinates are turned into a point through the screen layout.
 */
#include "Platform/Input/X11PointerLocator.hpp"

#include <xcb/xinput.h>

#include "Platform/Display/ScreenLayout.hpp"
#include "Platform/X11/X11Connection.hpp"
#include "Platform/X11/X11RawInput.hpp"
#include "Platform/X11/X11Reply.hpp"

namespace grubin {

X11PointerLocator::X11PointerLocator(std::shared_ptr<X11Connection> connection, const ScreenSource& screens)
    : connection_(std::move(connection)), screens_(screens) {}

X11PointerLocator::~X11PointerLocator() { setTracking(false); }

std::optional<Point> X11PointerLocator::location() {
    if (!connection_ || connection_->hasFailed()) return std::nullopt;
    // Without tracking every call asks; the event check runs only while tracking with an answer
    // held.
    if (!isTracking_ || !answer_ || hasMovedSinceAnswer()) {
        xcb_connection_t* c = connection_->get();
        const xcb_query_pointer_cookie_t cookie = xcb_query_pointer(c, connection_->root());
        ++questionsAsked_;
        const auto pointer = takeReply(xcb_query_pointer_reply, c, cookie);
        // Cleared first, so a failed reply leaves nothing to reuse and the next call asks again.
        answer_.reset();
        if (pointer) {
            answer_ = *pointer;
            answeredAt_ = cookie.sequence;
        }
    }
    // A pointer on another screen of the display has no location here.
    if (!answer_ || !answer_->same_screen) return std::nullopt;
    return screens_.layout().pointFromRoot(answer_->root_x, answer_->root_y);
}

void X11PointerLocator::setTracking(bool tracking) {
    if (tracking == isTracking_ || !connection_ || connection_->hasFailed()) return;
    // Without XInput, tracking stays off and every question goes to the server.
    if (tracking && !hasXInput()) return;
    isTracking_ = tracking;
    selectMotion(tracking);
    // Moves while not listening went unheard: the next question goes to the server.
    answer_.reset();
}

bool X11PointerLocator::hasXInput() {
    if (hasAskedForXInput_) return inputOpcode_ != 0;
    hasAskedForXInput_ = true;
    // Zero stands for no extension; the lookup runs at most once per locator.
    inputOpcode_ = rawInputOpcode(connection_->get()).value_or(0);
    return inputOpcode_ != 0;
}

void X11PointerLocator::selectMotion(bool motion) {
    // A zero mask deselects raw motion.
    selectRawInput(connection_->get(), connection_->root(), motion ? std::uint32_t{XCB_INPUT_XI_EVENT_MASK_RAW_MOTION} : 0);
    // What came before is old news either way.
    hasMovedSinceAnswer();
}

bool X11PointerLocator::hasMovedSinceAnswer() {
    bool moved = false;
    // The poll never blocks; every queued event is taken off the connection and dropped, whatever
    // its kind.
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_->get())}) {
        // The top bit marks events sent by another client, so only the code is compared.
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC) continue;
        const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(*event);
        if (generic.extension != inputOpcode_ || generic.event_type != XCB_INPUT_RAW_MOTION) continue;
        // A move the server made before it answered is in the answer already.
        if (answer_ && isSequenceAtOrAfter(event->full_sequence, answeredAt_)) moved = true;
    }
    // Reading goes on after the first move so the queue is left empty.
    return moved;
}

} // namespace grubin
