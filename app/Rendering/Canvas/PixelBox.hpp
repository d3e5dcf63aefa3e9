#pragma once

#include <algorithm>

namespace grubin {

/// A whole-pixel rectangle of a bitmap's storage (rows down), half-open: [left, right) ×
/// [top, bottom).
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool isEmpty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    PixelBox intersected(const PixelBox& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
    PixelBox grown(int amount) const { return {left - amount, top - amount, right + amount, bottom + amount}; }
    PixelBox shifted(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
};

} // namespace grubin
