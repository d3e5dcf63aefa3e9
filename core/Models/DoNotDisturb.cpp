/*
 * Works out the moment a pause lasting until tomorrow ends.
 */
#include "Models/DoNotDisturb.hpp"

namespace grubin::DoNotDisturb {

namespace {

constexpr TimeInterval fallbackPause = 43200;

} // namespace

Date tomorrowMorning(Date moment, const Calendar& calendar) {
    const auto today = calendar.startOfDay(moment);
    const auto hour = calendar.hour(moment);
    // When the calendar gives no day start or hour, the pause lasts 43200 seconds, twelve hours.
    if (!today || !hour) return moment + fallbackPause;
    // Hours before nightOwlHour end the pause at morningHour the same day; later hours end it the
    // next day.
    const std::int64_t offset = *hour < nightOwlHour ? 0 : 1;
    const Date day = calendar.addingDays(offset, *today).value_or(*today);
    return calendar.settingTime(morningHour, 0, day).value_or(moment + fallbackPause);
}

} // namespace grubin::DoNotDisturb
