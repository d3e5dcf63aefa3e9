/*
 * Works out the point the tray tools act from, in y-up points, using the tray icon's rectangle,
 * the pointer and the list of screens. `invoked` records a click: it prefers the spot under the
 * icon and otherwise uses the top of the visible frame of the pointer's screen. `current` later
 * chooses between that record, the icon and the pointer's screen. The helpers scan the screens in
 * list order, so where frames overlap the first one listed wins.
 */
#include "UI/MenuBar/MenuBarToolAnchor.hpp"

namespace grubin::MenuBarToolAnchor {
namespace {

// Gives the first listed screen whose frame holds the point, or null when no screen does.
const AnchorScreen* screenHolding(Point point, const std::vector<AnchorScreen>& screens) {
    for (const AnchorScreen& screen : screens) {
        if (screen.frame.contains(point)) return &screen;
    }
    return nullptr;
}

std::optional<InvokedAnchor> atTopEdge(Point mouse, const std::vector<AnchorScreen>& screens) {
    const AnchorScreen* screen = screenHolding(mouse, screens);
    if (screen == nullptr) return std::nullopt;
    // In y-up points, maxY is the visible frame's top edge. The whole screen frame is stored,
    // since `screenExists` later compares against it.
    return InvokedAnchor{{mouse.x, screen->visibleFrame.maxY()}, screen->frame};
}

// Screens are matched by exact frame equality, so a screen that has moved or changed size counts
// as gone.
bool screenExists(const Rect& frame, const std::vector<AnchorScreen>& screens) {
    for (const AnchorScreen& screen : screens) {
        if (screen.frame == frame) return true;
    }
    return false;
}

} // namespace

std::optional<Point> point(const Rect& icon, const std::vector<AnchorScreen>& screens) {
    // The negated test also rejects a NaN width, as well as zero and negative widths.
    if (!(icon.width() > 0)) return std::nullopt;
    const Point below{icon.midX(), icon.minY()};
    for (const AnchorScreen& screen : screens) {
        // The frame is grown by one point on each side so an icon lying right on an edge still
        // counts. For example, frame (0, 0, 1440, 900) becomes (-1, -1, 1442, 902), which holds y
        // = 900.
        const Rect grown(screen.frame.minX() - 1, screen.frame.minY() - 1, screen.frame.width() + 2,
                         screen.frame.height() + 2);
        if (grown.contains(below)) return below;
    }
    return std::nullopt;
}

std::optional<InvokedAnchor> invoked(Point mouse, const std::optional<Rect>& icon,
                                     const std::vector<AnchorScreen>& screens) {
    const AnchorScreen* screen = screenHolding(mouse, screens);
    if (screen == nullptr) return std::nullopt;
    if (icon && icon->contains(mouse)) {
        // When the icon lies on no screen, this falls through to the top-edge anchor.
        if (const auto under = point(*icon, screens)) return InvokedAnchor{*under, screen->frame};
    }
    return atTopEdge(mouse, screens);
}

std::optional<Point> current(const std::optional<Rect>& icon, const std::optional<InvokedAnchor>& recorded,
                             Point mouse, const std::vector<AnchorScreen>& screens) {
    const bool recordedScreenExists = recorded && screenExists(recorded->frame, screens);
    if (icon) {
        // The recorded point wins only while its screen is still listed and the icon's centre lies
        // outside that screen.
        if (recordedScreenExists && !recorded->frame.contains(icon->center())) return recorded->point;
        return point(*icon, screens);
    }
    if (recordedScreenExists) return recorded->point;
    if (const auto edge = atTopEdge(mouse, screens)) return edge->point;
    return std::nullopt;
}

} // namespace grubin::MenuBarToolAnchor
