#pragma once

#include <memory>

#include "Platform/Input/PointerLocator.hpp"

namespace grubin {

class ScreenSource;
class X11Connection;

/// The pointer from the X server: one round trip per question.
class X11PointerLocator final : public PointerLocator {
public:
    /// A missing connection locates nothing; the screens must outlive the locator.
    X11PointerLocator(std::shared_ptr<X11Connection> connection, const ScreenSource& screens);

    std::optional<Point> location() override;

private:
    std::shared_ptr<X11Connection> connection_;
    const ScreenSource& screens_;
};

} // namespace grubin
