#include "Simulation/Behaviors/Demise.hpp"

#include <cstddef>

#include "Foundation/ClosedRange.hpp"
#include "Foundation/RandomSource.hpp"

namespace grubin {

namespace {

/// How fast one species dies, in seconds.
struct DyingPace {
    ClosedRange<double> sprayTempo;
    ClosedRange<double> sprayStruggle;
    ClosedRange<double> fireTempo;
};

/// In species order: fruit fly, cockroach, ant, moth fly, mosquito, ladybug, stag beetle,
/// swallowtail. The big walkers take longest; fire is quicker than spray for everyone.
constexpr DyingPace paces[] = {
    {{0.85, 1.05}, {3.0, 4.2}, {0.65, 0.8}},
    {{1.5, 1.8}, {4.8, 6.8}, {1.3, 1.55}},
    {{0.9, 1.1}, {2.8, 4.0}, {0.7, 0.85}},
    {{0.7, 0.9}, {2.2, 3.2}, {0.55, 0.7}},
    {{0.75, 0.95}, {2.4, 3.4}, {0.6, 0.75}},
    {{1.0, 1.2}, {3.0, 4.2}, {0.8, 0.95}},
    {{1.7, 2.0}, {5.2, 7.2}, {1.4, 1.65}},
    {{0.75, 0.9}, {2.4, 3.4}, {0.5, 0.65}},
};

double draw(RandomSource& random, ClosedRange<double> range) { return random.range(range.lowerBound, range.upperBound); }

} // namespace

Demise::Demise(Extermination cause, double exposedAt, InsectSpecies species, RandomSource& random)
    : cause(cause), exposedAt(exposedAt) {
    const DyingPace& pace = paces[static_cast<std::size_t>(species)];
    if (cause == Extermination::spray) {
        tempo = draw(random, pace.sprayTempo);
        struggle = draw(random, pace.sprayStruggle);
    } else {
        tempo = draw(random, pace.fireTempo);
        struggle = 0;
    }
}

} // namespace grubin
