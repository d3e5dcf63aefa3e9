#include "UI/MenuBar/PowerGlyph.hpp"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shapes.hpp"

namespace grubin {

void PowerGlyph::paint(QPainter& painter, QPointF centre) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = ringDiameter / 2;
    // The outline runs from 0.12 to 0.88 of the circle from its rightmost point, then turns a
    // quarter so the gap of 86.4 degrees faces up. On screen (y down) that is an arc from
    // 90 + 43.2 degrees the long way round to 90 - 43.2 degrees.
    constexpr double gapDegrees = 0.24 * 360;
    QPainterPath ring;
    const QRectF ringBox(centre.x() - radius, centre.y() - radius, ringDiameter, ringDiameter);
    ring.arcMoveTo(ringBox, 90 + gapDegrees / 2);
    ring.arcTo(ringBox, 90 + gapDegrees / 2, 360 - gapDegrees);
    QPen pen(Qt::white, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ring);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const QRectF bar(centre.x() - lineWidth / 2, centre.y() - barLift - barHeight / 2, lineWidth, barHeight);
    painter.drawPath(Pill{}.path(bar));
    painter.restore();
}

PowerButton::PowerButton(AnimationDriver& animations, QWidget* parent)
    : GelButton(animations, QString(), GelButtonStyle{GelButtonStyle::Tint::graphite, true}, parent) {}

QSize PowerButton::sizeHint() const {
    const QSize base = GelButton::sizeHint();
    const double capWidth = 2 * look().horizontalPadding() + PowerGlyph::side;
    return QSize(std::max(base.width(), int(std::ceil(capWidth + 2 * marginSide))), base.height());
}

void PowerButton::paintEvent(QPaintEvent* event) {
    GelButton::paintEvent(event);
    QPainter painter(this);
    const GelButtonFace shown = face();
    PowerGlyph::paint(painter, capFrame().center() + QPointF(0, shown.labelDrop()));
}

} // namespace grubin
