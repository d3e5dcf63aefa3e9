/*
 * Steps a dying insect frame by frame. expose clears the living state and sets the first motion
 * for the cause, and update copies the Demise record, runs poison or burn with the seconds since
 * exposure and writes the record back. Both deaths share helpers in a fixed order: frenzy during
 * the early tempo-scaled phase, then collapse (once), fall and drift every frame, with convulse
 * producing spasms, before the phase's changes to the record's look. Phase bounds are multiples of
 * the drawn tempo, plus the drawn struggle for spray; the last phase fades opacity to 0 and sets
 * isGone.
 */
#include "Simulation/Behaviors/DemiseBehavior.hpp"

#include <cmath>
#include <limits>

#include "Geometry/Angle.hpp"
#include "Geometry/Scalar.hpp"
#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/Demise.hpp"
#include "Simulation/Behaviors/Motor.hpp"
#include "Simulation/InsectAgent.hpp"

namespace grubin::DemiseBehavior {

namespace {

using Activity = InsectAgent::Activity;

// With dt 0 the turn rate is divided by 0.0001 instead of by zero.
constexpr double shortestStep = 0.0001;             // seconds: turn rates divide by at least this

// Exposure.
constexpr double sprayLiftSpeed = 0.6;              // of the cruise speed
constexpr double sprayLiftAltitude = 0.12;
// A fire victim in the air is downed at once, keeping 0.6 of its speed as a slide and a random
// spin.
constexpr double fireSlide = 0.6;                   // of the speed, kept as a slide when downed
constexpr double fireDownedSpin = 8;                // radians per second at most

// Frenzy.
constexpr double frenzyNoiseRate = 2.6;
// The air frenzy uses at least this cruise speed, so slow fliers still whirl visibly.
constexpr double slowestFrenzyCruise = 70;          // points per second
constexpr double airTurnNoise = 9;
constexpr double airTurnJitter = 4;
// Target air speed is (0.7 + 0.6 * intensity) * cruise: 130 at cruise 100 and intensity 1.
constexpr double airSpeedBase = 0.7;                // of the cruise, plus 0.6 of the intensity
constexpr double airSpeedShare = 0.6;
constexpr double airSpeedRate = 4;
constexpr double frenzyAltitude = 0.55;
constexpr double frenzyClimbRate = 2;
// On the ground a new random spin starts with chance 3.5 * dt per frame and then decays at rate 6.
constexpr double newSpinRate = 3.5;                 // per second
constexpr double groundSpin = 10;                   // radians per second at most
constexpr double frenzySpinDecay = 6;
constexpr double groundTurnNoise = 5;
constexpr double groundSpeedRate = 8;

// Collapse, fall and drift.
constexpr double airborneSlide = 0.8;               // of the speed
constexpr double groundedSlide = 0.3;
constexpr double collapseSpin = 7;
// Fall speed grows 7 altitude units per second each second; a landing faster than 1.5 bounces.
constexpr double gravity = 7;                       // altitude units per second squared
constexpr double bounceSpeed = 1.5;                 // a landing faster than this bounces
// Negative, so the fall speed turns upward: a landing at 2 leaves -0.44, and the next frame raises
// the altitude.
constexpr double bounceRestitution = -0.22;
constexpr double bounceAltitude = 0.001;
constexpr double bounceSpin = 5;
constexpr double bounceSlide = 0.4;
// Slide and spin decay as exp(-k * dt); on the ground k = 4, so a slide keeps about 2% of its
// speed after one second.
constexpr double airSlideDecay = 1.2;
constexpr double airSpinDecay = 1.5;
constexpr double groundSlideDecay = 4;
constexpr double groundSpinDecay = 5;
constexpr double reboundJitter = 0.5;               // radians

// Convulsions.
constexpr double spasmShortening = 0.45;
constexpr double spasmBase = 0.16;                  // seconds
constexpr double spasmSpread = 0.26;
// Each pair is {fresh, weak}; the gap is interpolated as first + (second - first) * w^1.3.
constexpr double violentGap[2] = {0.03, 0.4};       // seconds between spasms, fresh to weak
constexpr double feebleGap[2] = {0.06, 0.9};
constexpr double gapGrowth = 1.3;
constexpr double gapBase = 0.6;
constexpr double gapSpread = 0.9;
constexpr double flierSpasmSpin = 12;
constexpr double violentWalkerSpasmSpin = 6;
constexpr double walkerSpasmSpin = 3;
constexpr double spasmSpinFade = 0.6;
constexpr double flierPush = 0.6;                   // body lengths
constexpr double walkerPush = 1;
constexpr double pushFade = 0.8;
// Convulsion eases toward 1 - 0.45 * w during a spasm and toward a tremor of 0.12 * (1 - w)
// between spasms.
constexpr double spasmRate = 30;
constexpr double tremor = 0.12;
constexpr double tremorRate = 10;
// Each frame the gait phase advances by (14 * c + 24) * dt * c, where c is the convulsion; at c =
// 1 and dt = 1/60 that is about 0.63.
constexpr double kickBase = 24;
constexpr double kickGrowth = 14;

// Spray phases, in tempos (T) after exposure, then seconds after the struggle (t3).
constexpr double sprayFrenzyEnd = 1.1;
// Equals 1.8 - 1.1, so the collapse progress runs from 0 to 1 over the collapse phase.
constexpr double sprayCollapseLength = 0.7;
constexpr double sprayCollapseEnd = 1.8;
constexpr double frenzyFadeSpray = 0.35;
constexpr double collapseSpinJitter = 26;
constexpr double collapseStep = 0.6;                // body lengths per second added to the legs
constexpr double collapseConvulsion = 0.3;
constexpr double collapseConvulsionRate = 6;
constexpr double shortestStruggle = 0.1;
constexpr double struggleCurl = 0.35;
constexpr double curlLength = 0.9;
constexpr double twitchStart = 0.45;                // of the final curl
constexpr double twitchEnd = 0.6;
constexpr double twitch = 0.5;
constexpr double twitchRate = 25;
constexpr double twitchKick = 30;                   // radians per second of gait
constexpr double stillEnd = 2.3;
constexpr double stillRate = 12;
constexpr double fadeLength = 1.2;
constexpr double sprayGone = 3.5;

// Fire phases, in tempos after exposure.
constexpr double fireFrenzyEnd = 0.8;
constexpr double fireConvulsionEnd = 1.5;
constexpr double fireCharredEnd = 2.4;
constexpr double frenzyFadeFire = 0.5;
constexpr double flareUp = 0.12;                    // seconds
constexpr double charStart = 0.1;                   // seconds
constexpr double charEnd = 1.4;                     // tempos
constexpr double charredRate = 10;
constexpr double crumbleLength = 0.9;               // seconds


// Decided by the species' flight style, not by whether the agent is airborne now.
bool flies(const InsectAgent& agent) { return agent.profile.flightStyle.has_value(); }


void turn(InsectAgent& agent, double by, double dt) {
    agent.heading = Angle::wrap(agent.heading + by);
    // The turn rate is recorded as well as the heading.
    agent.turnRate = by / atLeast(dt, shortestStep);
}

/// Brings an agent that has left the displays back inside the nearest one, half a body length
/// from its edge. With rebound it also turns away from the edge it ran into.
bool keepOnScreen(InsectAgent& agent, const BehaviorContext& context, bool rebound) {
    const ScreenTopology& screens = context.topology();
    // Still on a display: nothing changes and false is returned.
    if (screens.region(agent.position, 0)) return false;
    const Point old = agent.position;
    agent.position = screens.clamp(old, agent.bodyLength * 0.5);
    if (rebound) {
        // The bearing from the outside point to its clamped position points back inside, so the
        // heading turns away from the edge, jittered by a Gaussian of 0.5 radians.
        agent.heading = Angle::wrap(old.bearing(agent.position) + reboundJitter * agent.random.gaussian());
    }
    return true;
}

/// The panic of the first moments: a flier whirls in the air, a walker runs in spinning bursts.
void frenzy(InsectAgent& agent, Demise& demise, const BehaviorContext& context, double intensity) {
    const double dt = context.dt;
    // Fractal noise sampled at 2.6 times the clock gives a smooth, wandering turn.
    const double n = agent.noise.fractal(frenzyNoiseRate * context.time);
    if (agent.isAirborne) {
        const double cruise = atLeast(agent.profile.cruiseSpeed, slowestFrenzyCruise);
        turn(agent, (airTurnNoise * n + airTurnJitter * agent.random.gaussian()) * dt, dt);
        agent.speed = smoothed(agent.speed, (airSpeedShare * intensity + airSpeedBase) * cruise, airSpeedRate, dt);
        agent.altitude = smoothed(agent.altitude, frenzyAltitude, frenzyClimbRate, dt);
        agent.position = agent.position.moved(agent.heading, agent.speed * dt);
    } else {
        if (agent.random.chance(newSpinRate * dt)) demise.spin = agent.random.signedUnit() * groundSpin;
        demise.spin = demise.spin * std::exp(-frenzySpinDecay * dt);
        turn(agent, (groundTurnNoise * n + demise.spin) * dt, dt);
        // runSpeed is scaled by the body length here, and the run fades with intensity.
        const double run = agent.profile.runSpeed * agent.bodyLength * intensity;
        agent.speed = smoothed(agent.speed, run, groundSpeedRate, dt);
        const double step = agent.speed * dt;
        agent.position = agent.position.moved(agent.heading, step);
        // Only walkers move their legs during the frenzy; fliers keep the gait unchanged.
        Motor::advanceGait(agent, step, dt);
    }
    keepOnScreen(agent, context, true);
}

/// The body gives way, once: its motion becomes a slide and it is no longer flying.
void collapse(InsectAgent& agent, Demise& demise) {
    // The flag makes collapse run only once, and a fire victim downed in expose skips it.
    if (demise.hasCollapsed) return;
    demise.hasCollapsed = true;
    // A collapse in the air keeps 0.8 of the speed as slide and gains a random spin; on the ground
    // it keeps 0.3.
    const double share = agent.isAirborne ? airborneSlide : groundedSlide;
    demise.velocity = Vector::fromAngle(agent.heading, share * agent.speed);
    if (agent.isAirborne) demise.spin = agent.random.signedUnit() * collapseSpin;
    agent.isAirborne = false;
}

/// Falling to the ground, bouncing while the landing is hard.
void fall(InsectAgent& agent, Demise& demise, double dt) {
    // Already resting on the ground with no fall speed: nothing to do.
    if (agent.altitude <= 0 && demise.fallSpeed == 0) return;
    demise.fallSpeed = demise.fallSpeed + gravity * dt;
    agent.altitude = agent.altitude - demise.fallSpeed * dt;
    if (agent.altitude > 0) return;
    agent.altitude = 0;
    if (demise.fallSpeed > bounceSpeed) {
        demise.fallSpeed = demise.fallSpeed * bounceRestitution;
        agent.altitude = bounceAltitude;
        demise.spin = demise.spin + agent.random.signedUnit() * bounceSpin;
        demise.velocity = demise.velocity * bounceSlide;
    } else {
        demise.fallSpeed = 0;
    }
}

/// The helpless body slides and turns, slowing faster on the ground than in the air.
void drift(InsectAgent& agent, Demise& demise, const BehaviorContext& context) {
    const double dt = context.dt;
    const bool aloft = agent.altitude > 0;
    demise.velocity = demise.velocity * std::exp(-(aloft ? airSlideDecay : groundSlideDecay) * dt);
    demise.spin = demise.spin * std::exp(-(aloft ? airSpinDecay : groundSpinDecay) * dt);
    // While sliding, the reported speed follows the decaying slide velocity.
    agent.position += demise.velocity * dt;
    agent.speed = demise.velocity.length();
    turn(agent, demise.spin * dt, dt);
    // Running into a display edge ends the slide.
    if (keepOnScreen(agent, context, false)) demise.velocity = {};
}

/// Spasms that grow shorter, weaker and rarer as `weakness` rises from 0 to 1.
void convulse(InsectAgent& agent, Demise& demise, double weakness, bool violent, const BehaviorContext& context) {
    const double now = context.time;
    const double w = clamped(weakness, 0, 1);
    DemisePose& look = demise.look;
    // expose sets nextSpasmAt to the exposure time, so the first convulse call spasms at once.
    if (now >= demise.nextSpasmAt) {
        // A spasm lasts (1 - 0.45 * w) * (0.16 + 0.26 * draw); with a draw of 1 that is 0.42
        // seconds when fresh and 0.23 when weak.
        demise.spasmUntil = now + (1 - spasmShortening * w) * (spasmBase + spasmSpread * agent.random.unit());
        const double* gaps = violent ? violentGap : feebleGap;
        // Example: violent at w = 0.5 gives 0.03 + 0.37 * 0.41, about 0.18 seconds, scaled by 0.6
        // to 1.5 times a draw.
        const double gap = gaps[0] + (gaps[1] - gaps[0]) * std::pow(w, gapGrowth);
        demise.nextSpasmAt = demise.spasmUntil + (gapBase + gapSpread * agent.random.unit()) * gap;
        // Fliers spin hardest in a spasm; a walker's spasm is stronger in a violent death than in
        // a feeble one.
        const double amplitude = flies(agent) ? flierSpasmSpin : violent ? violentWalkerSpasmSpin : walkerSpasmSpin;
        demise.spin = demise.spin + agent.random.signedUnit() * amplitude * (1 - spasmSpinFade * w);
        const double push = agent.bodyLength * (flies(agent) ? flierPush : walkerPush) * (1 - pushFade * w);
        demise.velocity += Vector::fromAngle(agent.random.angle(), push);
    }
    if (demise.spasmUntil > now) {
        look.convulsion = smoothed(look.convulsion, 1 - spasmShortening * w, spasmRate, context.dt);
    } else {
        look.convulsion = smoothed(look.convulsion, tremor * (1 - w), tremorRate, context.dt);
    }
    const double kick = (kickGrowth * look.convulsion + kickBase) * context.dt * look.convulsion;
    agent.gaitPhase = Angle::phase(agent.gaitPhase + kick);
}

} // namespace

bool expose(InsectAgent& agent, const BehaviorContext& context) {
    // Unmarked or concealed agents cannot die on screen; the caller removes them.
    if (!agent.demise || agent.isConcealed()) return false;
    if (!context.topology().region(agent.position, 0)) return false;

    // Every living pursuit, carry, rivalry and pause is dropped, so no living behavior resumes.
    agent.isEntering = false;
    // An infinite activity length leaves the death to run until isGone is set.
    agent.setActivity(Activity::dying, std::numeric_limits<double>::infinity());
    agent.waypoints.clear();
    agent.resumeActivity.reset();
    agent.isCarrying = false;
    agent.mouthExtension = 0;
    agent.feigning = 0;
    agent.rival.reset();
    agent.isPanicking = false;
    agent.isDismissed = false;
    agent.wariness = 1;
    agent.pauseUntil = 0;

    Demise& demise = *agent.demise;
    // Only fliers caught on the ground are lifted; walkers stay down for their ground frenzy.
    if (demise.cause == Extermination::spray) {
        if (flies(agent) && !agent.isAirborne) {
            agent.isAirborne = true;
            agent.speed = atLeast(agent.speed, sprayLiftSpeed * agent.profile.cruiseSpeed);
            agent.altitude = atLeast(agent.altitude, sprayLiftAltitude);
        }
    } else {
        // Anything above ground when burned is downed: it starts sliding and spinning, and
        // collapse will not run again.
        if (agent.isAirborne || agent.altitude > 0) {
            demise.velocity = Vector::fromAngle(agent.heading, fireSlide * agent.speed);
            demise.spin = agent.random.signedUnit() * fireDownedSpin;
            demise.hasCollapsed = true;
        }
        agent.isAirborne = false;
    }
    demise.look.cause = demise.cause;
    demise.nextSpasmAt = context.time;
    return true;
}

void poison(InsectAgent& agent, Demise& demise, double elapsed, const BehaviorContext& context) {
    const double dt = context.dt;
    const double tempo = demise.tempo;
    const double e = elapsed;
    const double frenzyEnd = sprayFrenzyEnd * tempo;
    if (e < frenzyEnd) {
        // Intensity falls linearly from 1 to 0.65 across the frenzy.
        frenzy(agent, demise, context, 1 - frenzyFadeSpray * e / frenzyEnd);
        return;
    }
    // From here on every frame collapses, falls and drifts before the phase-specific pose.
    collapse(agent, demise);
    fall(agent, demise, dt);
    drift(agent, demise, context);

    DemisePose& look = demise.look;
    const double struggleStart = sprayCollapseEnd * tempo;
    const double t3 = struggleStart + demise.struggle;
    if (e < struggleStart) {
        // p runs from 0 at the frenzy's end to 1 at the struggle's start.
        const double p = (e - frenzyEnd) / (sprayCollapseLength * tempo);
        demise.spin = demise.spin + agent.random.gaussian() * collapseSpinJitter * dt;
        // On the ground the legs keep pedalling, at the slide speed plus 0.6 body lengths per
        // second.
        if (agent.altitude <= 0) {
            agent.speed = demise.velocity.length();
            Motor::advanceGait(agent, (agent.speed + collapseStep * agent.bodyLength) * dt, dt);
        }
        look.convulsion = smoothed(look.convulsion, collapseConvulsion * p, collapseConvulsionRate, dt);
    } else if (e < t3) {
        // The struggle length is taken as at least 0.1 seconds, so a zero struggle does not divide
        // by zero.
        const double w = (e - struggleStart) / atLeast(demise.struggle, shortestStruggle);
        convulse(agent, demise, w, false, context);
        // The legs begin to curl only once weakness passes 0.2, reaching 0.35 at its end.
        look.legCurl = struggleCurl * smoothstep(0.2, 1, w);
    } else if (e < t3 + curlLength) {
        const double q = (e - t3) / curlLength;
        look.legCurl = struggleCurl + (1 - struggleCurl) * smoothstep(0, 1, q);
        // A brief twitch between 45% and 60% of the final curl kicks the legs once more.
        if (q > twitchStart && q < twitchEnd) {
            look.convulsion = smoothed(look.convulsion, twitch, twitchRate, dt);
            agent.gaitPhase = Angle::phase(agent.gaitPhase + twitchKick * dt);
        } else {
            look.convulsion = smoothed(look.convulsion, 0, twitchRate, dt);
        }
    } else if (e < t3 + stillEnd) {
        look.legCurl = 1;
        look.convulsion = smoothed(look.convulsion, 0, stillRate, dt);
    } else if (e < t3 + sprayGone) {
        look.convulsion = 0;
        // Opacity falls from 1 to 0 over the 1.2-second fade.
        agent.opacity = 1 - (e - t3 - stillEnd) / fadeLength;
    } else {
        agent.opacity = 0;
        agent.isGone = true;
    }
}

void burn(InsectAgent& agent, Demise& demise, double elapsed, const BehaviorContext& context) {
    const double tempo = demise.tempo;
    const double e = elapsed;
    const double a = fireFrenzyEnd * tempo;
    const double b = fireConvulsionEnd * tempo;
    const double c = fireCharredEnd * tempo;
    DemisePose& look = demise.look;
    // Flames flare to full within 0.12 seconds and hold until the convulsions end, then die out
    // linearly by the end of charring.
    look.flames = e < b ? atMost(e / flareUp, 1) : atLeast(1 - (e - b) / (c - b), 0);
    // Charring grows smoothly from 0.1 seconds to 1.4 tempos.
    look.charring = smoothstep(charStart, charEnd * tempo, e);

    const bool flier = flies(agent);
    // Only walkers frenzy in fire, and only if expose did not already down them.
    if (!flier && !demise.hasCollapsed && e < a) {
        frenzy(agent, demise, context, 1 - frenzyFadeFire * e / a);
        return;
    }
    collapse(agent, demise);
    fall(agent, demise, context.dt);
    drift(agent, demise, context);

    if (e < b) {
        // A flier's weakness counts from exposure, a walker's from the end of its frenzy, both
        // reaching 1 at 1.5T.
        const double w = flier ? atLeast(e, 0) / b : atLeast(e - a, 0) / (b - a);
        convulse(agent, demise, w, true, context);
        look.legCurl = smoothstep(0.1, 1, w);
    } else if (e < c) {
        look.legCurl = 1;
        look.convulsion = smoothed(look.convulsion, 0, charredRate, context.dt);
    } else if (e < c + crumbleLength) {
        look.convulsion = 0;
        look.flames = 0;
        // Crumble and opacity move in step, from 0 to 1 and from 1 to 0, over 0.9 seconds.
        look.crumble = (e - c) / crumbleLength;
        agent.opacity = 1 - look.crumble;
    } else {
        look.crumble = 1;
        agent.opacity = 0;
        agent.isGone = true;
    }
}

void update(InsectAgent& agent, const BehaviorContext& context) {
    if (!agent.demise) return;
    // The helpers work on a local copy; the record is written back after every step, including the
    // one that sets isGone.
    Demise demise = *agent.demise;
    const double elapsed = context.time - demise.exposedAt;
    if (demise.cause == Extermination::spray) {
        poison(agent, demise, elapsed, context);
    } else {
        burn(agent, demise, elapsed, context);
    }
    agent.demise = demise;
}

} // namespace grubin::DemiseBehavior
