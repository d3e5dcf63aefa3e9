/*
 * Draws and drives the steel slide switch. SwitchTrack paints a recessed track whose green fill
 * fades in with onAmount, then a MetalKnob at the frame knobSpan gives for the on and held
 * amounts. SkeuoSwitch keeps two animated values, the shown position and the hold, each repainting
 * the widget as it moves. A press inside the pill sets the hold, and a release passes the drag to
 * switchValueAfterDrag and only emits flipRequested, leaving isOn_ to the owner's setOn.
 * paintEvent caches the whole switch at rest, and its face and knob separately while they move.
 */
#include "UI/Components/SkeuoSwitch.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

#include "UI/Components/SwitchGesture.hpp"
#include "UI/Theme/ControlSpring.hpp"
#include "UI/Theme/Gradients.hpp"
#include "UI/Theme/GroupOpacity.hpp"
#include "UI/Theme/LayerCache.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shadows.hpp"
#include "UI/Theme/Shapes.hpp"
#include "UI/Theme/Texture.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {
namespace {

constexpr double switchDisabledOpacity = 0.5;
// Round the knob, the reach of its shadow.
constexpr double knobShadowRoom = 3;
constexpr double markingPadding = 10;
constexpr double ringDiameter = 7;

void paintMarkings(QPainter& painter, const QRectF& frame) {
    QFont font = Typeface::label(9, QFont::Black);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // The baseline puts the glyph's ink on the frame's middle: half of ascent minus descent below
    // the centre line.
    const QPointF origin(frame.left() + markingPadding, frame.center().y() + (metrics.ascent() - metrics.descent()) / 2);
    const QString mark = QStringLiteral("I");
    // The mark's shadow is as faint as the mark (white at 0.92) makes it.
    painter.setPen(black(0.45 * 0.92));
    // The shadow is drawn 0.6 above and before the mark, so the mark covers all of it but its
    // upper edge.
    painter.drawText(origin + QPointF(0, -0.6), mark);
    painter.setPen(white(0.92));
    painter.drawText(origin, mark);

    const QRectF ring(frame.right() - markingPadding - ringDiameter, frame.center().y() - ringDiameter / 2,
                      ringDiameter, ringDiameter);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(white(0.6), 1.6));
    // A light ring 0.7 lower, under the grey one, gives the ring an engraved lower edge.
    painter.drawEllipse(ring.translated(0, 0.7));
    painter.setPen(QPen(QColor(SrgbColor::grey(0.38)), 1.6));
    painter.drawEllipse(ring);
}

} // namespace

void MetalKnob::paint(QPainter& painter, const QRectF& frame) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const RoundedBox knob = Pill{}.box(frame);
    const QPainterPath outline = knob.path();
    // The shadow goes down before the steel fill, which then covers its inner part.
    drawDropShadow(painter, knob, {black(0.5), 2, QPointF(0, 1.6)});
    painter.fillPath(outline, verticalGradient(frame, {Palette::steelHighlight, Palette::steel, Palette::steelShadow}));

    painter.save();
    // Brushing multiplies at 35% of the current opacity; save and restore keep that opacity and
    // mode away from the glint and strokes.
    painter.setOpacity(painter.opacity() * 0.35);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillPath(outline, TextureFill{TextureKind::brushedMetal}.brush(frame.topLeft()));
    painter.restore();

    // The glint is centred halfway across and 30% down the knob, fading to clear over 9 points.
    QRadialGradient glint(QPointF(frame.left() + 0.5 * frame.width(), frame.top() + 0.3 * frame.height()), 9);
    glint.setColorAt(0, white(0.75));
    glint.setColorAt(1, white(0));
    painter.fillPath(outline, glint);
    painter.strokePath(outline, QPen(black(0.5), 0.8));
    painter.strokePath(Pill{1.2}.path(frame), QPen(white(0.7), 0.8));
    painter.restore();
}

void SwitchTrack::paint(QPainter& painter, const QRectF& frame) const {
    paintFace(painter, frame);
    MetalKnob::paint(painter, knobFrame(frame));
}

QRectF SwitchTrack::knobFrame(const QRectF& frame) const {
    // knobSpan turns the two amounts into the knob's left offset and width, so a held knob can be
    // wider than knobSize; its top stays knobMargin below the track's.
    const KnobSpan span = knobSpan(onAmount, heldAmount);
    return QRectF(frame.left() + span.left, frame.top() + SwitchGeometry::knobMargin, span.width, SwitchGeometry::knobSize);
}

void SwitchTrack::paintFace(QPainter& painter, const QRectF& frame) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const RoundedBox track = Pill{}.box(frame);
    const QPainterPath outline = track.path();

    // A white stroke one point lower, laid before the fill, leaves a light edge showing just below
    // the track.
    painter.strokePath(outline.translated(0, 1), QPen(white(0.65), 1));
    painter.fillPath(outline, verticalGradient(frame, {QColor::fromRgbF(0.520f, 0.520f, 0.540f),
                                                       QColor::fromRgbF(0.840f, 0.840f, 0.850f)}));
    // The green layer fades in with onAmount, clamped to 1 so a spring's overshoot never passes
    // full opacity; at 0 or below it is skipped.
    if (onAmount > 0) {
        painter.save();
        painter.setOpacity(std::min(onAmount, 1.0));
        painter.fillPath(outline, verticalGradient(frame, {QColor::fromRgbF(0.170f, 0.450f, 0.130f),
                                                           QColor::fromRgbF(0.430f, 0.800f, 0.300f)}));
        painter.restore();
    }
    paintMarkings(painter, frame);
    // Inner shadow and rim come after the markings so they shade the markings too.
    drawInnerShadow(painter, track, {black(0.5), 5, 3, QPointF(0, 2)});
    painter.strokePath(outline, QPen(black(0.6), 1));
    painter.restore();
}

SkeuoSwitch::SkeuoSwitch(AnimationDriver& animations, bool isOn, QWidget* parent)
    : QWidget(parent), isOn_(isOn), shownOn_(animations, isOn ? 1 : 0, [this] { update(); }),
      heldAmount_(animations, 0, [this] { update(); }) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SkeuoSwitch::setOn(bool isOn) {
    // An unchanged value returns early, so it never restarts the travel spring.
    if (isOn == isOn_) return;
    isOn_ = isOn;
    shownOn_.animate(isOn ? 1 : 0, ControlSpring::travel);
}

QRectF SkeuoSwitch::trackFrame() const {
    return QRectF(marginSide, marginTop, SwitchGeometry::trackWidth, SwitchGeometry::trackHeight);
}

QSize SkeuoSwitch::sizeHint() const {
    return QSize(static_cast<int>(SwitchGeometry::trackWidth + 2 * marginSide),
                 static_cast<int>(SwitchGeometry::trackHeight + marginTop + marginBottom));
}

void SkeuoSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const SwitchTrack shown = track();
    // At rest means the position is exactly 0 or 1 and nothing is held; only then is the whole
    // switch one cached picture, keyed by that position.
    const bool atRest = (shown.onAmount == 0 || shown.onAmount == 1) && shown.heldAmount == 0;
    paintWithOpacity(painter, rect(), isEnabled() ? 1 : switchDisabledOpacity, [&](QPainter& target) {
        const QRectF frame = trackFrame();
        if (atRest) {
            LayerCache::shared().draw(target, {"SkeuoSwitch", {shown.onAmount}}, rect(),
                                      [&](QPainter& picture) { shown.paint(picture, frame); });
            return;
        }
        // Moving: the face is a picture while the light is fully on or off, and the knob one while
        // it is not stretched, drawn wherever it has slid to.
        const auto paintFace = [&](QPainter& picture) { shown.paintFace(picture, frame); };
        // The face is cached only while the green is fully off or on; in between every frame would
        // be a new picture, so it is painted directly.
        if (shown.onAmount == 0 || shown.onAmount == 1) {
            LayerCache::shared().draw(target, {"SkeuoSwitch.face", {shown.onAmount}}, rect(), paintFace);
        } else {
            paintFace(target);
        }
        const QRectF knob = shown.knobFrame(frame);
        // A stretched knob is painted directly; an unstretched one reuses one cached picture at
        // any slide position.
        if (knob.width() != SwitchGeometry::knobSize) return MetalKnob::paint(target, knob);
        // The cached area reaches knobShadowRoom beyond the knob on each side and 2 more below,
        // for the shadow cast 1.6 down.
        const QRectF room = knob.adjusted(-knobShadowRoom, -knobShadowRoom, knobShadowRoom, knobShadowRoom + 2);
        LayerCache::shared().draw(target, {"MetalKnob"}, room, [&](QPainter& picture) { MetalKnob::paint(picture, knob); }, true);
    });
}

void SkeuoSwitch::mousePressEvent(QMouseEvent* event) {
    // Other buttons, and presses outside the pill shape such as in the margins, pass on to the
    // parent.
    if (event->button() != Qt::LeftButton || !Pill{}.path(trackFrame()).contains(event->position())) {
        event->ignore();
        return;
    }
    pressPosition_ = event->position();
    setHeld(true);
}

void SkeuoSwitch::mouseReleaseEvent(QMouseEvent* event) {
    // A release with no hold, as after an ignored press or a disable, is passed on.
    if (event->button() != Qt::LeftButton || !held_) {
        event->ignore();
        return;
    }
    setHeld(false);
    // end is the release point relative to the track and translation the horizontal drag since the
    // press; switchValueAfterDrag decides whether and to which value the switch flips, and nothing
    // is emitted when it returns none.
    const QPointF end = event->position() - trackFrame().topLeft();
    const double translation = event->position().x() - pressPosition_.x();
    if (const auto flipped = switchValueAfterDrag(isOn_, translation, end.x(), end.y())) Q_EMIT flipRequested(*flipped);
}

void SkeuoSwitch::changeEvent(QEvent* event) {
    // A switch disabled while held lets go.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) setHeld(false);
    // Any enabled change repaints, so the disabled opacity comes and goes at once.
    if (event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}

void SkeuoSwitch::setHeld(bool held) {
    if (held == held_) return;
    held_ = held;
    // Pressing and releasing use different springs.
    heldAmount_.animate(held ? 1 : 0, held ? ControlSpring::press : ControlSpring::release);
}

} // namespace grubin
