/*
 * Draws the status plate. Static helpers give each tone's text and glow colours, the digit font
 * and the size a text needs. paint lays down a shadow, a dark gradient body, a half-height sheen
 * and a brass rim, then the capitalised text twice: blurred as glow, then sharp. The widget stores
 * text and tone, reports plateSize plus room for the shadow, and paints through the shared layer
 * cache keyed by tone, width and text, so an unchanged plate reuses its picture.
 */
#include "UI/Components/StatusPlate.hpp"

#include <QLocale>
#include <QPainter>

#include <cmath>

#include "Foundation/NumericCast.hpp"
#include "UI/Theme/FittedText.hpp"
#include "UI/Theme/Glow.hpp"
#include "UI/Theme/Gradients.hpp"
#include "UI/Theme/LayerCache.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shadows.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {
namespace {

constexpr double plateFontSize = 8.5;
constexpr double plateKerning = 0.5;
constexpr double textMinimumScale = 0.75;
constexpr double glowRadius = 2.5;
constexpr double plateCornerRadius = 3.5;

// Capitalises by the current locale's rules; measuring and drawing both go through it so the two
// agree.
QString capitals(const QString& text) { return QLocale().toUpper(text); }

} // namespace

QColor StatusPlate::textColor(Tone tone) {
    switch (tone) {
    case Tone::ready: return SrgbColor{0.600f, 0.960f, 0.480f};
    case Tone::charging: return SrgbColor{1.000f, 0.740f, 0.300f};
    case Tone::alarm: return SrgbColor{1.000f, 0.500f, 0.400f};
    // Neutral and dim use the parchment ink at lower opacity and get no glow.
    case Tone::neutral: return Palette::parchmentText.withOpacity(0.88);
    case Tone::dim: return Palette::parchmentText.withOpacity(0.36);
    }
    // Reached only for a value outside the enumeration; a default QColor is invalid.
    return {};
}

QColor StatusPlate::glowColor(Tone tone) {
    switch (tone) {
    case Tone::ready: return Palette::signalGreen.withOpacity(0.8);
    case Tone::charging: return Palette::signalAmber.withOpacity(0.7);
    case Tone::alarm: return Palette::signalRed.withOpacity(0.8);
    case Tone::neutral:
    case Tone::dim: return Qt::transparent;
    }
    return Qt::transparent;
}

QFont StatusPlate::font() { return withKerning(Typeface::digits(plateFontSize, QFont::Black), plateKerning); }

QSizeF StatusPlate::plateSize(const QString& text) {
    const double natural = naturalWidth(capitals(text), font()) + 2 * horizontalPadding;
    // Rounded up and never below minimumWidth; a 30-point natural text plus 14 of padding gives
    // 44, so the plate is 60 wide.
    return {std::max(std::ceil(natural), minimumWidth), height};
}

void StatusPlate::paint(QPainter& painter, const QRectF& frame, const QString& text, Tone tone) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const RoundedBox plate{frame, plateCornerRadius};
    drawDropShadow(painter, plate, {black(0.5), 1, QPointF(0, 1)});
    painter.fillPath(plate.path(), verticalGradient(frame, {SrgbColor::grey(0.04), SrgbColor::grey(0.16)}));
    const RoundedBox sheen = plate.insetBy(1);
    QLinearGradient shine(0, sheen.rect.top(), 0, sheen.rect.bottom());
    shine.setColorAt(0, white(0.14));
    // The sheen stops sharply at half height, dropping from faint white to clear, for a glassy
    // upper half.
    shine.setColorAt(0.5, white(0.03));
    shine.setColorAt(0.51, Qt::transparent);
    painter.fillPath(sheen.path(), shine);
    // The rim is stroked half a point inside, so the 1-point pen lies wholly within the plate.
    painter.strokePath(plate.insetBy(0.5).path(),
                       QPen(QBrush(verticalGradient(frame, {Palette::brassHighlight, Palette::brassShadow})), 1));

    const QRectF textFrame = frame.adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    // The text may shrink to 75% to fit between the paddings.
    const TextLine line{capitals(text), font(), textColor(tone), std::nullopt, textMinimumScale};
    // The glow is drawn first so the sharp text lies on it, and both use the same line so they
    // match.
    drawGlow(painter, textFrame, glowRadius, glowColor(tone),
             [&](QPainter& glow) { drawLine(glow, textFrame, Qt::AlignHCenter, line); });
    drawLine(painter, textFrame, Qt::AlignHCenter, line);
    painter.restore();
}

StatusPlate::StatusPlate(const QString& text, Tone tone, QWidget* parent) : QWidget(parent), text_(text), tone_(tone) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StatusPlate::setStatus(const QString& text, Tone tone) {
    // An unchanged status returns early, with no relayout or repaint.
    if (text == text_ && tone == tone_) return;
    text_ = text;
    tone_ = tone;
    updateGeometry();
    update();
}

QSize StatusPlate::sizeHint() const {
    const QSizeF size = plateSize(text_);
    // Room below for the plate's shadow.
    return QSize(saturatingCast<int>(std::ceil(size.width())), saturatingCast<int>(height) + 2);
}

void StatusPlate::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The plate keeps its fixed height at the top of the widget, leaving the taller widget's extra
    // rows for the shadow; the width follows the widget.
    const QRectF frame(0, 0, width(), height);
    LayerCache::shared().draw(painter, {"StatusPlate", {double(tone_), frame.width()}, text_}, rect(),
                              [&](QPainter& picture) { paint(picture, frame, text_, tone_); });
}

} // namespace grubin
