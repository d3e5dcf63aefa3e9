/*
 * Paints a QLabel's plain text itself in a stored colour. When a relief is given, the same text is
 * drawn first at the relief's offset and in its colour, so it shows beneath the main text.
 */
#include "UI/Components/EngravedLabel.hpp"

#include <QPainter>

namespace grubin {

EngravedLabel::EngravedLabel(const QString& text, const QFont& font, const QColor& color,
                             std::optional<HardShadow> relief, QWidget* parent)
    : QLabel(parent), color_(color), relief_(relief) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
}

void EngravedLabel::setTextColor(const QColor& color) {
    // An unchanged colour skips the repaint.
    if (color == color_) return;
    color_ = color;
    update();
}

void EngravedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    const QRectF area = contentsRect();
    // The label's own alignment and word-wrap setting are passed as drawText flags.
    const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    if (relief_) {
        painter.setPen(relief_->color);
        painter.drawText(area.translated(relief_->offset), flags, text());
    }
    painter.setPen(color_);
    painter.drawText(area, flags, text());
}

} // namespace grubin
