#pragma once

#include <cstdint>
#include <string>

#include <unicode/locid.h>

#include "Foundation/Date.hpp"

/// Numbers, sizes, dates and spans written for the interface language. The formatters take the
/// locale `L10n::locale()` has when they are first used and follow every later change of the
/// interface language, or the locale `setLocale` gives them until that language changes; dates are written in the zone of `Calendar::current()` as it
/// was then. Nothing here fails: a value that cannot be written gives a plain fallback, for
/// spans and dates "—" (U+2014).
namespace grubin::Formatters {

/// Re-localises every formatter, including those not used yet.
void setLocale(const icu::Locale& locale);

/// A size in decimal units, never below kilobytes: the number of `byteSize` with its unit word
/// (`L10n::Units::size`).
std::string bytes(std::int64_t byteCount);

/// The count with the locale's grouping.
std::string count(std::int64_t value);

/// An age in its largest whole unit (years down to minutes, but days below four weeks), at least
/// one minute.
std::string age(double seconds);

/// A span in its largest whole unit of hours, minutes or seconds.
std::string duration(double seconds);

/// A percentage given from 0 to 100, without fraction digits.
std::string percent(double value);

/// `date` told from `now` in full words ("in 3 hours", "2 days ago").
std::string relative(Date date, Date now);

/// The time left until `until` as minutes and seconds ("4:05"), rounded up; "0:00" once past.
std::string countdown(Date until, Date now);

/// A clock time, `minutes` after the start of a fixed day, with the locale's 12- or 24-hour form;
/// 1 440 and more run into the next day's times.
std::string timeOfDay(std::int64_t minutes);

/// The short stand-alone name of a weekday (1 = Sunday … 7 = Saturday); other numbers as digits.
std::string weekdaySymbol(std::int64_t weekday);

/// The date in the medium style, without time.
std::string day(Date date);

/// The time alone when `date` falls on the day of `now`, else a short date with the time.
std::string clock(Date date, Date now = Date::systemNow());

} // namespace grubin::Formatters
