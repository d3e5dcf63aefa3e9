/*
 * Turns threats into reactions: clicks and cursor motion near an agent, a scatter of the gathering
 * site, and a shoo wave from the tool. scatter only records a request, which updateScatter applies
 * at the next sub-step; lingering over the site also triggers one. shoo works out each agent's
 * arrival time up front, and updateShoo fires each one once when it is due. senseThreats tests
 * each eligible agent first against the nearest click, then against the cursor's motion, choosing
 * panic, startle or scare. Every reaction goes through the species' behaviour, so agents of a kind
 * without one are passed over.
 */
#include <algorithm>
#include <cmath>

#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/InsectSimulation.hpp"

namespace grubin {

namespace {

using Activity = InsectAgent::Activity;

constexpr double scareBeat = 0.5;           // seconds: scares closer together register once
constexpr double scareAmount = 0.3;
constexpr double groupStartle = 0.9;        // strength of a scatter or shoo
constexpr double hoverMargin = 4;           // points around the site's frame
constexpr double hoverDelay = 0.3;          // seconds of rest on the site before it scatters
constexpr double scatterReach = 280;        // points beyond the site's depth
constexpr double shooWaveLife = 2;          // seconds
// The value given to a startled agent's shooFlash.
constexpr double shooFlashStart = 1;
constexpr double panicClickReach = 16;      // points beyond 0.8 body lengths
constexpr double startleClickReach = 46;    // points beyond 1.2 body lengths
constexpr double fastLunge = 380;           // points per second: all a biting mosquito minds
// Wariness above which a scare becomes a panic.
constexpr double panicWariness = 0.8;

} // namespace

void InsectSimulation::scatter(double duration) { pendingScatter_ = duration; }

void InsectSimulation::shoo(const PestControlSource& source, double duration) {
    // A shoo extends the scatter at once, unlike scatter. max keeps a longer one already running:
    // until 12 at time 10 with duration 1 stays 12.
    scatterUntil_ = std::max(scatterUntil_, time_ + duration);
    ShooWave wave{source, time_, {}};
    wave.pending.reserve(agents_.size());
    for (const auto& agent : agents_) {
        if (agent->isGone || agent->isUnderPestControl()) continue;
        // Agents admitted after this call are not in the map, so this wave never startles them.
        wave.pending.try_emplace(agent->id, time_ + source.shooArrival(agent->position));
    }
    // A new wave replaces the old one, dropping its startles not yet due.
    shooWave_ = std::move(wave);
}

void InsectSimulation::updateScatter(const BehaviorContext& context) {
    const WorldSnapshot& world = context.world;
    const std::optional<double> pending = pendingScatter_;
    // The request is cleared before any check, so it fires at most once.
    pendingScatter_.reset();
    // While hovering past the delay, scatterSite runs every sub-step. Once the site is scattered
    // that only extends the time, but if the scatter lapses under a resting cursor the site
    // scatters again.
    if (world.tuning.hoverScatters && world.site.contains(world.cursor.position, hoverMargin)) {
        hoverDuration_ += context.dt;
        if (pending) {
            scatterSite(*pending, context);
        } else if (hoverDuration_ > hoverDelay) {
            scatterSite(world.tuning.scatterDuration, context);
        }
        return;
    }
    hoverDuration_ = 0;
    if (pending) scatterSite(*pending, context);
}

void InsectSimulation::scatterSite(double duration, const BehaviorContext& context) {
    const bool wasScattered = scatterUntil_ > time_;
    scatterUntil_ = std::max(scatterUntil_, time_ + duration);
    // A scatter that only extends the time startles nobody.
    if (wasScattered) return;

    const GatheringSite& site = context.site();
    const Point c = site.center();
    // For a site of depth 100, agents within 380 points of its centre are startled.
    const double reach = site.depth() + scatterReach;
    for (const auto& agent : agents_) {
        if (agent->isConcealed() || agent->isUnderPestControl()) continue;
        // The negated test also passes over a non-finite distance.
        if (!(agent->position.distance(c) < reach)) continue;
        InsectBehavior* own = behavior(agent->species);
        if (!own) continue;
        agent->frighten(scareAmount, time_, scareBeat);
        own->startle(*agent, c, groupStartle, context);
    }
}

void InsectSimulation::updateShoo(const BehaviorContext& context) {
    if (!shooWave_) return;
    ShooWave& wave = *shooWave_;
    for (const auto& agent : agents_) {
        const auto entry = wave.pending.find(agent->id);
        // Entries not yet due stay in the map. Entries for agents no longer present stay until the
        // wave ends.
        if (entry == wave.pending.end() || time_ < entry->second) continue;
        // The entry is erased before the concealment check, so an agent concealed when its time
        // comes misses this wave for good.
        wave.pending.erase(entry);
        if (agent->isConcealed() || agent->isUnderPestControl()) continue;
        InsectBehavior* own = behavior(agent->species);
        if (!own) continue;
        agent->frighten(scareAmount, time_, scareBeat);
        agent->shooFlash = shooFlashStart;
        own->startle(*agent, wave.source.center, groupStartle, context);
    }
    // After 2 s the wave ends even with startles still pending.
    if (time_ - wave.started > shooWaveLife || wave.pending.empty()) shooWave_.reset();
}

void InsectSimulation::senseThreats(const BehaviorContext& context) {
    const SimulationTuning& tuning = context.world.tuning;
    const CursorSample& cursor = context.world.cursor;
    const double cursorSpeed = cursor.velocity.length();
    // Sensitivity 0.5 gives 1.0; sensitivity 1 gives 1.55.
    const double factor = 1.1 * tuning.sensitivity + 0.45;

    for (const auto& pointer : agents_) {
        InsectAgent& agent = *pointer;
        if (agent.isConcealed() || agent.isDismissed || agent.isDying() || agent.capture) continue;
        InsectBehavior* own = behavior(agent.species);
        if (!own) continue;

        // A near enough click ends the agent's check for this sub-step; a farther one falls
        // through to the cursor tests.
        if (tuning.clickStartles && !cursor.clicks.empty()) {
            // Of equally near clicks the earlier one.
            Point p = cursor.clicks.front();
            double d = agent.position.distance(p);
            for (const Point click : cursor.clicks) {
                const double distance = agent.position.distance(click);
                if (distance < d) {
                    p = click;
                    d = distance;
                }
            }
            // For a body length of 10, clicks within 24 points panic the agent and clicks within
            // 58 points scare it.
            if (d < 0.8 * agent.bodyLength + panicClickReach) {
                own->panic(agent, p, context);
                continue;
            }
            if (d < 1.2 * agent.bodyLength + startleClickReach) {
                scare(agent, *own, p, 1.0, context);
                continue;
            }
        }

        if (!tuning.cursorScare) continue;
        const Vector delta = agent.position - cursor.position;
        const double dist = delta.length();
        const double w = agent.wariness;
        // The square root of the agent's size scale.
        const double r = std::sqrt(agent.bodyLength / agent.profile.bodyLength) * agent.profile.alertRadius * factor *
                         (1 + 0.9 * w);
        if (!(dist < 2.8 * r)) continue;
        // delta points from cursor to agent, so v is the cursor's speed toward the agent, negative
        // when moving away. Within 0.5 points the direction is unreliable, so the full speed is
        // used.
        const double v =
            dist > 0.5 ? (delta.dx / dist) * cursor.velocity.dx + (delta.dy / dist) * cursor.velocity.dy : cursorSpeed;

        const bool seeksHost = agent.activity == Activity::hostSeeking || agent.activity == Activity::biting;
        // A host-seeking or biting mosquito ignores the cursor except a lunge faster than 380
        // within r.
        if (agent.species == InsectSpecies::mosquito && seeksHost) {
            if (v > fastLunge && dist < r) own->startle(agent, cursor.position, 1.0, context);
            continue;
        }

        // The speed threshold is 80 for wariness 0 and 32 for wariness 1.
        const bool approaching = v > 80 * (1 - 0.6 * w);
        // The radius grows with speed up to 3r at 1400: v = 700 gives 2r.
        const bool closingIn = approaching && dist < r * (1 + std::min(1400.0, v) / 700);
        // A slow or receding cursor still scares when close and twitching: at wariness 0, within
        // 0.4r at a speed above 12.
        const bool jittering = !approaching && dist < r * (0.4 + 0.3 * w) && cursorSpeed > 12 * (1 - 0.7 * w);
        if (!closingIn && !jittering) continue;
        // v = 0 gives strength 0.45; v ≥ 495 gives 1.
        const double s = std::min(1.0, v / 900 + 0.45);
        scare(agent, *own, cursor.position, s, context);
    }
}

void InsectSimulation::scare(InsectAgent& agent, InsectBehavior& own, Point from, double strength,
                             const BehaviorContext& context) {
    // An agent already panicking gets the ordinary scare instead of a fresh panic.
    if (agent.wariness > panicWariness && !agent.isPanicking) {
        own.panic(agent, from, context);
        return;
    }
    // Strength 0.45 adds a fright of 0.135.
    agent.frighten(scareAmount * strength, time_, scareBeat);
    own.startle(agent, from, strength, context);
}

} // namespace grubin
