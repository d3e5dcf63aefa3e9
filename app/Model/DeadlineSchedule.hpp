#pragma once

#include <optional>

#include "Foundation/Date.hpp"
#include "Infestation/InfestationPhase.hpp"

/// When the application model wakes the infestation controller besides its regular tick: at the
/// next date on which the phase depends.
namespace grubin::DeadlineSchedule {

/// The timer fires this long after its deadline, so the controller sees the deadline passed.
inline constexpr TimeInterval lateness = 0.05;

/// The deadline: the phase's own end where it has one (scouting, preview, cleared, a timed pause,
/// closed hours), otherwise `next`, the earlier of the next wave and the next scout; moved to
/// `nextClosingTime`, the start of the next quiet hours, when that comes sooner. None when there
/// is nothing to wait for.
std::optional<Date> deadline(const InfestationPhase& phase, std::optional<Date> next,
                             std::optional<Date> nextClosingTime);

/// When the timer for `deadline` fires: `lateness` after the later of the deadline and `now`.
Date fireDate(Date deadline, Date now);

/// The earlier of the two dates that are present; none when both are none.
std::optional<Date> earlier(std::optional<Date> first, std::optional<Date> second);

} // namespace grubin::DeadlineSchedule
