#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/Color.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Canvas/Path.hpp"
#include "Rendering/Effects/Flipbook.hpp"

// The truck art's own routines, shared by its drawing files; not for use outside them.
namespace grubin::TruckArt {

/// A canvas of `units` with `origin` at its lower-left corner, `scale` pixels per unit (each side
/// rounded, halves away from zero, and the drawing stretched to fill it exactly), y up, round
/// line join. None when a side comes to less than one pixel or no bitmap can be made.
std::shared_ptr<const Bitmap> draw(Size units, double scale, Point origin, const std::function<void(Context&)>& paint);

void fill(Context& context, const Path& path, Color colour);
/// Paints the band between the normals through `from` and `to`, never past them.
void linear(Context& context, Point from, Point to, const std::vector<Color>& colours,
            const std::vector<double>& locations);
/// Paints exactly the disc of `radius`; without locations the colours are spaced evenly.
void radial(Context& context, Point centre, double radius, const std::vector<Color>& colours,
            const std::vector<double>& locations = {});
/// A shaded capsule: light on top when lying, a lit stripe at 0.35 of its width when standing.
void cylinder(Context& context, const Rect& rect, Color light, Color dark, bool vertical);
/// The trim over a wheel arch; leaves the line cap round.
void arch(Context& context, Point centre, double radius, Color colour);

Path roundedRect(const Rect& rect, double radius);
Path ellipse(const Rect& rect);

std::shared_ptr<const Bitmap> makeUnder(double scale);
void body(Context& context);
void cab(Context& context);
void mark(Context& context, Point centre, double height);
void details(Context& context);
std::shared_ptr<const Bitmap> makeShell(double scale);
void wheelLight(Context& context);
std::shared_ptr<const Bitmap> makeShadow(double scale);

std::shared_ptr<const Bitmap> makeWheel(double scale);
std::shared_ptr<const Bitmap> makeWheelSpun(double scale);
std::shared_ptr<const Bitmap> makeArm(double scale);
std::shared_ptr<const Bitmap> lamp(std::uint32_t rgb, double radius, double scale);
std::shared_ptr<const Bitmap> makeBrakeGlow(double scale);
std::shared_ptr<const Bitmap> makeReverseGlow(double scale);
std::shared_ptr<const Bitmap> makeBeaconGlow(double scale);
std::shared_ptr<const Bitmap> makeHeadlightGlow(double scale);
/// Draws debris frame `frame` into a cell of 18 × 18 units.
void debrisCell(Context& context, int frame);
Flipbook makeDebris(double scale);

} // namespace grubin::TruckArt
