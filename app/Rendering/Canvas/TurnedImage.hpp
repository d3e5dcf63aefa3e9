#pragma once

#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/PixelBox.hpp"

namespace grubin {

/// Where each target pixel samples the image: image x = xx·x + xy·y + x0 and image y = yx·x +
/// yy·y + y0, both sides in storage pixels (rows down).
struct ImageSampling {
    double xx = 1;
    double yx = 0;
    double xy = 0;
    double yy = 1;
    double x0 = 0;
    double y0 = 0;
};

/// Paints the `cell` of `image`, turned and placed by `sampling`, over the `area` of `target`
/// at `alpha`, transparent outside the cell: the sampling, weights and rounding of Cairo's
/// bilinear filter with its source-over operator, without its general pipeline, which computes
/// every pixel of the area through a scanline buffer. Transparent samples are skipped. The area
/// must lie within the target and the cell within the image.
void paintTurnedImage(Bitmap& target, const PixelBox& area, const Bitmap& image, const PixelBox& cell,
                      const ImageSampling& sampling, double alpha);

} // namespace grubin
