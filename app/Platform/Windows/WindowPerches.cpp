/*
 * Finds the horizontal edges insects may land on: one per screen for the menu bar, then the top
 * edges of other programs' windows. The window scan walks windows front to back and keeps the
 * frames of the windows it accepts. Each later window's top edge loses the x ranges of those
 * frames whose height strictly spans it (`subtract`), and what is left, trimmed by an inset,
 * becomes perches. `perchWindow` reduces a client window to the fields the scan filters on.
 * `appendWindowPerches` counts whatever the list already holds toward `enoughPerches`, so menu bar
 * perches put there first leave room for fewer windows.
 */
#include "Platform/Windows/WindowPerches.hpp"

#include <algorithm>

#include "Platform/Display/ScreenLayout.hpp"

namespace grubin::WindowPerches {

namespace {

// A missing process ID or alpha does not reject a window; only known values are tested. Width and
// height must be strictly greater than their minimums, so a 160-point-wide window is rejected.
bool qualifies(const PerchWindow& window, std::uint32_t ownProcessID) {
    if (!window.isNormalLayer) return false;
    if (window.processID && *window.processID == ownProcessID) return false;
    // Written as a negated comparison so that an alpha of exactly 0.2 is rejected, and so is a
    // NaN.
    if (window.alpha && !(*window.alpha > minimumAlpha)) return false;
    return window.frame.width() > minimumWindowWidth && window.frame.height() > minimumWindowHeight;
}

// The first top-edge panel whose frame `regionHolding` assigns to `region`. The pointer points
// into `panels`, so it is valid only while that vector is unchanged.
const DesktopPanel* topPanelOn(const ScreenRegion& region, const std::vector<ScreenRegion>& regions,
                               const std::vector<DesktopPanel>& panels) {
    for (const auto& panel : panels) {
        if (panel.edge != ScreenEdge::top) continue;
        const auto holder = regionHolding(panel.frame, regions);
        if (holder && *holder == region) return &panel;
    }
    return nullptr;
}

} // namespace

std::vector<LineSegment> menuBarPerches(const std::vector<ScreenRegion>& regions,
                                        const std::vector<DesktopPanel>& panels) {
    std::vector<LineSegment> perches;
    for (const auto& region : regions) {
        if (const DesktopPanel* panel = topPanelOn(region, regions, panels)) {
            const double y = panel->frame.minY();
            // The perch is clipped to both the panel and the screen, then inset. For example, a
            // panel and screen both spanning x 0 to 1920 give a perch from 40 to 1880.
            const double start = std::max(panel->frame.minX(), region.frame.minX()) + menuBarInset;
            const double end = std::min(panel->frame.maxX(), region.frame.maxX()) - menuBarInset;
            if (end > start) perches.emplace_back(Point{start, y}, Point{end, y});
            // A screen with a top panel never falls back to the visible-frame test, even when its
            // panel is too narrow to give a perch.
            continue;
        }
        // y grows upward here, so maxY is the top. For example, a screen frame topping out at 1080
        // with a visible frame at 1055 leaves 25 points, which is more than 4, so a perch goes at
        // y 1055.
        if (region.frame.maxY() - region.visibleFrame.maxY() > menuBarThreshold) {
            const double y = region.visibleFrame.maxY();
            perches.emplace_back(Point{region.frame.minX() + menuBarInset, y},
                                 Point{region.frame.maxX() - menuBarInset, y});
        }
    }
    return perches;
}

// Spans keep their order. A span wholly inside `cut` gives nothing, and one that straddles it
// gives a left piece, a right piece, or both. For example, cutting {100, 300} from {0, 400} gives
// {0, 100} and {300, 400}.
std::vector<PerchSpan> subtract(PerchSpan cut, const std::vector<PerchSpan>& spans) {
    std::vector<PerchSpan> rest;
    rest.reserve(spans.size() + 1);
    for (const auto& span : spans) {
        if (cut.end <= span.start || span.end <= cut.start) {
            rest.push_back(span);
            continue;
        }
        if (span.start < cut.start) rest.push_back({span.start, cut.start});
        if (span.end > cut.end) rest.push_back({cut.end, span.end});
    }
    return rest;
}

void appendWindowPerches(std::vector<LineSegment>& perches, const std::vector<PerchWindow>& frontToBack,
                         std::uint32_t ownProcessID) {
    // The frames of accepted windows already passed, that is, those in front of the current one.
    std::vector<Rect> covering;
    for (const auto& window : frontToBack) {
        if (!qualifies(window, ownProcessID)) continue;
        const Rect& r = window.frame;
        const double top = r.maxY();
        std::vector<PerchSpan> spans{{r.minX(), r.maxX()}};
        for (const Rect& front : covering) {
            // The strict comparisons mean a front window whose top or bottom lies exactly on this
            // edge does not hide it. For example, an edge from 0 to 800 at height 600, under a
            // front window spanning x 200 to 500 and y 500 to 700, keeps {0, 200} and {500, 800}.
            if (front.minY() < top && top < front.maxY()) spans = subtract({front.minX(), front.maxX()}, spans);
        }
        for (const auto& span : spans) {
            // Continuing the example, both pieces are longer than 80, so they become perches from
            // 12 to 188 and from 512 to 788.
            if (span.end - span.start > minimumSpan) {
                perches.emplace_back(Point{span.start + spanInset, top}, Point{span.end - spanInset, top});
            }
        }
        covering.push_back(r);
        // The check comes only after a whole window is done, so the list can pass 24 by that
        // window's pieces.
        if (perches.size() >= enoughPerches) return;
    }
}

PerchWindow perchWindow(const ClientWindow& window, std::optional<std::uint32_t> currentDesktop,
                        const ScreenLayout& layout) {
    // Dock, desktop and other types are never in the normal layer, so they neither perch nor cover
    // windows behind them.
    const bool isApplicationWindow = window.type == WindowType::normal || window.type == WindowType::dialog;
    const bool isNormalLayer = isApplicationWindow && !window.isAbove && !window.isHidden && !window.skipsTaskbar &&
                               window.isOnDesktop(currentDesktop);
    // The bounds are converted from root coordinates to points here, and the process ID and
    // opacity are passed on unchanged, absent or not.
    return PerchWindow{layout.rectFromRoot(window.bounds), isNormalLayer, window.processID, window.opacity};
}

} // namespace grubin::WindowPerches
