/*
 * Paints a strip of five readouts, each a value over a label, on a rounded sunken plate. The owner
 * sets the width and can change it. The height comes from the line heights of the value and label
 * fonts. readoutFrame splits the width into five equal frames separated by grooves. paintEvent
 * draws the plate, then the two fitted lines of each readout centred in its frame, then a groove
 * after every frame but the last. setReadouts repaints only when a readout has changed.
 */
#include "UI/TrashViews/ReadoutStrip.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "UI/Theme/Engraving.hpp"
#include "UI/Theme/FittedText.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {
namespace {

constexpr double readoutLineGap = 2;
/// A long label (Russian) is drawn smaller before anything of it is cut, as nameplates are.
constexpr double readoutLabelMinimumScale = 0.62;
// Each groove is a dark one-pixel line and a light one-pixel line side by side.
constexpr double grooveWidth = 2;

QFont readoutValueFont() { return Typeface::digits(13.5, QFont::Bold); }
QFont readoutLabelFont() { return withKerning(Typeface::label(8.5, QFont::Bold), 0.6); }

} // namespace

ReadoutStrip::ReadoutStrip(double width, QWidget* parent) : QWidget(parent), width_(width) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ReadoutStrip::setReadouts(const std::array<Readout, readoutCount>& readouts) {
    // Equal readouts skip the repaint.
    if (readouts == readouts_) return;
    readouts_ = readouts;
    update();
}

void ReadoutStrip::setStripWidth(double width) {
    width_ = width;
    // The new width changes sizeHint, so the layout must ask again.
    updateGeometry();
    update();
}

double ReadoutStrip::contentHeight() const {
    const double lines = QFontMetricsF(readoutValueFont()).height() + readoutLineGap +
                         QFontMetricsF(readoutLabelFont()).height();
    // Never shorter than the grooves, so a small font cannot make them stick out of the content
    // area.
    return std::max(lines, dividerHeight);
}

QSize ReadoutStrip::sizeHint() const {
    // One more point below for the plate's lit lower edge.
    return {int(std::ceil(width_)), int(std::ceil(contentHeight() + 2 * verticalPadding)) + 1};
}

QRectF ReadoutStrip::readoutFrame(int index) const {
    // Example: a width of 410 minus four 2-point grooves leaves 402, so each frame is 80.4 wide
    // and frame 2 starts at 164.8.
    const double share = (width_ - (readoutCount - 1) * grooveWidth) / readoutCount;
    return {index * (share + grooveWidth), verticalPadding, share, contentHeight()};
}

void ReadoutStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The half-pixel inset keeps the 1-pixel outline sharp. The plate ends one point above the
    // widget's bottom, which leaves room for the lit edge.
    const QRectF plate(0.5, 0.5, width_ - 1, contentHeight() + 2 * verticalPadding - 1);
    QPainterPath plateShape;
    plateShape.addRoundedRect(plate, cornerRadius, cornerRadius);
    // The lit lower edge shows only where the plate does not cover its own shadow.
    painter.fillPath(plateShape.translated(0, 1).subtracted(plateShape), white(0.7));
    painter.fillPath(plateShape, black(0.05));
    painter.setPen(QPen(black(0.12), 1));
    painter.drawPath(plateShape);

    const QFont valueFont = readoutValueFont();
    const QFont labelFont = readoutLabelFont();
    const double valueHeight = QFontMetricsF(valueFont).height();
    const double labelHeight = QFontMetricsF(labelFont).height();
    for (int index = 0; index < readoutCount; ++index) {
        const QRectF frame = readoutFrame(index);
        // The value and the label together are centred vertically in the frame.
        const double top = frame.center().y() - (valueHeight + readoutLineGap + labelHeight) / 2;
        const Readout& readout = readouts_[std::size_t(index)];
        // Two points of inset on each side keep the text off the grooves. The value can shrink to
        // 0.7 of its size before it is cut.
        drawLine(painter, QRectF(frame.left() + 2, top, frame.width() - 4, valueHeight), Qt::AlignHCenter,
                 {readout.value, valueFont, Palette::ink, engraved(false), 0.7});
        // The label is put in capitals before it is fitted, so the fitting measures the capitals.
        drawLine(painter, QRectF(frame.left() + 2, top + valueHeight + readoutLineGap, frame.width() - 4, labelHeight),
                 Qt::AlignHCenter, {readout.label.toUpper(), labelFont, Palette::inkFaint, engraved(false), readoutLabelMinimumScale});
        if (index + 1 < readoutCount) {
            const double x = frame.right();
            const double grooveTop = frame.center().y() - dividerHeight / 2;
            // The groove starts at the frame's right edge, a dark pixel and then a light one, and
            // fills the 2-point gap before the next frame.
            painter.fillRect(QRectF(x, grooveTop, 1, dividerHeight), black(0.12));
            painter.fillRect(QRectF(x + 1, grooveTop, 1, dividerHeight), white(0.7));
        }
    }
}

} // namespace grubin
