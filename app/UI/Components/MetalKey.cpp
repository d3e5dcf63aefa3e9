/*
 * Paints a square steel key over a recessed well, and wraps that drawing in a push button.
 * MetalKeyFace draws for a given travel, 0 at rest: paintWell ignores the travel, while paintKey
 * scales the cap about its centre, swaps its drop shadow and top highlight for darkening and an
 * inner shadow as the travel grows, then draws the label lowered by the travel. MetalKey takes the
 * travel from PressTravel, which its pressed and released signals drive and whose changes trigger
 * repaints. The layer cache holds the parts that do not change.
 */
#include "UI/Components/MetalKey.hpp"

#include <QPainter>

#include <algorithm>

#include "UI/Theme/Gradients.hpp"
#include "UI/Theme/GroupOpacity.hpp"
#include "UI/Theme/LayerCache.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shadows.hpp"
#include "UI/Theme/Shapes.hpp"
#include "UI/Theme/Texture.hpp"

namespace grubin {
namespace {

constexpr double keyDisabledOpacity = 0.4;
constexpr double wellCornerRadius = 6.5;

} // namespace

void MetalKeyFace::paint(QPainter& painter, const QRectF& keyFrame, const KeyLabelPainter& label) const {
    paintWell(painter, keyFrame);
    paintKey(painter, keyFrame, label);
}

void MetalKeyFace::paintWell(QPainter& painter, const QRectF& keyFrame) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The well is the key frame grown by 1.5 on each side, which still fits inside the 2-point
    // side and top margins.
    const QRectF wellFrame = keyFrame.adjusted(-wellOverhang, -wellOverhang, wellOverhang, wellOverhang);
    const RoundedBox well{wellFrame, wellCornerRadius};
    painter.fillPath(well.path(), black(0.16));
    painter.strokePath(well.insetBy(0.5).path(),
                       QPen(QBrush(verticalGradient(wellFrame.center().y(), wellFrame.bottom(), {white(0), white(0.7)})), 1));
    painter.restore();
}

void MetalKeyFace::paintKey(QPainter& painter, const QRectF& keyFrame, const KeyLabelPainter& label) const {
    const double t = travel;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = keyFrame.center();
    painter.translate(centre);
    // Translate, scale, translate back scales the cap about its centre; at travel 1 it is 0.93 of
    // its size.
    painter.scale(capScale(), capScale());
    painter.translate(-centre);

    const RoundedBox cap{keyFrame, cornerRadius};
    const QPainterPath capPath = cap.path();
    // The shadow's first size, 1.5 − t and never below 0, and its downward offset 1.4 − t both
    // shrink as the key sinks; travel 0.5 gives 1 and 0.9.
    drawDropShadow(painter, cap, {black(0.4), std::max(1.5 - t, 0.0), QPointF(0, 1.4 - t)});
    painter.fillPath(capPath, verticalGradient(keyFrame, {Palette::steelHighlight, Palette::steel, Palette::steelShadow}));
    painter.save();
    // Multiplying at 30 % lets the brushed texture only darken the gradient, never lighten it.
    painter.setOpacity(painter.opacity() * 0.3);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillPath(capPath, TextureFill{TextureKind::brushedMetal}.brush(keyFrame.topLeft()));
    painter.restore();
    // The top highlight fades linearly and is gone once travel reaches 1; the min keeps its
    // opacity at 1 or below.
    if (1 - t > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * std::min(1 - t, 1.0));
        painter.strokePath(cap.insetBy(0.9).path(),
                           QPen(QBrush(verticalGradient(keyFrame.top(), centre.y(), {white(0.9), white(0)})), 0.9));
        painter.restore();
    }
    if (t > 0) {
        // Pressed, the cap darkens by up to 0.18 black and gains an inner shadow of up to 0.45,
        // both in proportion to the travel.
        painter.fillPath(capPath, black(0.18 * t));
        drawInnerShadow(painter, cap, {black(0.45 * t), 3, 1.3, QPointF(0, 1.2)});
    }
    painter.strokePath(capPath, QPen(black(0.5), 1));

    // The label is drawn under the same scaling, so it shrinks with the cap and drops 0.9 ×
    // travel.
    if (label) label(painter, keyFrame.translated(0, labelDrop()));
    painter.restore();
}

void SignGlyph::paint(QPainter& painter, QPointF centre) const {
    constexpr double length = 9;
    constexpr double thickness = 2;
    QPainterPath bars;
    bars.addRect(QRectF(centre.x() - length / 2, centre.y() - thickness / 2, length, thickness));
    // Winding fill keeps the plus's crossing solid; the default odd-even fill would leave the
    // overlap empty.
    if (isPlus) bars.addRect(QRectF(centre.x() - thickness / 2, centre.y() - length / 2, thickness, length));
    bars.setFillRule(Qt::WindingFill);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A light copy one point lower with the dark bars over it gives an engraved look.
    painter.fillPath(bars.translated(0, 1), white(0.8));
    painter.fillPath(bars, QColor(SrgbColor::grey(0.22)));
    painter.restore();
}

MetalKey::MetalKey(AnimationDriver& animations, KeyLabelPainter label, QWidget* parent)
    : QAbstractButton(parent), travel_(animations, [this] { update(); }), label_(std::move(label)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Each press and release goes to travel_, whose change callback calls update, so every frame
    // of the movement is repainted.
    connect(this, &QAbstractButton::pressed, this, [this] { travel_.setPressed(true); });
    connect(this, &QAbstractButton::released, this, [this] { travel_.setPressed(false); });
}

void MetalKey::setLabelPainter(KeyLabelPainter label) {
    label_ = std::move(label);
    update();
}

QRectF MetalKey::keyFrame() const { return QRectF(marginSide, marginTop, MetalKeyFace::size, MetalKeyFace::size); }

// 22 + 2 × 2 = 26 wide and 22 + 2 + 4 = 28 high, leaving room round the key for the well and its
// shadow.
QSize MetalKey::sizeHint() const {
    return QSize(static_cast<int>(MetalKeyFace::size + 2 * marginSide),
                 static_cast<int>(MetalKeyFace::size + marginTop + marginBottom));
}

void MetalKey::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double travel = travel_.travel();
    paintWithOpacity(painter, rect(), isEnabled() ? 1 : keyDisabledOpacity, [&](QPainter& target) {
        // While the key moves, only the well comes from the cache, under its own key; the cap and
        // label are drawn fresh each frame.
        if (travel != 0) {
            LayerCache::shared().draw(target, {"MetalKey.well"}, rect(),
                                      [&](QPainter& picture) { MetalKeyFace::paintWell(picture, keyFrame()); });
            return MetalKeyFace{travel}.paintKey(target, keyFrame(), label_);
        }
        // At rest the key is one picture; the label, which may be anything, is drawn over it.
        LayerCache::shared().draw(target, {"MetalKey"}, rect(),
                                  [&](QPainter& picture) { MetalKeyFace{0}.paint(picture, keyFrame(), {}); });
        if (label_) label_(target, keyFrame());
    });
}

// Clicks in the margins round the key miss, even though the widget covers them.
bool MetalKey::hitButton(const QPoint& position) const { return keyFrame().contains(position); }

} // namespace grubin
