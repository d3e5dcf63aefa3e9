#pragma once

#include "Rendering/Canvas/AffineTransform.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/PixelBox.hpp"

namespace grubin {

/// Paints the `cell` of `image` over the `area` of `target` at `alpha`, transparent outside the
/// cell: the sampling, weights and rounding of Cairo's bilinear filter with its source-over
/// operator, without its general pipeline, which computes every pixel of the area through a
/// scanline buffer. Transparent samples are skipped, and a black shade (`Bitmap::isBlackShade`)
/// is sampled by its alpha alone. The area must lie within the target and the cell within the
/// image. `sampling` maps each target pixel to where it samples the image, both in storage pixels
/// (rows down). Each row's samples are stepped from the column `startColumn` (at most the area's
/// left), as Cairo steps them from the drawing's left edge: a part of a drawing painted with the
/// start of the whole paints the same pixels as the whole.
void paintTurnedImage(Bitmap& target, const PixelBox& area, int startColumn, const Bitmap& image, const PixelBox& cell,
                      const AffineTransform& sampling, double alpha);

} // namespace grubin
