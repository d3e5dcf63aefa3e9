/*
 * Builds the charge dial. GaugeTicks turns a charge into line segments round a frame. GaugeRing
 * paints a full brass track, then the reached ticks in amber or green with a glow, and an
 * expanding halo. `setCharge` flashes the halo only when the charge crosses into full. The halo's
 * scale and opacity animate from the next loop turn and report through `onChange`. The tick
 * picture is cached per charge, lit state and frame size.
 */
#include "UI/Components/GaugeRing.hpp"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

#include "UI/Theme/Glow.hpp"
#include "UI/Theme/LayerCache.hpp"
#include "UI/Theme/Palette.hpp"

namespace grubin {
namespace {

constexpr double outerInset = 1.5;
constexpr double startAngle = -135;
constexpr double sweep = 270;
constexpr TimeInterval haloSpread = 0.7;
constexpr double haloFlashOpacity = 0.9;
constexpr double haloSpreadScale = 1.3;

QPainterPath tickPath(const std::vector<QLineF>& lines) {
    QPainterPath path;
    for (const QLineF& line : lines) {
        path.moveTo(line.p1());
        path.lineTo(line.p2());
    }
    return path;
}

} // namespace

std::vector<QLineF> GaugeTicks::lines(const QRectF& rect) const {
    std::vector<QLineF> result;
    const QPointF centre = rect.center();
    // The radius comes from the shorter side, inset 1.5 so a tick's stroke stays inside the rect.
    const double outer = std::min(rect.width(), rect.height()) / 2 - outerInset;
    const double inner = outer - tickLength;
    // Written so that a charge that is not a number lights nothing.
    const double share = charge >= 0 ? (charge <= 1 ? charge : 1) : 0;
    // Example: charge 0.5 gives lit 8, so ticks 0 to 7 are full and tick 8 has fill 0 and ends the
    // loop; charge 0.53 gives 8.48, so tick 8 is drawn at 0.48 of its length.
    const double lit = share * count;
    for (int index = 0; index < count; ++index) {
        const double fill = std::min(1.0, lit - index);
        if (fill <= 0) break;
        // Index 0 sits at -135° and index 15 at 135°, 18° apart; with y pointing down, (sin, -cos)
        // puts 0° straight up and positive angles clockwise.
        const double angle = (startAngle + sweep * index / (count - 1)) * std::numbers::pi / 180;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        result.emplace_back(centre + inner * direction, centre + (inner + tickLength * fill) * direction);
    }
    return result;
}

QColor GaugeRing::chargingColor() { return Palette::signalAmber; }
QColor GaugeRing::chargedColor() { return SrgbColor{0.600f, 0.960f, 0.480f}; }

GaugeRing::GaugeRing(MainLoop& loop, AnimationDriver& animations, double charge, bool isLit,
                     std::function<void()> onChange)
    : loop_(loop), charge_(charge), isLit_(isLit), haloScale_(animations, 1, onChange),
      haloOpacity_(animations, 0, onChange), onChange_(std::move(onChange)) {}

void GaugeRing::setCharge(double charge, bool isLit) {
    const bool wasFull = isFull(charge_);
    charge_ = charge;
    isLit_ = isLit;
    // Only a step from below full to full flashes; a gauge built full, or one that stays full,
    // never does.
    if (!wasFull && isFull(charge_)) flashHalo();
    if (onChange_) onChange_();
}

void GaugeRing::flashHalo() {
    haloScale_.jump(1);
    haloOpacity_.jump(haloFlashOpacity);
    // The spread starts on the next turn, so the bright ring is drawn once before it fades.
    haloStart_ = loop_.postAfter(0, [this] {
        haloScale_.animate(haloSpreadScale, EasedMotion::easeOut(haloSpread));
        haloOpacity_.animate(0, EasedMotion::easeOut(haloSpread));
    });
}

void GaugeRing::paint(QPainter& painter, const QRectF& frame) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double opacity = haloOpacity_.value();
    // Once the fade reaches 0 the halo is skipped entirely.
    if (opacity > 0) {
        const double scale = haloScale_.value();
        const QPointF centre = frame.center();
        // The halo rect is the frame scaled about its centre; the pen widens with the scale, and
        // the 0.75 inset keeps the 1.5 stroke inside at scale 1.
        const QRectF halo(centre.x() - frame.width() * scale / 2, centre.y() - frame.height() * scale / 2,
                          frame.width() * scale, frame.height() * scale);
        painter.save();
        // The opacity is clamped to at most 1.
        painter.setOpacity(std::min(opacity, 1.0));
        const QPen pen(chargedColor(), 1.5 * scale);
        drawGlow(painter, halo, 2, chargedColor(), [&](QPainter& glow) {
            glow.setPen(pen);
            glow.drawEllipse(halo.adjusted(0.75, 0.75, -0.75, -0.75));
        });
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(halo.adjusted(0.75, 0.75, -0.75, -0.75));
        painter.restore();
    }

    // The ticks change only with the charge: kept as a picture per charge and look.
    LayerCache::shared().draw(painter, {"GaugeRing", {std::isnan(charge_) ? -1.0 : charge_, isLit_ ? 1.0 : 0.0, frame.width(), frame.height()}},
                              frame.adjusted(-3, -3, 3, 3), [&](QPainter& picture) { paintTicks(picture, frame); });
    painter.restore();
}

void GaugeRing::paintTicks(QPainter& painter, const QRectF& frame) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const bool full = isFull(charge_);
    const QColor tint = full ? chargedColor() : chargingColor();
    QPen track(Palette::brass.withOpacity(0.45), 1.1);
    track.setCapStyle(Qt::RoundCap);
    // The track is a charge of 1, so all sixteen ticks are drawn at full length under the fill.
    painter.strokePath(tickPath(GaugeTicks{1}.lines(frame)), track);

    // A NaN charge lights nothing here, and the cache key above stands in -1 for it, which also
    // lights nothing.
    const QPainterPath fill = tickPath(GaugeTicks{charge_}.lines(frame));
    if (!fill.isEmpty()) {
        // Full but unlit draws the green ticks at half opacity with no glow; every other fill gets
        // the glow behind its stroke.
        const bool dimmed = full && !isLit_;
        QPen pen(tint, 1.8);
        pen.setCapStyle(Qt::RoundCap);
        painter.save();
        if (dimmed) painter.setOpacity(0.5);
        else drawGlow(painter, frame, 1.5, withOpacity(tint, 0.8), [&](QPainter& glow) { glow.strokePath(fill, pen); });
        painter.strokePath(fill, pen);
        painter.restore();
    }
}

} // namespace grubin
