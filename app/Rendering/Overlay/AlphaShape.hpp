#pragma once

#include <cstdint>
#include <vector>

#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Layers/PixelRect.hpp"

namespace grubin {

/// Alpha from which a pixel is inside the shape of a window that has no compositor behind it:
/// without one, a window's alpha channel is not see-through, so a window is cut to the pixels
/// that are at least half opaque and shows them opaque (soft shadows and thin mist drop out).
inline constexpr std::uint8_t shapeOpaqueFrom = 128;

/// The pixels of `area` (storage rows, top first; inside the picture) whose alpha is at least
/// `shapeOpaqueFrom`, as rectangles: the runs of each row, a run equal to one of the row above
/// growing that one downwards.
std::vector<PixelRect> opaqueShape(const Bitmap& picture, const PixelRect& area);

} // namespace grubin
