#pragma once

#include <optional>

#include "Geometry/Point.hpp"
#include "Simulation/Behaviors/InsectBehavior.hpp"

namespace grubin {

/// The ways of the five flying species: fruit fly, moth fly, mosquito, ladybug and swallowtail.
///
/// Holds nothing of its own: every call works on the agent it is given and on the sub-step's
/// context, so one instance serves every flying agent. The handlers of the visit, feeding,
/// resting, alarm, biting and hiding live in separate files, each with its activities.
class FlyingInsectBehavior final : public InsectBehavior {
public:
    void enter(InsectAgent& agent, const BehaviorContext& context) override;
    void update(InsectAgent& agent, const BehaviorContext& context) override;
    void startle(InsectAgent& agent, Point from, double strength, const BehaviorContext& context) override;
    void panic(InsectAgent& agent, Point from, const BehaviorContext& context) override;
    void dismiss(InsectAgent& agent, const BehaviorContext& context) override;
    void recall(InsectAgent& agent, const BehaviorContext& context) override;
    bool mayBeOffscreen(const InsectAgent& agent) const override;

private:
    // The visit: arrival, travel, idling and departure.
    void headForSite(InsectAgent& agent, const BehaviorContext& context);
    void explore(InsectAgent& agent, const BehaviorContext& context, std::optional<Point> awayFrom, bool nearby);
    Point pickDestination(InsectAgent& agent, const BehaviorContext& context, std::optional<Point> awayFrom, bool nearby);
    bool travel(InsectAgent& agent, const BehaviorContext& context, double speed, double casting);
    void idle(InsectAgent& agent, const BehaviorContext& context, bool allowGrooming);
    static bool grooms(const InsectAgent& agent);
    void updateArriving(InsectAgent& agent, const BehaviorContext& context);
    void updateDeparting(InsectAgent& agent, const BehaviorContext& context);
    void updateSheltering(InsectAgent& agent, const BehaviorContext& context);

    // Feeding at the site.
    void updateFeeding(InsectAgent& agent, const BehaviorContext& context);
    void leaveSite(InsectAgent& agent, const BehaviorContext& context);

    // Resting, exploring and circling.
    void updateResting(InsectAgent& agent, const BehaviorContext& context);
    void updateExploring(InsectAgent& agent, const BehaviorContext& context);
    void updateCircling(InsectAgent& agent, const BehaviorContext& context);
    void startCircling(InsectAgent& agent, const BehaviorContext& context);

    // Alarm, escape and playing dead.
    void updateFleeing(InsectAgent& agent, const BehaviorContext& context);
    void updatePanicFlight(InsectAgent& agent, const BehaviorContext& context);
    void takeShelter(InsectAgent& agent);
    void hop(InsectAgent& agent, const BehaviorContext& context);
    void updateEscapeHops(InsectAgent& agent, const BehaviorContext& context);
    void wakeUp(InsectAgent& agent, const BehaviorContext& context);
    static double awayBearing(InsectAgent& agent, Point threat);
    static double shelterMargin(const InsectAgent& agent);

    // Mosquitoes and the cursor.
    static bool wantsBlood(const InsectAgent& agent, const BehaviorContext& context);
    /// A resting mosquito that wants blood may take off to seek the cursor; true when it did.
    bool startHostSeeking(InsectAgent& agent, const BehaviorContext& context);
    void updateHostSeeking(InsectAgent& agent, const BehaviorContext& context);
    void updateBiting(InsectAgent& agent, const BehaviorContext& context);

    // Hiding and emerging.
    void emerge(InsectAgent& agent, const BehaviorContext& context);
    void updateEmerging(InsectAgent& agent, const BehaviorContext& context);
    void hideAgain(InsectAgent& agent);
};

} // namespace grubin
