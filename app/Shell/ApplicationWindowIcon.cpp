/*
 * Gives the program's windows an icon, taken from the desktop's icon theme when the theme has it
 * and otherwise drawn with the program's artwork at 32 and 128 pixels.
 */
#include "Shell/ApplicationWindowIcon.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include "Shell/AssetRenderer.hpp"
#include "UI/Components/BrandMark.hpp"

namespace grubin {

QIcon drawnApplicationIcon() {
    QIcon icon;
    // The small sizes take the simplified picture, as the icon set does.
    for (const auto& [pixels, simplified] : {std::pair{32, true}, std::pair{128, false}}) {
        const auto bitmap = AssetRenderer::renderIcon(pixels, simplified);
        if (!bitmap) continue;
        // The QImage only wraps the bitmap's memory, so the image is copied before the bitmap is
        // dropped at the end of the step.
        const QImage image(bitmap->data(), bitmap->width(), bitmap->height(), bitmap->stride(),
                           QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image.copy()));
    }
    return icon;
}

void installApplicationWindowIcon() {
    const QIcon installed = QIcon::fromTheme(QString::fromLatin1(BrandMark::iconName));
    QGuiApplication::setWindowIcon(installed.isNull() ? drawnApplicationIcon() : installed);
}

} // namespace grubin
