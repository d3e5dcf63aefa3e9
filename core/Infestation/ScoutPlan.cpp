/*
 * Works out when the scout visits and which enabled species it is.
 */
#include "Infestation/ScoutPlan.hpp"

#include <algorithm>
#include <cmath>

namespace grubin::ScoutPlan {

Schedule schedule(Date since, Date now) {
    const Date first = since + firstVisitDelay;
    // Until the first visit begins there is no visit, and the next one is the first.
    if (now < first) return {std::nullopt, first};
    // Whole intervals since the first visit began, kept in floating point: no integer to overflow.
    const double intervals = std::floor((now - first) / interval);
    // With since 0 and now 2000: first is 60, intervals is floor(1940 / 1800) = 1, start 1860 and
    // end 1910; now is past the end, so there is no visit and next is 3660.
    const Date start = first + intervals * interval;
    const Date end = start + stay;
    if (now < end) return {Visit{start, end}, start + interval};
    return {std::nullopt, start + interval};
}

std::optional<GuestTicket> ticket(const GuestList& guests) {
    const std::vector<InsectSpecies> enabled = guests.enabledSpecies();
    if (enabled.empty()) return std::nullopt;
    InsectSpecies species = enabled.front();
    // A fruit fly wins over any other flier, whatever its place in the list.
    if (std::find(enabled.begin(), enabled.end(), InsectSpecies::fruitFly) != enabled.end()) {
        species = InsectSpecies::fruitFly;
    } else if (const auto flier = std::find_if(enabled.begin(), enabled.end(), canFly); flier != enabled.end()) {
        species = *flier;
    }
    return GuestTicket(species, 0, guests[species].size);
}

} // namespace grubin::ScoutPlan
