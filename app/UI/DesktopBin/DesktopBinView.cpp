/*
 * The desktop bin's window. setFullness and setShapedByAlpha invalidate the cached picture or mask
 * and ask for a repaint, and paintEvent draws a picture cached per device pixel ratio. A left
 * press stores an offset, moves follow the pointer, and the release ends the drag and calls
 * onMoved. A double click calls onOpen, and a right press pops up a menu from menuProvider.
 * requestDesktopPlacement forwards to the X11 hints and is meant for a window not yet mapped.
 */
#include "UI/DesktopBin/DesktopBinView.hpp"

#include <QBitmap>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include "Overlay/AlphaShape.hpp"
#include "UI/DesktopBin/DesktopBinImage.hpp"
#include "UI/DesktopBin/DesktopBinPlacement.hpp"
#include "UI/DesktopBin/DesktopBinWindowHints.hpp"

namespace grubin {

DesktopBinView::DesktopBinView(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing only hides the window, so the owner's pointer and callbacks stay valid.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    // The logical size is fixed to binSize, which the picture and the mask are drawn for.
    setFixedSize(static_cast<int>(DesktopBinPlacement::binSize.width),
                 static_cast<int>(DesktopBinPlacement::binSize.height));
    setWindowTitle(QStringLiteral("Grubin"));
}

DesktopBinView::~DesktopBinView() = default;

void DesktopBinView::setFullness(int fullness) {
    if (fullness == fullness_) return;
    fullness_ = fullness;
    // Clearing the cache makes picture() render the new level on the next paint.
    picture_ = QImage();
    // The mask tracks the level only while shaped; an unshaped window carries no mask.
    if (isShapedByAlpha_) reshape();
    update();
}

void DesktopBinView::setShapedByAlpha(bool shaped) {
    if (shaped == isShapedByAlpha_) return;
    isShapedByAlpha_ = shaped;
    if (shaped) {
        reshape();
    } else {
        clearMask();
    }
    update();
}

void DesktopBinView::requestDesktopPlacement() { requestDesktopBinWindowStates(*this); }

void DesktopBinView::reshape() {
    // The shape is in logical pixels, so it is cut from the picture at one pixel per point.
    const auto shapeSource = renderDesktopBin(fullness_, 1);
    // A failed render leaves the previous mask in place.
    if (!shapeSource) return;
    QRegion region;
    // Each run opaqueShape reports becomes a rectangle, and their union is the window's mask.
    for (const PixelRect& run :
         opaqueShape(*shapeSource, {0, 0, shapeSource->width(), shapeSource->height()})) {
        region += QRect(run.left, run.top, run.width, run.height);
    }
    setMask(region);
}

const QImage& DesktopBinView::picture() {
    const double ratio = devicePixelRatioF();
    // Re-rendered after a level change or on a screen with another ratio; a failed render stays
    // null and is retried on each paint.
    if (picture_.isNull() || picture_.devicePixelRatio() != ratio) picture_ = desktopBinImage(fullness_, ratio);
    return picture_;
}

void DesktopBinView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Source mode clears the translucent backing to transparent, so an earlier level does not show
    // through the new one.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QImage& image = picture();
    if (!image.isNull()) painter.drawImage(QPointF(0, 0), image);
}

void DesktopBinView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // A right press cancels any drag, so later moves do not carry the window.
        dragOffset_.reset();
        std::unique_ptr<QMenu> menu = menuProvider ? menuProvider() : nullptr;
        if (!menu) return;
        QMenu* shown = menu.release();
        // Ownership passes to Qt: popup returns at once, and the menu deletes itself when it
        // closes.
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->popup(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // Qt turns a second press into a double click and a third into a plain press again.
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void DesktopBinView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (onOpen) onOpen();
}

void DesktopBinView::mouseMoveEvent(QMouseEvent* event) {
    // Moves only during a drag begun here, and only while the left button is still down.
    if (!dragOffset_ || !(event->buttons() & Qt::LeftButton)) return;
    move(event->globalPosition().toPoint() - *dragOffset_);
}

void DesktopBinView::mouseReleaseEvent(QMouseEvent* event) {
    // A release after a right press, or after a double click (whose first release already cleared
    // the offset), reports nothing. A press without any movement still calls onMoved.
    if (event->button() != Qt::LeftButton || !dragOffset_) return;
    dragOffset_.reset();
    if (onMoved) onMoved();
}

} // namespace grubin
