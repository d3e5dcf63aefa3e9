#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Date.hpp"

namespace date {
class time_zone;
}

namespace grubin {

/// The wall-clock reading of a point in time in one calendar.
struct DateComponents {
    int year = 0;
    int month = 0;   ///< 1...12
    int day = 0;     ///< 1...31
    int hour = 0;    ///< 0...23
    int minute = 0;  ///< 0...59
    int second = 0;  ///< 0...59, the fraction dropped
    int weekday = 0; ///< 1...7, 1 = Sunday

    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

/// The Gregorian calendar in one time zone, passed to whatever reasons about days and hours.
///
/// Wall-clock times are turned into points in time with one rule everywhere: a time that does
/// not exist because the clocks jump forward becomes the first moment after the gap, and a time
/// that occurs twice because the clocks go back gives the earlier occurrence.
///
/// Every operation answers nullopt for a date that is not finite or lies outside the years
/// 1...9999, and for results outside that range. Nothing throws.
///
/// The zone rules come from the system's zone files, which list transitions up to 2037; later
/// years keep the offset in force after the last listed transition.
class Calendar {
public:
    /// The calendar of an IANA zone such as "America/New_York"; nullopt for an unknown name.
    static std::optional<Calendar> named(std::string_view zoneName);
    /// The system's zone: $TZ when it names a known zone, else the system setting, else UTC.
    static Calendar current();
    static Calendar utc();

    const std::string& zoneName() const;

    /// The first moment of the day that contains `date`.
    std::optional<Date> startOfDay(Date date) const;
    /// The same wall-clock time `days` calendar days later (earlier when negative).
    std::optional<Date> addingDays(std::int64_t days, Date date) const;
    /// 1...7, 1 = Sunday.
    std::optional<int> weekday(Date date) const;
    /// 0...23.
    std::optional<int> hour(Date date) const;
    std::optional<DateComponents> components(Date date) const;
    /// hour:minute:00 on the day that contains `day`; nullopt for an hour outside 0...23 or a
    /// minute outside 0...59.
    std::optional<Date> settingTime(int hour, int minute, Date day) const;
    /// The first moment of the month that contains `date`.
    std::optional<Date> startOfMonth(Date date) const;
    /// The wall-clock time year-month-day hour:minute:second; nullopt for a date that does not
    /// exist or a second outside 0...59.
    std::optional<Date> makeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) const;

    friend bool operator==(const Calendar& lhs, const Calendar& rhs) { return lhs.zone_ == rhs.zone_; }

private:
    explicit Calendar(const date::time_zone* zone);

    const date::time_zone* zone_;
};

} // namespace grubin
