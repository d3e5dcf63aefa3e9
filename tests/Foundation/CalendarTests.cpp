/*
 * Checks Calendar, a time zone that turns local wall-clock fields into Date values and reads them
 * back. The cases pin how makeDate and settingTime resolve a time skipped by a forward jump (the
 * first moment after the gap) and a time repeated by a backward one (the earlier occurrence). They
 * also check that startOfDay, startOfMonth and addingDays follow local days rather than fixed
 * 86400-second steps. Every query returns an optional, and the later tests show that non-finite,
 * out-of-range or malformed input gives nullopt. Expected values are built with testing::utc, so
 * each case compares absolute moments.
 */
#include <gtest/gtest.h>

#include <date/date.h>

#include <cstdint>
#include <limits>

#include "Foundation/Calendar.hpp"
#include "Support/DatePrinting.hpp"
#include "Support/UtcDate.hpp"

namespace grubin {
namespace {

// value() throws when the zone name is unknown, so a missing zone fails the test instead of
// running it with an empty calendar.
Calendar zone(const char* name) { return Calendar::named(name).value(); }

using testing::utc;

// Local wall-clock fields in the named zone, together with the absolute moment they must resolve
// to.
struct WallClockCase {
    const char* zone;
    int year, month, day, hour, minute;
    Date expected;
};

TEST(Calendar, WallClockTimesAcrossClockChanges) {
    // In Lord Howe, for example, the clocks jump half an hour forward. The skipped 02:15 on 4
    // October resolves to 15:30 UTC on the 3rd, which is 02:30 at the +11 offset in force after
    // the change.
    const WallClockCase cases[] = {
        // Ordinary times.
        {"America/New_York", 2026, 3, 2, 9, 0, utc(2026, 3, 2, 14)},
        {"Europe/Berlin", 2026, 7, 1, 12, 0, utc(2026, 7, 1, 10)},
        // Skipped by a jump forward: the first moment after the gap.
        {"America/New_York", 2026, 3, 8, 2, 30, utc(2026, 3, 8, 7)},
        {"America/New_York", 2026, 3, 8, 2, 0, utc(2026, 3, 8, 7)},
        {"Europe/Berlin", 2026, 3, 29, 2, 30, utc(2026, 3, 29, 1)},
        {"Australia/Lord_Howe", 2026, 10, 4, 2, 15, utc(2026, 10, 3, 15, 30)},
        // Just outside the gap.
        {"America/New_York", 2026, 3, 8, 1, 59, utc(2026, 3, 8, 6, 59)},
        {"America/New_York", 2026, 3, 8, 3, 0, utc(2026, 3, 8, 7)},
        // Repeated when the clocks go back: the earlier occurrence.
        {"America/New_York", 2026, 11, 1, 1, 30, utc(2026, 11, 1, 5, 30)},
        {"Europe/Berlin", 2026, 10, 25, 2, 30, utc(2026, 10, 25, 0, 30)},
        {"Australia/Lord_Howe", 2026, 4, 5, 1, 45, utc(2026, 4, 4, 14, 45)},
    };
    for (const auto& c : cases) {
        const Calendar calendar = zone(c.zone);
        EXPECT_EQ(calendar.makeDate(c.year, c.month, c.day, c.hour, c.minute), c.expected)
            << c.zone << " " << c.month << "/" << c.day << " " << c.hour << ":" << c.minute;
        // Setting the time on any moment of that day gives the same point.
        const Date noon = calendar.makeDate(c.year, c.month, c.day, 12, 0).value();
        // Noon is used as the base day because none of these zones changes its clocks at noon.
        EXPECT_EQ(calendar.settingTime(c.hour, c.minute, noon), c.expected) << c.zone;
    }
}

TEST(Calendar, WallClockTimesWithSeconds) {
    const Calendar newYork = zone("America/New_York");
    EXPECT_EQ(newYork.makeDate(2026, 3, 2, 9, 0, 30), utc(2026, 3, 2, 14) + 30);
    // Inside the gap, seconds too give the first moment after it; the repeated hour gives the earlier one.
    EXPECT_EQ(newYork.makeDate(2026, 3, 8, 2, 59, 59), utc(2026, 3, 8, 7));
    EXPECT_EQ(newYork.makeDate(2026, 11, 1, 1, 30, 15), utc(2026, 11, 1, 5, 30) + 15);
    // Seconds must lie in 0 through 59, so a leap second such as 60 is refused like a negative
    // value.
    EXPECT_EQ(newYork.makeDate(2026, 3, 2, 9, 0, 60), std::nullopt);
    EXPECT_EQ(newYork.makeDate(2026, 3, 2, 9, 0, -1), std::nullopt);
}

TEST(Calendar, StartOfDayIsTheFirstMomentOfTheLocalDay) {
    const Calendar newYork = zone("America/New_York");
    // 03:00 UTC on Monday is still Sunday evening in New York.
    EXPECT_EQ(newYork.startOfDay(utc(2026, 3, 2, 3)), utc(2026, 3, 1, 5));
    // Both dates fall on the changeover day, yet 8 March begins at 05:00 UTC (still at the UTC−5
    // offset) while 9 March begins at 04:00 UTC (UTC−4).
    EXPECT_EQ(newYork.startOfDay(utc(2026, 3, 8, 12)), utc(2026, 3, 8, 5));
    EXPECT_EQ(newYork.startOfDay(utc(2026, 3, 9, 12)), utc(2026, 3, 9, 4));
    // Santiago's clocks skip from midnight to 01:00, so that day begins at 01:00.
    const Calendar santiago = zone("America/Santiago");
    // 01:00 at Santiago's new −03 offset is 04:00 UTC.
    EXPECT_EQ(santiago.startOfDay(utc(2026, 9, 6, 12)), utc(2026, 9, 6, 4));
    // A fraction of a second does not leak into the result.
    EXPECT_EQ(Calendar::utc().startOfDay(Date{86400.75}), Date{86400});
}

TEST(Calendar, AddingDaysIsCalendarArithmetic) {
    const Calendar newYork = zone("America/New_York");
    const Date saturday = newYork.makeDate(2026, 3, 7).value();
    // Sunday the 8th has 23 hours.
    EXPECT_EQ(newYork.addingDays(1, saturday), newYork.makeDate(2026, 3, 8));
    EXPECT_EQ(newYork.addingDays(2, saturday), newYork.makeDate(2026, 3, 9));
    // One day of 24 hours plus the 23-hour Sunday gives 47 hours between the two local midnights.
    EXPECT_EQ(*newYork.addingDays(2, saturday) - saturday, 47 * 3600.0);
    EXPECT_EQ(newYork.addingDays(-1, newYork.makeDate(2026, 3, 9).value()), newYork.makeDate(2026, 3, 8));
    // Carries into months and years, keeps the wall-clock time.
    EXPECT_EQ(newYork.addingDays(1, newYork.makeDate(2026, 12, 31, 10, 15).value()), newYork.makeDate(2027, 1, 1, 10, 15));
    EXPECT_EQ(newYork.addingDays(-1, newYork.makeDate(2024, 3, 1).value()), newYork.makeDate(2024, 2, 29));
    // Adding zero days returns the moment unchanged, fractional second included, rather than
    // rounding it to whole seconds.
    EXPECT_EQ(newYork.addingDays(0, Date{0.5}), Date{0.5});
    // Lord Howe falls back half an hour: the day after the change keeps 01:45.
    const Calendar lordHowe = zone("Australia/Lord_Howe");
    EXPECT_EQ(lordHowe.addingDays(1, lordHowe.makeDate(2026, 4, 4, 1, 45).value()), lordHowe.makeDate(2026, 4, 5, 1, 45));
    // 01:45 on 5 April occurs twice, and the earlier occurrence at +11 is taken, so this step is
    // exactly 24 hours, from 14:45 UTC on the 3rd to 14:45 UTC on the 4th.
    EXPECT_EQ(lordHowe.addingDays(1, lordHowe.makeDate(2026, 4, 4, 1, 45).value()), utc(2026, 4, 4, 14, 45));
}

TEST(Calendar, ComponentsFollowTheZone) {
    const Calendar newYork = zone("America/New_York");
    // The last field is the weekday, numbered from 1 for Sunday: 1 March 2026 is a Sunday and 7
    // March, a Saturday, reads 7.
    const DateComponents sundayEvening{2026, 3, 1, 22, 0, 0, 1};
    EXPECT_EQ(newYork.components(utc(2026, 3, 2, 3)), sundayEvening);
    EXPECT_EQ(newYork.weekday(utc(2026, 3, 2, 3)), 1);
    EXPECT_EQ(newYork.hour(utc(2026, 3, 2, 3)), 22);
    EXPECT_EQ(newYork.weekday(utc(2026, 3, 2, 12)), 2);
    EXPECT_EQ(newYork.weekday(utc(2026, 3, 7, 12)), 7);
    // The repeated hour: both occurrences read 01:30.
    EXPECT_EQ(newYork.hour(utc(2026, 11, 1, 5, 30)), 1);
    EXPECT_EQ(newYork.hour(utc(2026, 11, 1, 6, 30)), 1);

    const Calendar berlin = zone("Europe/Berlin");
    const Date aprilFirstEarly = utc(2026, 3, 31, 23, 30); // 01:30 CEST on 1 April
    const auto parts = berlin.components(aprilFirstEarly).value();
    EXPECT_EQ(parts.year, 2026);
    EXPECT_EQ(parts.month, 4);
    // April starts at 22:00 UTC under the summer offset of +2, while January starts at 23:00 UTC
    // under +1.
    EXPECT_EQ(berlin.startOfMonth(aprilFirstEarly), utc(2026, 3, 31, 22));
    EXPECT_EQ(berlin.startOfMonth(utc(2026, 1, 15)), utc(2025, 12, 31, 23));
    // Date counts seconds from 2001-01-01 00:00 UTC. Date{59.9} therefore reads second 59 with the
    // fraction dropped, and weekday 2 because that day was a Monday.
    EXPECT_EQ(Calendar::utc().components(Date{59.9}), (DateComponents{2001, 1, 1, 0, 0, 59, 2}));
}

TEST(Calendar, UnusableInputIsNoneNotUndefined) {
    const Calendar calendar = zone("Europe/Berlin");
    const Date ordinary = utc(2026, 3, 2);
    // 4e11 seconds is roughly 12,700 years after 2001 and −7e10 roughly 2,200 years before it, so
    // both fall outside the years 1 through 9999 that makeDate accepts further down.
    for (const double seconds : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(), 1e300, -1e300, 4e11, -7e10}) {
        const Date bad{seconds};
        EXPECT_EQ(calendar.startOfDay(bad), std::nullopt) << seconds;
        EXPECT_EQ(calendar.addingDays(1, bad), std::nullopt) << seconds;
        EXPECT_EQ(calendar.weekday(bad), std::nullopt) << seconds;
        EXPECT_EQ(calendar.hour(bad), std::nullopt) << seconds;
        EXPECT_EQ(calendar.components(bad), std::nullopt) << seconds;
        EXPECT_EQ(calendar.settingTime(8, 0, bad), std::nullopt) << seconds;
        EXPECT_EQ(calendar.startOfMonth(bad), std::nullopt) << seconds;
    }
    // The extreme day counts must give nullopt rather than overflow when they are turned into
    // seconds.
    EXPECT_EQ(calendar.addingDays(std::numeric_limits<std::int64_t>::max(), ordinary), std::nullopt);
    EXPECT_EQ(calendar.addingDays(std::numeric_limits<std::int64_t>::min(), ordinary), std::nullopt);
    // Four million days is about 10,950 years, which carries past year 9999.
    EXPECT_EQ(calendar.addingDays(4'000'000, ordinary), std::nullopt);
    // Hours must lie in 0 through 23 and minutes in 0 through 59; 24:00 is not taken as the next
    // midnight.
    EXPECT_EQ(calendar.settingTime(24, 0, ordinary), std::nullopt);
    EXPECT_EQ(calendar.settingTime(-1, 0, ordinary), std::nullopt);
    EXPECT_EQ(calendar.settingTime(8, 60, ordinary), std::nullopt);
    EXPECT_EQ(calendar.settingTime(8, -5, ordinary), std::nullopt);
    // 2026 is not a leap year, so 29 February does not exist and is refused rather than rolled
    // over to 1 March.
    EXPECT_EQ(calendar.makeDate(2026, 2, 29), std::nullopt);
    EXPECT_EQ(calendar.makeDate(2026, 13, 1), std::nullopt);
    EXPECT_EQ(calendar.makeDate(0, 1, 1), std::nullopt);
    EXPECT_EQ(calendar.makeDate(10000, 1, 1), std::nullopt);
}

// An unknown name and an empty name both give nullopt. Calendars compare equal by zone, and the
// current zone always has a non-empty name.
TEST(Calendar, ZonesByName) {
    EXPECT_EQ(Calendar::named("Nowhere/Atlantis"), std::nullopt);
    EXPECT_EQ(Calendar::named(""), std::nullopt);
    EXPECT_EQ(zone("Europe/Berlin").zoneName(), "Europe/Berlin");
    EXPECT_EQ(zone("Europe/Berlin"), zone("Europe/Berlin"));
    EXPECT_EQ(Calendar::utc().startOfDay(utc(2026, 3, 2, 23, 59)), utc(2026, 3, 2));
    EXPECT_FALSE(Calendar::current().zoneName().empty());
}

} // namespace
} // namespace grubin
