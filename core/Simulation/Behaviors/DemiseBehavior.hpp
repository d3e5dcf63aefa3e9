#pragma once

namespace grubin {

class BehaviorContext;
class InsectAgent;

/// The dying of every species under spray and fire, played once the tool's front has reached
/// an insect carrying a `Demise`.
namespace DemiseBehavior {

/// Turns a marked, visible insect into a dying one. False, changing nothing, when it cannot die
/// on screen (no demise, gone, concealed, or on no display): the simulation then removes it.
bool expose(InsectAgent& agent, const BehaviorContext& context);
/// One sub-step of the dying, by the time since exposure; ends with `isGone`.
void update(InsectAgent& agent, const BehaviorContext& context);

} // namespace DemiseBehavior

} // namespace grubin
