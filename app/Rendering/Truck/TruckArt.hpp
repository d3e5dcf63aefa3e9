#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Effects/Flipbook.hpp"
#include "Truck/TruckProportions.hpp"

namespace grubin::TruckArt {

// The truck is drawn in truck units, in a frame of 272 × 104 with its origin at the lower left,
// y up, facing +x (rear at the left). On screen one unit is the truck's height over 88.

inline constexpr double frameWidth = 272;
inline constexpr double frameHeight = 104;
inline constexpr double groundLine = 10;
inline constexpr double wheelRadius = 21;
inline constexpr double archRadius = 24;
/// The truck's centre line, about which the show places and mirrors it.
inline constexpr double centreLine = 136;

inline constexpr std::array<Point, 3> wheelCentres{{{56, 31}, {102, 31}, {218, 31}}};
/// Arm angles: rotations of the arm picture about its pivot, counter-clockwise from +x.
inline constexpr double armStowed = 2.7576202181510405;
inline constexpr double armEngaged = 3.5412730522964946;
inline constexpr double armTipped = 1.3264502315156903;
inline constexpr Point armAnchor{26, 62};
/// How far the claw reaches from the pivot.
inline constexpr double armReach = 56.5;
/// The arm picture's canvas in the arm's own frame, whose origin is the pivot.
inline constexpr Point armPictureOrigin{-14, -26};
inline constexpr Size armPictureSize{96, 52};

/// Where the claw holds the bin, with the arm engaged.
Point grip();
/// The truck's shape per unit of height, for route planning.
TruckProportions proportions();

/// Every picture of the truck at one scale (pixels per unit). Copies share the same immutable
/// images, so a sheet may be drawn on a worker and used anywhere. An image that could not be
/// made is null.
struct Sheet {
    double scale = 0;
    std::shared_ptr<const Bitmap> under;
    std::shared_ptr<const Bitmap> shell;
    std::shared_ptr<const Bitmap> wheel;
    std::shared_ptr<const Bitmap> wheelSpun;
    /// Canvas 96 × 52 with the pivot at (14, 26) from its lower-left corner.
    std::shared_ptr<const Bitmap> arm;
    std::shared_ptr<const Bitmap> brakeGlow;
    std::shared_ptr<const Bitmap> reverseGlow;
    std::shared_ptr<const Bitmap> beaconGlow;
    std::shared_ptr<const Bitmap> headlightGlow;
    std::shared_ptr<const Bitmap> shadow;
    /// Paper ball, cardboard box, bottle, bag.
    Flipbook debris;
};

/// The sheet at `scale`; the last one made is kept, so the same scale does not draw again. Any
/// thread; callers wait while another draws. A scale that is not finite or not positive gives a
/// sheet of empty images.
Sheet sheet(double scale);
/// The sheet scale for a truck `height` points high on a display of `pixelScale`: quarter steps
/// rounded up, 2 to 4.
double scale(double height, double pixelScale);
/// Warms the cache for a later show of this height and pixel scale.
Sheet prepare(double height, double pixelScale);

/// How many sheets have been drawn so far (the cache's misses); for tests.
std::uint64_t sheetsDrawn();

} // namespace grubin::TruckArt
