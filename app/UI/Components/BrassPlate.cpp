/*
 * Draws a brass plate widget with two painted screws and a content widget placed after the first
 * screw, fading between a dull and a polished look. The constructor builds a horizontal layout
 * whose fixed spacers hold the screws' places. setContent swaps the widget in the slot after the
 * first screw, and setLit moves the animated lit amount, whose callback repaints the widget. paint
 * is static, so the same drawing can go into any painter given a frame and a lit amount.
 * paintEvent routes the resting states through LayerCache.
 */
#include "UI/Components/BrassPlate.hpp"

#include <QHBoxLayout>
#include <QPainter>

#include "UI/Components/Surfaces.hpp"
#include "UI/Theme/Gradients.hpp"
#include "UI/Theme/LayerCache.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shadows.hpp"
#include "UI/Theme/Shapes.hpp"
#include "UI/Theme/Texture.hpp"

namespace grubin {
namespace {

constexpr int paddingSide = 7;
constexpr int paddingTop = 6;
constexpr int spacing = 8;
constexpr double leadingScrewAngle = 20;
constexpr double trailingScrewAngle = -40;
// After the first screw and its spacing.
constexpr int contentIndex = 2;

} // namespace

BrassPlate::BrassPlate(AnimationDriver& animations, bool isLit, QWidget* parent)
    : QWidget(parent), lit_(isLit), litAmount_(animations, isLit ? 1 : 0, [this] { update(); }),
      layout_(new QHBoxLayout(this)) {
    // The margins hold the shadow area outside the plate plus the padding inside it. The bottom
    // also uses paddingTop, so the content sits centred between the plate's top and bottom edges.
    layout_->setContentsMargins(marginSide + paddingSide, marginTop + paddingTop, marginSide + paddingSide,
                                marginBottom + paddingTop);
    // The screws are painted over their places: screw, content, a spacer of at least 0 and the
    // other screw, 8 apart (a box layout puts no spacing beside spacer items, so it is explicit).
    layout_->setSpacing(0);
    // The items end up as screw spacer, spacing, content (index 2), spacing, stretch, spacing,
    // screw spacer.
    const int screw = static_cast<int>(screwSize);
    layout_->addSpacerItem(new QSpacerItem(screw, screw, QSizePolicy::Fixed, QSizePolicy::Fixed));
    layout_->addSpacing(spacing);
    // This second spacing ends up after the content, because setContent inserts it between the two
    // spacings.
    layout_->addSpacing(spacing);
    // The stretch takes the spare width, so the content stays beside the leading screw.
    layout_->addStretch(1);
    layout_->addSpacing(spacing);
    layout_->addSpacerItem(new QSpacerItem(screw, screw, QSizePolicy::Fixed, QSizePolicy::Fixed));
}

void BrassPlate::setLit(bool isLit, std::optional<Motion> motion) {
    // lit_ changes at once while litAmount_ may still be moving, so isLit and litAmount can
    // disagree during a fade.
    lit_ = isLit;
    if (motion) litAmount_.animate(isLit ? 1 : 0, *motion);
    else litAmount_.jump(isLit ? 1 : 0);
}

void BrassPlate::setContent(QWidget* content) {
    if (content_ != nullptr) {
        layout_->removeWidget(content_);
        // The replaced widget is deleted, so callers must not keep using it, and passing null just
        // empties the slot.
        content_->deleteLater();
    }
    content_ = content;
    if (content_ != nullptr) layout_->insertWidget(contentIndex, content_, 0, Qt::AlignVCenter);
}

QRectF BrassPlate::plateFrame() const {
    // The frame leaves out the margins, where the shadow falls.
    return QRectF(rect()).adjusted(marginSide, marginTop, -marginSide, -marginBottom);
}

void BrassPlate::paint(QPainter& painter, const QRectF& plateFrame, double litAmount) {
    const RoundedBox plate{plateFrame, cornerRadius};
    const QPainterPath outline = plate.path();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawDropShadow(painter, plate, {black(0.45), 2, QPointF(0, 1.5)});
    painter.fillPath(outline, verticalGradient(plateFrame, {QColor::fromRgbF(0.660f, 0.540f, 0.330f),
                                                            QColor::fromRgbF(0.420f, 0.320f, 0.170f)}));
    // The polished gradient is laid over the dull one at the lit amount's opacity, capped at 1, so
    // both show halfway through a fade.
    if (litAmount > 0) {
        painter.setOpacity(std::min(litAmount, 1.0));
        painter.fillPath(outline, verticalGradient(plateFrame, {Palette::brassHighlight, Palette::brass, Palette::brassShadow}));
    }
    painter.setOpacity(0.22);
    // The texture is multiplied at 22% opacity, darkening the dull and polished tones alike.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillPath(outline, TextureFill{TextureKind::brushedMetal}.brush(plateFrame.topLeft()));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1);
    painter.strokePath(outline, QPen(black(0.45), 1));
    // A light stroke one point inside the dark outline gives the edge a bevel.
    painter.strokePath(plate.insetBy(1).path(), QPen(white(0.35), 1));

    // Each screw centre sits 7 + 3 = 10 points in from the plate's side, in the middle of the
    // 6-point spacer the layout holds for it.
    const double screwInset = paddingSide + screwSize / 2;
    const double middle = plateFrame.center().y();
    ScrewHead::paint(painter, QPointF(plateFrame.left() + screwInset, middle), screwSize, leadingScrewAngle);
    ScrewHead::paint(painter, QPointF(plateFrame.right() - screwInset, middle), screwSize, trailingScrewAngle);
    painter.restore();
}

void BrassPlate::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double lit = litAmount_.value();
    const auto draw = [&](QPainter& picture) { paint(picture, plateFrame(), lit); };
    // Values between the end states are drawn straight into the widget; only 0 and 1 are keyed
    // into the shared cache.
    if (lit != 0 && lit != 1) return draw(painter);
    LayerCache::shared().draw(painter, {"BrassPlate", {lit}}, rect(), draw);
}

} // namespace grubin
