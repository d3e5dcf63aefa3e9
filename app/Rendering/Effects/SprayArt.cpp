/*
 * Draws the spray tool's liquid pictures: one still mist and three flipbooks (jet, gust and
 * splatter), each frame drawn from its size and frame number. Every picture takes its randomness
 * from a Seeded generator started at a fixed seed on each call. The same frame therefore always
 * comes out the same, and the per-item draws must keep their order and count. The brushes streak,
 * bead and wetTrail clip gradients to shapes between save and restore, so no clip leaks into later
 * drawing.
 */
#include "Rendering/Effects/SprayArt.hpp"

#include <cmath>
#include <numbers>

#include "Foundation/Seeded.hpp"
#include "Geometry/Scalar.hpp"
#include "Rendering/Effects/EffectArtDrawing.hpp"

namespace grubin::effectart {

namespace {

constexpr double tau = 2 * std::numbers::pi;

// The liquid's palette.
constexpr Color mistBody{0.74, 0.82, 0.78, 1};
constexpr Color hazeBody{0.78, 0.86, 0.82, 1};
constexpr Color coneShade{0.42, 0.52, 0.48, 1};
constexpr Color deepShade{0.1, 0.16, 0.14, 1};
constexpr Color rimShade{0.16, 0.24, 0.22, 1};
constexpr Color coneLight{0.94, 1, 0.97, 1};
constexpr Color glintLight{0.95, 1, 0.98, 1};
constexpr Color beadTint{0.9, 0.97, 0.93, 1};
constexpr Color white{1, 1, 1, 1};
constexpr Color black{0, 0, 0, 1};

// Unlike truncation, this keeps negative values in [0, 1): −0.25 gives 0.75.
double fractionalPart(double value) { return value - std::floor(value); }

Color with(Color color, double alpha) { return color.withAlpha(alpha); }

/// A soft disc of `color` at `alpha` fading to nothing at `radius`.
void glow(Context& context, Point center, double radius, Color color, double alpha) {
    radialUnextended(context, center, radius, {{0, with(color, alpha)}, {1, with(color, 0)}});
}

} // namespace

// Brushes

void streak(Context& context, Point from, Point to, double radius, double alpha) {
    struct Pass {
        double width;
        Color color;
        double peak;
    };
    // The rim pass is 0.4 wider on each side and drawn first, so the glint covers its middle and
    // leaves a dark edge. Both passes fade in from nothing at `from`, reach 60% of their peak at
    // 0.6 and hit the peak at `to`.
    const Pass passes[] = {{2 * radius + 0.8, rimShade, 0.34 * alpha}, {2 * radius, glintLight, 0.9 * alpha}};
    for (const Pass& pass : passes) {
        context.save();
        context.addPath(roundCappedSegment(from, to, pass.width));
        context.clip();
        linearUnextended(context, from, to,
                         {{0, with(pass.color, 0)}, {0.6, with(pass.color, 0.6 * pass.peak)}, {1, with(pass.color, pass.peak)}});
        context.restore();
    }
}

void bead(Context& context, Point center, double radius) {
    if (radius <= 0.2) return;
    const double r = radius;
    const Rect box(center.x - r, center.y - r, 2 * r, 2 * r);
    if (r > 1.2) {
        radialUnextended(context, {center.x + 0.08 * r, center.y - 0.22 * r}, 1.12 * r,
                         {{0, with(black, 0.16)}, {1, with(black, 0)}});
    }
    // Body: dark at the top, light gathering at the bottom.
    context.save();
    context.addEllipse(box);
    context.clip();
    context.setFillColor(with(beadTint, 0.18));
    context.fillRect(box);
    // The gradient runs from maxY to minY, so its first stop, the deep shade, lies at maxY.
    linearUnextended(context, {center.x, box.maxY()}, {center.x, box.minY()},
                     {{0, with(deepShade, 0.45)}, {0.55, with(deepShade, 0)}, {1, with(white, 0.5)}});
    context.restore();
    // Rim.
    const double lineWidth = std::fmax(0.3, 0.13 * r);
    context.setStrokeColor({0.1, 0.15, 0.13, 0.3});
    context.setLineWidth(lineWidth);
    context.beginPath();
    context.addEllipse(Rect(box.minX() + lineWidth / 2, box.minY() + lineWidth / 2, box.width() - lineWidth,
                            box.height() - lineWidth));
    context.strokePath();
    // Glint at the upper left.
    context.setFillColor(with(white, 0.95));
    // The floors of 0.35 by 0.3 keep the glint visible on the smallest beads.
    context.fillEllipse(
        Rect(center.x - 0.52 * r, center.y + 0.14 * r, std::fmax(0.35, 0.55 * r), std::fmax(0.3, 0.38 * r)));
}

void wetTrail(Context& context, Point from, Point to, double width, double alpha) {
    context.save();
    context.addPath(roundCappedSegment(from, to, width));
    context.clip();
    // The trail darkens toward `to`, from 0.06 to 0.2 of alpha. A thin white line, shifted 0.18 of
    // the width toward smaller x, then runs its length as a highlight.
    linearUnextended(context, from, to, {{0, with(deepShade, 0.06 * alpha)}, {1, with(deepShade, 0.2 * alpha)}});
    context.restore();

    context.setLineCap(LineCap::round);
    context.setLineWidth(std::fmax(0.35, 0.16 * width));
    context.setStrokeColor(with(white, 0.28 * alpha));
    context.beginPath();
    context.moveTo({from.x - 0.18 * width, from.y});
    context.lineTo({to.x - 0.18 * width, to.y});
    context.strokePath();
}

// Mist

void drawMist(Context& context, double side) {
    const double s = side;
    const Point center{s / 2, s / 2};
    radialUnextended(context, center, 0.46 * s,
                     {{0, with(mistBody, 0.2)}, {0.6, with(mistBody, 0.08)}, {1, with(mistBody, 0)}});

    constexpr int droplets = 46;
    constexpr Color brightDroplet{0.96, 1, 0.98, 1};
    constexpr Color dullDroplet{0.7, 0.79, 0.75, 1};
    Seeded random(mistSeed);
    for (int i = 0; i < droplets; ++i) {
        // The square root spreads the droplets evenly over the disc.
        const double r = std::sqrt(random.unit()) * 0.34 * s;
        const double theta = random.range(0, tau);
        // k falls from 1 at the center to about 0.1 at the outermost radius 0.34 s, because the
        // divisor is 0.38 s. It shrinks and dims outer droplets but never reaches zero.
        const double k = 1 - r / (0.38 * s);
        const double size = random.range(0.05, 0.13) * s * (0.6 + 0.4 * k);
        // Every third droplet, starting with the first, is bright and slightly stronger.
        const bool bright = i % 3 == 0;
        const Color color = bright ? brightDroplet : dullDroplet;
        const double alpha = k * (bright ? 0.22 : 0.16);
        glow(context, {center.x + r * std::cos(theta), center.y + r * std::sin(theta)}, size, color, alpha);
    }
}

// Spray jet

std::vector<HazePuff> sprayJetHaze(Size size, double phase) {
    constexpr int farthestPuff = 15;
    const double cy = size.height / 2;
    std::vector<HazePuff> puffs;
    // Counting down draws the far puffs first, so nearer ones lie over them.
    for (int i = farthestPuff; i >= 0; --i) {
        // 9 points apart, 1.5 points on per frame: after six frames each puff has taken its
        // neighbour's place.
        const double u = i + phase;
        const double x = 12 + 9 * u;
        const double t = x / size.width;
        if (t <= 0 || t > 1) continue;
        double a = std::fmin(1, 4 * t);
        // Alpha ramps in over the first quarter of the width, then fades from t = 0.6 to zero at
        // 0.95. Example: width 150, phase 0, i = 10 gives x = 102, t = 0.68, a = 1 × (1 −
        // 0.08/0.35) ≈ 0.77 and radius 4 + 20 × 0.68 = 17.6.
        if (t >= 0.6) a *= std::fmax(0, 1 - (t - 0.6) / 0.35);
        if (a <= 0) continue;
        // The sideways wobble is scaled by t, so it is smallest near the nozzle.
        puffs.push_back({{x, cy + 2.5 * std::sin(1.3 * u) * t}, 4 + 20 * t, a});
    }
    return puffs;
}

void drawSprayJetHaze(Context& context, Size size, double phase) {
    for (const HazePuff& puff : sprayJetHaze(size, phase)) glow(context, puff.center, puff.radius, hazeBody, 0.1 * puff.alpha);
}

void drawSprayJetCore(Context& context, Size size) {
    const double cy = size.height / 2;
    context.save();
    context.beginPath();
    context.moveTo({1, cy + 1.4});
    // The clip is a leaf shape, 2.8 wide at x = 1, that narrows to a point at x = 36.
    context.quadTo({16, cy + 8}, {36, cy});
    context.quadTo({16, cy - 8}, {1, cy - 1.4});
    context.closePath();
    context.clip();
    const Point from{1, cy};
    const Point to{36, cy};
    // The shade goes down first and the light over it; both fade out toward the tip.
    linearUnextended(context, from, to, {{0, with(coneShade, 0.35)}, {1, with(coneShade, 0)}});
    linearUnextended(context, from, to, {{0, with(white, 0.95)}, {0.35, with(coneLight, 0.55)}, {1, with(coneLight, 0)}});
    context.restore();
}

void drawSprayJetDroplets(Context& context, Size size, double phase) {
    struct Droplet {
        double angle;
        double start;
        double speed;
        double radius;
    };
    constexpr int count = 160;
    const double cy = size.height / 2;
    const double reach = size.width - 22;
    Seeded random(sprayJetSeed);
    std::vector<Droplet> droplets;
    droplets.reserve(count);
    // All 160 droplets are generated before any is painted, each with the same number of draws.
    // Every frame therefore sees the same droplets, whatever the phase later skips.
    for (int i = 0; i < count; ++i) {
        Droplet droplet{};
        // Angles spread about the axis and are clamped to ±0.27 radians. A unit draw below 0.35
        // gives speed 2, and one below 0.08 makes the droplet 1.7 times larger.
        droplet.angle = clamped(0.12 * random.gaussian(), -0.27, 0.27);
        droplet.start = random.unit();
        droplet.speed = random.unit() < 0.35 ? 2 : 1;
        const double size = random.unit() < 0.08 ? 1.7 : 1;
        droplet.radius = random.range(0.35, 0.85) * size;
        droplets.push_back(droplet);
    }
    for (const Droplet& droplet : droplets) {
        // The share of its flight that is done. The whole turns of phase × speed are dropped
        // before the start is added, so a whole phase later the droplet is exactly where it was.
        const double d = fractionalPart(droplet.start + fractionalPart(phase * droplet.speed));
        // Alpha reaches 1 at an eighth of the flight, holds until 0.45 and falls to zero at 0.95.
        // Nearly invisible droplets are skipped.
        double a = std::fmin(1, 8 * d);
        if (d >= 0.45) a *= std::fmax(0, 1 - 2 * (d - 0.45));
        if (a <= 0.02) continue;
        // The distance eases out, fast at first and then slowing. For width 150 the reach is 128,
        // and d = 0.5 puts the head at about 0.69 × 128 + 4 ≈ 92.6.
        const double dist = (1 - std::pow(1 - d, 1.7)) * reach + 4;
        // The tail shortens as the droplet slows and is capped at dist − 2, so it never reaches
        // back within 2 points of (1, cy). Speed 1 at d = 0.5 gives about 6 × 0.57 + 1.5 ≈ 4.95.
        const double tail = std::fmin(6 * droplet.speed * std::pow(1 - d, 0.8) + 1.5, dist - 2);
        const Vector heading = Vector::fromAngle(droplet.angle, 1);
        const Point head{1 + dist * heading.dx, cy + dist * heading.dy};
        streak(context, head - heading * tail, head, droplet.radius, a);
    }
}

void drawSprayJet(Context& context, Size size, int frame) {
    // Speeds are whole numbers, so a phase of 1 would match frame 0 and the six-frame loop repeats
    // without a jump.
    const double phase = frame / static_cast<double>(sprayJetFrames);
    drawSprayJetHaze(context, size, phase);
    drawSprayJetCore(context, size);
    drawSprayJetDroplets(context, size, phase);
}

// Spray gust

void drawSprayGust(Context& context, Size size, int frame) {
    const double w = size.width;
    const double h = size.height;
    const double cy = h / 2;
    // The half-frame offset samples the middle of each sixth: frame 0 is phase 1/12 and frame 5 is
    // 11/12.
    const double phase = (frame + 0.5) / sprayGustFrames;
    constexpr int streaks = 32;
    Seeded random(sprayGustSeed);
    for (int i = 0; i < streaks; ++i) {
        // Each streak makes all five of its draws before any skip, so its lane, start, speed,
        // radius and slope are the same in every frame.
        const double lane = 0.2 * random.gaussian();
        const double start = random.unit();
        const double speed = random.range(0.8, 1.2);
        const double radius = random.range(0.35, 0.8);
        const double slope = 0.04 * random.gaussian();

        // Streaks enter from the left, and the fastest get furthest.
        const double x = (-0.6 + 0.85 * start + 1.15 * speed * phase) * w;
        // Streaks fade over the last fifth of the width, and all of them fade during the loop from
        // phase 0.55 on.
        double a = (1 - smoothstep(0.8, 1, x / w)) * (1 - smoothstep(0.55, 1, phase));
        if (x + 4 < 0) {
            a = 0;
        } else if ((x + 4) / 12 < 1) {
            a *= (x + 4) / 12;
        }
        if (a <= 0.02) continue;
        const double y0 = cy + clamped(lane, -0.42, 0.42) * h;
        const double length = speed * 0.07 * w;
        const Point head{x, y0 + slope * x};
        // The tail lies on the streak's sloped line, `length` behind the head.
        const Point tail{x - length, head.y - slope * length};
        streak(context, tail, head, radius, 0.7 * a);
    }
}

// Splatter

void drawSplatter(Context& context, Size size, int frame) {
    const double w = size.width;
    const Point center{w / 2, size.height / 2};
    const int variant = frame / splatterStepsPerVariant;
    // Frame 29, for example, is variant 2 at step 5 with p = 5/12 ≈ 0.42; p never reaches 1.
    const double p = (frame % splatterStepsPerVariant) / static_cast<double>(splatterStepsPerVariant);
    // Each variant reseeds, so its twelve steps share one layout and differ only in p. The
    // unsigned product wraps modulo 2^64.
    Seeded random(splatterSeed + splatterVariantSeedStep * static_cast<std::uint64_t>(variant));

    // Fine beads, only in the first steps.
    constexpr int fineBeads = 24;
    for (int i = 0; i < fineBeads; ++i) {
        const double x = center.x + 11 * random.gaussian();
        const double y = center.y + 11 * random.gaussian();
        const double r = random.range(0.3, 0.55);
        const double life = random.range(0.08, 0.2);
        // The draws happen whether or not the bead shows, which keeps later beads in place. With
        // lives of 0.08 to 0.2, these beads can show only in steps 0 to 2.
        if (p < life) bead(context, {x, y}, r);
    }

    // Flung droplets stay where they landed and shrink until gone; larger ones last longer.
    constexpr int flung = 17;
    for (int i = 0; i < flung; ++i) {
        const double dist = std::abs(random.gaussian()) * 0.21 * w;
        const double phi = random.range(0, tau);
        const double sizeClass = random.unit();
        const double r = sizeClass < 0.5    ? random.range(0.6, 1.3)
                         : sizeClass < 0.86 ? random.range(1.4, 2.3)
                                            : random.range(2.5, 3.3);
        // Lifetime grows with radius: r = 3.3 lives 0.75 to 0.95, and r = 0.6 about 0.3 to 0.5. A
        // bead shrinks toward half its radius as p nears its lifetime, then is dropped.
        const double lifetime = 0.2 + 0.55 * r / 3.3 + random.range(0, 0.2);
        if (p < lifetime) {
            // The distance is capped at 0.4 w, which is 22.4 for width 56, so centers stay at
            // least 5.6 from the edge.
            const double m = std::fmin(dist, 0.4 * w);
            bead(context, {center.x + m * std::cos(phi), center.y + m * std::sin(phi)},
                 r * (1 - 0.5 * std::pow(p / lifetime, 1.5)));
        }
    }

    // The main drop: it shrinks in place (variant 3) or runs downward leaving a wet trail.
    const Point drop{center.x + random.range(-7, 7), center.y + random.range(5, 10)};
    const double R = random.range(3.1, 3.6);
    const double e = smoothstep(0.1, 0.85, p);
    // The last variant returns before the run and drift draws, so they are never taken for it.
    if (variant == splatterVariants - 1) {
        bead(context, drop, R * (1 - 0.4 * p));
        return;
    }
    // e is zero until p = 0.1, so steps 0 and 1 show the drop where it started. The trail is drawn
    // only once the run passes 0.5 points.
    const double run = e * random.range(14, 20);
    const double drift = e * random.range(-2, 2);
    const Point end{drop.x + drift, drop.y - run};
    if (run > 0.5) wetTrail(context, drop, end, 1.1 * R, 1 - 0.6 * p);
    bead(context, end, R * (1 - 0.22 * p));
}

// Pictures

std::shared_ptr<const Bitmap> makeMist() { return drawStill(mistSide, drawMist); }
Flipbook makeSprayJet() { return drawStrip(sprayJetFrames, sprayJetSize, drawSprayJet); }
Flipbook makeSprayGust() { return drawStrip(sprayGustFrames, sprayGustSize, drawSprayGust); }
Flipbook makeSplatter() { return drawStrip(splatterVariants * splatterStepsPerVariant, splatterSize, drawSplatter); }

} // namespace grubin::effectart
