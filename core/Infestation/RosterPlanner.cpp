#include "Infestation/RosterPlanner.hpp"

#include <cstdint>

namespace grubin::RosterPlanner {
namespace {

struct Turn {
    InsectSpecies species;
    SpeciesPreference preference;
    std::int64_t weight = 0;
    std::int64_t issued = 0;
};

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

} // namespace grubin::RosterPlanner
