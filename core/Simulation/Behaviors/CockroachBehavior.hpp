#pragma once

#include <optional>

#include "Geometry/Point.hpp"
#include "Simulation/Behaviors/InsectBehavior.hpp"

namespace grubin {

/// The cockroach: it runs along the display edges in a stop-and-go rhythm, feeds at the site,
/// patrols window tops and display borders, and when frightened bolts beyond an outer edge,
/// hides, and comes back out in stages. Holds nothing; one instance serves every cockroach.
class CockroachBehavior final : public InsectBehavior {
public:
    void enter(InsectAgent& agent, const BehaviorContext& context) override;
    void update(InsectAgent& agent, const BehaviorContext& context) override;
    /// Bolts without jinks; the strength makes no difference to a cockroach.
    void startle(InsectAgent& agent, Point from, double strength, const BehaviorContext& context) override;
    void panic(InsectAgent& agent, Point from, const BehaviorContext& context) override;
    void dismiss(InsectAgent& agent, const BehaviorContext& context) override;
    void recall(InsectAgent& agent, const BehaviorContext& context) override;
    bool mayBeOffscreen(const InsectAgent& agent) const override;

private:
    // Arrival, feeding, patrol and departure.
    void approachSite(InsectAgent& agent, const BehaviorContext& context) const;
    /// One running step along the route, freezing now and then when `freezes`; true when the
    /// route is done.
    bool scuttle(InsectAgent& agent, const BehaviorContext& context, double speedFactor, double arrival,
                 bool freezes) const;
    /// Bolder at night when the nocturnal rhythm is on: faster runs, shorter freezes.
    static double boldness(const BehaviorContext& context);
    void updateArriving(InsectAgent& agent, const BehaviorContext& context) const;
    void updateFeeding(InsectAgent& agent, const BehaviorContext& context);
    void patrol(InsectAgent& agent, const BehaviorContext& context, bool thenHide) const;
    void updatePatrol(InsectAgent& agent, const BehaviorContext& context) const;
    void updateDeparting(InsectAgent& agent, const BehaviorContext& context) const;

    // Bolting, hiding and emerging.
    void bolt(InsectAgent& agent, Point from, const BehaviorContext& context, std::optional<Point> toward,
              int jinks) const;
    void updateFleeing(InsectAgent& agent, const BehaviorContext& context) const;
    void beginHiding(InsectAgent& agent, const BehaviorContext& context) const;
    void updateHiding(InsectAgent& agent, const BehaviorContext& context);
    void emerge(InsectAgent& agent, Point hideout, const BehaviorContext& context) const;
    void updateEmerging(InsectAgent& agent, const BehaviorContext& context) const;
    void creep(InsectAgent& agent, const BehaviorContext& context) const;
    void freeze(InsectAgent& agent, const BehaviorContext& context, double length) const;
};

} // namespace grubin
