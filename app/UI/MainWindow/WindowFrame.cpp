/*
 * Geometry helpers for the main window. They fit a frame onto a screen's visible area, give the
 * width a page may use, and keep the frame in a StoredDocument as four space-separated numbers.
 * `saveFrame` writes that text; `decodedFrame` reads it back through `savedFrame` and rejects
 * anything not in that exact form.
 */
#include "UI/MainWindow/WindowFrame.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "Settings/StoredDocument.hpp"

namespace grubin {

WindowPlacement fitToScreen(const WindowFrame& frame, const WindowFrame& visible, WindowSize minimum,
                            FrameMargins decorations) {
    // The room for the window itself once its decorations are on screen too; never below a point.
    const double roomWidth = std::max(1.0, visible.width - decorations.left - decorations.right);
    const double roomHeight = std::max(1.0, visible.height - decorations.top - decorations.bottom);
    // The minimum shrinks to the room when the room is smaller. For example, a minimum of 600×800
    // in a room of 1000×672 gives 600×672.
    const WindowSize least{std::min(minimum.width, roomWidth), std::min(minimum.height, roomHeight)};
    // The size is first cut to the room, then raised to the shrunk minimum. A 500×900 frame in
    // that room becomes 600×672.
    const double width = std::max(std::min(frame.width, roomWidth), least.width);
    const double height = std::max(std::min(frame.height, roomHeight), least.height);
    // The origin is at the bottom left, so the bottom decoration raises the lowest allowed y and
    // the top one only shortens the room.
    const double left = visible.x + decorations.left;
    const double bottom = visible.y + decorations.bottom;
    // The frame is clamped into [left, left + room − width]. A frame at x = −50 in a room starting
    // at 0 moves to 0. The inner max keeps the upper bound from falling below the left edge.
    const double x = std::min(std::max(frame.x, left), std::max(left + roomWidth - width, left));
    const double y = std::min(std::max(frame.y, bottom), std::max(bottom + roomHeight - height, bottom));
    return {{x, y, width, height}, least};
}

// An area 900 wide gives min(780, 844) = 780; an area 600 wide gives 544.
double pageWidth(double areaWidth) {
    constexpr double widest = 780;
    constexpr double margins = 2 * 28;
    return std::min(widest, areaWidth - margins);
}

namespace {

// Reads four numbers, skipping spaces before each. A number that fails to parse or is infinite or
// NaN, any text left after the fourth, or a width or height not above zero yields nothing.
std::optional<WindowFrame> decodedFrame(const std::string& bytes) {
    std::array<double, 4> numbers{};
    const char* cursor = bytes.data();
    const char* const end = bytes.data() + bytes.size();
    for (double& number : numbers) {
        while (cursor < end && *cursor == ' ') ++cursor;
        const auto [next, error] = std::from_chars(cursor, end, number);
        if (error != std::errc() || !std::isfinite(number)) return std::nullopt;
        cursor = next;
    }
    if (cursor != end) return std::nullopt;
    const WindowFrame frame{numbers[0], numbers[1], numbers[2], numbers[3]};
    if (!(frame.width > 0) || !(frame.height > 0)) return std::nullopt;
    return frame;
}

} // namespace

std::optional<WindowFrame> savedFrame(StoredDocument& document) { return document.load(decodedFrame); }

void saveFrame(StoredDocument& document, const WindowFrame& frame) {
    std::ostringstream text;
    // Seventeen significant digits let each double round-trip exactly through `from_chars` in
    // `decodedFrame`.
    text.precision(17);
    text << frame.x << ' ' << frame.y << ' ' << frame.width << ' ' << frame.height;
    (void)document.save(text.str());
}

} // namespace grubin
