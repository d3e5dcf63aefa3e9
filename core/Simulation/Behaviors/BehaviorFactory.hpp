#pragma once

#include <memory>
#include <span>

#include "Models/InsectSpecies.hpp"

namespace grubin {

class AntColony;
class InsectAgent;
class InsectBehavior;

/// The four kinds of behaviour; one shared object of each serves every insect of its kind.
enum class BehaviorKind { flyers, ants, roaches, stagBeetles };

/// Fruit fly, moth fly, mosquito, ladybug and swallowtail fly; the other three walk their own way.
constexpr BehaviorKind behaviorKind(InsectSpecies species) {
    switch (species) {
    case InsectSpecies::cockroach: return BehaviorKind::roaches;
    case InsectSpecies::ant: return BehaviorKind::ants;
    case InsectSpecies::stagBeetle: return BehaviorKind::stagBeetles;
    case InsectSpecies::fruitFly:
    case InsectSpecies::mothFly:
    case InsectSpecies::mosquito:
    case InsectSpecies::ladybug:
    case InsectSpecies::swallowtail: return BehaviorKind::flyers;
    }
    return BehaviorKind::flyers;
}

/// The behaviour object of a kind, or null while that kind has none; the simulation keeps the
/// guests of such a kind waiting in its arrival queue.
std::shared_ptr<InsectBehavior> makeBehavior(BehaviorKind kind);

/// Keeps the colony's scout elected while it is not established; `agents` are the ones under
/// no pest control, in order.
void ensureScout(AntColony& colony, std::span<const std::shared_ptr<InsectAgent>> agents);

} // namespace grubin
