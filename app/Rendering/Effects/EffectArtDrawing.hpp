#pragma once

#include <initializer_list>
#include <memory>

#include "Geometry/Point.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Canvas/Gradient.hpp"
#include "Rendering/Canvas/Path.hpp"
#include "Rendering/Effects/Flipbook.hpp"

// The drawing vocabulary of the spray and fire pictures: their two renderers and their two
// gradient routines. Only the pictures' own files (and their tests) use it.
namespace grubin::effectart {

/// Pixels per point of every spray and fire picture, whatever the displays.
inline constexpr double pictureScale = 2;

/// A square still of side `points`, drawn in points (origin bottom-left, y up) at 2 pixels per
/// point; none when no bitmap can be made.
std::shared_ptr<const Bitmap> drawStill(double points, void (*draw)(Context&, double points));

/// A strip of `frames` frames of `points` at 2 pixels per point.
Flipbook drawStrip(int frames, Size points, void (*draw)(Context&, Size points, int frame));

/// A radial gradient from radius 0 to `radius` about `center` that paints nothing beyond its end
/// circle. (The gourd's glow shares the shape but not the colours; the drawing kit's radial
/// gradient extends past its end.)
void radialUnextended(Context& context, Point center, double radius, std::initializer_list<Gradient::Stop> stops);

/// A linear gradient from `from` to `to` that paints nothing before its start or after its end.
void linearUnextended(Context& context, Point from, Point to, std::initializer_list<Gradient::Stop> stops);

/// The outline a straight stroke from `from` to `to` of `width` with round caps covers: a
/// stadium, or a disc when the ends meet. Clipping to it is clipping to the stroked segment.
Path roundCappedSegment(Point from, Point to, double width);

} // namespace grubin::effectart
