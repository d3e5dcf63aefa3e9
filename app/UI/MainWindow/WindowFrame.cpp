#include "UI/MainWindow/WindowFrame.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "Settings/StoredDocument.hpp"

namespace grubin {

WindowFrame fitToScreen(const WindowFrame& frame, const WindowFrame& visible, WindowSize minimum) {
    const double width = std::min(frame.width, std::max(visible.width, minimum.width));
    const double height = std::min(frame.height, std::max(visible.height, minimum.height));
    const double x = std::min(std::max(frame.x, visible.x), std::max(visible.x + visible.width - width, visible.x));
    const double y = std::min(std::max(frame.y, visible.y), std::max(visible.y + visible.height - height, visible.y));
    return {x, y, width, height};
}

double pageWidth(double areaWidth) {
    constexpr double widest = 780;
    constexpr double margins = 2 * 28;
    return std::min(widest, areaWidth - margins);
}

namespace {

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
    text.precision(17);
    text << frame.x << ' ' << frame.y << ' ' << frame.width << ' ' << frame.height;
    (void)document.save(text.str());
}

} // namespace grubin
