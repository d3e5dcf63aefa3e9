#pragma once

#include <QColor>
#include <QLineF>
#include <QRectF>

#include <functional>
#include <vector>

#include "Foundation/MainLoop.hpp"
#include "UI/Theme/Animation.hpp"

class QPainter;

namespace grubin {

/// The sixteen tick marks of a tool's charge, spanning 270° clockwise from the lower left over
/// the top, with a gap at the bottom; the last tick reached is drawn in proportion to the share
/// of charge it stands for.
struct GaugeTicks {
    static constexpr int count = 16;
    static constexpr double tickLength = 4;

    double charge = 0;

    /// The ticks of `charge` in `rect`, each from the inner radius outward. A charge that is not
    /// a number or below 0 draws none; above 1, all sixteen.
    std::vector<QLineF> lines(const QRectF& rect) const;
};

/// The dial of ticks round a tool's glyph that fills as the tool recharges: amber while charging,
/// light green once full, with a halo that flashes outward once at the moment it fills (never
/// for a gauge that is full when made). Fills the frame it is painted in. Main thread only.
class GaugeRing {
public:
    static QColor chargingColor();
    static QColor chargedColor();
    static bool isFull(double charge) { return charge >= 0.999; }

    GaugeRing(MainLoop& loop, AnimationDriver& animations, double charge, bool isLit, std::function<void()> onChange);

    void setCharge(double charge, bool isLit);
    double charge() const { return charge_; }
    bool isLit() const { return isLit_; }
    double haloScale() const { return haloScale_.value(); }
    double haloOpacity() const { return haloOpacity_.value(); }

    void paint(QPainter& painter, const QRectF& frame) const;

private:
    void flashHalo();
    void paintTicks(QPainter& painter, const QRectF& frame) const;

    MainLoop& loop_;
    double charge_;
    bool isLit_;
    AnimatedValue haloScale_;
    AnimatedValue haloOpacity_;
    std::function<void()> onChange_;
    TimerToken haloStart_;
};

} // namespace grubin
