#include "Platform/Input/X11PointerLocator.hpp"

#include "Platform/Display/ScreenLayout.hpp"
#include "Platform/X11/X11Connection.hpp"
#include "Platform/X11/X11Reply.hpp"

namespace grubin {

X11PointerLocator::X11PointerLocator(std::shared_ptr<X11Connection> connection, const ScreenSource& screens)
    : connection_(std::move(connection)), screens_(screens) {}

std::optional<Point> X11PointerLocator::location() {
    if (!connection_ || connection_->hasFailed()) return std::nullopt;
    const auto pointer = takeReply(xcb_query_pointer_reply, connection_->get(),
                                   xcb_query_pointer(connection_->get(), connection_->root()));
    if (!pointer || !pointer->same_screen) return std::nullopt;
    return screens_.layout().pointFromRoot(pointer->root_x, pointer->root_y);
}

} // namespace grubin
