#pragma once

#include <optional>

#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Layers/PixelRect.hpp"

namespace grubin::AlphaBounds {

/// The box of the image's visible pixels (alpha 7 of 255 or more), rows counted from the top;
/// none when no pixel is visible.
std::optional<PixelRect> of(const Bitmap& image);

} // namespace grubin::AlphaBounds
