/*
 * A container widget that holds one content widget inside padding and paints a shadowed, textured
 * rounded card behind it. paint is static and takes the card frame. paintEvent sends it through
 * the shared LayerCache under a fixed key.
 */
#include "UI/Components/Card.hpp"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "Foundation/NumericCast.hpp"
#include "UI/Theme/LayerCache.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shadows.hpp"
#include "UI/Theme/Shapes.hpp"
#include "UI/Theme/Texture.hpp"

namespace grubin {

Card::Card(double padding, QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    // The padding is rounded to whole pixels, so 11.5 gives 12, and it is added inside the margins
    // that leave room for the shadow.
    const int inset = saturatingCast<int>(std::round(padding));
    layout_->setContentsMargins(inset + marginSide, inset + marginTop, inset + marginSide, inset + marginBottom);
    layout_->setSpacing(0);
}

void Card::setContent(QWidget* content) {
    if (content_ != nullptr) {
        layout_->removeWidget(content_);
        // The previous content is removed and deleted, and passing null simply empties the card.
        content_->deleteLater();
    }
    content_ = content;
    if (content_ != nullptr) layout_->addWidget(content_);
}

QRectF Card::cardFrame() const {
    return QRectF(rect()).adjusted(marginSide, marginTop, -marginSide, -marginBottom);
}

void Card::paint(QPainter& painter, const QRectF& cardFrame) {
    const RoundedBox card{cardFrame, cornerRadius};
    const QPainterPath outline = card.path();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawDropShadow(painter, card, {black(0.16), 3, QPointF(0, 2)});
    painter.fillPath(outline, QColor(Palette::card));
    painter.setOpacity(0.6);
    // The texture at 60% opacity lies over the flat card colour.
    painter.fillPath(outline, TextureFill{TextureKind::card}.brush(cardFrame.topLeft()));
    painter.setOpacity(1);
    painter.strokePath(outline, QPen(Palette::cardEdge.withOpacity(0.45), 1));
    painter.restore();
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The key holds no state because the drawing depends only on the widget's rectangle.
    LayerCache::shared().draw(painter, {"Card"}, rect(), [this](QPainter& picture) { paint(picture, cardFrame()); });
}

} // namespace grubin
