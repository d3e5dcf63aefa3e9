/*
 * Runs the insect world. step splits each frame into capped sub-steps. Each sub-step reconciles
 * the roster with the desired tickets, admits queued arrivals, and runs the scatter, shoo, scout
 * and threat passes. It then advances every agent through its species behaviour, its gourd capture
 * or its demise, and finally drops gone agents. Ants share one colony: it is created once an ant
 * is present or queued, rebuilt when the topology invalidates it, and dropped when no ant remains.
 * Each sub-step's behaviour context views contextAgents_, a copy of the agent list that is cleared
 * afterwards. visiblePoses reads out the result for drawing.
 */
#include "Simulation/InsectSimulation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "Simulation/Behaviors/BehaviorContext.hpp"
#include "Simulation/Behaviors/BehaviorFactory.hpp"
#include "Simulation/Behaviors/DemiseBehavior.hpp"

namespace grubin {

namespace {

using Activity = InsectAgent::Activity;

constexpr double longestFrame = 0.5;            // seconds; frame time beyond it is dropped
constexpr double longestSubStep = 0.05;
constexpr double frameTimeLeftover = 0.000001;  // seconds too few for another sub-step
constexpr double firstArrivalDelay = 0.2;
// Seconds between successive queued arrivals, drawn anew for each ticket.
constexpr double arrivalGap[2] = {1.2, 5.0};
constexpr double quickArrivalGap[2] = {0.3, 1.6};
constexpr double nestWait[2] = {0.5, 4.0};      // seconds ants wait in a newly founded nest
constexpr double longestEntry = 25;             // seconds before confinement holds an entering agent
constexpr double confinementInset = 1;          // points

constexpr double infinity = std::numeric_limits<double>::infinity();

// Without a seed the source is built by its default constructor.
RandomSource makeRandom(std::optional<std::uint64_t> seed) { return seed ? RandomSource(*seed) : RandomSource(); }

bool isAnt(const InsectAgent& agent) { return agent.species == InsectSpecies::ant; }

} // namespace

InsectSimulation::Behaviors InsectSimulation::Behaviors::standard() {
    return {makeBehavior(BehaviorKind::flyers), makeBehavior(BehaviorKind::ants), makeBehavior(BehaviorKind::roaches),
            makeBehavior(BehaviorKind::stagBeetles)};
}

// scatterUntil_ starts at -infinity, so the context's scatter flag starts false.
InsectSimulation::InsectSimulation(std::optional<std::uint64_t> seed, Behaviors behaviors)
    : random_(makeRandom(seed)), scatterUntil_(-infinity), behaviors_(std::move(behaviors)) {}

// An unchanged list is ignored. A changed one is only marked here and reconciled at the start of
// the next sub-step.
void InsectSimulation::setGuests(const std::vector<GuestTicket>& tickets) {
    if (tickets == desired_) return;
    desired_ = tickets;
    needsReconcile_ = true;
}

void InsectSimulation::step(double dt, const WorldSnapshot& world) {
    // Without a usable topology the whole frame is skipped, clock included.
    if (!world.topology || world.topology->isEmpty()) return;

    // A frame time that is not a number (a broken clock) counts as no time, so that neither the
    // loop nor the clock can be poisoned by it.
    double remaining = 0;
    // Example: dt 2.0 is capped at 0.5 and runs as ten sub-steps of 0.05. dt 0.12 runs as 0.05,
    // 0.05 and 0.02.
    if (std::isfinite(dt) && dt > 0) remaining = dt < longestFrame ? dt : longestFrame;

    // A private copy is needed because the loop clears its clicks. Assigning into the existing
    // copy reuses its storage.
    if (frameWorld_) {
        *frameWorld_ = world;
    } else {
        frameWorld_.emplace(world);
    }
    // The do-while runs at least one sub-step even for zero time, so reconciliation and due
    // arrivals still happen. The leftover threshold stops a floating-point crumb from adding a
    // near-empty sub-step.
    do {
        const double sub = remaining < longestSubStep ? remaining : longestSubStep;
        stepOnce(sub, *frameWorld_);
        // Each click reaches the first sub-step of its frame only.
        frameWorld_->cursor.clicks.clear();
        remaining -= sub;
    } while (remaining > frameTimeLeftover);
}

void InsectSimulation::stepOnce(double dt, const WorldSnapshot& world) {
    time_ = time_ + dt;
    // The colony is settled before the context is built, because the context takes colony_.get().
    prepareColony(world);

    // Behaviours see the list as it stood at the start of the sub-step; agents admitted below join
    // it only in the next one.
    contextAgents_ = agents_;
    const BehaviorContext context(world, dt, time_, scatterUntil_ > time_, colony_.get(), contextAgents_);

    reconcileIfNeeded(context);
    admitArrivals(context);
    updateScatter(context);
    updateShoo(context);
    if (colony_) electScout();
    senseThreats(context);
    if (colony_) colony_->calmDown(dt);

    // Reconciliation skips agents under pest control. Once such an agent is removed, its id is no
    // longer present, so a still-desired ticket is queued again by the next reconcile.
    const bool markedAgentVanished = updateAgents(context);
    removeGoneAgents();
    if (markedAgentVanished) needsReconcile_ = true;
    // This check runs after removal, so a colony whose last ant just left is dropped in the same
    // sub-step.
    if (colony_ && !anyAnt()) colony_.reset();

    // Removed agents must not outlive the sub-step through the context's list.
    contextAgents_.clear();
}

// Colony upkeep

bool InsectSimulation::anyAnt() const {
    // Queued ants count as well, so a colony exists before admitArrivals lets the first ant in.
    for (const auto& agent : agents_) {
        if (isAnt(*agent)) return true;
    }
    for (const auto& arrival : arrivals_) {
        if (arrival.ticket.species() == InsectSpecies::ant) return true;
    }
    return false;
}

// A valid colony is kept and may retarget; when it does, trail ants rejoin. A missing or invalid
// colony is replaced. On replacement only, ants in the nest or scouting start a fresh nest wait of
// 0.5–4 s, and trail ants rejoin.
void InsectSimulation::prepareColony(const WorldSnapshot& world) {
    if (!anyAnt()) return;
    if (colony_ && colony_->isValid(*world.topology)) {
        if (colony_->retarget(world, random_)) sendAntsBackToTrail();
        return;
    }
    const bool replaces = colony_ != nullptr;
    colony_ = std::make_unique<AntColony>(world, random_);
    if (!replaces) return;
    for (const auto& agent : agents_) {
        if (!isAnt(*agent) || agent->isUnderPestControl()) continue;
        if (agent->activity != Activity::inNest && agent->activity != Activity::scouting) continue;
        agent->setActivity(Activity::inNest, random_.range(nestWait[0], nestWait[1]));
    }
    sendAntsBackToTrail();
}

void InsectSimulation::sendAntsBackToTrail() {
    for (const auto& agent : agents_) {
        if (!isAnt(*agent) || agent->isUnderPestControl()) continue;
        const Activity activity = agent->activity;
        // Only ants on the trail are redirected.
        if (activity != Activity::marching && activity != Activity::homing && activity != Activity::greeting) continue;
        // The activity to resume after rejoining: homing if carrying, otherwise marching.
        agent->resumeActivity = agent->isCarrying ? Activity::homing : Activity::marching;
        agent->waypoints.clear();
        // The infinite duration means rejoining ends only when the behaviour switches away from
        // it.
        agent->setActivity(Activity::rejoining, infinity);
    }
}

void InsectSimulation::electScout() {
    // A reusable buffer that holds no pointers between calls; agents under pest control cannot be
    // elected.
    scoutCandidates_.clear();
    for (const auto& agent : agents_) {
        if (!agent->isUnderPestControl()) scoutCandidates_.push_back(agent);
    }
    ensureScout(*colony_, scoutCandidates_);
    scoutCandidates_.clear();
}

// Roster

void InsectSimulation::reconcileIfNeeded(const BehaviorContext& context) {
    if (!needsReconcile_) return;
    needsReconcile_ = false;

    // Of tickets with the same id the first counts; the keys view the strings in `desired_`.
    std::unordered_map<std::string_view, const GuestTicket*> byID;
    byID.reserve(desired_.size());
    // try_emplace keeps the first ticket for a repeated id.
    for (const auto& ticket : desired_) byID.try_emplace(ticket.id(), &ticket);

    for (const auto& agent : agents_) {
        // Agents under pest control keep their course whatever the tickets say.
        if (agent->isUnderPestControl()) continue;
        InsectBehavior* own = behavior(agent->species);
        if (!own) continue;
        if (const auto found = byID.find(agent->id); found != byID.end()) {
            agent->size = found->second->size();
            if (agent->isDismissed) own->recall(*agent, context);
        } else if (!agent->isDismissed) {
            own->dismiss(*agent, context);
        }
    }

    std::unordered_set<std::string_view> present;
    present.reserve(agents_.size() + desired_.size());
    for (const auto& agent : agents_) present.insert(agent->id);

    std::size_t kept = 0;
    double latest = -infinity;
    // This compacts the queue in order, dropping arrivals whose ticket is gone. `latest` tracks
    // the last due time among those kept.
    for (auto& arrival : arrivals_) {
        const auto found = byID.find(arrival.ticket.id());
        if (found == byID.end()) continue;
        // The desired ticket replaces the queued one, so a changed size takes effect.
        arrivals_[kept] = Arrival{*found->second, arrival.at};
        present.insert(found->first);
        latest = std::max(latest, arrival.at);
        ++kept;
    }
    arrivals_.erase(arrivals_.begin() + static_cast<std::ptrdiff_t>(kept), arrivals_.end());

    double next = firstArrivalDelay;
    // New tickets queue up behind the queue. The first one is due at the same time as the latest
    // kept arrival, or immediately if that time has passed; with an empty queue it is due 0.2 s
    // from now. Example: an empty queue and three new tickets give time + 0.2, then two further
    // gaps of 1.2–5 s each.
    if (!arrivals_.empty()) next = std::max(0.0, latest - time_);
    const bool quick = context.world.tuning.arrivalsAllAtOnce;
    const double lo = quick ? quickArrivalGap[0] : arrivalGap[0];
    const double hi = quick ? quickArrivalGap[1] : arrivalGap[1];
    for (const auto& ticket : desired_) {
        // The insert also keeps a repeated id from being queued twice.
        if (!present.insert(ticket.id()).second) continue;
        arrivals_.push_back({ticket, time_ + next});
        next = next + random_.range(lo, hi);
    }
}

void InsectSimulation::admitArrivals(const BehaviorContext& context) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < arrivals_.size(); ++i) {
        Arrival& arrival = arrivals_[i];
        // `!(time_ < at)` makes an arrival due from its exact time onward.
        const bool due = !(time_ < arrival.at);
        const bool waitsForColony = arrival.ticket.species() == InsectSpecies::ant && !context.colony;
        InsectBehavior* own = behavior(arrival.ticket.species());
        // Held arrivals keep their order. An ant waits until a colony exists, and a species
        // without a behaviour waits indefinitely.
        if (!due || waitsForColony || !own) {
            if (kept != i) arrivals_[kept] = std::move(arrival);
            ++kept;
            continue;
        }
        // Each admitted agent gets its own source from random_.fork() and draws from it from then
        // on.
        auto agent = std::make_shared<InsectAgent>(arrival.ticket, random_.fork());
        own->enter(*agent, context);
        agents_.push_back(std::move(agent));
    }
    arrivals_.erase(arrivals_.begin() + static_cast<std::ptrdiff_t>(kept), arrivals_.end());
}

// Agents

bool InsectSimulation::updateAgents(const BehaviorContext& context) {
    const double dt = context.dt;
    bool markedAgentVanished = false;
    // The count is fixed before the loop, so agents appended during it wait until the next
    // sub-step.
    const std::size_t count = agents_.size();
    for (std::size_t i = 0; i < count; ++i) {
        InsectAgent& agent = *agents_[i];
        if (agent.isGone) continue;
        // The shoo flash fades at 2.5 per second: a full flash is gone in 0.4 s.
        const double flash = agent.shooFlash - 2.5 * dt;
        agent.shooFlash = flash > 0 ? flash : 0;

        // A capture takes over the agent completely. It gets no behaviour, calming, animation step
        // or confinement; the capture sets its motion and wings itself.
        if (agent.capture) {
            GourdCapture capture = *agent.capture;
            capture.update(agent, time_);
            agent.capture = capture;
            markedAgentVanished = markedAgentVanished || agent.isGone;
            continue;
        }

        // Before exposedAt a marked agent keeps its ordinary behaviour. After that, the first
        // update starts the dying, and a failed exposure removes the agent at once.
        if (agent.demise && time_ >= agent.demise->exposedAt) {
            if (agent.activity != Activity::dying && !DemiseBehavior::expose(agent, context)) {
                agent.isGone = true;
                markedAgentVanished = true;
                continue;
            }
            DemiseBehavior::update(agent, context);
            agent.advanceAnimation(dt, time_);
            markedAgentVanished = markedAgentVanished || agent.isGone;
            continue;
        }

        InsectBehavior* own = behavior(agent.species);
        if (!own) continue;
        own->update(agent, context);
        agent.calmDown(dt);
        agent.advanceAnimation(dt, time_);
        confine(agent, *own, context);
    }
    return markedAgentVanished;
}

void InsectSimulation::removeGoneAgents() {
    std::erase_if(agents_, [](const std::shared_ptr<InsectAgent>& agent) { return agent->isGone; });
}

// Returns null if the kind matches no case or the matching behaviour slot is empty. Callers then
// skip or hold the agent.
InsectBehavior* InsectSimulation::behavior(InsectSpecies species) const {
    switch (behaviorKind(species)) {
    case BehaviorKind::flyers: return behaviors_.flyers.get();
    case BehaviorKind::ants: return behaviors_.ants.get();
    case BehaviorKind::roaches: return behaviors_.roaches.get();
    case BehaviorKind::stagBeetles: return behaviors_.stagBeetles.get();
    }
    return nullptr;
}

void InsectSimulation::confine(InsectAgent& agent, InsectBehavior& own, const BehaviorContext& context) {
    const ScreenTopology& topology = context.topology();
    if (agent.isEntering) {
        // An entering agent roams free until the topology finds a region for its position at an
        // offset of -bodyLength, or until its activity clock passes 25 s.
        if (topology.region(agent.position, -agent.bodyLength) || agent.activityClock > longestEntry) {
            agent.isEntering = false;
        }
        return;
    }
    if (own.mayBeOffscreen(agent)) return;
    if (topology.region(agent.position, 0)) return;
    // An agent outside every region is clamped back, 1 point inside, unless its behaviour allows
    // it to be offscreen.
    const Point inside = topology.clamp(agent.position, confinementInset);
    if (inside != agent.position) agent.position = inside;
}

// Reading

const std::vector<InsectPose>& InsectSimulation::visiblePoses() {
    // poses_ is refilled on each call, so the returned reference holds only until the next call.
    poses_.clear();
    for (const auto& agent : agents_) {
        if (!agent->isConcealed()) poses_.push_back(agent->pose());
    }
    return poses_;
}

// Idle only when nothing is on screen, nothing is queued and no reconcile is pending.
bool InsectSimulation::isIdle() const { return agents_.empty() && arrivals_.empty() && !needsReconcile_; }

std::int64_t InsectSimulation::residentCount() const {
    std::int64_t count = 0;
    for (const auto& agent : agents_) {
        // Dismissed agents and those under pest control do not count as residents.
        if (!agent->isDismissed && !agent->isUnderPestControl()) ++count;
    }
    return count;
}

} // namespace grubin
