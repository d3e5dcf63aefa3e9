/*
 * Builds the notice row: an amber lamp, then a wrapping plain-text label that takes the spare
 * width, then any buttons added later. The background is painted as a pale rounded panel with an
 * amber rim.
 */
#include "UI/Components/NoticeBanner.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

NoticeBanner::NoticeBanner(AnimationDriver& animations, QWidget* parent)
    : QWidget(parent), row_(new QHBoxLayout(this)), text_(new QLabel(this)) {
    // Qt layout margins and spacing are whole pixels, so the point constants are truncated here.
    const int inset = int(padding);
    row_->setContentsMargins(inset, inset, inset, inset);
    row_->setSpacing(int(spacing));
    row_->addWidget(new IndicatorLamp(animations, IndicatorLamp::Glow::amber, 14, this), 0, Qt::AlignVCenter);

    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setFont(Typeface::label(11.5, QFont::Medium));
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, Palette::ink);
    text_->setPalette(palette);
    // Expanding, with a minimum height, lets the wrapped text widen to the row and grow taller as
    // it needs.
    text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    row_->addWidget(text_, 1, Qt::AlignVCenter);
}

void NoticeBanner::addButton(QWidget* button) {
    row_->addSpacing(4);
    row_->addWidget(button, 0, Qt::AlignVCenter);
}

void NoticeBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Inset by half a pixel, so the one-pixel rim falls on whole pixels and stays inside the
    // widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(shape, QColor::fromRgbF(1.0f, 0.93f, 0.72f));
    painter.setPen(QPen(withOpacity(Palette::signalAmber, 0.8), 1));
    painter.drawPath(shape);
}

} // namespace grubin
