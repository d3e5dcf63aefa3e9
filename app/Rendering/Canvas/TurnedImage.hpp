#pragma once

#include "Rendering/Canvas/AffineTransform.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/PixelBox.hpp"

namespace grubin {

/// Paints the `cell` of `image` over the `area` of `target` at `alpha`, transparent outside the
/// cell: the sampling, weights and rounding of Cairo's bilinear filter with its source-over
/// operator, without its general pipeline, which computes every pixel of the area through a
/// scanline buffer. Transparent samples are skipped. The area must lie within the target and the
/// cell within the image. `sampling` maps each target pixel to where it samples the image, both
/// in storage pixels (rows down).
void paintTurnedImage(Bitmap& target, const PixelBox& area, const Bitmap& image, const PixelBox& cell,
                      const AffineTransform& sampling, double alpha);

} // namespace grubin
