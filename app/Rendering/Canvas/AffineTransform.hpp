#pragma once

#include <cmath>

#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"
#include "Geometry/Vector.hpp"

namespace grubin {

/// A 2-D affine map: (x, y) → (a·x + c·y + tx, b·x + d·y + ty).
///
/// `translated`, `rotated` and `scaled` put their step before this map (the step acts on the
/// point first), as a drawing context's transform calls do; `concatenating` puts `next` after it.
struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    /// Counter-clockwise in y-up space.
    static AffineTransform rotation(double angle) {
        const double cosine = std::cos(angle);
        const double sine = std::sin(angle);
        return {cosine, sine, -sine, cosine, 0, 0};
    }

    /// This map followed by `next`.
    AffineTransform concatenating(const AffineTransform& next) const {
        return {a * next.a + b * next.c,
                a * next.b + b * next.d,
                c * next.a + d * next.c,
                c * next.b + d * next.d,
                tx * next.a + ty * next.c + next.tx,
                tx * next.b + ty * next.d + next.ty};
    }
    AffineTransform translated(double dx, double dy) const { return translation(dx, dy).concatenating(*this); }
    AffineTransform rotated(double angle) const { return rotation(angle).concatenating(*this); }
    AffineTransform scaled(double sx, double sy) const { return scale(sx, sy).concatenating(*this); }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector apply(Vector v) const { return {a * v.dx + c * v.dy, b * v.dx + d * v.dy}; }
    /// The bounding box of the rectangle's four mapped corners; a null rectangle stays null.
    Rect apply(const Rect& rect) const;

    double determinant() const { return a * d - b * c; }
    bool isFinite() const {
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(tx) &&
               std::isfinite(ty);
    }
    bool isIdentity() const { return *this == AffineTransform{}; }

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

inline Rect AffineTransform::apply(const Rect& rect) const {
    if (rect.isNull()) return rect;
    const Point corners[] = {apply(Point{rect.minX(), rect.minY()}), apply(Point{rect.maxX(), rect.minY()}),
                             apply(Point{rect.minX(), rect.maxY()}), apply(Point{rect.maxX(), rect.maxY()})};
    double left = corners[0].x;
    double right = corners[0].x;
    double bottom = corners[0].y;
    double top = corners[0].y;
    for (const Point& corner : corners) {
        left = std::fmin(left, corner.x);
        right = std::fmax(right, corner.x);
        bottom = std::fmin(bottom, corner.y);
        top = std::fmax(top, corner.y);
    }
    return Rect(left, bottom, right - left, top - bottom);
}

} // namespace grubin
