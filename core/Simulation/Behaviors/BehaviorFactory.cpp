/*
 * Maps each behaviour kind to a new shared behaviour object. It also forwards scout election to
 * the ant behaviour, so callers need not include its header.
 */
#include "Simulation/Behaviors/BehaviorFactory.hpp"

#include "Simulation/Behaviors/AntBehavior.hpp"
#include "Simulation/Behaviors/AntColony.hpp"
#include "Simulation/Behaviors/CockroachBehavior.hpp"
#include "Simulation/Behaviors/FlyingInsectBehavior.hpp"
#include "Simulation/Behaviors/InsectBehavior.hpp"
#include "Simulation/Behaviors/StagBeetleBehavior.hpp"
#include "Simulation/InsectAgent.hpp"

// Each kind's behaviour joins here with its own include and case.

namespace grubin {

std::shared_ptr<InsectBehavior> makeBehavior(BehaviorKind kind) {
    switch (kind) {
    case BehaviorKind::flyers:
        return std::make_shared<FlyingInsectBehavior>();

    case BehaviorKind::ants:
        return std::make_shared<AntBehavior>();

    case BehaviorKind::roaches:
        return std::make_shared<CockroachBehavior>();

    case BehaviorKind::stagBeetles:
        return std::make_shared<StagBeetleBehavior>();
    }
    // Reached only for a value outside the four enumerators; the caller then gets null.
    return nullptr;
}

// Passes the agents straight through, keeping their order, which decides who becomes scout.
void ensureScout(AntColony& colony, std::span<const std::shared_ptr<InsectAgent>> agents) {
    AntBehavior::ensureScout(colony, agents);
}

} // namespace grubin
