#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Geometry/Rect.hpp"
#include "Geometry/ScreenRegion.hpp"
#include "Geometry/ScreenTopology.hpp"
#include "Models/RoamingArea.hpp"
#include "Platform/Display/DisplayScreen.hpp"
#include "Simulation/GatheringSite.hpp"

namespace grubin {

/// The screens as the rest of the program works with them: global points with the origin at the
/// bottom-left corner of the primary screen and y growing upwards. Every conversion from Qt's
/// geometry or from X11 root coordinates goes through here.
///
/// A snapshot: built from the screens in order, the primary first, and never updated.
class ScreenLayout {
public:
    explicit ScreenLayout(std::vector<DisplayScreen> screens = {});

    const std::vector<DisplayScreen>& screens() const { return screens_; }
    bool isEmpty() const { return screens_.empty(); }

    /// The height of the primary screen, in points; 0 without screens.
    double primaryHeight() const;
    /// A number stable for as long as the output keeps its name; 0 for a screen without a name.
    static std::int64_t displayID(const DisplayScreen& screen);
    /// The highest refresh rate among the screens; none when no screen reports one.
    std::optional<double> topRefreshRate() const;

    /// A rectangle in Qt's logical pixels, in points.
    Rect rectFromLogical(const DesktopRect& logical) const;
    /// A rectangle in points, in Qt's logical pixels: the inverse of `rectFromLogical`.
    DesktopRect logicalFromRect(const Rect& rect) const;
    /// A rectangle on the root window, in device pixels, in points: scaled by the screen holding
    /// its centre (else the nearest), around that screen's corner, as Qt maps windows.
    Rect rectFromRoot(const DesktopRect& device) const;
    /// A point on the root window, in device pixels, in points.
    Point pointFromRoot(double x, double y) const;

    /// One region per screen, in order.
    std::vector<ScreenRegion> regions() const;
    /// The world the guests may roam: all screens, or with `gatheringDisplay` and a site, the
    /// screen holding the site's centre (else the nearest).
    ScreenTopology topology(RoamingArea roaming, const std::optional<GatheringSite>& site) const;

private:
    /// Device pixels to logical pixels, through the screen holding the point (else the nearest).
    DesktopRect logicalFromRoot(const DesktopRect& device) const;
    const DisplayScreen* screenForRootPoint(double x, double y) const;

    std::vector<DisplayScreen> screens_;
};

/// The screen a rectangle belongs to: the first whose frame overlaps it, else the one whose
/// frame lies nearest to its centre (the earlier on ties); none without screens.
std::optional<ScreenRegion> regionHolding(const Rect& rect, const std::vector<ScreenRegion>& regions);

/// Where the screens come from: Qt in the program, a fixed list in tests.
class ScreenSource {
public:
    virtual ~ScreenSource() = default;
    /// The screens now, the primary first. Main thread only.
    virtual ScreenLayout layout() const = 0;
};

/// A fixed set of screens.
class FixedScreenSource final : public ScreenSource {
public:
    explicit FixedScreenSource(ScreenLayout layout = ScreenLayout()) : layout_(std::move(layout)) {}
    ScreenLayout layout() const override { return layout_; }
    void setLayout(ScreenLayout layout) { layout_ = std::move(layout); }

private:
    ScreenLayout layout_;
};

} // namespace grubin
