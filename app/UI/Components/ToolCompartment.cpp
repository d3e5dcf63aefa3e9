/*
 * Paints the cabinet's compartments and wraps one tool's compartment in a button.
 * Compartment::paint draws a felt-lined recess and runs a content callback inside it under the
 * press transform. ToolCompartment::paint fills that callback with the gauge, the glyph or an
 * empty hollow, and the status plate, then adds a Nameplate band below. StyledCompartment holds
 * the tool record, the press travel, the hover animation, the gauge and a lamp child; press()
 * turns travel and hover into a CompartmentPress, which each paint event hands to
 * ToolCompartment::paint. States at rest go through the shared layer cache, while states in the
 * middle of an animation are painted directly.
 */
#include "UI/Components/ToolCompartment.hpp"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

#include "Foundation/NumericCast.hpp"
#include "UI/Components/StatusPlate.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Theme/FittedText.hpp"
#include "UI/Theme/Glow.hpp"
#include "UI/Theme/Gradients.hpp"
#include "UI/Theme/LayerCache.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shadows.hpp"
#include "UI/Theme/Shapes.hpp"
#include "UI/Theme/Texture.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {
namespace {

constexpr double contentTopPadding = 6;
constexpr double contentSpacing = 4;
constexpr double pressShrink = 0.04;
constexpr double hoverLift = 1.5;
constexpr double nameplateInset = 4;
constexpr double nameplateTextPadding = 12;
constexpr double nameplateMinimumScale = 0.62;

// The lamp is a radial glow from the top middle with a radius of 80 points. It shows at 40 %
// strength at rest and full strength at full hover. The foot gradient darkens the lower half
// toward the bottom edge.
void paintFelt(QPainter& painter, const QRectF& frame, double hover) {
    TextureFill{TextureKind::felt}.paint(painter, frame);
    const QPointF topMiddle(frame.center().x(), frame.top());
    QRadialGradient lamp(topMiddle, 80);
    lamp.setColorAt(0, SrgbColor{1.000f, 0.950f, 0.800f}.withOpacity(0.3));
    lamp.setColorAt(1, Qt::transparent);
    painter.save();
    painter.setOpacity(0.4 + 0.6 * hover);
    painter.fillRect(frame, lamp);
    painter.restore();
    QLinearGradient foot(0, frame.center().y(), 0, frame.bottom());
    foot.setColorAt(0, Qt::transparent);
    foot.setColorAt(1, black(0.22));
    painter.fillRect(frame, foot);
}

// Travel washes the recess with up to 10 % black and halves the sheen at a full press. The sheen's
// stops at 0.36 and 0.37 give it a hard diagonal edge. Example: travel 0.5 gives a 5 % black wash
// and a sheen opacity of 0.75.
void paintDepth(QPainter& painter, const RoundedBox& shape, double travel) {
    drawInnerShadow(painter, shape, {black(0.5), 8, 4, QPointF(0, 2.5)});
    if (travel > 0) painter.fillRect(shape.rect, black(0.1 * travel));
    QLinearGradient sheen(shape.rect.topLeft(), shape.rect.bottomRight());
    sheen.setColorAt(0, white(0.16));
    sheen.setColorAt(0.36, white(0.04));
    sheen.setColorAt(0.37, Qt::transparent);
    sheen.setColorAt(1, Qt::transparent);
    painter.save();
    painter.setOpacity(std::clamp(1 - 0.5 * travel, 0.0, 1.0));
    painter.fillRect(shape.rect, sheen);
    painter.restore();
}

QString toQString(const std::string& text) { return QString::fromStdString(text); }

} // namespace

// The layers go in this order. A light lip is stroked one point lower before the clip, so only the
// part below the recess shows. Then, inside the clip, come the felt, the content and the depth
// over the content. The dark rim is stroked last, over everything.
void Compartment::paint(QPainter& painter, const QRectF& frame, const CompartmentPress& press,
                        const std::function<void(QPainter&)>& content) {
    const RoundedBox shape{frame, cornerRadius};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(shape.insetBy(0.5).path().translated(0, 1), QPen(white(0.16), 1));
    painter.save();
    painter.setClipPath(shape.path(), Qt::IntersectClip);
    // Felt and depth are the same in every still compartment of a size: kept as pictures.
    const bool hoverAtRest = press.hover == 0 || press.hover == 1;
    // Only the two rest values are cached. Any hover in between is a new value on each frame, so
    // it is painted directly.
    if (hoverAtRest) {
        LayerCache::shared().draw(painter, {"Compartment.felt", {frame.width(), frame.height(), press.hover}}, frame,
                                  [&](QPainter& picture) { paintFelt(picture, frame, press.hover); });
    } else {
        paintFelt(painter, frame, press.hover);
    }
    if (content) {
        painter.save();
        const QPointF centre = frame.center();
        // Scales the content about the recess centre and sinks it by the travel. Travel 1 gives a
        // scale of 0.96 and a one-point drop; travel 0.5 gives 0.98 and half a point.
        const double scale = 1 - pressShrink * press.travel;
        painter.translate(centre.x(), centre.y() + press.travel);
        painter.scale(scale, scale);
        painter.translate(-centre);
        content(painter);
        painter.restore();
    }
    // The depth key holds only the size, while any travel changes the wash and the sheen. So only
    // zero travel is cached, and pressed states are painted directly.
    if (press.travel == 0) {
        LayerCache::shared().draw(painter, {"Compartment.depth", {frame.width(), frame.height()}}, frame,
                                  [&](QPainter& picture) { paintDepth(picture, shape, 0); });
    } else {
        paintDepth(painter, shape, press.travel);
    }
    painter.restore();
    // Stroked after the clip is restored, so the outer half of the rim is not cut off.
    painter.strokePath(shape.insetBy(0.5).path(), QPen(black(0.65), 1));
    painter.restore();
}

void Nameplate::paint(QPainter& painter, const QRectF& frame, const QString& title, bool isLit) {
    // Cached by width, lit state and title. The drawn area reaches three points below the band,
    // which leaves room for the plate's drop shadow.
    LayerCache::shared().draw(painter, {"Nameplate", {frame.width(), isLit ? 1.0 : 0.0}, title}, frame.adjusted(0, 0, 0, 3),
                              [&](QPainter& picture) { paintPlate(picture, frame, title, isLit); });
}

void Nameplate::paintPlate(QPainter& painter, const QRectF& frame, const QString& title, bool isLit) {
    // The plate is four points narrower than the band on each side. The text keeps twelve points
    // from each end, clear of the screws, whose outer edges sit 8.5 points in.
    const QRectF plateFrame = frame.adjusted(nameplateInset, 0, -nameplateInset, 0);
    const RoundedBox plate{plateFrame, 2.5};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawDropShadow(painter, plate, {black(0.5), 1.2, QPointF(0, 1)});
    painter.fillPath(plate.path(), verticalGradient(plateFrame, {Palette::brassHighlight, Palette::brass, Palette::brassShadow}));
    painter.save();
    painter.setClipPath(plate.path());
    painter.setOpacity(0.22);
    // Brushed metal is multiplied in at 22 % inside the plate's clip, so it can only darken the
    // brass gradient.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    TextureFill{TextureKind::brushedMetal}.paint(painter, plateFrame);
    painter.restore();
    painter.strokePath(plate.insetBy(0.5).path(), QPen(black(0.5), 1));
    painter.strokePath(plate.insetBy(1.4).path(), QPen(white(0.3), 0.8));
    const double screw = 4.5;
    ScrewHead::paint(painter, {plateFrame.left() + 4 + screw / 2, plateFrame.center().y()}, screw, 25);
    ScrewHead::paint(painter, {plateFrame.right() - 4 - screw / 2, plateFrame.center().y()}, screw, -40);

    const QFont font = Typeface::label(10.5, QFont::Bold);
    const QRectF textFrame = plateFrame.adjusted(nameplateTextPadding, 0, -nameplateTextPadding, 0);
    drawLine(painter, textFrame, Qt::AlignHCenter,
             {title, font, Palette::ink.withOpacity(isLit ? 0.95 : 0.6), HardShadow{white(0.45), QPointF(0, 0.8)},
              nameplateMinimumScale});
    painter.restore();
}

// The top 86 points of a compartment frame. The rest holds the spacing and the nameplate: 86 + 5 +
// 17 = 108, which is ToolCompartment::height.
QRectF ToolCompartment::recess(const QRectF& frame) {
    return QRectF(frame.left(), frame.top(), frame.width(), Compartment::defaultMinHeight);
}

// The glyph is centred on the gauge square. Example: a frame (0, 0, 76, 108) gives a centre of
// (38, 33) and a glyph frame of (23.5, 18.5, 29, 29).
QRectF ToolCompartment::glyphFrame(const QRectF& frame) {
    const QRectF box = recess(frame);
    const QPointF centre(box.center().x(), box.top() + contentTopPadding + gaugeSide / 2);
    return QRectF(centre.x() - glyphSide / 2, centre.y() - glyphSide / 2, glyphSide, glyphSide);
}

// Everything inside the recess is drawn through the content callback, so it moves with the press.
// The nameplate is drawn afterwards, outside the callback, and does not sink.
void ToolCompartment::paint(QPainter& painter, const QRectF& frame, const PestTool& tool, const CompartmentPress& press,
                            const GaugeRing* gauge) {
    const QRectF box = recess(frame);
    const QRectF square(box.center().x() - gaugeSide / 2, box.top() + contentTopPadding, gaugeSide, gaugeSide);
    Compartment::paint(painter, box, press, [&](QPainter& content) {
        // Needs both a charge and a gauge; StyledCompartment passes the gauge only when the tool
        // has a charge.
        if (tool.charge && gauge) gauge->paint(content, square);
        if (!tool.isOut) {
            // The glyph is lifted by 1.5 points at full hover. Its shadow sits three points under
            // the lifted glyph and darkens with the hover, up to 40 % black.
            const QRectF glyph = glyphFrame(frame).translated(0, -hoverLift * press.hover);
            content.save();
            content.setOpacity(tool.isLit ? 1 : 0.5);
            if (press.hover > 0) {
                const QRectF shadowFrame = glyph.translated(0, 3);
                drawGlow(content, shadowFrame, 2.5, black(0.4 * press.hover),
                         [&](QPainter& silhouette) { drawToolGlyph(silhouette, tool.glyph, shadowFrame); });
            }
            drawToolGlyph(content, tool.glyph, glyph);
            content.restore();
        } else {
            // A tool that is out shows a soft dark 20 by 24 hollow, centred in the gauge square,
            // in place of its glyph.
            const QRectF hollow(square.center().x() - 10, square.center().y() - 12, 20, 24);
            drawGlow(content, hollow, 3, black(0.2), [&](QPainter& silhouette) {
                QPainterPath ellipse;
                ellipse.addEllipse(hollow);
                silhouette.fillPath(ellipse, Qt::black);
            });
        }
        const QString status = toQString(tool.status);
        const QSizeF plate = StatusPlate::plateSize(status);
        // Centred under the gauge square, four points below it.
        const QRectF plateFrame(square.center().x() - plate.width() / 2, square.bottom() + contentSpacing, plate.width(),
                                plate.height());
        // Cached by tone, plate width and text; the drawn area is grown by four points on each
        // side.
        LayerCache::shared().draw(content, {"StatusPlate", {double(tool.tone), plate.width()}, status},
                                  plateFrame.adjusted(-4, -4, 4, 4),
                                  [&](QPainter& picture) { StatusPlate::paint(picture, plateFrame, status, tool.tone); });
    });
    const QRectF band(frame.left(), box.bottom() + spacing, frame.width(), Nameplate::height);
    Nameplate::paint(painter, band, toQString(tool.plate), tool.isLit);
}

// Each animated part calls update() when it moves. A tool without a charge starts its gauge at a
// full charge of 1.
StyledCompartment::StyledCompartment(MainLoop& loop, AnimationDriver& animations, const PestTool& tool, QWidget* parent)
    : QAbstractButton(parent), tool_(tool), travel_(animations, [this] { update(); }),
      hoverLook_(animations, 0, [this] { update(); }),
      gauge_(loop, animations, tool.charge.value_or(1), tool.isLit, [this] { update(); }),
      lamp_(new IndicatorLamp(animations, tool.lamp, ToolCompartment::lampSize, this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    // Clicks and hover pass through the lamp to the button underneath.
    lamp_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A tool that is not available starts disabled, which blocks presses and zeroes the hover in
    // press().
    setEnabled(tool.isAvailable);
    connect(this, &QAbstractButton::pressed, this, [this] { travel_.setPressed(true); });
    connect(this, &QAbstractButton::released, this, [this] { travel_.setPressed(false); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may re-derive the records, and with them this one.
        const std::function<void()> action = tool_.action;
        if (action) action();
    });
}

// The widget, its travel and its hover stay as they are; only the record, the gauge's charge, the
// lamp's glow and the enabled state change.
void StyledCompartment::setTool(const PestTool& tool) {
    tool_ = tool;
    gauge_.setCharge(tool.charge.value_or(1), tool.isLit);
    lamp_->setGlow(tool.lamp);
    setEnabled(tool.isAvailable);
    update();
}

CompartmentPress StyledCompartment::press() const {
    return CompartmentStyle::press(travel_.travel(), hoverLook_.value(), isEnabled());
}

QSize StyledCompartment::sizeHint() const { return QSize(76, saturatingCast<int>(ToolCompartment::height)); }
QSize StyledCompartment::minimumSizeHint() const { return QSize(60, saturatingCast<int>(ToolCompartment::height)); }

void StyledCompartment::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const CompartmentPress shown = press();
    ToolCompartment::paint(painter, QRectF(rect()), tool_, shown, tool_.charge ? &gauge_ : nullptr);
}

void StyledCompartment::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void StyledCompartment::leaveEvent(QEvent* event) {
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void StyledCompartment::changeEvent(QEvent* event) {
    // The hover is followed while disabled, so an enabled compartment glows at once.
    if (event->type() == QEvent::EnabledChange) {
        // Jumps without the fade, so a compartment enabled under the pointer shows its full hover
        // at once.
        hoverLook_.jump(hovered_ ? 1 : 0);
        update();
    }
    QAbstractButton::changeEvent(event);
}

void StyledCompartment::resizeEvent(QResizeEvent* event) {
    const QSize lampSize = lamp_->sizeHint();
    // The lamp's centre sits lampPadding plus half a lamp in from the top-right corner; at width
    // 76 that is (67, 9). The lamp's own size hint is centred there and rounded to whole pixels.
    const QPointF centre(width() - ToolCompartment::lampPadding - ToolCompartment::lampSize / 2,
                         ToolCompartment::lampPadding + ToolCompartment::lampSize / 2);
    lamp_->setGeometry(QRect(QPoint(saturatingCast<int>(std::round(centre.x() - lampSize.width() / 2.0)),
                                    saturatingCast<int>(std::round(centre.y() - lampSize.height() / 2.0))),
                             lampSize));
    QAbstractButton::resizeEvent(event);
}

void StyledCompartment::setHovered(bool hovered) {
    // Repeated enter or leave events do not restart the fade.
    if (hovered == hovered_) return;
    hovered_ = hovered;
    // Eases out toward 1 or 0 over hoverFade, which is 0.18.
    hoverLook_.animate(hovered ? 1 : 0, EasedMotion::easeOut(hoverFade));
}

} // namespace grubin
