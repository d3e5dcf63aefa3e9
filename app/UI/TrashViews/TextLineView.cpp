/*
 * A widget that draws one TextLine through drawLine. It asks for the line's natural width and for
 * a height that includes any relief offset. When it gets less width, drawLine's fitting shrinks
 * the line and then cuts it.
 */
#include "UI/TrashViews/TextLineView.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace grubin {

TextLineView::TextLineView(TextLine line, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), line_(std::move(line)), alignment_(alignment) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TextLineView::setText(const QString& text) {
    // Unchanged text skips the relayout and the repaint.
    if (text == line_.text) return;
    line_.text = text;
    updateGeometry();
    update();
}

// Fits against the widget's current width, so the result changes as the layout resizes the widget.
FittedLine TextLineView::fitted() const { return fitLine(line_.text, line_.font, width(), line_.minimumScale); }

QSize TextLineView::sizeHint() const {
    const QFontMetricsF metrics(line_.font);
    const double relief = line_.relief ? std::abs(line_.relief->offset.y()) : 0;
    // The relief's vertical offset is added to the height so that the shifted copy has room. The
    // width is one pixel more than the rounded-up natural width.
    return {int(std::ceil(naturalWidth(line_.text, line_.font))) + 1, int(std::ceil(metrics.height() + relief))};
}

// A zero minimum width lets the layout squeeze the line and leaves the shrinking or cutting to the
// fitting. The height stays fixed.
QSize TextLineView::minimumSizeHint() const { return {0, sizeHint().height()}; }

void TextLineView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double relief = line_.relief ? std::abs(line_.relief->offset.y()) : 0;
    // The text is drawn in the height above the band kept for the relief.
    drawLine(painter, QRectF(0, 0, width(), height() - relief), alignment_, line_);
}

} // namespace grubin
