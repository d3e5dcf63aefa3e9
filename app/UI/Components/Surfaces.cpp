/*
 * Paints the app's surfaces: paper, stitched leather, walnut, engraved grooves and brass screws.
 * Each widget's paintEvent only forwards to a static paint that takes a painter and a frame, so
 * other painters can draw the same surface without a widget. Each surface is built in layers: the
 * texture first, then gradients over it, then details such as stitching or the slot. Stitching and
 * ScrewHead save and restore the painter round their work, so their antialiasing and transforms do
 * not reach the caller.
 */
#include "UI/Components/Surfaces.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

#include "Foundation/NumericCast.hpp"
#include "UI/Theme/Gradients.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shapes.hpp"
#include "UI/Theme/Texture.hpp"

namespace grubin {

void PaperBackground::paint(QPainter& painter, const QRectF& frame) {
    TextureFill{TextureKind::paper}.paint(painter, frame);
    // The vignette starts 180 points from the centre and is darkest 700 points out.
    constexpr double clearRadius = 180;
    constexpr double darkRadius = 700;
    // The stop at 180 / 700 ≈ 0.26 keeps the middle clear; from there the shade ramps to 0.12
    // black at 700 points, and Qt's default pad spread holds that shade beyond it.
    QRadialGradient vignette(frame.center(), darkRadius);
    vignette.setColorAt(clearRadius / darkRadius, black(0));
    vignette.setColorAt(1, black(0.12));
    painter.fillRect(frame, vignette);
}

void PaperBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect());
}

void Stitching::paint(QPainter& painter, const QRectF& frame) const {
    // The seam follows the panel's rounded outline, moved in by `inset`.
    const RoundedBox seam = RoundedBox{frame, cornerRadius}.insetBy(inset);
    const QPainterPath path = seam.path();
    QPen thread(Palette::stitch.withOpacity(0.72), 1.3, Qt::CustomDashLine, Qt::RoundCap, Qt::MiterJoin);
    thread.setMiterLimit(10);
    // Qt measures dashes in line widths.
    thread.setDashPattern({4.5 / 1.3, 3.2 / 1.3});
    thread.setDashOffset(0);
    // A shadow is as opaque as what casts it: the thread is drawn at 0.72.
    QPen groove = thread;
    groove.setColor(black(0.65 * 0.72));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The groove goes first and one point lower, so the thread covers it and only a dark edge
    // shows below each dash.
    painter.strokePath(path.translated(0, 1), groove);
    painter.strokePath(path, thread);
    painter.restore();
}

void LeatherPanel::paint(QPainter& painter, const QRectF& frame, double stitchInset, double cornerRadius) {
    TextureFill{TextureKind::leather}.paint(painter, frame);
    // The lighting lies over the texture, and the stitching comes after it so the gradient does
    // not dim the thread.
    painter.fillRect(frame, verticalGradient(frame, {white(0.10), white(0), black(0.28)}));
    Stitching{stitchInset, cornerRadius}.paint(painter, frame);
}

void LeatherPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), stitchInset_, cornerRadius_);
}

void WalnutPanel::paint(QPainter& painter, const QRectF& frame) {
    TextureFill{TextureKind::walnut}.paint(painter, frame);
    painter.fillRect(frame, verticalGradient(frame, {black(0.05), black(0.30)}));
    constexpr double edgeWidth = 10;
    // A strip the last 10 points wide; for a 300-point frame at x 0 it runs from 290 to 300.
    const QRectF edge(frame.right() - edgeWidth, frame.top(), edgeWidth, frame.height());
    // Only x varies along this gradient, so the shade grows toward the right edge over the whole
    // strip height.
    QLinearGradient darkening(edge.left(), 0, edge.right(), 0);
    darkening.setColorAt(0, black(0));
    darkening.setColorAt(1, black(0.35));
    painter.fillRect(edge, darkening);
}

void WalnutPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect());
}

GrooveDivider::GrooveDivider(bool onDark, QWidget* parent) : QWidget(parent), onDark_(onDark) {
    // With Expanding width and Fixed height, the divider stretches across its layout and stays 2
    // points high.
    setFixedHeight(static_cast<int>(thickness));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GrooveDivider::paint(QPainter& painter, const QRectF& frame, bool onDark) {
    // Two 1-point rows: the dark cut on top and the light lip under it; on dark ground the cut is
    // deeper and the lip fainter.
    painter.fillRect(QRectF(frame.left(), frame.top(), frame.width(), 1), black(onDark ? 0.45 : 0.16));
    painter.fillRect(QRectF(frame.left(), frame.top() + 1, frame.width(), 1), white(onDark ? 0.08 : 0.70));
}

void GrooveDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(0, 0, width(), thickness), onDark_);
}

ScrewHead::ScrewHead(double size, double angle, QWidget* parent) : QWidget(parent), size_(size), angle_(angle) {
    // The height adds lipOffset so the lip below the head is not clipped; a size of 10.2 gives 11
    // by 11, since ceil(10.7) is 11.
    setFixedSize(saturatingCast<int>(std::ceil(size)), saturatingCast<int>(std::ceil(size + lipOffset)));
}

// The slot is 78 % of the diameter long and 14 % thick, at least 1 point; size 5 gives 3.9 by 1.
QSizeF ScrewHead::slotSize(double size) { return QSizeF(0.78 * size, std::max(1.0, 0.14 * size)); }

void ScrewHead::paint(QPainter& painter, QPointF centre, double size, double angle) {
    const QRectF frame(centre.x() - size / 2, centre.y() - size / 2, size, size);
    QPainterPath head;
    head.addEllipse(frame);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The lip is filled first, half a point lower, so the head hides all of it but a thin crescent
    // at the bottom.
    painter.fillPath(head.translated(0, lipOffset), white(0.35));
    QLinearGradient metal(frame.topLeft(), frame.bottomRight());
    metal.setColorAt(0, Palette::brassHighlight);
    metal.setColorAt(1, Palette::brassShadow);
    painter.fillPath(head, metal);
    painter.strokePath(head, QPen(black(0.40), 0.5));
    const QSizeF slot = slotSize(size);
    // Translating before rotating turns the slot about the screw's centre; the restore undoes
    // both.
    painter.translate(centre);
    painter.rotate(angle);
    painter.fillRect(QRectF(-slot.width() / 2, -slot.height() / 2, slot.width(), slot.height()), black(0.55));
    painter.restore();
}

void ScrewHead::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The head sits at the top of the widget, leaving the extra lipOffset row at the bottom for
    // the lip.
    paint(painter, QPointF(size_ / 2, size_ / 2), size_, angle_);
}

} // namespace grubin
