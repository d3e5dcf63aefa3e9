/*
 * Keeps one insect's own state between behaviour updates. The constructor seeds hunger, breath,
 * noise and antenna clocks and the trail lane from the agent's own random source. advanceAnimation
 * then eases each animation value toward its target once per sub-step, drawing from that source
 * for antenna flicks and, for a fluttering flyer, for glide timing. Fear rises through frighten,
 * which ignores scares that come too close together, and falls through calmDown; shelterDuration
 * turns fear into hiding time. pose copies the current state into a standalone InsectPose,
 * widening visualRadius for altitude and for flames or crumbling.
 */
#include "Simulation/InsectAgent.hpp"

#include <cmath>
#include <utility>

#include "Geometry/Scalar.hpp"

namespace grubin {

namespace {

// Lower and upper bound of the starting hunger draw.
constexpr double hungerAtStart[2] = {0.55, 0.9};
constexpr double noiseClockSpan = 1000;         // seconds: where the head's wander starts

constexpr double bodyGrowthRate = 3;            // a changed size takes about a second
constexpr double breathRateAirborne = 9;        // radians per second
constexpr double breathRateGrounded = 2.2;
constexpr double breathFearBoost = 1.5;
constexpr double wingBeatRiseRate = 30;
constexpr double wingBeatFallRate = 12;
constexpr double wingSpreadRiseRate = 25;
constexpr double wingSpreadFoldRate = 7;
constexpr double standingSpeed = 1;             // points per second: below it the insect stands
constexpr double strideRestRate = 8;
constexpr double feigningSinkRate = 9;
constexpr double feigningRelaxRate = 2.5;
constexpr double feigningFloor = 0.005;
constexpr double slowGroomingRate = 5;          // radians per second: cockroach and stag beetle
constexpr double quickGroomingRate = 11;
constexpr double antennaFlickDecay = 5;
constexpr double headWanderRate = 0.45;
constexpr double headWanderStanding = 0.3;      // radians
constexpr double headWanderMoving = 0.08;
constexpr double headLead = 0.06;               // of the turn rate
constexpr double headLeadLimit = 0.3;
constexpr double headRate = 6;
constexpr double turnRateDecay = 4;
constexpr double engorgementDecay = 400;        // seconds for a full meal to digest
constexpr double glideAltitude = 0.6;
constexpr double glideDuration[2] = {0.35, 0.9};
constexpr std::int64_t flapsBetweenGlides[2] = {2, 4};
constexpr double concealedCalming = 1.6;

constexpr double visualLift = 18;               // points added by full altitude
constexpr double visualLiftGrowth = 0.2;
constexpr double visualPadding = 6;
constexpr double flameReach = 1.5;              // body lengths beyond the body
constexpr double bendPerTurnRate = 0.12;
constexpr double shelterCalmShare = 0.15;       // of a drawn shelter time, for a calm insect
constexpr double shelterFearShare = 0.85;       // added by full wariness, squared


} // namespace

// The draws happen in a fixed order: noise's seed, hunger, breath phase, noise clock and trail
// lane, which makes five. The members are initialised in declaration order, so `random` already
// holds the moved source when `noise` takes its seed, and `profile` is set before `bodyLength`
// reads it.
InsectAgent::InsectAgent(const GuestTicket& ticket, RandomSource source)
    : id(ticket.id()),
      species(ticket.species()),
      profile(SpeciesProfile::of(ticket.species())),
      size(ticket.size()),
      random(std::move(source)),
      noise(random.next()),
      bodyLength(profile.bodyLength * scale(ticket.size())) {
    hunger = random.range(hungerAtStart[0], hungerAtStart[1]);
    breathPhase_ = random.range(0, Angle::tau);
    noiseClock_ = random.range(0, noiseClockSpan);
    // The antenna clock copies the noise clock instead of drawing, so the count stays at five.
    antennaClock_ = noiseClock_;
    trailLane = random.range(-1, 1);
}

// A capture marked hidden conceals the agent even while its pull is still running.
bool InsectAgent::isConcealed() const {
    if (isGone || activity == Activity::hiding || activity == Activity::inNest) return true;
    return capture && capture->hidden;
}

void InsectAgent::setActivity(Activity newActivity, double duration) {
    activity = newActivity;
    activityClock = 0;
    activityLength = duration;
    grooming = GroomingAction::none;
}

// Fear scales the drawn time from 15% up to 100%. For example, wariness 0.5 gives 0.15 + 0.85 ×
// 0.25 = 0.3625 of the draw.
double InsectAgent::shelterDuration() {
    const double drawn = random.range(profile.shelterTime.lowerBound, profile.shelterTime.upperBound);
    return drawn * (shelterCalmShare + shelterFearShare * (wariness * wariness));
}

void InsectAgent::calmDown(double dt) {
    // The negated test also returns early when wariness is NaN.
    if (!(wariness > 0)) return;
    const double k = isConcealed() ? concealedCalming : 1.0;
    // Example: with calmTime 4 and dt 0.05, wariness drops by 0.0125 per sub-step, or by 0.02
    // while concealed. It never goes below 0.
    const double eased = wariness - k * dt / profile.calmTime;
    wariness = eased < 0 ? 0 : eased;
}

void InsectAgent::frighten(double amount, double time, double beat) {
    // Written negated so that a NaN time registers nothing. lastScaredAt starts at -100, so the
    // first scare passes for any beat up to time + 100.
    if (!(time - lastScaredAt >= beat)) return;
    lastScaredAt = time;
    const double raised = wariness + amount;
    wariness = raised < 1 ? raised : 1;
}

void InsectAgent::advanceAnimation(double dt, double time) {
    noiseClock_ += dt;
    activityClock += dt;

    // A size changed by reconciliation therefore grows or shrinks gradually rather than jumping.
    bodyLength = smoothed(bodyLength, targetBodyLength(), bodyGrowthRate, dt);

    const double breathRate = isAirborne ? breathRateAirborne : breathRateGrounded;
    // Full wariness makes the insect breathe 2.5 times as fast.
    breathPhase_ = Angle::phase(breathPhase_ + (1 + breathFearBoost * wariness) * breathRate * dt);

    // Wings beat up faster than they die down.
    wingBeat = isAirborne ? smoothed(wingBeat, 1, wingBeatRiseRate, dt) : smoothed(wingBeat, 0, wingBeatFallRate, dt);
    wingSpread =
        isAirborne ? smoothed(wingSpread, 1, wingSpreadRiseRate, dt) : smoothed(wingSpread, 0, wingSpreadFoldRate, dt);

    const bool flutters = profile.flightStyle && profile.flightStyle->kind == FlightStyle::Kind::fluttering;
    if (flutters && isAirborne) {
        advanceFlutter(dt, time);
    } else {
        // Example: at 20 Hz with dt 0.05 the phase advances by one full turn.
        wingPhase = Angle::phase(wingPhase + profile.wingBeatHz * dt * Angle::tau);
    }

    // While walking faster the gait routine drives the stride.
    if (speed < standingSpeed || isAirborne) stride = smoothed(stride, 0, strideRestRate, dt);

    // Once the activity's time runs out the posture relaxes, even if the activity has not been
    // changed yet.
    if (activity == Activity::playingDead && activityClock < activityLength) {
        feigning = smoothed(feigning, 1, feigningSinkRate, dt);
    } else {
        feigning = smoothed(feigning, 0, feigningRelaxRate, dt);
    }
    // Values below the floor snap to 0 so the smoothing does not leave a lingering trace.
    if (feigning < feigningFloor) feigning = 0;

    // groomingPhase advances only while a grooming action runs.
    if (grooming != GroomingAction::none) {
        const bool slow = species == InsectSpecies::cockroach || species == InsectSpecies::stagBeetle;
        groomingPhase += (slow ? slowGroomingRate : quickGroomingRate) * dt;
    }

    // A still, frightened insect twitches its antennae often, a walking calm one rarely.
    double flickChance = 0;
    if (speed < standingSpeed) {
        antennaClock_ += (0.9 + 3.4 * wariness) * dt;
        flickChance = 0.9;
    } else {
        antennaClock_ += 2.2 * dt;
        flickChance = 0.25;
    }
    // This is the flick chance for this sub-step. Example: standing with full wariness and dt 0.05
    // gives 5 × 0.9 × 0.05 = 0.225. A flick takes a second draw, which is why the header says one
    // or two draws.
    const double p = (1 + 4 * wariness) * flickChance * dt;
    const double u = random.unit();
    const double target = p > u ? random.unit() * 2 - 1 : antennaFlick;
    // Each sub-step decays the flick by a factor of exp(-5·dt), about 0.78 at dt 0.05.
    antennaFlick = target * std::exp(-antennaFlickDecay * dt);

    // The head leads into turns and looks around more while the insect stands.
    const double n = noise.fractal(noiseClock_ * headWanderRate);
    const double wander = (speed < standingSpeed && !isAirborne) ? headWanderStanding : headWanderMoving;
    // The turn lead saturates at ±0.3 radians once turnRate reaches ±5 radians per second.
    const double headTarget = clamped(headLead * turnRate, -headLeadLimit, headLeadLimit) + wander * n;
    headYaw = smoothed(headYaw, headTarget, headRate, dt);

    // The behaviours set turnRate; here it fades toward 0 whenever nothing renews it.
    turnRate = smoothed(turnRate, 0, turnRateDecay, dt);

    // A full meal of 1 digests linearly over 400 seconds.
    const double digested = engorgement - dt / engorgementDecay;
    engorgement = digested > 0 ? digested : 0;
}

// While gliding, wingPhase is left untouched, so the wings stay held at glidePhase. Each sub-step
// checks whether the advance crosses glidePhase, either from below or by wrapping past glidePhase
// + tau. Each crossing counts as one flap. When the count is used up at altitude above 0.6, the
// wings snap to glidePhase for a glide of 0.35–0.9 s, and 2–4 flaps are drawn before the next
// glide. Too low an altitude leaves the count at or below zero, so the glide comes at the next
// high enough crossing.
void InsectAgent::advanceFlutter(double dt, double time) {
    if (time < glideUntil_) return;
    const double next = wingPhase + dt * profile.wingBeatHz * Angle::tau;
    const bool passes = (wingPhase < glidePhase && next >= glidePhase) ||
                        (wingPhase >= glidePhase && next >= glidePhase + Angle::tau);
    if (passes) {
        flapsBeforeGlide_ -= 1;
        if (flapsBeforeGlide_ <= 0 && altitude > glideAltitude) {
            wingPhase = glidePhase;
            glideUntil_ = time + random.range(glideDuration[0], glideDuration[1]);
            flapsBeforeGlide_ = random.intIn(flapsBetweenGlides[0], flapsBetweenGlides[1]);
            return;
        }
    }
    wingPhase = Angle::phase(next);
}

InsectPose InsectAgent::pose() const {
    // Example: altitude 0, bodyLength 10 and visualReach 1 give 10 + 6 = 16 points. Altitude 1
    // gives 18 + 12 + 6 = 36.
    double visualRadius =
        visualLift * altitude + (1 + visualLiftGrowth * altitude) * bodyLength * profile.visualReach + visualPadding;
    // Flames or crumbling reach beyond the body; a body 10 points long adds 15 points.
    if (demise && (demise->look.flames > 0 || demise->look.crumble > 0)) visualRadius += flameReach * bodyLength;

    return InsectPose{
        .id = id,
        .species = species,
        .bodyLength = bodyLength,
        .position = position,
        .heading = heading,
        .altitude = altitude,
        .wingSpread = wingSpread,
        .wingBeat = wingBeat,
        .wingPhase = wingPhase,
        .gaitPhase = gaitPhase,
        .stride = stride,
        .antennaSway = noise.fractal(antennaClock_),
        .antennaFlick = antennaFlick,
        .headYaw = headYaw,
        .bodyBend = clamped(bendPerTurnRate * turnRate, -1, 1),
        .grooming = grooming,
        .groomingPhase = groomingPhase,
        .mouthExtension = mouthExtension,
        .isCarrying = isCarrying,
        .engorgement = engorgement,
        .breathPhase = breathPhase_,
        .opacity = opacity,
        .visualRadius = visualRadius,
        .demise = demise ? demise->look : DemisePose::alive(),
        .feigning = feigning,
        .capture = capture ? std::optional<CapturePose>(capture->look) : std::nullopt,
        .shooFlash = shooFlash,
    };
}

} // namespace grubin
