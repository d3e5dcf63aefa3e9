#pragma once

#include <optional>

#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Layers/PixelRect.hpp"

namespace grubin::AlphaBounds {

/// Fainter pixels are antialiasing dust, not part of the picture.
inline constexpr int visibleAlpha = 7;

/// The box of the image's pixels whose alpha is `fromAlpha` of 255 or more (by default the
/// visible ones), rows counted from the top; none when there is no such pixel.
std::optional<PixelRect> of(const Bitmap& image, int fromAlpha = visibleAlpha);

} // namespace grubin::AlphaBounds
