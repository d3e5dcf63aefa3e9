/*
 * Low-level movement primitives, which behaviors call once per sub-step with the agent and the
 * context's `dt` and time. `takeOff`, `settle`, `land` and `brake` switch between air and ground
 * and bleed off speed. `crawl` and `fly` move one step towards a target and return true on
 * arrival, and `followRoute` feeds them waypoints one at a time. `fly` hands its heading to
 * `steer`, which turns according to the profile's flight style and adds a style-specific sideways
 * or vertical velocity. Every function writes straight into the agent's heading, speed, position,
 * altitude, turn rate and gait fields; none keeps state of its own.
 */
#include "Simulation/Behaviors/Motor.hpp"

#include <cmath>
#include <limits>

#include "Geometry/Angle.hpp"
#include "Geometry/Scalar.hpp"
#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/InsectAgent.hpp"

namespace grubin::Motor {

namespace {

// With `dt` of 0 the turn is also 0, so the recorded turn rate is 0 rather than a division by
// zero.
constexpr double shortestStep = 0.0001;         // seconds: turn rates divide by at least this
constexpr double liftOffAltitude = 0.08;
constexpr double settleRate = 4;                // altitude units per second
constexpr double brakeRate = 14;
constexpr double stoppedSpeed = 0.5;            // points per second
constexpr double glideBrakeRate = 7;
constexpr double glideDescent = 3.2;            // altitude units per second
constexpr double strideRate = 10;
// Legs swing only above half a point per second.
constexpr double strideSpeed = 0.5;             // points per second: legs swing above it
// Example: turning 1 rad with a body length of 8 advances the gait as if walking 2 points.
constexpr double turnStepShare = 0.25;          // body lengths stepped per radian turned on the spot
constexpr double defaultWander = 0.18;          // radians
constexpr double wanderNoiseRate = 1.9;
constexpr double wanderNoiseOffset = 31;
constexpr double crawlRate = 9;
constexpr double slowestAlignedShare = 0.1;
constexpr double slowestApproachShare = 0.3;
// This is also the distance over which `crawl` slows for its final approach.
constexpr double waypointReach = 1.2;           // body lengths: intermediate points count early
constexpr double climbRate = 4;
constexpr double nearFlight = 15;               // points: within it no weave
// Between 15 and 220 points, `far` eases from 0 to 1, scaling both the weave and the saccade
// jitter.
constexpr double farFlight = 220;               // points: beyond it the full weave
constexpr double flightSlowing = 80;            // points: full speed beyond
// Example: at 40 points `smoothstep(0, 80, 40)` is 0.5, so the insect aims for half speed, never
// below 16%.
constexpr double slowestFlightShare = 0.16;
constexpr double flightSpeedRate = 3.5;
constexpr double closePull = 0.45;              // of the speed, straight at the target close by
// The pull is 0.45 × speed close by and fades to 0.15 × speed at full distance.
constexpr double pullFade = 0.3;
constexpr double saccadeSwing = 1.6;            // radians the target may swing before a new leg
constexpr double saccadeJitter = 0.32;
constexpr double shortestSaccade = 0.12;        // seconds
constexpr double saccadeSpread = 0.38;


/// The unit vector, or zero when too short to have a direction.
Vector unit(Vector v) { return v.normalized(); }

/// A velocity `amount` across the direction `heading`, to its left.
Vector side(double heading, double amount) {
    const double across = heading + Angle::pi / 2;
    return {amount * std::cos(across), amount * std::sin(across)};
}

void rotate(InsectAgent& agent, double goal, double limit, double dt) {
    const double reach = limit * dt;
    // Example: a limit of 18 rad/s and `dt` 0.01 allow at most 0.18 rad per step.
    const double turn = clamped(Angle::delta(agent.heading, goal), -reach, reach);
    agent.heading = Angle::wrap(agent.heading + turn);
    agent.turnRate = turn / atLeast(dt, shortestStep);
}

/// Turns towards `goal` by at most limit × dt and returns the extra velocity of the style.
Vector steer(InsectAgent& agent, double desired, double far, double casting, double t, double dt) {
    const FlightStyle::Kind style =
        agent.profile.flightStyle ? agent.profile.flightStyle->kind : FlightStyle::Kind::saccadic;
    const double lane = agent.trailLane;
    const auto f = [&agent](double x) { return agent.noise.fractal(x); };

    switch (style) {
    case FlightStyle::Kind::saccadic: {
        // A new leg starts when its time is up, or when the desired heading has swung more than
        // 1.6 rad from the current leg.
        if (t >= agent.nextSaccadeAt || std::abs(Angle::delta(agent.saccadeHeading, desired)) > saccadeSwing) {
            // At close range `far` is 0, so both the casting sweep and the jitter vanish and the
            // leg points straight at the target.
            const double base = desired + casting * std::sin(4 * lane + 2.4 * t) * far;
            agent.saccadeHeading = base + saccadeJitter * far * agent.random.gaussian();
            // Legs last 0.12 to 0.5 s.
            agent.nextSaccadeAt = t + shortestSaccade + saccadeSpread * agent.random.unit();
        }
        rotate(agent, agent.saccadeHeading, 18, dt);
        // A small sideways wobble of up to 6 points per second.
        return side(agent.heading, 6 * std::sin(9 * lane + 23 * t));
    }
    case FlightStyle::Kind::zigzag: {
        const double sweep = casting * std::sin(1.6 * t) + 0.85 * std::sin(5 * lane + 3.7 * t) + 0.6 * f(1.4 * t);
        rotate(agent, desired + sweep * far, 7, dt);
        // This extra velocity is along the screen's y axis rather than across the heading: up to
        // 22 × far points per second, plus a constant 4.
        return {0, 22 * far * std::sin(7 * lane + 9.5 * t) + 4};
    }
    case FlightStyle::Kind::steady: {
        const double sweep = casting * std::sin(1.3 * t) + 0.35 * f(0.6 * t);
        rotate(agent, desired + sweep * far, 4, dt);
        return side(agent.heading, 4 * std::sin(6 * lane + 5.5 * t));
    }
    case FlightStyle::Kind::fluttering: {
        const double sweep = casting * std::sin(1.1 * t) + 0.9 * f(0.8 * t);
        rotate(agent, desired + sweep * far, 5, dt);
        // The wing-beat term adds a vertical bob of up to 40 points per second, at any distance.
        return side(agent.heading, 18 * far * std::sin(5 * lane + 2.3 * t)) +
               Vector{0, 40 * std::sin(agent.wingPhase)};
    }
    case FlightStyle::Kind::hopping: {
        rotate(agent, desired + 0.5 * f(0.9 * t), 5, dt);
        return {0, 9 * std::sin(agent.wingPhase)};
    }
    }
    // Reached only for a kind outside the cases above; it adds no velocity.
    return {0, 0};
}

} // namespace

// `takeOff` stores this as the hop budget and `fly` spends it by the distance moved; styles other
// than hopping get an infinite budget.
double hopLength(InsectAgent& agent) {
    const auto& style = agent.profile.flightStyle;
    if (!style || style->kind != FlightStyle::Kind::hopping) return std::numeric_limits<double>::infinity();
    return agent.random.range(style->maxHop.lowerBound, style->maxHop.upperBound);
}

void takeOff(InsectAgent& agent, double speed) {
    // An agent already in the air keeps its speed, altitude and hop budget untouched.
    if (agent.isAirborne) return;
    agent.isAirborne = true;
    agent.speed = atLeast(agent.speed, speed);
    // Lifts at least to 0.08, so an altitude above zero marks it as just taken off.
    agent.altitude = atLeast(agent.altitude, liftOffAltitude);
    agent.grooming = GroomingAction::none;
    agent.mouthExtension = 0;
    agent.hopBudget = hopLength(agent);
}

void settle(InsectAgent& agent, double dt) {
    // Any remaining altitude is removed at 4 units per second, so from 1 it reaches the ground in
    // 0.25 s, while the agent already counts as grounded.
    if (!agent.isAirborne && !(agent.altitude > 0)) return;
    agent.isAirborne = false;
    agent.altitude = approaching(agent.altitude, 0, settleRate * dt);
}

void brake(InsectAgent& agent, double dt) {
    agent.speed = smoothed(agent.speed, 0, brakeRate, dt);
    // Snapping below 0.5 points per second stops the exponential tail from creeping forever.
    if (agent.speed < stoppedSpeed) agent.speed = 0;
}

bool land(InsectAgent& agent, double dt) {
    if (!agent.isAirborne) return true;
    // The agent keeps gliding along its heading as it slows.
    agent.speed = smoothed(agent.speed, 0, glideBrakeRate, dt);
    const double glide = agent.speed * dt;
    agent.position = {agent.position.x + glide * std::cos(agent.heading),
                      agent.position.y + glide * std::sin(agent.heading)};
    // From altitude 1 it touches down after about 0.31 s, at which point speed is zeroed.
    agent.altitude = approaching(agent.altitude, 0, glideDescent * dt);
    if (agent.altitude <= 0) {
        agent.isAirborne = false;
        agent.speed = 0;
        return true;
    }
    return false;
}

void advanceGait(InsectAgent& agent, double distance, double dt) {
    const double strideLength = atLeast(agent.profile.strideLength * agent.bodyLength, 1);
    // The phase advances 2π per stride length, with the stride floored at 1 point, and is folded
    // back into [0, τ).
    const double phase = std::fmod(agent.gaitPhase + distance / strideLength * Angle::tau, Angle::tau);
    agent.gaitPhase = phase < 0 ? phase + Angle::tau : phase;
    agent.stride = smoothed(agent.stride, agent.speed > strideSpeed ? 1 : 0, strideRate, dt);
}

void face(InsectAgent& agent, double angle, double dt) {
    const double old = agent.heading;
    // Turns at the profile's turn rate only; position does not change.
    agent.heading = Angle::approach(old, angle, agent.profile.turnRate * dt);
    const double turn = Angle::wrap(agent.heading - old);
    agent.turnRate = turn / atLeast(dt, shortestStep);
    advanceGait(agent, std::abs(turn) * agent.bodyLength * turnStepShare, dt);
}

bool crawl(InsectAgent& agent, Point target, double speed, const BehaviorContext& context, double arrival,
           std::optional<double> wander) {
    const double dt = context.dt;
    // Settling first means a crawl ordered while airborne drops the insect to the ground.
    settle(agent, dt);
    const Vector d = target - agent.position;
    const double dist = d.length();
    if (dist <= arrival) {
        brake(agent, dt);
        return true;
    }

    // The walk meanders a little, and not at all in the last body lengths.
    const double w = wander.value_or(defaultWander);
    // Example: beyond 2 body lengths the full wander applies, so with w 0.18 the heading bends by
    // up to 0.18 rad times the noise.
    const double meander = smoothstep(0, 2 * agent.bodyLength, dist) *
                           agent.noise.value(context.time * wanderNoiseRate + wanderNoiseOffset) * w;
    const double desired = std::atan2(d.dy, d.dx) + meander;

    const double delta = Angle::delta(agent.heading, desired);
    const double reach = agent.profile.turnRate * dt;
    const double turn = clamped(delta, -reach, reach);
    agent.heading = Angle::wrap(agent.heading + turn);
    agent.turnRate = turn / atLeast(dt, shortestStep);

    // It slows down to turn and on its last body length.
    const double align = (std::cos(delta) + 1) / 2;
    // Within 1.2 body lengths the speed tapers, but never below 30%.
    const double approach = atLeast(smoothstep(0, waypointReach * agent.bodyLength, dist), slowestApproachShare);
    const double wanted = atLeast(align * align, slowestAlignedShare) * speed * approach;
    agent.speed = smoothed(agent.speed, wanted, crawlRate, dt);

    const double travel = agent.speed * dt;
    // The step is capped at the remaining distance, so the insect does not overshoot its target.
    const double stepLength = dist < travel ? dist : travel;
    agent.position = {agent.position.x + stepLength * std::cos(agent.heading),
                      agent.position.y + stepLength * std::sin(agent.heading)};
    advanceGait(agent, stepLength, dt);
    return false;
}

bool followRoute(InsectAgent& agent, bool flying, double speed, const BehaviorContext& context, double arrival,
                 double casting) {
    if (agent.waypoints.empty()) {
        // An empty route counts as arrived; a walker brakes while a flyer keeps its speed.
        if (!flying) brake(agent, context.dt);
        return true;
    }
    const Point target = agent.waypoints.front();
    const double reach =
        agent.waypoints.size() > 1 ? atLeast(arrival, waypointReach * agent.bodyLength) : arrival;
    const bool arrived =
        flying ? fly(agent, target, speed, context, reach, casting) : crawl(agent, target, speed, context, reach);
    // At most one waypoint is dropped per call, so the result turns true on the step the last one
    // is reached.
    if (arrived) agent.waypoints.erase(agent.waypoints.begin());
    return agent.waypoints.empty();
}

bool fly(InsectAgent& agent, Point target, double speed, const BehaviorContext& context, double arrival,
         double casting) {
    const double dt = context.dt;
    const double t = context.time;
    // A grounded agent lifts off at half the requested speed; an airborne one is left as it is.
    takeOff(agent, speed * 0.5);
    agent.altitude = smoothed(agent.altitude, 1, climbRate, dt);

    const Vector d = target - agent.position;
    const double dist = d.length();
    // Arrival returns before any movement and without braking, so the caller decides what happens
    // next.
    if (dist <= arrival) return true;

    const double desired = std::atan2(d.dy, d.dx);
    const double far = smoothstep(nearFlight, farFlight, dist);
    const Vector extra = steer(agent, desired, far, casting, t, dt);

    agent.speed = smoothed(agent.speed, atLeast(smoothstep(0, flightSlowing, dist), slowestFlightShare) * speed,
                           flightSpeedRate, dt);

    // The pull straight at the target keeps the insect from orbiting its goal.
    const double h = agent.heading;
    const double pull = (closePull - pullFade * far) * agent.speed;
    const Vector towards = unit(d);
    // The velocity combines the speed along the heading, the pull towards the target and the
    // style's extra velocity.
    const Vector v{agent.speed * std::cos(h) + pull * towards.dx + extra.dx,
                   agent.speed * std::sin(h) + pull * towards.dy + extra.dy};

    Vector step{v.dx * dt, v.dy * dt};
    // Example: with the target 5 points away and a step of 8, the step is scaled by 5/8; a floor
    // of 1 point still lets it creep when very close.
    const double longest = atLeast(dist, 1);
    double length = step.length();
    if (length > longest) {
        const double k = longest / length;
        step = {step.dx * k, step.dy * k};
        length = step.length();
    }
    agent.position += step;
    // The hop budget falls by the distance actually moved.
    agent.hopBudget -= length;
    return false;
}

} // namespace grubin::Motor
