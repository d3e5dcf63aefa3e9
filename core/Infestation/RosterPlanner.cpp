#include "Infestation/RosterPlanner.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Foundation/NumericCast.hpp"
#include "Foundation/SaturatingArithmetic.hpp"

namespace grubin::RosterPlanner {
namespace {

struct Turn {
    InsectSpecies species;
    SpeciesPreference preference;
    std::int64_t weight = 0;
    std::int64_t issued = 0;
};

/// A quarter of the roster, raised to the next whole guest.
std::int64_t waveSize(std::int64_t total) {
    static_assert(waveShare == 0.25, "the wave size is worked out in integers as a quarter");
    return total / 4 + (total % 4 != 0 ? 1 : 0);
}

/// Whole intervals since the start; an elapsed time that is negative or not a number counts as 0.
std::int64_t wavesSoFar(TimeInterval elapsed, GrowthInterval interval) {
    if (!(elapsed > 0)) return 0;
    return saturatingCast<std::int64_t>(std::trunc(elapsed / seconds(interval)));
}

/// Guests present after `waves` whole intervals, before the roster's length caps it.
std::int64_t arrived(std::int64_t total, std::int64_t waves) {
    return saturatingMultiply(waveSize(total), saturatingAdd<std::int64_t>(waves, 1));
}

} // namespace

std::vector<GuestTicket> roster(const GuestList& guests) {
    std::vector<Turn> turns;
    std::int64_t length = 0;
    for (InsectSpecies species : guests.enabledSpecies()) {
        const SpeciesPreference preference = guests[species];
        turns.push_back({species, preference});
        length += preference.count;
    }

    std::vector<GuestTicket> tickets;
    for (std::int64_t step = 0; step < length; ++step) {
        Turn* chosen = nullptr;
        for (Turn& turn : turns) {
            if (turn.issued >= turn.preference.count) continue;
            turn.weight += turn.preference.count;
            if (!chosen || turn.weight > chosen->weight) chosen = &turn;
        }
        if (!chosen) break;
        chosen->weight -= length;
        tickets.emplace_back(chosen->species, chosen->issued, chosen->preference.size);
        ++chosen->issued;
    }
    return tickets;
}

std::int64_t population(std::int64_t total, TimeInterval elapsed, PopulationGrowth growth, GrowthInterval interval) {
    if (total < 1) return 0;
    if (growth == PopulationGrowth::allAtOnce) return total;
    return std::min(arrived(total, wavesSoFar(elapsed, interval)), total);
}

std::optional<Date> nextWave(std::int64_t total, Date since, Date now, PopulationGrowth growth,
                             GrowthInterval interval) {
    if (growth != PopulationGrowth::gradual || total < 1) return std::nullopt;
    const std::int64_t waves = wavesSoFar(now - since, interval);
    if (arrived(total, waves) >= total) return std::nullopt;
    // The roster is not complete yet, so `waves` is below `total` and converts exactly.
    return since + static_cast<double>(waves + 1) * seconds(interval);
}

} // namespace grubin::RosterPlanner
