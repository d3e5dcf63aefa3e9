/*
 * Draws and drives a pill-shaped push button. GelButtonStyle turns a tint and a compact flag into
 * colours and sizes. GelButtonFace paints a recess and a cap from a travel and a hover value.
 * GelButton supplies those values from a PressTravel fed by pressed/released and from an animated
 * hover, sizes itself from its label, and accepts clicks only inside the pill. At rest the whole
 * face is drawn from the layer cache; while moving, only the recess is, and the cap is painted
 * afresh.
 */
#include "UI/Components/GelButton.hpp"

#include <QEnterEvent>
#include <QPainter>
#include <QPen>
#include <QRadialGradient>

#include <cmath>

#include "Foundation/NumericCast.hpp"
#include "UI/Theme/FittedText.hpp"
#include "UI/Theme/Gradients.hpp"
#include "UI/Theme/GroupOpacity.hpp"
#include "UI/Theme/LayerCache.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shadows.hpp"
#include "UI/Theme/Shapes.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {
namespace {

// Applied to the whole button as one group opacity while it is disabled.
constexpr double disabledOpacity = 0.45;
constexpr TimeInterval hoverFade = 0.15;
// A long label shrinks this far before it is cut.
constexpr double labelMinimumScale = 0.8;

QFont labelFont(const GelButtonStyle& style) { return Typeface::label(style.labelSize(), QFont::DemiBold); }

} // namespace

QColor GelButtonStyle::topColor() const {
    switch (tint) {
    case Tint::red: return QColor::fromRgbF(0.980f, 0.460f, 0.370f);
    case Tint::graphite: return QColor::fromRgbF(0.660f, 0.670f, 0.700f);
    case Tint::green: return QColor::fromRgbF(0.580f, 0.870f, 0.420f);
    case Tint::brass: return Palette::brassHighlight;
    }
    // Reached only for a tint value outside the four named ones.
    return {};
}

QColor GelButtonStyle::bottomColor() const {
    switch (tint) {
    case Tint::red: return QColor::fromRgbF(0.720f, 0.110f, 0.070f);
    case Tint::graphite: return QColor::fromRgbF(0.280f, 0.290f, 0.320f);
    case Tint::green: return QColor::fromRgbF(0.160f, 0.480f, 0.120f);
    case Tint::brass: return Palette::brassShadow;
    }
    return {};
}

QColor GelButtonStyle::labelColor() const { return tint == Tint::brass ? QColor(Palette::ink) : QColor(Qt::white); }

HardShadow GelButtonStyle::labelRelief() const {
    // Brass gets a light relief one point below the text; the darker tints get a dark relief one
    // point above.
    if (tint == Tint::brass) return {white(0.5), QPointF(0, 1)};
    return {black(0.5), QPointF(0, -1)};
}

void GelButtonFace::paint(QPainter& painter, const QRectF& capFrame) const {
    paintRecess(painter, capFrame);
    paintCap(painter, capFrame);
}

void GelButtonFace::paintRecess(QPainter& painter, const QRectF& capFrame) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The recess grows by 2.5 on each side; for example, a 100 by 28 cap sits in a 105 by 33 well.
    const QRectF recessFrame = capFrame.adjusted(-recessOverhang, -recessOverhang, recessOverhang, recessOverhang);
    const RoundedBox well = Pill{}.box(recessFrame);
    painter.fillPath(well.path(), verticalGradient(recessFrame, {black(0.42), black(0.12), black(0.02)}));
    drawInnerShadow(painter, well, {black(0.35), 2, 1, QPointF(0, 1)});
    // The rim's gradient is transparent down to the middle stop, so only its lower edge catches
    // light.
    painter.strokePath(Pill{0.6}.path(recessFrame),
                       QPen(QBrush(verticalGradient(recessFrame, {white(0), white(0), white(0.95)})), 1.2));
    painter.restore();
}

void GelButtonFace::paintCap(QPainter& painter, const QRectF& capFrame) const {
    // As travel grows the cap's shadow tightens: at 0 it has opacity 0.4, blur 1.7 and offset 1.8;
    // at 1 it has 0.18, 0.8 and 0.5.
    const double t = travel;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = capFrame.center();
    // Scales about the cap's centre by translating there, scaling and translating back; at travel
    // 1 the face is drawn at 96 percent.
    painter.translate(centre);
    painter.scale(faceScale(), faceScale());
    painter.translate(-centre);

    const RoundedBox cap = Pill{}.box(capFrame);
    const QPainterPath capPath = cap.path();
    drawDropShadow(painter, cap, {black(0.4 - 0.22 * t), 1.7 - 0.9 * t, QPointF(0, 1.8 - 1.3 * t)});
    painter.fillPath(capPath, verticalGradient(capFrame, {style.topColor(), style.bottomColor()}));

    QRadialGradient glow(QPointF(centre.x(), capFrame.bottom()), 30);
    glow.setColorAt(0, white(0.32));
    glow.setColorAt(1, white(0));
    painter.fillPath(capPath, glow);

    // The gloss covers the upper half only.
    if (glossOpacity() > 0) {
        // glossOpacity is 0.85 at rest, 1.0 under full hover and 0.5 when fully pressed without
        // hover; the setOpacity call clamps it to 1.
        painter.save();
        painter.setOpacity(std::min(glossOpacity(), 1.0));
        painter.setClipRect(QRectF(capFrame.left(), capFrame.top(), capFrame.width(), capFrame.height() / 2));
        // The gloss is inset 4 at the sides and 1.5 at the top, then cut at the cap's middle by
        // the clip.
        const QRectF glossFrame = capFrame.adjusted(4, 1.5, -4, 0);
        painter.fillPath(Pill{}.path(glossFrame), verticalGradient(glossFrame, {white(0.7), white(0.06)}));
        painter.restore();
    }
    // The top rim highlight fades out as travel approaches 1.
    if (1 - t > 0) {
        painter.save();
        painter.setOpacity(std::min(1 - t, 1.0));
        painter.strokePath(Pill{0.9}.path(capFrame),
                           QPen(QBrush(verticalGradient(capFrame.top(), centre.y(), {white(0.6), white(0)})), 0.9));
        painter.restore();
    }
    // The pressed darkening and the inner shadow both grow in proportion to travel.
    if (t > 0) {
        painter.fillPath(capPath, black(0.16 * t));
        drawInnerShadow(painter, cap, {black(0.5 * t), 3.5, 1.6, QPointF(0, 1.4)});
    }
    painter.strokePath(Pill{0.5}.path(capFrame), QPen(black(0.6), 1));

    const double padding = style.horizontalPadding();
    // The label is inset by the style's padding and moved down with the press; for example, travel
    // 1 drops it 0.8.
    drawLine(painter, capFrame.adjusted(padding, labelDrop(), -padding, labelDrop()), Qt::AlignHCenter,
             {label, labelFont(style), style.labelColor(), style.labelRelief(), labelMinimumScale});
    painter.restore();
}

GelButton::GelButton(AnimationDriver& animations, const QString& text, GelButtonStyle style, QWidget* parent)
    : QAbstractButton(parent), style_(style), travel_(animations, [this] { update(); }),
      hoverLook_(animations, 0, [this] { update(); }) {
    setText(text);
    // The height always follows the style; only the width may take extra room.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::pressed, this, [this] { travel_.setPressed(true); });
    connect(this, &QAbstractButton::released, this, [this] { travel_.setPressed(false); });
}

void GelButton::setLook(GelButtonStyle style) {
    // Pages set the look at every refresh; an unchanged one must not lay the page out again.
    if (style == style_) return;
    style_ = style;
    // The compact flag changes the size hint, so the layout has to be told.
    updateGeometry();
    update();
}

GelButtonFace GelButton::face() const {
    return {text(), style_, travel_.travel(), hoverLook_.value()};
}

QRectF GelButton::capFrame() const {
    // The cap spans the width between the side margins at the style's height; the rest of the
    // widget height is margin.
    return QRectF(marginSide, marginTop, width() - 2 * marginSide, style_.capHeight());
}

QSize GelButton::sizeHint() const {
    const double labelWidth = naturalWidth(text(), labelFont(style_));
    // Example: a 60-wide label on a regular button gives a cap of 92 and a widget of 97 by 35,
    // since ceil(28 + 2.5 + 4.5) is 35.
    const double capWidth = std::ceil(labelWidth + 2 * style_.horizontalPadding());
    return QSize(static_cast<int>(capWidth + 2 * marginSide),
                 saturatingCast<int>(std::ceil(style_.capHeight() + marginTop + marginBottom)));
}

QSize GelButton::minimumSizeHint() const {
    // A layout short of room may narrow the button only as far as its label can shrink.
    const double labelWidth = labelMinimumScale * naturalWidth(text(), labelFont(style_));
    // The cap is never narrower than its height, so a short label still leaves at least a circle;
    // a 60-wide compact label gives 48 + 20 = 68, plus 5 margin.
    const double capWidth = std::max(std::ceil(labelWidth + 2 * style_.horizontalPadding()), style_.capHeight());
    return QSize(saturatingCast<int>(capWidth + 2 * marginSide), sizeHint().height());
}

void GelButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const GelButtonFace shown = face();
    const QRectF cap = capFrame();
    // At rest means no travel and a hover settled at 0 or 1.
    const bool atRest = shown.travel == 0 && (shown.hover == 0 || shown.hover == 1);
    paintWithOpacity(painter, rect(), isEnabled() ? 1 : disabledOpacity, [&](QPainter& target) {
        // While moving, only the recess comes from the cache, keyed by cap size alone, because it
        // does not change with travel or hover.
        if (!atRest) {
            LayerCache::shared().draw(target, {"GelButton.recess", {cap.width(), cap.height()}}, rect(),
                                      [&](QPainter& picture) { GelButtonFace::paintRecess(picture, cap); });
            return shown.paintCap(target, cap);
        }
        // The key holds every input of the face at rest: tint, compact (which fixes the cap
        // height), hover, cap width and label. The disabled fade is applied outside the cached
        // picture.
        const LayerKey key{"GelButton", {double(style_.tint), double(style_.compact), shown.hover, cap.width()}, shown.label};
        LayerCache::shared().draw(target, key, rect(), [&](QPainter& picture) { shown.paint(picture, cap); });
    });
}

void GelButton::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void GelButton::leaveEvent(QEvent* event) {
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void GelButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) followEnabled();
    QAbstractButton::changeEvent(event);
}

// Presses in the margins or outside the pill's rounded ends do not count.
bool GelButton::hitButton(const QPoint& position) const { return Pill{}.path(capFrame()).contains(position); }

// The hover is followed while disabled; the face shows it only while enabled.
void GelButton::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    // The hover look rises to 1 only while enabled.
    hoverLook_.animate(hovered_ && isEnabled() ? 1 : 0, EasedMotion::easeOut(hoverFade));
}

void GelButton::followEnabled() {
    // Enabling or disabling jumps the hover look straight to its target without the fade.
    hoverLook_.jump(hovered_ && isEnabled() ? 1 : 0);
    update();
}

} // namespace grubin
