/*
 * Computes the plain values the quiet-times controls show. It takes the weekday a week starts on
 * from the environment's locale through an ICU calendar, lists the seven weekday numbers in order
 * from that day, builds the time menu at QuietHours' step, and builds a time button's title. The
 * functions keep no state.
 */
#include "UI/Sections/QuietTimesReadout.hpp"

#include <memory>
#include <optional>

#include <unicode/calendar.h>
#include <unicode/locid.h>

#include "Models/QuietHours.hpp"
#include "Support/Formatting/Formatters.hpp"

namespace grubin {

namespace {

constexpr std::int64_t calendarSunday = 1;

// The first of the three variables with a non-empty value wins, so an LC_ALL set to an empty
// string falls through to LC_TIME. That value goes through posixLanguageIdentifier before ICU sees
// it.
std::optional<std::string> calendarLocaleName(const EnvironmentLookup& environment) {
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const std::optional<std::string> value = environment(name);
        if (value && !value->empty()) return posixLanguageIdentifier(*value);
    }
    return std::nullopt;
}

} // namespace

// Each failure falls back to Sunday instead of reporting an error: no locale, a bogus canonical
// locale, or a calendar that cannot be made or read.
std::int64_t firstWeekdayOfUserCalendar(const EnvironmentLookup& environment) {
    const std::optional<std::string> name = calendarLocaleName(environment);
    if (!name) return calendarSunday;
    const icu::Locale locale = icu::Locale::createCanonical(name->c_str());
    if (locale.isBogus()) return calendarSunday;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(locale, status));
    if (U_FAILURE(status) || !calendar) return calendarSunday;
    const UCalendarDaysOfWeek first = calendar->getFirstDayOfWeek(status);
    if (U_FAILURE(status)) return calendarSunday;
    // ICU counts UCAL_SUNDAY = 1 … UCAL_SATURDAY = 7, as the settings do.
    return static_cast<std::int64_t>(first);
}

std::array<std::int64_t, 7> weekdayOrder(std::int64_t firstWeekday) {
    // A first weekday outside the week is taken modulo 7 so the order always holds all seven days.
    const std::int64_t first = ((firstWeekday - 1) % 7 + 7) % 7;
    std::array<std::int64_t, 7> order{};
    // For firstWeekday 2, first is 1 and the order is 2,3,4,5,6,7,1. For firstWeekday 0, -1 % 7 is
    // -1 in C++, which becomes 6, so the order starts at 7.
    for (std::int64_t index = 0; index < 7; ++index) order[static_cast<std::size_t>(index)] = (first + index) % 7 + 1;
    return order;
}

std::vector<TimeMenuEntry> timeMenuEntries(std::int64_t selected) {
    std::vector<TimeMenuEntry> entries;
    // Only a minute on the step grid can equal `selected`, so an off-grid selection marks no
    // entry.
    for (std::int64_t minute = 0; minute < QuietHours::minutesPerDay; minute += QuietHours::step)
        entries.push_back({minute, Formatters::timeOfDay(minute), minute == selected});
    return entries;
}

std::string timeButtonTitle(std::int64_t minute) { return Formatters::timeOfDay(minute) + " \u25BE"; }

} // namespace grubin
