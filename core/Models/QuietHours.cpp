/*
 * Evaluates a daily quiet stretch from a start minute to an end minute on chosen weekdays, and
 * reads and writes it as JSON. stretch() finds the stretch holding a moment by checking today and
 * the day before. interval() chains stretch() to merge touching stretches, and nextStart() scans
 * up to eight days ahead. A failing calendar step skips that day rather than ending the query.
 */
#include "Models/QuietHours.hpp"

#include <algorithm>

#include "Foundation/Hash.hpp"

namespace grubin {

namespace {

constexpr std::int64_t lastMinute = QuietHours::minutesPerDay - 1;
constexpr std::int64_t minutesPerHour = 60;
constexpr int firstWeekday = 1;
constexpr int lastWeekday = 7;

// Pins a minute into 0...lastMinute; for example, -5 becomes 0.
std::int64_t clampedMinute(std::int64_t minute) { return minute < 0 ? 0 : (minute > lastMinute ? lastMinute : minute); }

/// The moment `minuteOfDay` on `day`; none when the calendar cannot set it, which includes a
/// minute outside the day in a record that was never normalised.
std::optional<Date> timeOnDay(std::int64_t minuteOfDay, Date day, const Calendar& calendar) {
    // Example: minute 1350 is hour 22, minute 30.
    const std::int64_t hour = minuteOfDay / minutesPerHour;
    const std::int64_t minute = minuteOfDay % minutesPerHour;
    if (hour < 0 || hour > 23 || minute < 0) return std::nullopt;
    return calendar.settingTime(static_cast<int>(hour), static_cast<int>(minute), day);
}

// A day whose weekday the calendar cannot tell counts as not allowed.
bool isAllowed(const std::set<std::int64_t>& weekdays, Date day, const Calendar& calendar) {
    const auto weekday = calendar.weekday(day);
    return weekday && weekdays.contains(*weekday);
}

std::optional<std::set<std::int64_t>> readWeekdays(const Json& json) {
    if (!json.is_array()) return std::nullopt;
    std::set<std::int64_t> weekdays;
    for (const Json& element : json) {
        const auto weekday = readInteger<std::int64_t>(element);
        // One non-integer element discards the whole array; duplicates collapse in the set.
        if (!weekday) return std::nullopt;
        weekdays.insert(*weekday);
    }
    return weekdays;
}

} // namespace

QuietHours QuietHours::normalized() const {
    QuietHours result = *this;
    result.start = clampedMinute(start);
    result.end = clampedMinute(end);
    // Weekdays outside 1...7 are dropped rather than clamped, so 0 and 9 vanish.
    std::erase_if(result.weekdays, [](std::int64_t day) { return day < firstWeekday || day > lastWeekday; });
    return result;
}

std::optional<DateInterval> QuietHours::stretch(Date moment, const Calendar& calendar) const {
    if (!isEnabled || weekdays.empty()) return std::nullopt;
    const auto today = calendar.startOfDay(moment);
    if (!today) return std::nullopt;
    // Offset -1 finds the after-midnight part of a stretch that began the day before.
    for (const std::int64_t offset : {0, -1}) {
        const auto day = calendar.addingDays(offset, *today);
        if (!day || !isAllowed(weekdays, *day, calendar)) continue;
        const auto stretchStart = timeOnDay(start, *day, calendar);
        if (!stretchStart) continue;
        // When start is not before end, including when they are equal, the stretch ends on the
        // next day, so equal minutes span a whole day. Example: for 22:00 to 07:00 at 02:00 on a
        // Tuesday, the offset-0 stretch from Tuesday 22:00 to Wednesday 07:00 misses. The offset
        // -1 stretch from Monday 22:00 to Tuesday 07:00 holds the moment if Monday is allowed.
        const auto endDay = start < end ? day : calendar.addingDays(1, *day);
        if (!endDay) continue;
        const auto stretchEnd = timeOnDay(end, *endDay, calendar);
        // Both times can fall into the same skipped hour.
        if (!stretchEnd || !(*stretchEnd > *stretchStart)) continue;
        const DateInterval found{*stretchStart, *stretchEnd};
        if (found.contains(moment)) return found;
    }
    return std::nullopt;
}

std::optional<DateInterval> QuietHours::interval(Date moment, const Calendar& calendar) const {
    auto current = stretch(moment, calendar);
    if (!current) return std::nullopt;
    // Stretches touch only when whole-day stretches fall on consecutive allowed days.
    constexpr int maximumJoins = 7;
    // The cap bounds the loop; with whole-day stretches on every weekday, a stretch would always
    // follow.
    for (int join = 0; join < maximumJoins; ++join) {
        // Asks for the stretch holding the current end; a gap before its start, or no stretch at
        // all, ends the chain.
        const auto next = stretch(current->end, calendar);
        if (!next || current->end < next->start) break;
        current = DateInterval{current->start, std::max(current->end, next->end)};
    }
    return current;
}

std::optional<Date> QuietHours::nextStart(Date moment, const Calendar& calendar) const {
    if (!isEnabled || weekdays.empty()) return std::nullopt;
    const auto today = calendar.startOfDay(moment);
    if (!today) return std::nullopt;
    // Eight days: the last repeats the first day's weekday.
    constexpr std::int64_t daysAhead = 7;
    for (std::int64_t offset = 0; offset <= daysAhead; ++offset) {
        const auto day = calendar.addingDays(offset, *today);
        if (!day || !isAllowed(weekdays, *day, calendar)) continue;
        const auto candidate = timeOnDay(start, *day, calendar);
        // Strictly later than the moment, so a stretch starting exactly now is passed over for the
        // next one.
        if (candidate && *candidate > moment) return candidate;
    }
    return std::nullopt;
}

Json QuietHours::toJson() const {
    Json weekdayList = Json::array();
    // The set yields weekdays in ascending order.
    for (const std::int64_t weekday : weekdays) weekdayList.push_back(weekday);
    return Json{{"isEnabled", isEnabled}, {"start", start}, {"end", end}, {"weekdays", std::move(weekdayList)}};
}

// Missing members keep their defaults, and an unreadable weekday list keeps the default weekdays.
// Start, end and weekdays are not clamped until normalized().
std::optional<QuietHours> QuietHours::fromJson(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    QuietHours hours;
    readMemberInto(json, "isEnabled", hours.isEnabled);
    readMemberInto(json, "start", hours.start);
    readMemberInto(json, "end", hours.end);
    if (const Json* weekdays = member(json, "weekdays")) {
        if (auto read = readWeekdays(*weekdays)) hours.weekdays = std::move(*read);
    }
    return hours;
}

} // namespace grubin

std::size_t std::hash<grubin::QuietHours>::operator()(const grubin::QuietHours& hours) const noexcept {
    std::size_t seed = grubin::hashValues(hours.isEnabled, hours.start, hours.end);
    // A set iterates in sorted order, so its hash does not depend on the order of insertion.
    for (const std::int64_t weekday : hours.weekdays) seed = grubin::combineHash(seed, std::hash<std::int64_t>{}(weekday));
    return seed;
}
