#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Geometry/Point.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/Color.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Effects/Flipbook.hpp"

// The fire tool's pictures: a ball of fire, flames that burn on a guest, the flame thrower's jet,
// a burst of ash, a puff of smoke and a burn mark. `EffectArt` keeps the drawn pictures; these
// draw fresh ones.
namespace grubin::effectart {

inline constexpr std::uint64_t fireballSeed = 0x5EED0005;
inline constexpr std::uint64_t ashBurstSeed = 0x5EED0006;
inline constexpr std::uint64_t smokeSeed = 0x5EED0002;
inline constexpr std::uint64_t scorchSeed = 0x5EED0004;

inline constexpr double fireballSide = 48;
inline constexpr Size flamesSize{40, 56};
inline constexpr int flamesFrames = 8;
inline constexpr Size fireJetSize{170, 84};
inline constexpr int fireJetFrames = 6;
inline constexpr Size ashBurstSize{56, 56};
inline constexpr int ashBurstFrames = 6;
inline constexpr double smokeSide = 64;
inline constexpr double scorchSide = 72;

std::shared_ptr<const Bitmap> makeFireball();
Flipbook makeFlames();
Flipbook makeFireJet();
Flipbook makeAshBurst();
std::shared_ptr<const Bitmap> makeSmoke();
std::shared_ptr<const Bitmap> makeScorch();

// The pictures' drawings, one frame at a time.
void drawFireball(Context& context, double side);
void drawFlames(Context& context, Size size, int frame);
void drawFireJet(Context& context, Size size, int frame);
void drawAshBurst(Context& context, Size size, int frame);
void drawSmoke(Context& context, double side);
void drawScorch(Context& context, double side);

/// The fire jet's puffs at a phase of its loop (frame / 6): centre, radius and strength, far
/// puffs first.
struct FirePuff {
    Point center;
    double radius = 0;
    double alpha = 0;
    /// Share of the jet's length, 0 at the nozzle.
    double reach = 0;
};
std::vector<FirePuff> fireJetPuffs(Size size, double phase);

/// One shell of a flame tongue: its size as a share of the tongue's and its colour.
struct FlameShell {
    double scale;
    Color color;
};
/// The five nested shells of every flame tongue, outermost first.
inline constexpr std::array<FlameShell, 5> flameShells{{
    {1.0, {0.88, 0.22, 0.03, 0.3}},
    {0.8, {1, 0.42, 0.06, 0.5}},
    {0.6, {1, 0.66, 0.2, 0.7}},
    {0.42, {1, 0.86, 0.5, 0.85}},
    {0.25, {1, 0.98, 0.86, 0.95}},
}};

/// A flame tongue standing on `bottom`: a round base of `width` narrowing to a tip `height`
/// above it, moved sideways by `lean`.
void teardrop(Context& context, Point bottom, double width, double height, double lean, Color color);

} // namespace grubin::effectart
