#pragma once

#include <QImage>

#include <optional>

#include "Rendering/Canvas/Bitmap.hpp"

namespace grubin {

/// The bin at one level drawn over the window's 76 × 92 points at `pixelRatio` device pixels per
/// point; none for a ratio that is not positive or too large to draw.
std::optional<Bitmap> renderDesktopBin(int fullness, double pixelRatio);
/// The same as an sRGB image whose device pixel ratio is `pixelRatio`; null when it cannot be made.
QImage desktopBinImage(int fullness, double pixelRatio);

} // namespace grubin
