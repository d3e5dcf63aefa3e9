/*
 * Renders the bin artwork into a bitmap sized for one pixel ratio, then wraps it as an sRGB
 * QImage. desktopBinImage builds on renderDesktopBin. The view paints the image and cuts its
 * window shape from the bitmap at ratio 1.
 */
#include "UI/DesktopBin/DesktopBinImage.hpp"

#include <QColorSpace>

#include <cmath>

#include "Rendering/Canvas/Context.hpp"
#include "UI/DesktopBin/DesktopBinArtwork.hpp"
#include "UI/DesktopBin/DesktopBinPlacement.hpp"

namespace grubin {

std::optional<Bitmap> renderDesktopBin(int fullness, double pixelRatio) {
    // The negated comparison also rejects NaN, which a plain `pixelRatio <= 0` would let through.
    if (!(pixelRatio > 0)) return std::nullopt;
    const Size size = DesktopBinPlacement::binSize;
    // Rounds up so partial pixels are kept: at ratio 1.1 the 76 × 92 points become ceil(83.6) = 84
    // by ceil(101.2) = 102.
    const auto width = Bitmap::wholeSide(std::ceil(size.width * pixelRatio));
    const auto height = Bitmap::wholeSide(std::ceil(size.height * pixelRatio));
    if (!width || !height) return std::nullopt;
    auto bitmap = Bitmap::make(*width, *height);
    if (!bitmap) return std::nullopt;
    {
        // The context is scoped so it is gone before the bitmap is returned.
        Context context(*bitmap);
        // Scaling lets the artwork draw in points while filling device pixels.
        context.scale(pixelRatio, pixelRatio);
        DesktopBinArtwork::draw(context, size, fullness);
    }
    return bitmap;
}

QImage desktopBinImage(int fullness, double pixelRatio) {
    const auto bitmap = renderDesktopBin(fullness, pixelRatio);
    if (!bitmap) return {};
    // A QImage built over external data does not own it, and `bitmap` dies at return, so copy()
    // takes the pixels into the image's own buffer.
    QImage image = QImage(bitmap->data(), bitmap->width(), bitmap->height(), bitmap->stride(),
                          QImage::Format_ARGB32_Premultiplied)
                       .copy();
    image.setColorSpace(QColorSpace::SRgb);
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

} // namespace grubin
