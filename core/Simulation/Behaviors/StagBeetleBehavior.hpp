#pragma once

#include <optional>

#include "Geometry/Point.hpp"
#include "Simulation/Behaviors/InsectBehavior.hpp"

namespace grubin {

/// The stag beetle: it plods to the site with pauses, feeds for a long while, wanders to window
/// tops or nearby points and rests; threatened it rears up in a display or, panicked on screen,
/// plays dead; two that meet while feeding, resting or wandering face off as rivals. Holds
/// nothing; one instance serves every stag beetle.
class StagBeetleBehavior final : public InsectBehavior {
public:
    void enter(InsectAgent& agent, const BehaviorContext& context) override;
    /// Hunger, the activity's step, then a look for a rival.
    void update(InsectAgent& agent, const BehaviorContext& context) override;
    /// Rears up in a threat display facing `from`, or keeps a threat display going.
    void startle(InsectAgent& agent, Point from, double strength, const BehaviorContext& context) override;
    /// Plays dead on a display; off the displays it rears up instead.
    void panic(InsectAgent& agent, Point from, const BehaviorContext& context) override;
    void dismiss(InsectAgent& agent, const BehaviorContext& context) override;
    void recall(InsectAgent& agent, const BehaviorContext& context) override;
    bool mayBeOffscreen(const InsectAgent& agent) const override;

private:
    // Arrival, feeding, resting, wandering and departure.
    void approachSite(InsectAgent& agent, const BehaviorContext& context) const;
    /// One walking step along the route, pausing now and then; true when the route is done.
    bool plod(InsectAgent& agent, const BehaviorContext& context, double speedFactor, double arrival) const;
    void updateArriving(InsectAgent& agent, const BehaviorContext& context) const;
    void updateFeeding(InsectAgent& agent, const BehaviorContext& context);
    void updateResting(InsectAgent& agent, const BehaviorContext& context) const;
    /// Sets off for a window top or a point a few hundred points away, the farthest of five from
    /// `awayFrom` when given.
    void wander(InsectAgent& agent, const BehaviorContext& context, std::optional<Point> awayFrom) const;
    void updateWandering(InsectAgent& agent, const BehaviorContext& context) const;
    void updateDeparting(InsectAgent& agent, const BehaviorContext& context) const;
    void wakeUp(InsectAgent& agent, const BehaviorContext& context) const;

    // Displays.
    /// Pairs the agent with the first stag beetle within reach that is free to display.
    void lookForRivals(InsectAgent& agent, const BehaviorContext& context) const;
    void updateDisplaying(InsectAgent& agent, const BehaviorContext& context) const;
    void retreat(InsectAgent& agent, Point from, const BehaviorContext& context) const;
    /// Unlinks the agent and its rival from each other.
    static void endRivalry(InsectAgent& agent);
    /// Feeding, resting and wandering beetles may meet rivals.
    static bool mayMeetRivals(const InsectAgent& agent);
};

} // namespace grubin
