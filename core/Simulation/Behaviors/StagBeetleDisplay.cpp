// The stag beetle's displays: rearing up at a threat, and facing off with a rival.

#include <cmath>
#include <memory>

#include "Foundation/ClosedRange.hpp"
#include "Geometry/Scalar.hpp"
#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/Motor.hpp"
#include "Simulation/Behaviors/StagBeetleBehavior.hpp"
#include "Simulation/InsectAgent.hpp"

namespace grubin {

namespace {

using Activity = InsectAgent::Activity;

// Threat displays.
constexpr double threatProlonging = 1.2;            // seconds a further startle keeps it going
// A startle within 0.4 seconds of the last one is ignored.
constexpr double startleInterval = 0.4;             // seconds in which startles count once
// Display length is (0.7 + 0.5 × strength) × span; at strength 1 that is 1.2 × [1.6, 3.2], giving
// 1.92 to 3.84 seconds.
constexpr double displayBase = 0.7;                 // times a drawn span, plus 0.5 of the strength
constexpr double displayStrength = 0.5;
constexpr ClosedRange<double> displaySpan{1.6, 3.2}; // seconds
constexpr double siteScareMargin = 120;             // points around the site's frame
constexpr double siteAversion = 6;                  // seconds
// A solo display's threat point drifts towards the cursor while the cursor is nearer than this.
constexpr double cursorFollowing = 200;             // points: a nearer cursor is tracked
constexpr double cursorFollowRate = 3;              // share of the way per second

// Rival displays.
constexpr double rivalReach = 1.1;                  // body lengths
constexpr ClosedRange<double> rivalSpan{2.5, 5.0};  // seconds
// Both partners get greetingCooldownUntil = now + display length + 25, so neither looks for a
// rival again until then.
constexpr double rivalCooldown = 25;                // seconds after the planned end
constexpr double partnerGone = 0.8;                 // seconds left once the partner has left
constexpr double mandibleRate = 6;
// With two 40-point bodies the target gap is 0.42 × 80 = 33.6 points between their positions.
constexpr double gapShare = 0.42;                   // of the two body lengths together
constexpr double closing = 0.8;                     // per second, of the gap's error
constexpr double surge = 0.12;                      // body lengths per second
constexpr double surgeRate = 3.1;                   // radians per second
constexpr double displayInset = 2;                  // points inside the displays
// A winner hungrier than this returns to the site; otherwise it wanders.
constexpr double winnerHunger = 0.3;                // above it the winner goes back to the site

} // namespace

bool StagBeetleBehavior::mayMeetRivals(const InsectAgent& agent) {
    const Activity activity = agent.activity;
    return activity == Activity::feeding || activity == Activity::exploring || activity == Activity::resting;
}

// The partner's back link is cleared only if the partner still exists; the agent's own link is
// always reset.
void StagBeetleBehavior::endRivalry(InsectAgent& agent) {
    if (const auto rival = agent.rival.lock()) rival->rival.reset();
    agent.rival.reset();
}

// A solo display is only prolonged: it runs at least 1.2 seconds past the current activityClock,
// for example clock 2 and length 2.5 become length 3.2. A rival display falls through and is
// replaced by a fresh solo display.
void StagBeetleBehavior::startle(InsectAgent& agent, Point from, double strength, const BehaviorContext& context) {
    const double now = context.time;
    if (agent.activity == Activity::displaying && !agent.rival.lock()) {
        agent.threatOrigin = from;
        const double prolonged = agent.activityClock + threatProlonging;
        if (prolonged > agent.activityLength) agent.activityLength = prolonged;
        return;
    }
    if (agent.activity == Activity::playingDead || agent.activity == Activity::departing) return;
    if (now - agent.lastStartledAt <= startleInterval) return;

    agent.lastStartledAt = now;
    agent.threatOrigin = from;
    endRivalry(agent);
    agent.grooming = GroomingAction::none;
    agent.waypoints.clear();
    const double length = (displayBase + displayStrength * strength) * agent.random.range(displaySpan);
    agent.setActivity(Activity::displaying, length);
    // A threat within 120 points of the site frame keeps approachSite refusing the site for 6
    // seconds.
    if (context.site().contains(from, siteScareMargin)) agent.siteAversionUntil = now + siteAversion;
}

// Both agents must be free and past their cooldowns. Only the first match in context.agents is
// paired, and both partners share one drawn length and cooldown.
void StagBeetleBehavior::lookForRivals(InsectAgent& agent, const BehaviorContext& context) const {
    const double now = context.time;
    if (!mayMeetRivals(agent) || !(now > agent.greetingCooldownUntil)) return;
    const double reach = rivalReach * agent.bodyLength;
    for (const auto& other : context.agents) {
        if (other.get() == &agent || other->species != InsectSpecies::stagBeetle) continue;
        if (other->isUnderPestControl() || other->isDismissed || other->isEntering) continue;
        if (!(now > other->greetingCooldownUntil)) continue;
        if (!(agent.position.distance(other->position) < reach) || !mayMeetRivals(*other)) continue;

        const double length = agent.random.range(rivalSpan);
        const double cooldown = now + length + rivalCooldown;
        // face links one agent to the other, aims it at the other's current position, and stops
        // its route.
        const auto face = [&](InsectAgent& one, InsectAgent& opponent) {
            one.rival = opponent.weak_from_this();
            one.threatOrigin = opponent.position;
            one.waypoints.clear();
            one.setActivity(Activity::displaying, length);
            one.greetingCooldownUntil = cooldown;
        };
        face(agent, *other);
        face(*other, agent);
        return;
    }
}

// The mandibles open fully. A mutual rival is tracked; otherwise the agent faces a threat point
// that may drift towards the cursor. Rivals close to a gap, and a lone beetle brakes.
void StagBeetleBehavior::updateDisplaying(InsectAgent& agent, const BehaviorContext& context) const {
    const double dt = context.dt;
    const double now = context.time;
    agent.grooming = GroomingAction::none;
    agent.mouthExtension = smoothed(agent.mouthExtension, 1, mandibleRate, dt);

    std::shared_ptr<InsectAgent> rival = agent.rival.lock();
    if (rival) {
        // If the partner has left the display or now points to someone else, the link is dropped
        // and the display is cut to end at most 0.8 seconds later.
        if (rival->activity == Activity::displaying && rival->rival.lock().get() == &agent) {
            agent.threatOrigin = rival->position;
        } else {
            agent.rival.reset();
            rival.reset();
            const double cut = agent.activityClock + partnerGone;
            if (cut < agent.activityLength) agent.activityLength = cut;
        }
    } else {
        const Point cursor = context.world.cursor.position;
        if (cursor.distance(agent.threatOrigin) < cursorFollowing) {
            // share is capped at 1; at dt 0.1 the point moves 30 percent of the way to the cursor.
            const double share = std::fmin(1, cursorFollowRate * dt);
            agent.threatOrigin = Point::lerp(agent.threatOrigin, cursor, share);
        }
    }

    const double facing = agent.position.bearing(agent.threatOrigin);
    Motor::face(agent, facing, dt);

    if (rival) {
        const double d = agent.position.distance(rival->position);
        const double gap = gapShare * (agent.bodyLength + rival->bodyLength);
        // The move along the facing closes 80 percent per second of the error from the gap, plus a
        // sway. For example, d 50, gap 33.6, body 40 and dt 0.1 give 1.31 ± 0.48 points; a
        // negative move steps backwards.
        const double move = (closing * (d - gap) + surge * agent.bodyLength * std::sin(surgeRate * now)) * dt;
        agent.position = context.topology().clamp(agent.position.moved(facing, move), displayInset);
        Motor::advanceGait(agent, std::abs(move), dt);
    } else {
        Motor::brake(agent, dt);
    }

    if (!agent.hasTimedOut()) return;
    agent.mouthExtension = 0;
    if (!rival) {
        retreat(agent, agent.threatOrigin, context);
        return;
    }
    // Whichever partner times out first settles the pair. The other then has a new activity from
    // retreat, approachSite or wander, so the pair is not settled twice.
    endRivalry(agent);
    // A fair coin picks the loser, which wanders away from the winner.
    const bool thisOneLoses = agent.random.unit() < 0.5;
    InsectAgent& loser = thisOneLoses ? agent : *rival;
    InsectAgent& winner = thisOneLoses ? *rival : agent;
    retreat(loser, winner.position, context);
    winner.mouthExtension = 0;
    if (winner.hunger > winnerHunger) {
        approachSite(winner, context);
    } else {
        wander(winner, context, std::nullopt);
    }
}

// Leaves the display by wandering as far as possible from `from`.
void StagBeetleBehavior::retreat(InsectAgent& agent, Point from, const BehaviorContext& context) const {
    agent.mouthExtension = 0;
    agent.rival.reset();
    wander(agent, context, from);
}

} // namespace grubin
