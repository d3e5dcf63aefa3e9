#include "Simulation/GourdCapture.hpp"

#include <cmath>

#include "Simulation/InsectAgent.hpp"

namespace grubin {

namespace {

constexpr double trembleLead = 0.85;        // seconds of trembling before the pull
constexpr double trembleReach = 1.4;        // points to either side
constexpr double trembleRate = 45;          // radians per second
constexpr double trembleStride = 0.9;
constexpr double trembleGlow = 0.35;
constexpr double swirlWidth = 40;           // points across the path
constexpr double swirlDepth = 15;           // points along it
constexpr double swirlTurns = 4 * Angle::pi;
constexpr double liftShare = 5;             // lifted off within the first fifth of the pull
constexpr double pulledGaitRate = 25;       // radians per second
constexpr double smallestScale = 0.025;
constexpr double shrink = 0.975;
constexpr double fadeShare = 0.08;          // of the pull, at its end
constexpr double pullDelay = trembleLead;   // the first pull waits out a whole tremble
constexpr double pullStagger = 0.025;       // seconds between neighbours in the order
constexpr std::int64_t staggerGroup = 20;   // guests whose pulls start one after another
constexpr double basePull = 2.2;            // seconds
constexpr double pullSlowing = 1900;        // points from the mouth per second of longer pull
constexpr double longestExtraPull = 0.75;
constexpr double goldenAngle = 2.39996;     // radians: neighbours in the order swirl apart

bool inView(const InsectAgent& agent, std::span<const Rect> displays) {
    const double reach = agent.pose().visualRadius;
    for (const Rect& display : displays) {
        if (display.insetBy(-reach, -reach).contains(agent.position)) return true;
    }
    return false;
}

} // namespace

GourdCapture GourdCapture::of(const InsectAgent& agent, const GourdPortal& portal, std::span<const Rect> displays,
                              double time, std::int64_t index) {
    const double extraPull = agent.position.distance(portal.mouth()) / pullSlowing;
    return GourdCapture{
        .start = agent.position,
        .heading = agent.heading,
        .altitude = agent.altitude,
        .portal = portal,
        .beginsAt = time + pullDelay + static_cast<double>(index % staggerGroup) * pullStagger,
        .duration = basePull + (extraPull < longestExtraPull ? extraPull : longestExtraPull),
        .phase = static_cast<double>(index) * goldenAngle,
        .hidden = agent.isConcealed() || !inView(agent, displays),
        .look = CapturePose{.scale = 1, .glow = 0},
    };
}

void GourdCapture::update(InsectAgent& agent, double time) {
    const double e = time - beginsAt;
    if (hidden) {
        if (e >= duration) agent.isGone = true;
        return;
    }

    agent.grooming = GroomingAction::none;
    agent.mouthExtension = 0;
    agent.isCarrying = false;
    agent.feigning = 0;

    if (e < 0) {
        const double rising = e / trembleLead + 1;
        const double w = rising > 0 ? rising : 0;
        const double shiver = trembleReach * w * std::sin(trembleRate * e + phase);
        const double side = heading + Angle::pi / 2;
        agent.position = {start.x + std::cos(side) * shiver, start.y + std::sin(side) * shiver};
        agent.stride = trembleStride * w;
        look.glow = trembleGlow * w;
        return;
    }

    const double share = e / duration;
    const double p = share < 1 ? share : 1;
    const double ease = (2 - p) * (p * p);
    const Vector dir{std::cos(portal.direction()), std::sin(portal.direction())};
    const Vector perp{-dir.dy, dir.dx};
    const Point mouth = portal.mouth();
    const Point base{start.x + ease * (mouth.x - start.x), start.y + ease * (mouth.y - start.y)};

    // The insect circles about its straight path, widest in the second half, closing at the mouth.
    const double amp = std::sin(Angle::pi * p) * p;
    const double spin = swirlTurns * (p * p);
    const double s = std::sin(phase + spin);
    const double c = std::cos(phase + spin);
    const double across = swirlWidth * amp * s;
    const double along = swirlDepth * amp * c;
    agent.position = {base.x + across * perp.dx + along * dir.dx, base.y + across * perp.dy + along * dir.dy};
    agent.heading = heading + spin;

    const double lifting = liftShare * p;
    const double k = lifting < 1 ? lifting : 1;
    agent.altitude = altitude + (1 - altitude) * k;

    const bool flies = agent.profile.flightStyle.has_value();
    agent.isAirborne = flies;
    agent.wingBeat = flies ? 1 : 0;
    agent.wingSpread = flies ? 1 : 0;
    agent.wingPhase = agent.profile.wingBeatHz * e * Angle::tau;
    agent.gaitPhase = pulledGaitRate * e;
    agent.stride = 1;

    const double shrunk = 1 - shrink * (p * p * p);
    look.scale = shrunk > smallestScale ? shrunk : smallestScale;
    look.glow = (1 - p * p) * k;
    const double fading = (1 - p) / fadeShare;
    agent.opacity = fading < 1 ? fading : 1;

    if (p >= 1) agent.isGone = true;
}

} // namespace grubin
