/*
 * Paints the application's icon as a fixed-size, focus-less and click-through decoration, looking
 * the icon up again on each paint.
 */
#include "UI/Components/BrandMark.hpp"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>

#include <cmath>

#include "Foundation/NumericCast.hpp"

namespace grubin {

BrandMark::BrandMark(double size, QWidget* parent) : QWidget(parent), size_(size) {
    // The widget is the size rounded up to whole pixels, so 22.5 gives a 23-by-23 widget while the
    // icon is still drawn 22.5 square.
    const int side = saturatingCast<int>(std::ceil(size));
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BrandMark::paintEvent(QPaintEvent*) {
    // Looked up at every paint: the icon the program set for itself, else the installed one.
    QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull()) icon = QIcon::fromTheme(QString::fromLatin1(iconName));
    // With neither icon available nothing is drawn, and the widget stays transparent.
    if (icon.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int side = saturatingCast<int>(std::ceil(size_));
    // The pixmap is asked for at the screen's pixel ratio, then scaled into exactly size_ by
    // size_.
    const QPixmap pixmap = icon.pixmap(QSize(side, side), devicePixelRatioF());
    painter.drawPixmap(QRectF(0, 0, size_, size_), pixmap, QRectF(pixmap.rect()));
}

} // namespace grubin
