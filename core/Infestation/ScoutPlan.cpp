#include "Infestation/ScoutPlan.hpp"

#include <cmath>

namespace grubin::ScoutPlan {

Schedule schedule(Date since, Date now) {
    const Date first = since + firstVisitDelay;
    if (now < first) return {std::nullopt, first};
    // Whole intervals since the first visit began, kept in floating point: no integer to overflow.
    const double intervals = std::floor((now - first) / interval);
    const Date start = first + intervals * interval;
    const Date end = start + stay;
    if (now < end) return {Visit{start, end}, start + interval};
    return {std::nullopt, start + interval};
}

} // namespace grubin::ScoutPlan
