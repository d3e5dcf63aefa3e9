#pragma once

#include <optional>

#include "Foundation/Date.hpp"
#include "Infestation/GuestTicket.hpp"
#include "Models/GuestList.hpp"

namespace grubin::ScoutPlan {

/// The least rule intensity at which a scout may come (no rule may be met yet).
inline constexpr double threshold = 0.7;
/// From the moment the scout conditions began to hold until the first visit.
inline constexpr TimeInterval firstVisitDelay = 60.0;
/// From the beginning of one visit to the beginning of the next.
inline constexpr TimeInterval interval = 1800.0;
/// How long each visit lasts.
inline constexpr TimeInterval stay = 50.0;

/// One visit; it contains its start and not its end.
struct Visit {
    Date start;
    Date end;

    friend bool operator==(const Visit&, const Visit&) = default;
};

struct Schedule {
    /// The visit in progress at the moment asked about.
    std::optional<Visit> visit;
    /// When the next visit begins; during a visit, the one after it.
    Date next;

    friend bool operator==(const Schedule&, const Schedule&) = default;
};

/// The timetable of visits for scout conditions that have held since `since`.
Schedule schedule(Date since, Date now);

/// The scout: a fruit fly when it is enabled, else the first enabled species that flies, else the
/// first enabled one, at its size with ordinal 0, so it is the roster's first guest of its
/// species. None when no species is enabled.
std::optional<GuestTicket> ticket(const GuestList& guests);

} // namespace grubin::ScoutPlan
