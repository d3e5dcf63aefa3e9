// The spray's effects: the jet, mist and splats at the nozzle, and the gust, drifting cloud and
// splat on every insect it hits.

#include <algorithm>
#include <cmath>

#include "Geometry/Scalar.hpp"
#include "Rendering/Effects/EffectArt.hpp"
#include "Rendering/Effects/ExterminationEffects.hpp"
#include "Rendering/Effects/ExterminationLooks.hpp"

namespace grubin {

using namespace exterminationlooks;

// Adds a looping jet at the nozzle, two mist puffs drifting outward along the aim and two splats
// on the ground ahead, drawing from the given generator in that order.
void ExterminationEffects::hiss(const Nozzle& nozzle, double now, Seeded& random) {
    const Point p = nozzle.position;
    const double aim = nozzle.aim;

    constexpr double jetLife = 0.75;
    add(EffectArt::sprayJet(), {150, 80}, {0.02, 0.5}, p, air_, now, jetLife, airRate, [p, aim](double t) {
        // Ramps in over the first 0.06 s and out over the last 0.25 s: at t = 0.7, (0.75 − 0.7) ×
        // 4 = 0.2, so opacity 0.2 and scale 0.68.
        const double k = atMostOne(t / 0.06) * atMostOne((jetLife - t) * 4);
        return EffectLook{.position = p, .scale = 0.6 + 0.4 * k, .angle = aim, .opacity = k, .frame = frameIndex(jetLoopRate * t)};
    });

    for (int j = 0; j < 2; ++j) {
        // Each puff heads within 0.15 rad of the aim and travels from 95 points out to 140–170
        // points out.
        const double a = aim - 0.15 + 0.3 * random.unit();
        const Point from = p.moved(a, 95);
        const Point to = p.moved(a, 140 + 30 * random.unit());
        const double side = 56 + 16 * random.unit();
        // The two puffs start 0.12 s and 0.22 s after now and each lives one second.
        add(EffectArt::mist(), side, from, air_, now + 0.12 + 0.1 * j, 1.0, airRate, [from, to](double t) {
            const double u = t / 1.0;
            // Eases out: halfway through its life a puff has covered three quarters of its path.
            const double e = 1 - (1 - u) * (1 - u);
            return EffectLook{.position = Point::lerp(from, to, e),
                              .scale = 0.5 + 0.6 * u,
                              .opacity = 0.3 * atMostOne(t / 0.12) * (1 - u)};
        });
    }

    for (int j = 0; j < 2; ++j) {
        // Splats land within 0.2 rad of the aim, 55 to 125 points from the nozzle, starting 0.1 s
        // and 0.18 s after now.
        const double a = aim - 0.2 + 0.4 * random.unit();
        const double distance = 55 + 70 * random.unit();
        const double side = 44 + 12 * random.unit();
        splat(p.moved(a, distance), side, now + 0.1 + 0.08 * j, random);
    }
}

void ExterminationEffects::spray(Point p, double bodyLength, double bearing, double now, Seeded& random) {
    const double b = bodyLength;
    // A unit vector pointing from the nozzle toward the insect.
    const Vector d = Vector::fromAngle(bearing, 1);

    // The gust plays once over the insect.
    const double gustWidth = clamped(4.2 * b, 76, 150);
    // Keeps the gust's 110 by 56 proportions: a body of 20 gives 84 by about 42.8.
    const Size gustSize{gustWidth, gustWidth * 56 / 110};
    constexpr double gustLife = 0.36;
    const std::int64_t gustFrames = EffectArt::sprayGust().count();
    add(EffectArt::sprayGust(), gustSize, {0.55, 0.5}, p, air_, now, gustLife, airRate, [p, bearing, gustFrames](double t) {
        return EffectLook{.position = p, .angle = bearing, .frame = playedOnce(gustFrames, t / gustLife)};
    });

    // The cloud starts just short of the insect on the nozzle's side and drifts past it.
    const double r = clamped(4 * b, 64, 140);
    const Point from = p - d * (0.15 * r);
    const double g = random.gaussian();
    const double z1 = random.unit();
    // Past the insect by 0.12 r, with a Gaussian sideways shift of 4 g and a vertical one between
    // −6 and +3 points.
    const Point to = p + d * (0.12 * r) + Vector{4 * g, -6 + 9 * z1};
    constexpr double cloudLife = 1.1;
    add(EffectArt::mist(), r, from, air_, now + 0.04, cloudLife, airRate, [from, to](double t) {
        const double u = t / cloudLife;
        // Cubic ease-out, so the cloud moves fastest at its start.
        const double e = 1 - std::pow(1 - u, 3);
        return EffectLook{.position = Point::lerp(from, to, e),
                          .scale = 0.45 + 0.6 * u,
                          .opacity = 0.3 * atMostOne(t / 0.1) * std::pow(1 - u, 1.5)};
    });

    // Lands 0.2 body lengths beyond the insect; a body of 20 gives a side of 58.
    splat(p + d * (0.2 * b), clamped(2.4 * b + 10, 48, 100), now + 0.08, random);
}

void ExterminationEffects::splat(Point p, double side, double start, Seeded& random) {
    // One of four variants, capped at 3.
    const std::int64_t variant = std::min(frameIndex(4 * random.unit()), std::int64_t{3});
    const double life = random.range(3.4, 4.2);
    // The variant's twelve steps play once over the life; the last holds while the decal fades
    // during the last fifth.
    add(EffectArt::splatter(), {side, side}, {0.5, 0.5}, p, ground_, start, life, groundRate, [p, variant, life](double t) {
        const double u = t / life;
        // Variant 2 halfway through its life shows frame 24 + 6 = 30.
        return EffectLook{.position = p,
                          .opacity = atMostOne(t / 0.06) * (1 - smoothstep(0.8, 1, u)),
                          .frame = 12 * variant + std::min(frameIndex(12 * u), std::int64_t{11})};
    });
}

} // namespace grubin
