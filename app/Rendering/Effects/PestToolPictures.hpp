#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Canvas/Path.hpp"

// The pest-control tools' pictures and their drawing vocabulary. `PestToolArt` keeps the drawn
// pictures; these draw fresh ones.
namespace grubin::pesttoolart {

/// Pixels per point of every tool picture, whatever the displays.
inline constexpr double pictureScale = 3;

inline constexpr Size sprayCanSize{30, 46};
inline constexpr Size valveSize{12, 8};
inline constexpr Size flamethrowerSize{44, 26};
inline constexpr Size gustSize{36, 36};

std::shared_ptr<const Bitmap> makeSprayCan();
std::shared_ptr<const Bitmap> makeValve();
std::shared_ptr<const Bitmap> makeFlamethrower();
std::shared_ptr<const Bitmap> makeGust();

void drawSprayCan(Context& context);
void drawValve(Context& context);
void drawFlamethrower(Context& context);
void drawGust(Context& context);

// The vocabulary.
/// A metal or lacquer part: `path` filled with a left-to-right gradient of `colors` (evenly
/// spaced, at `alpha`) from x to x + width, going on past both ends, then outlined.
void metal(Context& context, const Path& path, std::initializer_list<std::uint32_t> colors, double x, double width,
           double alpha = 1);
/// A bar with rounded corners (radius a third of its height, at most 4, and never more than
/// half a side) in metal across its width.
void rounded(Context& context, const Rect& rect, std::initializer_list<std::uint32_t> colors);
/// An open line through `points`, with round caps and joins.
void line(Context& context, std::initializer_list<Point> points, std::uint32_t rgb, double width, double alpha = 1);
/// A band along an arc about `center` from `from` to `to` (radians), `thickness` wide on either
/// side of the arc at its middle and tapering to points at both ends.
Path crescent(Point center, double radius, double from, double to, double thickness);

} // namespace grubin::pesttoolart
