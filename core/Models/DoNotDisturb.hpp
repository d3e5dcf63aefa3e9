#pragma once

#include "Foundation/Calendar.hpp"
#include "Foundation/Date.hpp"

namespace grubin::DoNotDisturb {

/// A pause until tomorrow morning ends at this hour.
inline constexpr int morningHour = 8;
/// Before this hour, tomorrow morning is still the coming morning of the same calendar day.
inline constexpr int nightOwlHour = 4;

/// When a pause until tomorrow morning, begun at `moment`, ends: 08:00 on the next calendar day,
/// or on the same day before 04:00. When the calendar cannot tell, twelve hours after `moment`.
Date tomorrowMorning(Date moment, const Calendar& calendar);

} // namespace grubin::DoNotDisturb
