#pragma once

#include <algorithm>

namespace grubin {

/// A whole-pixel rectangle of a bitmap's storage: columns from the left, rows from the top (the
/// order in which a window takes its pixels). Half-open: [left, left + width) × [top, top + height).
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    long long area() const { return isEmpty() ? 0 : static_cast<long long>(width) * height; }

    bool intersects(const PixelRect& other) const {
        return !isEmpty() && !other.isEmpty() && left < other.right() && other.left < right() &&
               top < other.bottom() && other.top < bottom();
    }
    PixelRect intersected(const PixelRect& other) const {
        const int l = std::max(left, other.left);
        const int t = std::max(top, other.top);
        const int r = std::min(right(), other.right());
        const int b = std::min(bottom(), other.bottom());
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    /// The smallest rectangle holding both; an empty operand yields the other.
    PixelRect united(const PixelRect& other) const {
        if (isEmpty()) return other;
        if (other.isEmpty()) return *this;
        const int l = std::min(left, other.left);
        const int t = std::min(top, other.top);
        return {l, t, std::max(right(), other.right()) - l, std::max(bottom(), other.bottom()) - t};
    }

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

} // namespace grubin
