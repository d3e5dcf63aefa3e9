/*
 * Draws a gauge: a steel bezel, a paper dial with an arced scale, a red overload band past full,
 * numerals and a caption, and a needle turning about a pivot under a glass sheen and four screws.
 * StinkMeter holds a geometry derived from its width, an animated needle angle that repaints on
 * each step, and a child indicator lamp placed at the geometry's lamp centre. paintMeter caches
 * the layer under the needle and the layer over it, with the needle between them drawn from a
 * picture made once per width and pixel ratio. With caching off, every layer is painted directly.
 * A width change rebuilds the geometry and the lamp.
 */
#include "UI/Components/StinkMeter.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <unordered_map>

#include "Foundation/NumericCast.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Theme/DeviceScale.hpp"
#include "UI/Theme/FittedText.hpp"
#include "UI/Theme/Glow.hpp"
#include "UI/Theme/Gradients.hpp"
#include "UI/Theme/LayerCache.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shadows.hpp"
#include "UI/Theme/Shapes.hpp"
#include "UI/Theme/Texture.hpp"

namespace grubin {
namespace {

constexpr int meterScaleTicks = 20;
// Red ticks mark the overload band at quarter steps from 1.25 to 2.5.
constexpr double meterRedTickIntensities[] = {1.25, 1.5, 1.75, 2.0, 2.25, 2.5};
constexpr double meterCaptionMinimumScale = 0.6;
// Qt's point is 1/72 inch at 96 logical pixels per inch; the interface's point is one pixel.
constexpr double meterFontPointsPerInterfacePoint = 72.0 / 96.0;

/// The desktop's serif in its own design, not the kit's faces.
QFont meterSerifFont(double size, QFont::Weight weight) {
    QFont font;
    // The families are tried in the order given.
    font.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("Noto Serif")});
    font.setWeight(weight);
    // Converts interface points to Qt points: a 12-point label becomes 9.
    font.setPointSizeF(size * meterFontPointsPerInterfacePoint);
    return font;
}

/// An arc about the pivot between two gauge angles.
QPainterPath arc(const StinkMeterGeometry& g, double radius, double from, double to) {
    QPainterPath path;
    const QRectF circle(g.pivot.x() - radius, g.pivot.y() - radius, 2 * radius, 2 * radius);
    // Qt measures angles counter-clockwise from three o'clock.
    path.arcMoveTo(circle, 90 - from);
    path.arcTo(circle, 90 - from, from - to);
    return path;
}

QPen scalePen(const QColor& color, double width) {
    QPen pen(color, width);
    // Flat caps end each tick exactly at its radius.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void paintBezel(QPainter& painter, const StinkMeterGeometry& g) {
    const QRectF box(0, 0, g.width, g.height);
    const RoundedBox shape{box, g.cornerRadius()};
    drawDropShadow(painter, shape, {black(0.35), 3, QPointF(0, 2)});
    painter.fillPath(shape.path(), verticalGradient(box, {Palette::steelHighlight, Palette::steel, Palette::steelShadow}));
    painter.save();
    // The texture is clipped to the bezel and multiplied at 45%, so it darkens the steel without
    // covering it.
    painter.setClipPath(shape.path());
    painter.setOpacity(0.45);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    TextureFill{TextureKind::brushedMetal}.paint(painter, box);
    painter.restore();
    // A dark rim half a point in, then a light bevel a point further in.
    painter.strokePath(shape.insetBy(0.5).path(), QPen(black(0.55), 1));
    painter.strokePath(shape.insetBy(1.5).path(), QPen(white(0.6), 1));
}

void paintDial(QPainter& painter, const StinkMeterGeometry& g) {
    const RoundedBox shape{g.face, g.dialCornerRadius()};
    // The paper's light centre sits low on the face, 90% of the way down.
    const QPointF centre(g.face.left() + 0.5 * g.face.width(), g.face.top() + 0.9 * g.face.height());
    const double startRadius = 10;
    const double endRadius = g.width * 0.6;
    // Extended radial gradient: the first stop holds inside a 10-point circle and fades to the
    // second out to 60% of the meter's width.
    QRadialGradient paper(centre, endRadius, centre, startRadius);
    paper.setColorAt(0, SrgbColor{1.000f, 0.970f, 0.860f});
    paper.setColorAt(1, SrgbColor{0.930f, 0.850f, 0.640f});
    painter.fillPath(shape.path(), paper);
    painter.save();
    painter.setClipPath(shape.path());
    painter.setOpacity(0.35);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    TextureFill{TextureKind::paper}.paint(painter, g.face);
    painter.restore();
    drawInnerShadow(painter, shape, {black(0.5), 5, 3, QPointF(0, 2)});
    painter.strokePath(shape.insetBy(0.5).path(), QPen(black(0.6), 1));
}

void paintScale(QPainter& painter, const StinkMeterGeometry& g) {
    const double band = g.bandWidth();
    // The ink arc runs from empty to full on the scale radius; the red band from full to the stop
    // is centred half a band further out, so its inner edge meets that radius.
    painter.strokePath(arc(g, g.radius, stinkMeterEmptyDegrees, stinkMeterFullDegrees), scalePen(Palette::ink.withOpacity(0.85), g.arcLineWidth()));
    painter.strokePath(arc(g, g.radius + band / 2, stinkMeterFullDegrees, stinkMeterStopDegrees), scalePen(Palette::signalRed, band));

    QPainterPath ticks;
    for (int index = 0; index <= meterScaleTicks; ++index) {
        const double angle = stinkMeterDegrees(static_cast<double>(index) / meterScaleTicks);
        // Twenty divisions from 0 to 1 give 21 ticks; every fifth (0, 0.25, 0.5, 0.75, 1) is long.
        const double length = index % 5 == 0 ? g.majorTick : g.minorTick;
        ticks.moveTo(g.point(angle, g.radius));
        ticks.lineTo(g.point(angle, g.radius + length));
    }
    painter.strokePath(ticks, scalePen(Palette::ink.withOpacity(0.85), g.tickLineWidth()));

    QPainterPath redTicks;
    // Intensities above 1 set these ticks at their angles past full; each starts at the band's
    // outer edge.
    for (const double intensity : meterRedTickIntensities) {
        const double angle = stinkMeterDegrees(intensity);
        redTicks.moveTo(g.point(angle, g.radius + band));
        redTicks.lineTo(g.point(angle, g.radius + band + g.minorTick));
    }
    painter.strokePath(redTicks, scalePen(Palette::signalRed.withOpacity(0.9), g.arcLineWidth()));
}

/// Text at its natural size centred on `centre`.
void drawCentred(QPainter& painter, const QString& text, const QFont& font, const QColor& color, QPointF centre) {
    const double width = naturalWidth(text, font);
    const QFontMetricsF metrics(font);
    // One point of slack on each side, so the line fits at its natural size and is not shrunk.
    const QRectF frame(centre.x() - width / 2 - 1, centre.y() - metrics.height() / 2, width + 2, metrics.height());
    drawLine(painter, frame, Qt::AlignHCenter, {text, font, color, std::nullopt, 1});
}

void paintLabels(QPainter& painter, const StinkMeterGeometry& g, const StinkMeterNumerals& numerals) {
    const QFont font = meterSerifFont(g.labelFont, QFont::DemiBold);
    const QColor color = Palette::ink.withOpacity(0.8);
    drawCentred(painter, numerals.empty, font, color, g.point(stinkMeterDegrees(0), g.labelRadius));
    drawCentred(painter, numerals.half, font, color, g.point(stinkMeterDegrees(0.5), g.labelRadius));
    drawCentred(painter, numerals.full, font, color, g.point(stinkMeterDegrees(1), g.labelRadius));
    // A bold red plus, 1.3 times the label size, marks the stop end of the scale.
    drawCentred(painter, QStringLiteral("+"), meterSerifFont(g.labelFont * 1.3, QFont::Black), Palette::signalRed,
                g.point(stinkMeterStopDegrees, g.labelRadius));
}

void paintCaption(QPainter& painter, const StinkMeterGeometry& g, const QString& caption) {
    // Letter spacing grows with the meter's width.
    const QFont font = withKerning(meterSerifFont(g.captionSize(), QFont::Black), g.width * 0.005);
    const QRectF frame = g.captionFrame(QFontMetricsF(font).height());
    // A long caption shrinks to as little as 60% to fit its frame.
    drawLine(painter, frame, Qt::AlignHCenter, {caption, font, Palette::ink.withOpacity(0.72), std::nullopt, meterCaptionMinimumScale});
}

/// The five-point needle outline in `rect`: tip at the top middle, shoulders a fifth down.
QPainterPath needleShape(const QRectF& r) {
    QPainterPath path;
    path.moveTo(r.center().x(), r.top());
    // Shoulders 18% of the width either side of the tip, a fifth down; the base spans the full
    // width.
    path.lineTo(r.center().x() + 0.18 * r.width(), r.top() + 0.2 * r.height());
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.lineTo(r.center().x() - 0.18 * r.width(), r.top() + 0.2 * r.height());
    path.closeSubpath();
    return path;
}

/// The needle upright with its base's middle at the origin, shadow included.
void paintUprightNeedle(QPainter& painter, const StinkMeterGeometry& g) {
    const double w = g.needleWidth();
    const double l = g.needleLength();
    const QRectF box(-w / 2, -l, w, l);
    const QPainterPath shape = needleShape(box);
    // The shadow is shifted right and down by fractions of the needle's width, then blurred by
    // drawGlow.
    const QPainterPath shadow = shape.translated(0.5 * w, 0.6 * w);
    drawGlow(painter, shadow.boundingRect(), 1.2, black(0.25), [&](QPainter& glow) { glow.fillPath(shadow, Qt::black); });
    QLinearGradient body(0, box.top(), 0, box.bottom());
    body.setColorAt(0, SrgbColor{0.750f, 0.080f, 0.050f});
    body.setColorAt(1, SrgbColor::grey(0.080f));
    painter.fillPath(shape, body);
}

/// The needle's picture at a width and pixel ratio, made once; the meter turns it.
const QImage& needleImage(const StinkMeterGeometry& g, double scale, QPointF& origin) {
    struct Entry {
        QImage image;
        QPointF origin;
    };
    // Keyed by pixel ratio, then meter width; each picture is built on first use and kept for the
    // process.
    static std::unordered_map<double, std::unordered_map<double, Entry>> images;
    Entry& entry = images[scale][g.width];
    if (entry.image.isNull()) {
        const double w = g.needleWidth();
        const double l = g.needleLength();
        // Room for the shadow's offset and blur.
        const QRectF area(-w / 2 - 3, -l - 3, w + 3 + 0.5 * w + 3, l + 0.6 * w + 6);
        entry.image = QImage(saturatingCast<int>(std::ceil(area.width() * scale)),
                             saturatingCast<int>(std::ceil(area.height() * scale)), QImage::Format_ARGB32_Premultiplied);
        entry.image.setDevicePixelRatio(scale);
        entry.image.fill(Qt::transparent);
        QPainter painter(&entry.image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moves the area's corner to the image's origin; the recorded origin puts the needle's
        // base back on the pivot when drawn.
        painter.translate(-area.topLeft());
        paintUprightNeedle(painter, g);
        entry.origin = area.topLeft();
    }
    origin = entry.origin;
    return entry.image;
}

void paintNeedle(QPainter& painter, const StinkMeterGeometry& g, double degrees, bool cached) {
    painter.save();
    painter.translate(g.pivot);
    // Turns about the pivot; positive degrees turn clockwise in Qt's y-down space, matching
    // arc()'s angles.
    painter.rotate(degrees);
    if (cached) {
        QPointF origin;
        // The picture is chosen by the painter's device scale, so it matches the target's pixel
        // density.
        const QImage& image = needleImage(g, deviceScale(painter), origin);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(origin, image);
    } else {
        paintUprightNeedle(painter, g);
    }
    painter.restore();
}

void paintPivotCover(QPainter& painter, const StinkMeterGeometry& g) {
    const double d = g.pivotCapDiameter();
    const QPointF centre = g.pivotCapCentre();
    const QRectF box(centre.x() - d / 2, centre.y() - d / 2, d, d);
    painter.save();
    // The cap is clipped to the dial face.
    painter.setClipRect(g.face);
    // Lit from the upper left: the gradient centres 40% across and 30% down and darkens to near
    // black at 55% of the diameter.
    const QPointF light(box.left() + 0.4 * d, box.top() + 0.3 * d);
    QRadialGradient cap(light, d * 0.55);
    cap.setColorAt(0, SrgbColor::grey(0.450f));
    cap.setColorAt(1, SrgbColor::grey(0.050f));
    QPainterPath circle;
    circle.addEllipse(box);
    painter.fillPath(circle, cap);
    painter.strokePath(circle, QPen(Qt::black, 1));
    painter.restore();
}

void paintGlass(QPainter& painter, const StinkMeterGeometry& g) {
    const RoundedBox shape{g.face, g.dialCornerRadius()};
    QLinearGradient sheen(g.face.topLeft(), g.face.bottomRight());
    sheen.setColorAt(0, white(0.32));
    sheen.setColorAt(0.45, white(0.08));
    // The sheen ends sharply at 45% along the diagonal.
    sheen.setColorAt(0.46, Qt::transparent);
    sheen.setColorAt(1, Qt::transparent);
    painter.fillPath(shape.path(), sheen);
}

void paintScrews(QPainter& painter, const StinkMeterGeometry& g) {
    const double e = g.screwInset();
    const double s = g.screwSize();
    // Each screw's slot gets its own angle.
    ScrewHead::paint(painter, {e, e}, s, 30);
    ScrewHead::paint(painter, {g.width - e, e}, s, -20);
    ScrewHead::paint(painter, {e, g.height - e}, s, 70);
    ScrewHead::paint(painter, {g.width - e, g.height - e}, s, 10);
}

} // namespace

StinkMeterNumerals StinkMeterNumerals::current() {
    // Formatted anew on each call, so every paint picks up the current formatting; the texts also
    // key the cached under layer.
    return {QString::fromStdString(Formatters::count(0)), QString::fromStdString(Formatters::count(50)),
            QString::fromStdString(Formatters::percent(100))};
}

StinkMeter::StinkMeter(AnimationDriver& animations, double intensity, bool isTriggered, const QString& caption,
                       double width, QWidget* parent)
    : QWidget(parent), animations_(animations), geometry_(width), intensity_(intensity), isTriggered_(isTriggered), caption_(caption),
      needle_(animations, degrees(intensity), [this] { update(); }, 0.01),
      lamp_(new IndicatorLamp(animations, isTriggered ? IndicatorLamp::Glow::red : IndicatorLamp::Glow::off,
                              geometry_.lampSize(), this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The meter ignores the mouse, so clicks reach what lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Sizes itself for use outside a layout, then places the lamp against that size.
    resize(sizeHint());
    placeLamp();
}

void StinkMeter::setIntensity(double intensity) {
    // NaN never equals itself: a meter kept at NaN is still "unchanged".
    if (intensity == intensity_ || (std::isnan(intensity) && std::isnan(intensity_))) return;
    intensity_ = intensity;
    // The needle springs to the new angle; its update callback repaints on each step.
    needle_.animate(degrees(intensity), needleSpring);
}

void StinkMeter::setTriggered(bool isTriggered) {
    // No equality check: the lamp is given the glow on every call.
    isTriggered_ = isTriggered;
    lamp_->setGlow(isTriggered ? IndicatorLamp::Glow::red : IndicatorLamp::Glow::off);
}

void StinkMeter::setCaption(const QString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    update();
}

void StinkMeter::setMeterWidth(double width) {
    // An unchanged width keeps the geometry and the lamp.
    if (width == geometry_.width) return;
    geometry_ = StinkMeterGeometry(width);
    // The lamp's size follows the width; a new lamp shows the current state at once.
    delete lamp_;
    lamp_ = new IndicatorLamp(animations_, isTriggered_ ? IndicatorLamp::Glow::red : IndicatorLamp::Glow::off,
                              geometry_.lampSize(), this);
    // A child made after its parent is shown stays hidden until shown.
    lamp_->show();
    // resize serves a free-standing meter; updateGeometry makes a layout read sizeHint again.
    resize(sizeHint());
    updateGeometry();
    placeLamp();
    update();
}

void StinkMeter::placeLamp() {
    const QSize size = lamp_->sizeHint();
    const QPointF centre = geometry_.lampCentre();
    // Centres the lamp's hinted size on the lamp centre, rounded to whole pixels.
    lamp_->setGeometry(QRect(QPoint(saturatingCast<int>(std::round(centre.x() - size.width() / 2.0)),
                                    saturatingCast<int>(std::round(centre.y() - size.height() / 2.0))),
                             size));
}

QSize StinkMeter::sizeHint() const {
    return QSize(saturatingCast<int>(std::ceil(geometry_.width)), saturatingCast<int>(std::ceil(geometry_.height)));
}

void StinkMeter::paintMeter(QPainter& painter, double needleDegrees, bool cached) const {
    const StinkMeterGeometry& g = geometry_;
    // Read once, so the cache key and the painted layer use the same numerals.
    const StinkMeterNumerals shown = StinkMeterNumerals::current();
    const QRectF box(0, 0, g.width, g.height);
    const auto under = [&](QPainter& target) {
        target.setRenderHint(QPainter::Antialiasing);
        paintBezel(target, g);
        paintDial(target, g);
        paintScale(target, g);
        paintLabels(target, g, shown);
        paintCaption(target, g, caption_);
    };
    const auto over = [&](QPainter& target) {
        target.setRenderHint(QPainter::Antialiasing);
        paintPivotCover(target, g);
        paintGlass(target, g);
        paintScrews(target, g);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (cached) {
        // The under layer is keyed by width, caption and the three numerals, joined by null
        // characters so neighbouring strings cannot run together; a change to any of them makes a
        // new picture.
        LayerCache::shared().draw(painter, {"StinkMeter.under", {g.width}, caption_ + QChar(0) + shown.empty + QChar(0) + shown.half + QChar(0) + shown.full}, box, under);
    } else {
        under(painter);
    }
    paintNeedle(painter, g, needleDegrees, cached);
    // The over layer depends only on the width.
    if (cached) LayerCache::shared().draw(painter, {"StinkMeter.over", {g.width}}, box, over);
    else over(painter);
    painter.restore();
}

void StinkMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The widget always paints with the caches.
    paintMeter(painter, needle_.value(), true);
}

} // namespace grubin
