/*
 * Draws the fire tool's pictures into a Context: the stills (fireball, smoke, scorch) and the
 * strips (flames, fire jet, ash burst) are built from stacked radial gradients, teardrop paths and
 * ellipses. Each drawing that scatters shapes makes its own Seeded generator from a fixed seed in
 * the header, so every call draws the same layout, and strip frames differ only through the frame
 * number. The make functions at the end pass each drawing to drawStill or drawStrip with the
 * header's sizes and frame counts. fireJetPuffs computes the jet's puff layout on its own, without
 * drawing.
 */
#include "Rendering/Effects/FireArt.hpp"

#include <cmath>
#include <numbers>
#include <vector>

#include "Foundation/Seeded.hpp"
#include "Geometry/Scalar.hpp"
#include "Rendering/Effects/EffectArtDrawing.hpp"

namespace grubin::effectart {

namespace {

using std::numbers::pi;
constexpr double tau = 2 * pi;

// Always in [0, 1), negatives included: -0.25 gives 0.75.
double fractionalPart(double value) { return value - std::floor(value); }

Point around(Point center, double angle, double distance) { return center.moved(angle, distance); }

} // namespace

// Brush

void teardrop(Context& context, Point bottom, double width, double height, double lean, Color color) {
    const double x = bottom.x;
    // The round base's centre, half a width above the bottom point, so the base circle passes
    // through that point.
    const double by = bottom.y + width / 2;
    const Point tip{x + lean, bottom.y + height};
    context.beginPath();
    context.moveTo(tip);
    // Runs down the right side, from the tip to the base circle's right edge.
    context.curveTo({x + 0.5 * lean + 0.12 * width, by + 0.45 * height}, {x + 0.62 * width, by + 0.2 * height},
                    {x + width / 2, by});
    // The round base, through the bottom point.
    context.addArc({x, by}, width / 2, 0, pi, true);
    // Runs up the left side back to the tip, closing the outline before the fill.
    context.curveTo({x - 0.62 * width, by + 0.2 * height}, {x + 0.5 * lean - 0.12 * width, by + 0.45 * height}, tip);
    context.setFillColor(color);
    context.fillPath();
}

// Fireball

void drawFireball(Context& context, double side) {
    const double s = side;
    const Point c{s / 2, s / 2};
    // The base glow goes down first; the lobes and cores paint over it.
    radialUnextended(context, c, 0.5 * s,
                     {{0, {1, 0.6, 0.18, 0.5}}, {0.5, {1, 0.4, 0.08, 0.22}}, {1, {0.8, 0.2, 0.02, 0}}});
    // Lobes and cores share one generator, lobes first; changing a count or the order of draws
    // moves every later shape.
    Seeded random(fireballSeed);
    constexpr int lobes = 9;
    for (int i = 0; i < lobes; ++i) {
        const double phi = random.range(0, tau);
        const double d = random.range(0.08, 0.26);
        const double r = random.range(0.12, 0.24);
        radialUnextended(context, around(c, phi, d * s), r * s, {{0, {1, 0.55, 0.12, 0.45}}, {1, {0.85, 0.2, 0.02, 0}}});
    }
    // Cores sit within 0.14 of the side from the centre and are drawn last, so the hottest colour
    // stays on top.
    constexpr int hotCores = 7;
    for (int i = 0; i < hotCores; ++i) {
        const double phi = random.range(0, tau);
        const double d = random.range(0, 0.14);
        const double r = random.range(0.1, 0.2);
        radialUnextended(context, around(c, phi, d * s), r * s,
                         {{0, {1, 0.97, 0.8, 0.75}}, {0.45, {1, 0.8, 0.35, 0.45}}, {1, {1, 0.45, 0.08, 0}}});
    }
}

// Flames

void drawFlames(Context& context, Size, int frame) {
    struct Tongue {
        double x;
        double width;
        double height;
        double phase;
    };
    struct Spark {
        double x;
        double offset;
    };
    // Fixed sizes: the picture ignores the size it is given.
    constexpr Tongue tongues[] = {{12.5, 11, 25, 0}, {27.5, 11, 29, 2.3}, {20, 15, 43, 4.4}};
    constexpr Spark sparks[] = {{15, 0.1}, {25, 0.6}};
    constexpr double base = 5;
    // One full cycle per flamesFrames frames, so the frame after the last matches frame 0 and the
    // strip loops.
    const double theta = tau * frame / flamesFrames;

    radialUnextended(context, {20, 12}, 17, {{0, {1, 0.55, 0.12, 0.42}}, {0.5, {1, 0.35, 0.05, 0.16}}, {1, {0.9, 0.2, 0.02, 0}}});
    for (const Tongue& tongue : tongues) {
        // Width stays within ±8 % of the tongue's; height lies between 0.63 and 1.05 of it, and
        // lean within ±2.6 points.
        const double width = tongue.width * (0.92 + 0.08 * std::cos(theta + tongue.phase));
        const double height =
            tongue.height * (0.84 + 0.16 * std::sin(theta + tongue.phase) + 0.05 * std::sin(2 * theta + 1.7 * tongue.phase));
        const double lean = 2.6 * std::sin(theta + 1.3 * tongue.phase);
        // The shells share the bottom point and shrink toward it: hotter toward the base.
        for (const FlameShell& shell : flameShells) {
            // Outer shells come first so each smaller, hotter shell paints over the last.
            teardrop(context, {tongue.x, base}, shell.scale * width, shell.scale * height, shell.scale * lean, shell.color);
        }
    }
    for (const Spark& spark : sparks) {
        // Each spark rises 32 points over the eight frames and fades as it rises.
        const double q = fractionalPart(spark.offset + frame / static_cast<double>(flamesFrames));
        radialUnextended(context, {spark.x + 3 * std::sin(6 * q), 22 + 32 * q}, 2.2,
                         {{0, {1, 0.95, 0.7, 0.9 * (1 - q)}}, {1, {1, 0.55, 0.1, 0}}});
    }
}

// Fire jet

std::vector<FirePuff> fireJetPuffs(Size size, double phase) {
    constexpr int farthestPuff = 21;
    const double cy = size.height / 2;
    std::vector<FirePuff> puffs;
    // Counting down adds the farthest puffs first, so the nearer ones draw over them.
    for (int i = farthestPuff; i >= 0; --i) {
        // 8 points apart, 8/6 points on per frame: the strip loops without a seam.
        const double u = i + phase;
        // With phase in [0, 1), x runs from 3 up to just under 179 points.
        const double x = 3 + 8 * u;
        const double t = clamped(x / size.width, 0, 1);
        // Full strength over the first 60 % of the width, then linear down to zero at 95 %; on the
        // 170-point strip a puff at x = 171 gets a below zero and is skipped.
        const double a = t < 0.6 ? 1 : 1 - (t - 0.6) / 0.35;
        if (a <= 0) continue;
        // The jet wavers more the further it goes.
        const double y = cy + (8 * t + 0.8) * (0.6 * std::sin(1.7 * u) + 0.4 * std::sin(0.8 * u + 1));
        // The radius grows from 3.5 points at the nozzle to 23.5 at the far end.
        puffs.push_back({{x, y}, 20 * std::pow(t, 0.85) + 3.5, a, t});
    }
    return puffs;
}

void drawFireJet(Context& context, Size size, int frame) {
    const double cy = size.height / 2;
    const double phase = frame / static_cast<double>(fireJetFrames);
    for (const FirePuff& puff : fireJetPuffs(size, phase)) {
        const double a = puff.alpha;
        const double t = puff.reach;
        // A faint halo 1.3 times the puff's radius sits under the brighter core.
        radialUnextended(context, puff.center, 1.3 * puff.radius, {{0, {1, 0.4, 0.06, 0.3 * a}}, {1, {0.85, 0.18, 0.02, 0}}});
        // Yellow at the nozzle, orange at the far end.
        radialUnextended(context, puff.center, puff.radius,
                         {{0, {1, 0.78 - 0.3 * t, 0.34 - 0.24 * t, 0.75 * a}}, {0.5, {1, 0.5, 0.1, 0.35 * a}}, {1, {1, 0.35, 0.05, 0}}});
    }
    // The clip confines the white-hot streak to a lens from x = 2 to 118; restore lifts it so the
    // nozzle glow below is not cut off.
    context.save();
    context.beginPath();
    context.moveTo({2, cy + 2.5});
    context.quadTo({60, cy + 9}, {118, cy});
    context.quadTo({60, cy - 9}, {2, cy - 2.5});
    context.closePath();
    context.clip();
    linearUnextended(context, {2, cy}, {118, cy}, {{0, {1, 1, 0.9, 0.95}}, {0.35, {1, 0.84, 0.4, 0.7}}, {1, {1, 0.55, 0.12, 0}}});
    context.restore();
    radialUnextended(context, {8, cy}, 9, {{0, {1, 1, 0.92, 0.9}}, {0.5, {1, 0.8, 0.4, 0.4}}, {1, {1, 0.6, 0.2, 0}}});
}

// Ash burst

void drawAshBurst(Context& context, Size, int frame) {
    // Fixed burst centre: the picture ignores the size it is given.
    constexpr Point center{28, 30};
    // The 0.6 keeps progress off both ends: 0.1 at frame 0 and about 0.93 at frame 5, so nothing
    // vanishes completely.
    const double p = (frame + 0.6) / ashBurstFrames;
    const double q = 1 - p;
    constexpr Color ash{0.24, 0.22, 0.2, 1};
    radialUnextended(context, center, 9 + 16 * p, {{0, ash.withAlpha(0.34 * q)}, {1, ash.withAlpha(0)}});

    const double e = 1 - q * q;
    // Flakes sink by 12 p² points as they spread, and spin 3 p radians on top of their own turn.
    const double fall = 12 * p * p;
    const double spin = 3 * p;
    const double alpha = std::pow(q, 1.1);
    // The same seed every frame puts each flake at the same angle and base distance, so only p
    // moves it between frames; embers draw after the 18 flakes from the same generator.
    Seeded random(ashBurstSeed);
    constexpr int flakes = 18;
    context.setFillColor({0.15, 0.14, 0.13, alpha});
    for (int i = 0; i < flakes; ++i) {
        const double phi = random.range(0, tau);
        // Spread eases out to at most 22 points; the 0.8 at the translate below flattens the burst
        // vertically.
        const double dist = random.range(0.35, 1) * 22 * e;
        const double size = random.range(1.2, 2.6);
        const double rotation = random.range(0, pi) + spin;
        context.save();
        context.translate(center.x + dist * std::cos(phi), center.y + 0.8 * dist * std::sin(phi) - fall);
        context.rotate(rotation);
        context.fillEllipse(Rect(-size, -0.6 * size, 2 * size, 1.2 * size));
        context.restore();
    }
    constexpr int embers = 6;
    for (int i = 0; i < embers; ++i) {
        // Always upward.
        const double angle = random.range(0.3, pi - 0.3);
        // Embers fly out further as the burst goes on, up to 20 points.
        const double dist = random.range(8, 20) * p;
        radialUnextended(context, around(center, angle, dist), 2.4, {{0, {1, 0.8, 0.4, q * q}}, {1, {1, 0.4, 0.05, 0}}});
    }
}

// Smoke and scorch

void drawSmoke(Context& context, double side) {
    const double s = side;
    const Point c{s / 2, s / 2};
    Seeded random(smokeSeed);
    constexpr int puffs = 10;
    for (int i = 0; i < puffs; ++i) {
        const double radius = random.range(0.16, 0.3);
        const double phi = random.range(0, tau);
        const double d = random.range(0, 0.17);
        // Each puff's grey level lies between 0.2 and 0.34, at 0.4 opacity at its centre.
        const double g = random.range(0.2, 0.34);
        radialUnextended(context, around(c, phi, d * s), radius * s, {{0, {g, g, g, 0.4}}, {1, {g, g, g, 0}}});
    }
}

void drawScorch(Context& context, double side) {
    const double s = side;
    const Point c{s / 2, s / 2};
    Seeded random(scorchSeed);
    constexpr int blotches = 9;
    for (int i = 0; i < blotches; ++i) {
        const double phi = random.range(0, tau);
        const double d = random.range(0.02, 0.16);
        const double r = random.range(0.18, 0.32);
        radialUnextended(context, around(c, phi, d * s), r * s,
                         {{0, {0.08, 0.05, 0.03, 0.42}}, {0.55, {0.16, 0.1, 0.05, 0.22}}, {1, {0.2, 0.14, 0.08, 0}}});
    }
    // Flecks scatter 0.12 to 0.44 of the side from the centre with radii of 0.6 % to 2 % of it,
    // darker specks over the blotches.
    constexpr int flecks = 26;
    for (int i = 0; i < flecks; ++i) {
        const double phi = random.range(0, tau);
        const double d = random.range(0.12, 0.44) * s;
        const double r = random.range(0.006, 0.02) * s;
        const double a = random.range(0.3, 0.8);
        context.setFillColor({0.07, 0.05, 0.04, a});
        const Point at{c.x + d * std::cos(phi), c.y + d * std::sin(phi)};
        context.fillEllipse(Rect(at.x - r, at.y - r, 2 * r, 2 * r));
    }
}

// Pictures

std::shared_ptr<const Bitmap> makeFireball() { return drawStill(fireballSide, drawFireball); }
// The strips take the header's frame counts and sizes; flames and ash burst ignore the size in
// their drawing.
Flipbook makeFlames() { return drawStrip(flamesFrames, flamesSize, drawFlames); }
Flipbook makeFireJet() { return drawStrip(fireJetFrames, fireJetSize, drawFireJet); }
Flipbook makeAshBurst() { return drawStrip(ashBurstFrames, ashBurstSize, drawAshBurst); }
std::shared_ptr<const Bitmap> makeSmoke() { return drawStill(smokeSide, drawSmoke); }
std::shared_ptr<const Bitmap> makeScorch() { return drawStill(scorchSide, drawScorch); }

} // namespace grubin::effectart
