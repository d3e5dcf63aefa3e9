#pragma once

#include "Geometry/Point.hpp"

namespace grubin {

class BehaviorContext;
class InsectAgent;

/// Playing dead: falling still after a threat and getting up again.
namespace Thanatosis {

/// Drops the agent still into `playingDead` for at least 3 s; a further threat only prolongs it.
void begin(InsectAgent& agent, Point threat, const BehaviorContext& context);
/// Keeps the agent still; true once its time is up and its posture has relaxed.
bool update(InsectAgent& agent, const BehaviorContext& context);

} // namespace Thanatosis

} // namespace grubin
