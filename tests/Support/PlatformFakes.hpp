#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Geometry/LineSegment.hpp"
#include "Platform/Display/ScreenLayout.hpp"
#include "Platform/Input/ClickMonitor.hpp"
#include "Platform/Input/PointerLocator.hpp"
#include "Platform/Windows/ClientWindow.hpp"

namespace grubin::testing {

/// One screen of the given logical geometry, scale and name; its available geometry is the
/// whole screen unless given.
inline DisplayScreen screen(DesktopRect geometry, std::string name = "screen", double ratio = 1,
                            std::optional<DesktopRect> available = std::nullopt, double refreshRate = 60) {
    return DisplayScreen{std::move(name), geometry, available.value_or(geometry), ratio, refreshRate};
}

/// A level perch from x0 to x1 at height y.
inline LineSegment perch(double x0, double x1, double y) { return LineSegment(Point{x0, y}, Point{x1, y}); }

/// A window list the test sets; counts the questions asked of it.
class FakeClientWindowSource final : public ClientWindowSource {
public:
    std::optional<ClientWindowList> list = ClientWindowList{};
    int listReads = 0;
    int singleReads = 0;

    std::optional<ClientWindowList> clientWindows() override {
        ++listReads;
        return list;
    }
    std::optional<ClientWindow> clientWindow(std::uint32_t id) override {
        ++singleReads;
        if (!list) return std::nullopt;
        for (const auto& window : list->frontToBack) {
            if (window.id == id) return window;
        }
        return std::nullopt;
    }
};

/// A pointer the test moves.
class FakePointer final : public PointerLocator {
public:
    std::optional<Point> position = Point{0, 0};
    int reads = 0;

    std::optional<Point> location() override {
        ++reads;
        return position;
    }
};

/// A click monitor the test presses.
class FakeClickMonitor final : public ClickMonitor {
public:
    bool isAvailable = true;
    int starts = 0;
    /// Outlives the monitor, for tests of its owner's destruction.
    std::shared_ptr<int> stops = std::make_shared<int>(0);

    bool start(std::function<void()> onMouseDown) override {
        ++starts;
        if (!isAvailable) return false;
        onMouseDown_ = std::move(onMouseDown);
        return true;
    }
    void stop() override {
        ++*stops;
        onMouseDown_ = nullptr;
    }
    void press() {
        if (onMouseDown_) onMouseDown_();
    }
    bool isStarted() const { return onMouseDown_ != nullptr; }

private:
    std::function<void()> onMouseDown_;
};

} // namespace grubin::testing
