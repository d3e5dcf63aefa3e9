/*
 * Paints a round signal lamp: a drop-shadow glow in the lens colour, a steel bezel, a dark lens,
 * then a lit lens scaled by brightness, and a highlight on top. The widget animates brightness
 * when the glow changes. It keeps the last lit colour, so a lamp going off fades in that colour.
 * Painted frames come from the layer cache only at brightness 0 or 1.
 */
#include "UI/Components/IndicatorLamp.hpp"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>

#include "Foundation/NumericCast.hpp"
#include "UI/Theme/Gradients.hpp"
#include "UI/Theme/LayerCache.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shadows.hpp"

namespace grubin {
namespace {

constexpr TimeInterval switchOnTime = 0.22;
constexpr TimeInterval switchOffTime = 0.35;
// The glow's blur radius as a share of the lamp's size.
constexpr double glowRadiusPerSize = 0.4;
// A blur reaches about one and a half times its radius.
constexpr double blurReachPerRadius = 1.5;

} // namespace

QColor IndicatorLamp::lensColor(Glow glow) {
    switch (glow) {
    case Glow::off: return SrgbColor::grey(0.25);
    case Glow::green: return Palette::signalGreen;
    case Glow::amber: return Palette::signalAmber;
    case Glow::red: return Palette::signalRed;
    }
    return {};
}

// Example: size 10 gives a blur radius of 4 and a reach of 6, so the margin is 6 and the widget is
// 22 by 22.
double IndicatorLamp::glowMargin(double size) { return std::ceil(glowRadiusPerSize * size * blurReachPerRadius); }

void IndicatorLamp::paintLamp(QPainter& painter, QPointF centre, double size, Glow shown, double brightness) {
    const double s = size;
    const QColor lens = lensColor(shown);
    const QRectF frame(centre.x() - s / 2, centre.y() - s / 2, s, s);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // An unoffset drop shadow acts as the glow; its opacity follows brightness, so an unlit lamp
    // casts none.
    drawDropShadow(painter, {frame, s / 2}, {withOpacity(lens, 0.85 * brightness), glowRadiusPerSize * s, QPointF()});

    QPainterPath bezel;
    bezel.addEllipse(frame);
    painter.fillPath(bezel, verticalGradient(frame, {Palette::steelShadow, Palette::steelHighlight}));

    // The lens is inset 15 percent on every side, leaving 70 percent of the size.
    const QRectF lensFrame = frame.adjusted(0.15 * s, 0.15 * s, -0.15 * s, -0.15 * s);
    QPainterPath lensPath;
    lensPath.addEllipse(lensFrame);
    // Both lens gradients are centred up and left of the lens's middle.
    const QPointF lensCentre(lensFrame.left() + 0.45 * lensFrame.width(), lensFrame.top() + 0.40 * lensFrame.height());
    QRadialGradient dark(lensCentre, 0.42 * s);
    dark.setColorAt(0, SrgbColor::grey(0.35));
    dark.setColorAt(1, SrgbColor::grey(0.08));
    painter.fillPath(lensPath, dark);
    if (brightness > 0) {
        QRadialGradient lit(lensCentre, 0.42 * s);
        lit.setColorAt(0, white(0.95));
        lit.setColorAt(0.5, lens);
        lit.setColorAt(1, withOpacity(lens, 0.75));
        painter.save();
        // Multiplies into the painter's current opacity, so an outer group opacity still applies.
        painter.setOpacity(painter.opacity() * std::min(brightness, 1.0));
        painter.fillPath(lensPath, lit);
        painter.restore();
    }

    // The highlight is 0.42 by 0.24 of the size, its top 0.28 above the centre.
    const QRectF highlight(centre.x() - 0.21 * s, centre.y() - 0.16 * s - 0.12 * s, 0.42 * s, 0.24 * s);
    QPainterPath highlightPath;
    highlightPath.addEllipse(highlight);
    painter.fillPath(highlightPath, verticalGradient(highlight, {white(0.85), white(0)}));
    painter.restore();
}

IndicatorLamp::IndicatorLamp(AnimationDriver& animations, Glow glow, double size, QWidget* parent)
    : QWidget(parent), glow_(glow), shownColor_(glow == Glow::off ? Glow::amber : glow), size_(size),
      brightness_(animations, glow == Glow::off ? 0 : 1, [this] { update(); }) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IndicatorLamp::setGlow(Glow glow) {
    if (glow == glow_) return;
    glow_ = glow;
    // Turning off keeps the previous colour so the fade-out stays in it.
    if (glow != Glow::off) shownColor_ = glow;
    // Off eases in over 0.35 s; on eases out over 0.22 s.
    if (glow == Glow::off) brightness_.animate(0, EasedMotion::easeIn(switchOffTime));
    else brightness_.animate(1, EasedMotion::easeOut(switchOnTime));
    update();
}

QSize IndicatorLamp::sizeHint() const {
    const int side = saturatingCast<int>(std::ceil(size_ + 2 * glowMargin(size_)));
    return QSize(side, side);
}

void IndicatorLamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPointF centre = QRectF(rect()).center();
    const double brightness = brightness_.value();
    const auto paint = [&](QPainter& target) { paintLamp(target, centre, size_, shownColor_, brightness); };
    // Mid-fade frames are painted directly; only the settled brightnesses are cached.
    if (brightness != 0 && brightness != 1) return paint(painter);
    LayerCache::shared().draw(painter, {"IndicatorLamp", {size_, double(shownColor_), brightness}}, rect(), paint);
}

} // namespace grubin
