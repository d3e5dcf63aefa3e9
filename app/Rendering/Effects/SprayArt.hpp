#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Geometry/Point.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Effects/Flipbook.hpp"

// The spray tool's pictures, a pale mint liquid: the mist that hangs where the spray went, the
// looping jet at the nozzle, a one-shot gust of streaks and the splatter on a guest. `EffectArt`
// keeps the drawn pictures; these draw fresh ones.
namespace grubin::effectart {

inline constexpr std::uint64_t mistSeed = 0x5EED0001;
inline constexpr std::uint64_t sprayJetSeed = 0x5EED0007;
inline constexpr std::uint64_t sprayGustSeed = 0x5EED0008;
inline constexpr std::uint64_t splatterSeed = 0x5EED0010;
/// Each splatter variant starts its generator this much further on.
inline constexpr std::uint64_t splatterVariantSeedStep = 0x9E3779B9;

inline constexpr double mistSide = 128;
inline constexpr Size sprayJetSize{150, 80};
inline constexpr int sprayJetFrames = 6;
inline constexpr Size sprayGustSize{110, 56};
inline constexpr int sprayGustFrames = 6;
inline constexpr Size splatterSize{56, 56};
inline constexpr int splatterVariants = 4;
inline constexpr int splatterStepsPerVariant = 12;

std::shared_ptr<const Bitmap> makeMist();
Flipbook makeSprayJet();
Flipbook makeSprayGust();
/// Four variants of twelve steps: frames 12v ... 12v + 11 are variant v.
Flipbook makeSplatter();

// The pictures' drawings, one frame at a time.
void drawMist(Context& context, double side);
void drawSprayJet(Context& context, Size size, int frame);
void drawSprayGust(Context& context, Size size, int frame);
void drawSplatter(Context& context, Size size, int frame);

/// One soft puff of the jet's haze.
struct HazePuff {
    Point center;
    double radius = 0;
    double alpha = 0;
};
/// The jet's haze at a phase of its loop (frame / 6), far puffs first.
std::vector<HazePuff> sprayJetHaze(Size size, double phase);
void drawSprayJetHaze(Context& context, Size size, double phase);
/// The bright cone at the nozzle.
void drawSprayJetCore(Context& context, Size size);
/// The droplets in flight; each repeats after a whole phase.
void drawSprayJetDroplets(Context& context, Size size, double phase);

// The brushes.
/// A glinting droplet in flight, clear at its tail and strongest at its head.
void streak(Context& context, Point from, Point to, double radius, double alpha);
/// A shaded drop of liquid; nothing for a radius of 0.2 or less, a shadow above 1.2.
void bead(Context& context, Point center, double radius);
/// A wet run line from `from` to `to`.
void wetTrail(Context& context, Point from, Point to, double width, double alpha);

} // namespace grubin::effectart
