#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>

#include "Platform/Input/PointerLocator.hpp"

namespace grubin {

class ScreenSource;
class X11Connection;

/// The pointer from the X server: one round trip per question. While tracking, it asks only
/// after XInput 2's raw motion events on the root window tell it the pointer moved since the
/// last answer, and otherwise gives that answer again. The events are read when a question
/// comes, never on their own, so a moving mouse wakes nobody up. Tracking selects the events on
/// the connection and reads them: a tracking locator needs a connection of its own.
class X11PointerLocator final : public PointerLocator {
public:
    /// A missing connection locates nothing; the screens must outlive the locator.
    X11PointerLocator(std::shared_ptr<X11Connection> connection, const ScreenSource& screens);
    ~X11PointerLocator() override;
    X11PointerLocator(const X11PointerLocator&) = delete;
    X11PointerLocator& operator=(const X11PointerLocator&) = delete;

    std::optional<Point> location() override;
    /// Without XInput 2.1 or later it keeps asking every time.
    void setTracking(bool tracking) override;

    bool isTracking() const { return isTracking_; }
    /// How many times the server was asked.
    std::uint64_t questionsAsked() const { return questionsAsked_; }

private:
    bool hasXInput();
    void selectMotion(bool motion);
    /// Reads the events that came and tells whether one of them is a move after the last answer.
    bool hasMovedSinceAnswer();

    std::shared_ptr<X11Connection> connection_;
    const ScreenSource& screens_;
    std::uint8_t inputOpcode_ = 0;
    bool hasAskedForXInput_ = false;
    bool isTracking_ = false;
    /// The root coordinates of the last answer while tracking, and the sequence number of its question.
    std::optional<xcb_query_pointer_reply_t> answer_;
    std::uint32_t answeredAt_ = 0;
    std::uint64_t questionsAsked_ = 0;
};

} // namespace grubin
