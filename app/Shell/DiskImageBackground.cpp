#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "Shell/AssetRenderer.hpp"
#include "Shell/AssetTextures.hpp"
#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin::AssetRenderer {

namespace {

// The picture is 2560 × 1600 points, its user space moved up so that y runs from −1180 to 420
// and everything is composed around a point near the top-left corner.
constexpr Size pictureSize{2560, 1600};
constexpr double raise = 1180;
const Rect picture(0, -raise, pictureSize.width, pictureSize.height);
constexpr Point focus{330, 230};
const Rect leatherBand(0, 340, 2560, 80);
/// Tiles are laid only inside the 1280-point square around the focus; they fade out beyond.
constexpr double tilesBottom = -410;
constexpr double tilesTop = 870;
constexpr double tilesRight = 970;

const QString title = QStringLiteral("Grubin");
const QString caption = QStringLiteral("Drag to Applications  \u00B7  \u62D6\u5230\u201C\u5E94\u7528\u7A0B\u5E8F\u201D");

void placeUserSpace(Context& context, double pixelsPerPoint) {
    context.scale(pixelsPerPoint, pixelsPerPoint);
    context.translate(0, raise);
}

/// A texture tiled over `band` near the focus and faded out away from it, over the texture's
/// average colour; nothing at all without the texture.
void drawTexturedBand(Context& context, const Rect& band, const Bitmap* texture, double tileSide, double base) {
    if (!texture) return;
    context.save();
    context.addRect(band);
    context.clip();
    context.setFillColor(averageColor(*texture));
    context.fillRect(band);
    context.beginTransparencyLayer();
    const double lowest = base + std::floor((tilesBottom - base) / tileSide) * tileSide;
    const double firstRow = lowest >= base ? lowest : base;
    for (double y = firstRow; y < std::min(band.maxY(), tilesTop); y += tileSide) {
        for (double x = 0; x < std::min(band.maxX(), tilesRight); x += tileSide) {
            context.drawImage(*texture, Rect(x, y, tileSide, tileSide));
        }
    }
    context.setBlendMode(BlendMode::destinationIn);
    context.drawRadialGradient({{{0, Ink::black(1)}, {1, Ink::black(0)}}}, focus, 420, focus, 620,
                               GradientExtension::both());
    context.endTransparencyLayer();
    context.restore();
}

void drawGround(Context& context) {
    drawTexturedBand(context, picture, textureBitmap(TextureKind::card), 256, picture.minY());
    context.setFillColor(Ink::hex(0xE9DDC0, 0.35));
    context.fillRect(picture);
    context.drawRadialGradient({{{0, Ink::black(0)}, {1, Ink::black(0.14)}}}, focus, 150, focus, 520,
                               GradientExtension{false, true});
    drawTexturedBand(context, leatherBand, textureBitmap(TextureKind::leather), 128, leatherBand.minY() - 48);

    context.save();
    context.setLineDash(0, {6, 4});
    context.setStrokeColor(Ink::hex(0xF2DDB0, 0.8));
    context.setLineWidth(1.5);
    context.addRect(leatherBand.insetBy(-4, 7));
    context.strokePath();
    context.restore();
}

void addArrow(Context& context) {
    context.moveTo({255, 190});
    context.lineTo({385, 190});
    context.moveTo({368, 206});
    context.lineTo({390, 190});
    context.lineTo({368, 174});
}

void drawArrow(Context& context) {
    context.setLineCap(LineCap::round);
    context.setLineJoin(LineJoin::round);
    context.setLineWidth(7);
    context.save();
    context.translate(0, -1.5);
    context.setStrokeColor(Ink::white(0.7));
    addArrow(context);
    context.strokePath();
    context.restore();
    context.setStrokeColor(Ink::hex(0x6B5440, 0.85));
    addArrow(context);
    context.strokePath();
}

QFont titleFont() {
    // Baskerville when the machine has it; else the theme's bold sans, smaller.
    if (QFontDatabase::hasFamily(QStringLiteral("Baskerville"))) {
        QFont font(QStringLiteral("Baskerville"));
        font.setWeight(QFont::DemiBold);
        font.setPixelSize(34);
        return font;
    }
    QFont font = Typeface::label(30, QFont::Bold);
    font.setPixelSize(30);
    return font;
}

QFont captionFont() {
    QFont font = Typeface::label(13, QFont::DemiBold);
    QStringList families = font.families();
    // The caption's Chinese half, from the face that matches the sans.
    families.append(QStringLiteral("Noto Sans CJK SC"));
    font.setFamilies(families);
    font.setPixelSize(13);
    return font;
}

/// Draws `text` centred on the focus's x with its lower-left corner (descent included) at
/// height `y`, in points of a top-down space.
void drawCentred(QPainter& painter, const QString& text, const QFont& font, double y, const QColor& color) {
    const QFontMetricsF metrics(font, painter.device());
    const double width = metrics.horizontalAdvance(text);
    const double topDownBaseline = (pictureSize.height - raise) - (y + metrics.descent());
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(focus.x - width / 2, topDownBaseline), text);
}

/// The title and the caption, set by Qt straight into the canvas's pixels.
void drawTexts(Bitmap& bitmap, double pixelsPerPoint) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QImage image(bitmap.data(), bitmap.width(), bitmap.height(), bitmap.stride(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.scale(pixelsPerPoint, pixelsPerPoint);
    drawCentred(painter, title, titleFont(), 362, QColor::fromRgbF(0.97f, 0.92f, 0.8f));
    drawCentred(painter, caption, captionFont(), 92, QColor::fromRgbF(0.36f, 0.28f, 0.2f));
}

} // namespace

std::optional<Bitmap> renderDMGBackground(double pixelsPerPoint) {
    const auto width = Bitmap::wholeSide(pictureSize.width * pixelsPerPoint);
    const auto height = Bitmap::wholeSide(pictureSize.height * pixelsPerPoint);
    if (!width || !height) return std::nullopt;
    auto bitmap = Bitmap::make(*width, *height);
    if (!bitmap) return std::nullopt;
    {
        Context context(*bitmap);
        placeUserSpace(context, pixelsPerPoint);
        drawGround(context);
    }
    drawTexts(*bitmap, pixelsPerPoint);
    {
        Context context(*bitmap);
        placeUserSpace(context, pixelsPerPoint);
        drawArrow(context);
    }
    return bitmap;
}

} // namespace grubin::AssetRenderer
