/*
 * Converts Dates, which count seconds since 2001 as doubles, to and from wall-clock readings in
 * one time zone through the date/tz library. Every operation that reads a Date first splits it
 * with instant(), which rejects non-finite or out-of-range values. It then maps the date to local
 * time with toLocal, works on whole local days, turns the local result back with resolve, and
 * range-checks it again with dateFrom. A null zone pointer stands for built-in UTC, where both
 * conversions shift nothing. Any work that may throw runs inside guarded, which turns an exception
 * into nullopt.
 */
#include "Foundation/Calendar.hpp"

#include <date/tz.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace grubin {

namespace {

using Seconds = std::chrono::seconds;
using SysSeconds = date::sys_seconds;
using LocalSeconds = date::local_seconds;
using LocalDays = date::local_days;

constexpr std::int64_t secondsPerDay = 86400;
/// 2001-01-01T00:00:00Z in Unix seconds.
constexpr std::int64_t referenceDateUnixSeconds = 978307200;
/// 0001-01-01T00:00:00Z and 10000-01-01T00:00:00Z, in seconds since the reference date.
constexpr std::int64_t earliestSeconds = -62135596800 - referenceDateUnixSeconds;
// Exclusive bound: 253402300800 - 978307200 = 252423993600, so an instant must lie below it;
// earliestSeconds works out to -63113904000 and is included.
constexpr std::int64_t beyondLatestSeconds = 253402300800 - referenceDateUnixSeconds;
/// Local days a little beyond the supported range, so that a zone's offset cannot push a valid
/// instant out of it, while day counts stay far inside `date::days`' int.
constexpr std::int64_t earliestLocalDay = (earliestSeconds + referenceDateUnixSeconds) / secondsPerDay - 2;
// Worked out, latestLocalDay is 253402300800 / 86400 + 2 = 2932899 and earliestLocalDay is
// -62135596800 / 86400 - 2 = -719164; both divisions are exact.
constexpr std::int64_t latestLocalDay = (beyondLatestSeconds + referenceDateUnixSeconds) / secondsPerDay + 2;

// zoneName returns a reference, so the UTC name needs storage that lasts as long as the program.
const std::string builtInUtcName = "UTC";

/// A date split into whole Unix seconds and the fraction beyond them.
struct Instant {
    SysSeconds seconds;
    // Lies in [0, 1), because the whole part is the floor: -0.25 splits into -1 and 0.75.
    double fraction = 0;
};

std::optional<Instant> instant(Date date) {
    const double seconds = date.secondsSinceReferenceDate;
    // Needed because NaN fails every comparison, so it would slip past the range test below and
    // reach the integer cast.
    if (!std::isfinite(seconds)) return std::nullopt;
    const double whole = std::floor(seconds);
    // The range is tested on the floored value, so the cast and the addition on the next line
    // cannot overflow; both bounds are exact as doubles.
    if (whole < static_cast<double>(earliestSeconds) || whole >= static_cast<double>(beyondLatestSeconds)) {
        return std::nullopt;
    }
    const auto count = static_cast<std::int64_t>(whole) + referenceDateUnixSeconds;
    return Instant{SysSeconds{Seconds{count}}, seconds - whole};
}

std::optional<Date> dateFrom(SysSeconds time, double fraction = 0) {
    const std::int64_t seconds = time.time_since_epoch().count() - referenceDateUnixSeconds;
    // Catches results that calendar arithmetic pushed past year 9999 or before year 1, even when
    // the input was in range.
    if (seconds < earliestSeconds || seconds >= beyondLatestSeconds) return std::nullopt;
    return Date{static_cast<double>(seconds) + fraction};
}

std::optional<LocalDays> localDay(std::int64_t count) {
    // Keeps the cast to the int behind date::days from overflowing, because addingDays may hand in
    // any int64.
    if (count < earliestLocalDay || count > latestLocalDay) return std::nullopt;
    return LocalDays{date::days{static_cast<date::days::rep>(count)}};
}

/// Runs a calendar computation; the time zone library reports failures by throwing.
template <typename Compute>
auto guarded(Compute compute) -> decltype(compute()) {
    try {
        return compute();
    } catch (...) {
        // Compiles only because every computation passed in returns a std::optional, which nullopt
        // converts to.
        return std::nullopt;
    }
}

} // namespace

// The zone pointer is not owned here; null means the built-in UTC.
Calendar::Calendar(const date::time_zone* zone) : zone_(zone) {}

std::optional<Calendar> Calendar::named(std::string_view zoneName) {
    try {
        // locate_zone throws for an unknown name, and the catch turns that into nullopt.
        return Calendar(date::locate_zone(zoneName));
    } catch (...) {
        return std::nullopt;
    }
}

Calendar Calendar::current() {
    if (const char* variable = std::getenv("TZ"); variable && *variable) {
        std::string_view name = variable;
        // A leading colon in TZ is stripped before the lookup. A TZ value that names no zone, or
        // is empty, falls through to the system setting.
        if (name.front() == ':') name.remove_prefix(1);
        if (auto calendar = named(name)) return *calendar;
    }
    try {
        return Calendar(date::current_zone());
    } catch (...) {
        // Reached when current_zone throws, for example when no zone database can be read.
        return utc();
    }
}

// A built-in zone with offset zero, so that UTC works even without a time zone database.
Calendar Calendar::utc() { return Calendar(nullptr); }

const std::string& Calendar::zoneName() const { return zone_ ? zone_->name() : builtInUtcName; }

namespace {

LocalSeconds toLocal(const date::time_zone* zone, SysSeconds time) {
    // Without a zone, local time is the UTC reading itself, with offset zero.
    if (!zone) return LocalSeconds{time.time_since_epoch()};
    return zone->to_local(time);
}

/// The point in time that a wall-clock time stands for: the first moment after a gap, the
/// earlier of two occurrences.
SysSeconds resolve(const date::time_zone* zone, LocalSeconds local) {
    if (!zone) return SysSeconds{local.time_since_epoch()};
    const date::local_info info = zone->get_info(local);
    // Inside a gap, second.begin is the instant the new offset takes effect. If clocks jump from
    // 02:00 at +1 to 03:00 at +2, local 02:30 becomes 01:00Z, which reads 03:00.
    if (info.result == date::local_info::nonexistent) return info.second.begin;
    // When a time is ambiguous, first holds the offset before the clocks go back, so the result is
    // the earlier instant. When it is unique, first holds the only offset.
    return SysSeconds{local.time_since_epoch() - info.first.offset};
}

} // namespace

std::optional<Date> Calendar::startOfDay(Date date) const {
    return guarded([&]() -> std::optional<Date> {
        const auto time = instant(date);
        if (!time) return std::nullopt;
        const LocalDays day = date::floor<date::days>(toLocal(zone_, time->seconds));
        // If midnight falls in a gap, the result is the first moment after it. No fraction is
        // passed, so the result is a whole second.
        return dateFrom(resolve(zone_, LocalSeconds{day}));
    });
}

std::optional<Date> Calendar::addingDays(std::int64_t days, Date date) const {
    return guarded([&]() -> std::optional<Date> {
        const auto time = instant(date);
        if (!time) return std::nullopt;
        const LocalSeconds local = toLocal(zone_, time->seconds);
        // Floor, not truncation, so an instant before 1970 still lands on its own local day.
        const LocalDays day = date::floor<date::days>(local);
        std::int64_t target = 0;
        // A day count such as INT64_MAX would wrap; the builtin reports the overflow instead.
        if (__builtin_add_overflow(static_cast<std::int64_t>(day.time_since_epoch().count()), days, &target)) {
            return std::nullopt;
        }
        const auto targetDay = localDay(target);
        if (!targetDay) return std::nullopt;
        // The time of day (local - day) and the fraction are kept, and the target wall clock is
        // resolved again. Across a clock change the result can therefore lie 23 or 25 hours away.
        return dateFrom(resolve(zone_, LocalSeconds{*targetDay} + (local - day)), time->fraction);
    });
}

// Any failure in components, including an out-of-range date, reaches the caller as nullopt.
std::optional<int> Calendar::weekday(Date date) const {
    const auto parts = components(date);
    if (!parts) return std::nullopt;
    return parts->weekday;
}

std::optional<int> Calendar::hour(Date date) const {
    const auto parts = components(date);
    if (!parts) return std::nullopt;
    return parts->hour;
}

std::optional<DateComponents> Calendar::components(Date date) const {
    return guarded([&]() -> std::optional<DateComponents> {
        const auto time = instant(date);
        if (!time) return std::nullopt;
        const LocalSeconds local = toLocal(zone_, time->seconds);
        const LocalDays day = date::floor<date::days>(local);
        const date::year_month_day ymd{day};
        // Because of the floor, local - day lies in [0, 86400) seconds, so the hour comes out as
        // 0...23.
        const date::hh_mm_ss<Seconds> clock{local - day};
        return DateComponents{
            .year = static_cast<int>(ymd.year()),
            .month = static_cast<int>(static_cast<unsigned>(ymd.month())),
            .day = static_cast<int>(static_cast<unsigned>(ymd.day())),
            .hour = static_cast<int>(clock.hours().count()),
            .minute = static_cast<int>(clock.minutes().count()),
            .second = static_cast<int>(clock.seconds().count()),
            .weekday = static_cast<int>(date::weekday{day}.c_encoding()) + 1,
        };
    });
}

std::optional<Date> Calendar::settingTime(int hour, int minute, Date day) const {
    // Checked before the guard, so the added hours and minutes never leave the day.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    return guarded([&]() -> std::optional<Date> {
        const auto time = instant(day);
        if (!time) return std::nullopt;
        const LocalDays localDay = date::floor<date::days>(toLocal(zone_, time->seconds));
        // The seconds and the fraction of `day` are dropped, so the result falls on
        // hour:minute:00.
        const LocalSeconds wallClock = LocalSeconds{localDay} + std::chrono::hours{hour} + std::chrono::minutes{minute};
        return dateFrom(resolve(zone_, wallClock));
    });
}

std::optional<Date> Calendar::startOfMonth(Date date) const {
    return guarded([&]() -> std::optional<Date> {
        const auto time = instant(date);
        if (!time) return std::nullopt;
        const date::year_month_day ymd{date::floor<date::days>(toLocal(zone_, time->seconds))};
        // Day 1 exists in every month, so this date needs no ok() test.
        const LocalDays first{ymd.year() / ymd.month() / date::day{1}};
        return dateFrom(resolve(zone_, LocalSeconds{first}));
    });
}

std::optional<Date> Calendar::makeDate(int year, int month, int day, int hour, int minute, int second) const {
    // These ranges are checked before the unsigned casts below, so a negative month or day cannot
    // wrap into a large value.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    const date::year_month_day ymd{date::year{year}, date::month{static_cast<unsigned>(month)},
                                   date::day{static_cast<unsigned>(day)}};
    // ok() rejects days that a month lacks, such as February 30, or February 29 in a year that is
    // not a leap year.
    if (!ymd.ok()) return std::nullopt;
    return guarded([&]() -> std::optional<Date> {
        const LocalSeconds wallClock = LocalSeconds{LocalDays{ymd}} + std::chrono::hours{hour} +
                                       std::chrono::minutes{minute} + std::chrono::seconds{second};
        // dateFrom still rejects results out of range, such as 0001-01-01 00:00 in a zone ahead of
        // UTC, which falls before the earliest instant.
        return dateFrom(resolve(zone_, wallClock));
    });
}

} // namespace grubin
