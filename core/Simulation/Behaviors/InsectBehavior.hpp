#pragma once

#include "Geometry/Point.hpp"

namespace grubin {

class BehaviorContext;
class InsectAgent;

/// How the simulation drives one kind of insect. An implementation keeps no per-insect state:
/// everything an insect remembers lives in its agent, the ants' colony and the context, so one
/// shared object serves every insect of its kind. Only the simulation calls it, one agent at a
/// time, inside a sub-step.
class InsectBehavior {
public:
    virtual ~InsectBehavior() = default;

    /// Once, right after the agent is created and before it joins the agent list: place it at
    /// its starting point (off the displays, or in the nest) and start its first activity.
    virtual void enter(InsectAgent& agent, const BehaviorContext& context) = 0;
    /// Once per sub-step for an agent that is neither gone, nor being drawn into the gourd, nor
    /// dying: advance its activity by `context.dt`, and set `isGone` once a dismissed agent has
    /// left the displays.
    virtual void update(InsectAgent& agent, const BehaviorContext& context) = 0;
    /// A scare from a point; strength 0...1 (0.9 for scatter and shoo, 1 for clicks and lunges).
    virtual void startle(InsectAgent& agent, Point from, double strength, const BehaviorContext& context) = 0;
    /// The species' strongest reaction to a threat at a point.
    virtual void panic(InsectAgent& agent, Point from, const BehaviorContext& context) = 0;
    /// The ticket left the roster: set `isDismissed` and send the agent off the displays (or end
    /// it at once where it hides).
    virtual void dismiss(InsectAgent& agent, const BehaviorContext& context) = 0;
    /// The ticket came back before the agent left: clear `isDismissed`.
    virtual void recall(InsectAgent& agent, const BehaviorContext& context) = 0;
    /// Whether the agent may stand outside every display now without being pulled back.
    virtual bool mayBeOffscreen(const InsectAgent& agent) const = 0;
};

} // namespace grubin
