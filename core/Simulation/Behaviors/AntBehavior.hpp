#pragma once

#include <limits>
#include <memory>
#include <span>

#include "Simulation/Behaviors/InsectBehavior.hpp"
#include "Simulation/InsectAgent.hpp"

namespace grubin {

class AntColony;

/// The ant: out of the colony's nest, along the trail to the site, a meal, and home with a crumb;
/// a colony that scatters when startled and spreads a panic from ant to ant. Holds no state: the
/// agents, the colony and the context hold it all, so one object serves every ant.
class AntBehavior final : public InsectBehavior {
public:
    void enter(InsectAgent& agent, const BehaviorContext& context) override;
    void update(InsectAgent& agent, const BehaviorContext& context) override;
    void startle(InsectAgent& agent, Point from, double strength, const BehaviorContext& context) override;
    void panic(InsectAgent& agent, Point from, const BehaviorContext& context) override;
    void dismiss(InsectAgent& agent, const BehaviorContext& context) override;
    void recall(InsectAgent& agent, const BehaviorContext& context) override;
    bool mayBeOffscreen(const InsectAgent& agent) const override;

    /// Keeps one scout on duty until the colony is established: the current one while it is
    /// present and not dismissed, else the first ant waiting in the nest. `agents` are the live
    /// agents of the sub-step (none dying or being captured), in order.
    static void ensureScout(AntColony& colony, std::span<const std::shared_ptr<InsectAgent>> agents);

private:
    using Activity = InsectAgent::Activity;
    static constexpr double endless = std::numeric_limits<double>::infinity();

    static double walkPace(const InsectAgent& agent) { return agent.profile.walkSpeed * agent.bodyLength; }
    static double runPace(const InsectAgent& agent) { return agent.profile.runSpeed * agent.bodyLength; }

    // Walking the trail.
    void followTrail(InsectAgent& agent, const AntColony& colony, const BehaviorContext& context, double direction,
                     double speed, double lane) const;
    bool stopAndGo(InsectAgent& agent, const BehaviorContext& context) const;

    // Nest, scouting, marching and greeting.
    void updateInNest(InsectAgent& agent, AntColony& colony, const BehaviorContext& context) const;
    void updateScouting(InsectAgent& agent, AntColony& colony, const BehaviorContext& context) const;
    void updateMarching(InsectAgent& agent, AntColony& colony, const BehaviorContext& context) const;
    bool meetNeighbour(InsectAgent& agent, const BehaviorContext& context) const;
    void updateGreeting(InsectAgent& agent, const BehaviorContext& context) const;

    // Foraging and homing.
    void startForaging(InsectAgent& agent, const BehaviorContext& context) const;
    void updateForaging(InsectAgent& agent, AntColony& colony, const BehaviorContext& context) const;
    void updateHoming(InsectAgent& agent, AntColony& colony, const BehaviorContext& context) const;

    // Alarm, scattering and rejoining.
    /// The panic itself, without spreading it; false when the ant ignores it.
    bool beginPanic(InsectAgent& agent, Point from, const BehaviorContext& context) const;
    void alarmNeighbours(InsectAgent& agent, Point origin, const BehaviorContext& context);
    void updateScattering(InsectAgent& agent, const BehaviorContext& context) const;
    void updateAlarmRun(InsectAgent& agent, const BehaviorContext& context) const;
    void updateRejoining(InsectAgent& agent, AntColony& colony, const BehaviorContext& context) const;
};

} // namespace grubin
