// The fire's effects: the sweeping jet and a flash at the nozzle, a flash on every insect it
// catches, and ash and a scorch mark where a burnt body crumbles.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Geometry/Scalar.hpp"
#include "Rendering/Effects/EffectArt.hpp"
#include "Rendering/Effects/ExterminationEffects.hpp"
#include "Rendering/Effects/ExterminationLooks.hpp"

namespace grubin {

using namespace exterminationlooks;

void ExterminationEffects::ignite(const Nozzle& nozzle, double now) {
    const Point p = nozzle.position;
    const double aim = nozzle.aim;
    using namespace ExterminationFront;
    // The jet sweeps evenly across the aim as the simulation's front does, then fades out.
    constexpr double fadeOut = 0.12;
    constexpr double jetLife = sweepDuration + fadeOut;
    add(EffectArt::jet(), {170, 84}, {0.02, 0.5}, p, air_, now, jetLife, airRate, [p, aim](double t) {
        const double k = atMostOne(t / 0.1) * atMostOne((jetLife - t) / 0.14);
        return EffectLook{.position = p,
                          .scale = 0.35 + 0.65 * k,
                          .angle = aim - sweepAngle + 2 * sweepAngle * atMostOne(t / sweepDuration),
                          .opacity = k,
                          .frame = frameIndex(jetLoopRate * t)};
    });
    flash(p, 60, now);
}

void ExterminationEffects::flash(Point p, double size, double now) {
    constexpr double life = 0.4;
    add(EffectArt::fireball(), size, p, air_, now, life, airRate, [p](double t) {
        const double u = t / life;
        return EffectLook{.position = p, .scale = 0.45 + 0.75 * std::sqrt(u), .opacity = atMostOne(8 * u) * (1 - u * u)};
    });
}

void ExterminationEffects::crumble(const InsectPose& pose, double now) {
    const Point p = pose.position;
    const double b = pose.bodyLength;
    Seeded random = nextRandom();

    constexpr double burstLife = 0.9;
    const double burstSide = clamped(2.6 * b, 34, 150);
    const std::int64_t burstFrames = EffectArt::ashBurst().count();
    add(EffectArt::ashBurst(), {burstSide, burstSide}, {0.5, 0.5}, p, air_, now, burstLife, airRate,
        [p, burstFrames](double t) {
            return EffectLook{.position = p, .frame = playedOnce(burstFrames, t / burstLife)};
        });

    // The mark darkens in a quarter second, holds until 1.4 s, then fades out by 4.5 s.
    const double side = (2.3 + 0.6 * random.unit()) * b;
    const double angle = 2 * std::numbers::pi * random.unit();
    constexpr double markLife = 4.5;
    add(EffectArt::scorch(), side, p, ground_, now, markLife, groundRate, [p, angle](double t) {
        const double opacity = t < 0.25 ? 0.85 * 4 * t : 0.85 * (1 - smoothstep(1.4, markLife, t));
        return EffectLook{.position = p, .angle = angle, .opacity = opacity};
    });
}

} // namespace grubin
