#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Canvas/Path.hpp"
#include "Rendering/Effects/Flipbook.hpp"

// The gourd's pictures and their drawing vocabulary. `GourdArt` keeps the drawn pictures; these
// draw fresh ones.
namespace grubin::gourdart {

/// Pixels per point of the three stills, and of the two strips.
inline constexpr double stillScale = 3;
inline constexpr double stripScale = 2;

inline constexpr Size bodySize{44, 58};
inline constexpr Size corkSize{16, 14};
inline constexpr Size haloSize{70, 70};
inline constexpr Size vortexSize{96, 64};
inline constexpr int vortexFrames = 12;
inline constexpr Size wakeSize{48, 22};
inline constexpr int wakeFrames = 8;
/// The seed of the vortex's motes, the same in every frame.
inline constexpr std::uint64_t moteSeed = 0x67000055;

std::shared_ptr<const Bitmap> makeBody();
std::shared_ptr<const Bitmap> makeCork();
std::shared_ptr<const Bitmap> makeHalo();
Flipbook makeVortex();
Flipbook makeWake();

// The pictures' drawings.
void drawBody(Context& context);
void drawCork(Context& context);
void drawHalo(Context& context);
void drawVortex(Context& context, Size size, int frame);
void drawWake(Context& context, Size size, int frame);

/// The gourd's closed outline, mirror-symmetric about x = 22: mouth at the bottom, the large bulb
/// on top.
Path gourdOutline();

// The vocabulary.
/// A radial gradient of `rgb` from `alpha` at `center` to nothing at `radius`, painting nothing
/// beyond that circle.
void glowUnextended(Context& context, Point center, double radius, std::uint32_t rgb, double alpha);
/// An opaque linear gradient from `from` to `to` that goes on past both ends with its end colours.
void linearExtended(Context& context, Point from, Point to, std::initializer_list<std::uint32_t> colors,
                    std::initializer_list<double> locations);
/// Strokes `path` with round caps and joins, which stay set afterwards.
void stroke(Context& context, const Path& path, std::uint32_t rgb, double width, double alpha);
/// A polished brass band filling `rect`, like a cylinder: dark at both ends, brightest at 40 %.
void band(Context& context, const Rect& rect);

} // namespace grubin::gourdart
