#include "Model/DeadlineSchedule.hpp"

#include <algorithm>

namespace grubin::DeadlineSchedule {

std::optional<Date> deadline(const InfestationPhase& phase, std::optional<Date> next,
                             std::optional<Date> nextClosingTime) {
    // A paused phase without an end, a call, a Focus, an occupation and a vacant house have no
    // end of their own (`until` is none for them), so `next` stands.
    std::optional<Date> candidate = phase.until() ? phase.until() : next;
    if (nextClosingTime && (!candidate || *candidate > *nextClosingTime)) candidate = nextClosingTime;
    return candidate;
}

Date fireDate(Date deadline, Date now) { return std::max(deadline, now) + lateness; }

std::optional<Date> earlier(std::optional<Date> first, std::optional<Date> second) {
    if (first && second) return std::min(*first, *second);
    return first ? first : second;
}

} // namespace grubin::DeadlineSchedule
