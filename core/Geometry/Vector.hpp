/*
 * A plain value type for 2D displacements with y up. It offers construction from an angle and a
 * length, reads of length and angle, direction helpers, and the arithmetic that the geometry code
 * combines them with. Every operation returns a new value except +=, which changes the vector in
 * place.
 */
#pragma once

#include <cmath>

namespace grubin {

/// A displacement in points (y up).
struct Vector {
    double dx = 0;
    double dy = 0;

    static Vector fromAngle(double angle, double length) {
        return {std::cos(angle) * length, std::sin(angle) * length};
    }

    double length() const { return std::hypot(dx, dy); }
    double angle() const { return std::atan2(dy, dx); }

    /// The unit vector, or the zero vector when too short to have a direction.
    Vector normalized() const {
        const double l = std::hypot(dx, dy);
        // The 2^-52 threshold keeps vectors that are nearly zero from dividing into huge or NaN
        // components; for example {1e-17, 0} gives {0, 0}.
        if (l > 0x1p-52) return {dx / l, dy / l};
        return {0, 0};
    }
    /// A quarter turn counter-clockwise.
    Vector perpendicular() const { return {-dy, dx}; }
    /// Shortened to `maximum` when longer; otherwise unchanged.
    Vector limited(double maximum) const {
        const double l = std::hypot(dx, dy);
        // The l > 0 test avoids dividing by zero when the vector is zero and maximum is negative.
        // Example: {3, 4} limited to 2.5 gives k = 0.5 and the result {1.5, 2}.
        if (l > maximum && l > 0) {
            const double k = maximum / l;
            return {dx * k, dy * k};
        }
        return *this;
    }
    Vector rotated(double angle) const {
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        // This is the standard rotation matrix, so in y-up coordinates a positive angle turns
        // counter-clockwise; {1, 0} rotated by pi/2 gives about {0, 1}.
        return {dx * c - dy * s, dx * s + dy * c};
    }
    double dot(Vector other) const { return dx * other.dx + dy * other.dy; }
    // The result is positive when other lies counter-clockwise of this vector, and zero when the
    // two are parallel.
    double cross(Vector other) const { return dx * other.dy - dy * other.dx; }

    Vector& operator+=(Vector other) {
        dx = dx + other.dx;
        dy = dy + other.dy;
        return *this;
    }

    friend bool operator==(Vector, Vector) = default;
};

inline Vector operator+(Vector lhs, Vector rhs) { return {lhs.dx + rhs.dx, lhs.dy + rhs.dy}; }
inline Vector operator-(Vector lhs, Vector rhs) { return {lhs.dx - rhs.dx, lhs.dy - rhs.dy}; }
inline Vector operator-(Vector vector) { return {-vector.dx, -vector.dy}; }
inline Vector operator*(Vector vector, double scale) { return {vector.dx * scale, vector.dy * scale}; }

} // namespace grubin
