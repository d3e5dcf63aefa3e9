#pragma once

namespace grubin {

class BehaviorContext;
class InsectAgent;
struct Demise;

/// How every species dies under spray and fire, from the moment the tool's front reaches it until
/// it is removed. The species differ only in the pace drawn into their `Demise` and in whether
/// they fly. No state: everything lives in the agent and its record; every draw comes from the
/// agent's own generator.
namespace DemiseBehavior {

/// Turns a marked agent into a dying one. False, changing nothing, when it cannot die on screen:
/// no mark, gone, concealed (hiding, in the nest, hidden in the gourd) or on no display; the
/// caller then removes it at once.
bool expose(InsectAgent& agent, const BehaviorContext& context);

/// One step of a spray death, `elapsed` seconds after exposure, on the caller's copy of the record.
void poison(InsectAgent& agent, Demise& demise, double elapsed, const BehaviorContext& context);
/// One step of a fire death, `elapsed` seconds after exposure, on the caller's copy of the record.
void burn(InsectAgent& agent, Demise& demise, double elapsed, const BehaviorContext& context);

/// One dying step of an exposed agent: the record is copied out, stepped by its cause with the
/// time since exposure and stored back. Nothing without a record. Ends by setting `isGone`.
void update(InsectAgent& agent, const BehaviorContext& context);

} // namespace DemiseBehavior

} // namespace grubin
