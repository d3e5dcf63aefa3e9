#pragma once

#include <QPointF>
#include <QRectF>

namespace grubin {

/// The stink meter's needle law: gauge degrees (0 straight up, clockwise) for an intensity.
/// 0 to 1 spans −48° to +20°; the red zone above 1 is compressed, 1.5 units over 28°, and
/// stops at +48°. Anything that is not a number at least 0 rests at −48°.
double stinkMeterDegrees(double intensity);

/// The scale's marks: empty, 100 % and the stop at the end of the red zone, in gauge degrees.
inline constexpr double stinkMeterEmptyDegrees = -48;
inline constexpr double stinkMeterFullDegrees = 20;
inline constexpr double stinkMeterStopDegrees = 48;

/// Every measure of the stink meter, derived from its one width (in points), so the gauge
/// scales as a whole. Roundings go to the nearest whole number, halves away from zero.
struct StinkMeterGeometry {
    explicit StinkMeterGeometry(double width);

    double width;
    double height;
    /// The bezel margin round the dial.
    double inset;
    QRectF face;
    /// The scale arc's radius about the pivot.
    double radius;
    QPointF pivot;
    double majorTick;
    double minorTick;
    double labelFont;
    double labelRadius;

    /// The point at gauge angle `degrees`, `distance` from the pivot.
    QPointF point(double degrees, double distance) const;

    double cornerRadius() const { return width * 0.037; }
    double dialCornerRadius() const { return width * 0.02; }
    /// The red band's width.
    double bandWidth() const;
    double arcLineWidth() const;
    double tickLineWidth() const;
    double captionSize() const;
    /// The caption's line of `lineHeight`, centred under the scale as high as it fits inside the
    /// arc, and no wider than the needle leaves clear at its rest and at its stop: parked at
    /// either end, the needle and its shadow never cross it.
    QRectF captionFrame(double lineHeight) const;
    /// How far the needle's body and shadow reach to either side of its centre line, with room.
    double needleClearance() const { return needleWidth() * 1.5 + 2; }
    /// The needle's box: its width and its length from the pivot.
    double needleWidth() const;
    double needleLength() const { return radius + majorTick * 0.6; }
    double pivotCapDiameter() const { return width * 0.13; }
    QPointF pivotCapCentre() const { return pivot + QPointF(0, 0.2 * pivotCapDiameter()); }
    double screwSize() const;
    /// How far each screw's centre lies in from its corner, on both axes.
    double screwInset() const { return inset * 0.5 + 0.5; }
    double lampSize() const;
    QPointF lampCentre() const;
};

} // namespace grubin
