/*
 * Builds vector outlines as a flat list of move, line, cubic and close elements, and tracks the
 * open subpath's start and the current point so each call knows where it begins. Quadratics, arcs,
 * rectangles, ellipses and appended paths all reduce to moveTo, lineTo, curveTo and close, so
 * those four alone keep the list and both points in step. A drawing call made without a current
 * point opens a subpath instead of failing. bounds replays the elements to recover each cubic's
 * start point.
 */
#include "Rendering/Canvas/Path.hpp"

#include <cmath>

#include "Geometry/Angle.hpp"

namespace grubin {

namespace {

constexpr double quarterTurn = Angle::pi / 2;

/// Widens [low, high] by the extremes of one cubic coordinate inside the open interval (0, 1).
void includeCubicExtremes(double p0, double p1, double p2, double p3, double& low, double& high) {
    // The derivative over 3 is a·t² + b·t + c.
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    auto include = [&](double t) {
        // Only interior turning points count, since the endpoints are included separately; the
        // comparison also rejects NaN.
        if (!(t > 0 && t < 1)) return;
        const double u = 1 - t;
        const double value = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
        low = std::fmin(low, value);
        high = std::fmax(high, value);
    };
    constexpr double tiny = 1e-12;
    // With a nearly zero the derivative is linear, with one root at −c/b. Example: p0 = 0, p1 = 1,
    // p2 = 1, p3 = 0 gives a = 0, b = −2, c = 1, so t = 0.5, and its value 0.75 widens high.
    if (std::abs(a) < tiny) {
        if (std::abs(b) >= tiny) include(-c / b);
        return;
    }
    const double discriminant = b * b - 4 * a * c;
    if (discriminant < 0) return;
    const double root = std::sqrt(discriminant);
    include((-b + root) / (2 * a));
    include((-b - root) / (2 * a));
}

} // namespace

void Path::moveTo(Point p) {
    elements_.push_back({Verb::move, {p, {}, {}}});
    subpathStart_ = p;
    current_ = p;
}

void Path::lineTo(Point p) {
    if (!current_) {
        moveTo(p);
        return;
    }
    elements_.push_back({Verb::line, {p, {}, {}}});
    current_ = p;
}

void Path::quadTo(Point control, Point to) {
    // With no current point, the curve starts at its control point after a move there.
    const Point from = current_.value_or(control);
    if (!current_) moveTo(control);
    // Degree elevation is exact.
    const Point control1 = from + (control - from) * (2.0 / 3.0);
    const Point control2 = to + (control - to) * (2.0 / 3.0);
    curveTo(control1, control2, to);
}

void Path::curveTo(Point control1, Point control2, Point to) {
    if (!current_) moveTo(control1);
    elements_.push_back({Verb::cubic, {control1, control2, to}});
    current_ = to;
}

void Path::close() {
    // After a close, the current point is the subpath's start, so a following lineTo continues
    // from there without a new move.
    if (!current_) return;
    elements_.push_back({Verb::close, {}});
    current_ = subpathStart_;
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    // Any non-finite input adds nothing, not even the move or line to the start.
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(radius) || !std::isfinite(startAngle) ||
        !std::isfinite(endAngle)) {
        return;
    }
    double sweep = endAngle - startAngle;
    // Example: start 0, end π/2, clockwise gives π/2 − τ = −3π/2. Counter-clockwise, a sweep of −τ
    // becomes +τ, a full circle.
    if (clockwise) {
        if (sweep > 0) sweep = std::fmod(sweep, Angle::tau) - Angle::tau;
        if (sweep < -Angle::tau) sweep = -Angle::tau;
    } else {
        if (sweep < 0) sweep = std::fmod(sweep, Angle::tau) + Angle::tau;
        if (sweep > Angle::tau) sweep = Angle::tau;
    }
    const Point start = center.moved(startAngle, radius);
    // This joining line draws the straight sides of addRoundedRect.
    if (current_) {
        lineTo(start);
    } else {
        moveTo(start);
    }
    // The epsilon keeps a sweep that is a quarter turn up to rounding from getting a second
    // segment. A zero sweep leaves only the start point.
    const int segmentCount = static_cast<int>(std::ceil(std::abs(sweep) / quarterTurn - 1e-9));
    if (segmentCount <= 0) return;
    const double step = sweep / segmentCount;
    // The control arm of a cubic that follows a circular arc of `step` radians.
    const double arm = radius * (4.0 / 3.0) * std::tan(step / 4);
    double angle = startAngle;
    for (int i = 0; i < segmentCount; ++i) {
        // The last end comes straight from the sweep rather than from summed steps, so it lands
        // exactly on the end angle.
        const double next = i + 1 == segmentCount ? startAngle + sweep : angle + step;
        const Point from = center.moved(angle, radius);
        const Point to = center.moved(next, radius);
        // (−sin, cos) is the counter-clockwise tangent; a clockwise step makes arm negative, which
        // turns both controls the other way.
        const Point control1 = from + Vector{-std::sin(angle), std::cos(angle)} * arm;
        const Point control2 = to - Vector{-std::sin(next), std::cos(next)} * arm;
        curveTo(control1, control2, to);
        angle = next;
    }
}

void Path::addRect(const Rect& rect) {
    moveTo({rect.minX(), rect.minY()});
    lineTo({rect.maxX(), rect.minY()});
    lineTo({rect.maxX(), rect.maxY()});
    lineTo({rect.minX(), rect.maxY()});
    close();
}

void Path::addRoundedRect(const Rect& rect, double radius) {
    // A NaN or non-positive radius, or a side of negative length, leaves r not above 0 and gives
    // the plain rectangle.
    const double r = radius > 0 ? std::fmin(std::fmin(radius, rect.width() / 2), rect.height() / 2) : 0;
    if (!(r > 0)) {
        addRect(rect);
        return;
    }
    moveTo({rect.minX() + r, rect.minY()});
    addArc({rect.maxX() - r, rect.minY() + r}, r, -quarterTurn, 0, false);
    addArc({rect.maxX() - r, rect.maxY() - r}, r, 0, quarterTurn, false);
    addArc({rect.minX() + r, rect.maxY() - r}, r, quarterTurn, 2 * quarterTurn, false);
    addArc({rect.minX() + r, rect.minY() + r}, r, 2 * quarterTurn, 3 * quarterTurn, false);
    close();
}

void Path::addEllipse(const Rect& rect, const AffineTransform* transform) {
    // The four quarters of the unit circle, each one cubic, scaled into the rectangle.
    constexpr double kappa = 0.5522847498307936;
    const double cx = rect.midX();
    const double cy = rect.midY();
    const double rx = rect.width() / 2;
    const double ry = rect.height() / 2;
    // Mapping the control points is exact for an affine map, because a Bézier curve follows its
    // control points.
    const AffineTransform map = transform ? *transform : AffineTransform{};
    auto at = [&](double ux, double uy) { return map.apply(Point{cx + ux * rx, cy + uy * ry}); };
    moveTo(at(1, 0));
    curveTo(at(1, kappa), at(kappa, 1), at(0, 1));
    curveTo(at(-kappa, 1), at(-1, kappa), at(-1, 0));
    curveTo(at(-1, -kappa), at(-kappa, -1), at(0, -1));
    curveTo(at(kappa, -1), at(1, -kappa), at(1, 0));
    close();
}

void Path::addPath(const Path& other, const AffineTransform* transform) {
    const AffineTransform map = transform ? *transform : AffineTransform{};
    // Replaying through the building calls makes this path's current point and subpath start
    // follow the appended elements.
    for (const Element& element : other.elements_) {
        switch (element.verb) {
        case Verb::move: moveTo(map.apply(element.points[0])); break;
        case Verb::line: lineTo(map.apply(element.points[0])); break;
        case Verb::cubic:
            curveTo(map.apply(element.points[0]), map.apply(element.points[1]), map.apply(element.points[2]));
            break;
        case Verb::close: close(); break;
        }
    }
}

Path Path::transformed(const AffineTransform& transform) const {
    Path result;
    result.addPath(*this, &transform);
    return result;
}

Rect Path::bounds() const {
    if (elements_.empty()) return Rect::null();
    double left = INFINITY;
    double right = -INFINITY;
    double bottom = INFINITY;
    double top = -INFINITY;
    auto include = [&](Point p) {
        left = std::fmin(left, p.x);
        right = std::fmax(right, p.x);
        bottom = std::fmin(bottom, p.y);
        top = std::fmax(top, p.y);
    };
    // A cubic element stores no start point, so the building state is tracked again; the building
    // calls always make the first element a move.
    Point current;
    Point subpathStart;
    for (const Element& element : elements_) {
        switch (element.verb) {
        case Verb::move:
            include(element.points[0]);
            current = element.points[0];
            subpathStart = current;
            break;
        case Verb::line:
            include(element.points[0]);
            current = element.points[0];
            break;
        case Verb::cubic: {
            const Point& c1 = element.points[0];
            const Point& c2 = element.points[1];
            const Point& end = element.points[2];
            include(end);
            includeCubicExtremes(current.x, c1.x, c2.x, end.x, left, right);
            includeCubicExtremes(current.y, c1.y, c2.y, end.y, bottom, top);
            current = end;
            break;
        }
        case Verb::close: current = subpathStart; break;
        }
    }
    return Rect(left, bottom, right - left, top - bottom);
}

std::optional<Point> Path::currentPoint() const { return current_; }

} // namespace grubin
