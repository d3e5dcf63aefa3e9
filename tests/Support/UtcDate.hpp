#pragma once

#include <date/date.h>

#include "Foundation/Date.hpp"

namespace grubin::testing {

/// A point in time given in UTC, so expectations do not depend on the calendar code under test.
inline Date utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0) {
    const auto days = date::sys_days{date::year{year} / date::month{month} / date::day{day}};
    const auto seconds = days.time_since_epoch().count() * 86400LL + hour * 3600LL + minute * 60LL;
    return Date::fromUnixSeconds(static_cast<double>(seconds));
}

} // namespace grubin::testing
