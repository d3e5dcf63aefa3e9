/*
 * Exercises QuietHours, a weekly schedule of closed stretches. Each stretch is a start and end
 * minute of the day, repeated on a set of weekday numbers, with 1 for Sunday through 7 for
 * Saturday. interval(moment, calendar) returns the stretch containing the moment, and nextStart
 * returns the first stretch start strictly after it. Both work in the calendar's time zone, so
 * clock changes move the real instants of wall-clock starts and ends. A stretch belongs to the
 * weekday it starts on: an end before the start runs overnight, and an end equal to the start
 * spans a full day. Normalization and the member-by-member JSON reader are also covered.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Models/QuietHours.hpp"
#include "Support/DatePrinting.hpp"

namespace grubin {
namespace {

// One hour in seconds, used to state interval durations.
constexpr double hour = 3600;

// Mondays to Fridays are 2...6; the week of Monday 2 March 2026 in New York is ordinary, and the
// clocks jump forward the following Sunday, 8 March.
struct QuietHoursTest : ::testing::Test {
    Calendar newYork = Calendar::named("America/New_York").value();

    // at() builds a New York wall-clock moment in the fixture's year, with minutes defaulting to
    // zero.
    Date at(int month, int day, int h, int m = 0) const { return newYork.makeDate(2026, month, day, h, m).value(); }

    // The result is enabled but not normalized, so tests can hand out-of-range minutes or unknown
    // weekdays straight to interval and nextStart.
    static QuietHours enabled(std::int64_t start, std::int64_t end, std::set<std::int64_t> weekdays) {
        QuietHours hours;
        hours.isEnabled = true;
        hours.start = start;
        hours.end = end;
        hours.weekdays = std::move(weekdays);
        return hours;
    }
};

TEST_F(QuietHoursTest, DisabledOrWithoutWeekdaysNeverCloses) {
    QuietHours noDays = enabled(540, 1080, {});
    // Three schedules that never close are checked: the disabled default, an enabled one with no
    // weekdays, and {9} after normalization, which drops the unknown day and leaves the set empty.
    for (const QuietHours& hours : {QuietHours(), noDays, enabled(540, 1080, {9}).normalized()}) {
        for (const Date moment : {at(3, 2, 10), at(3, 7, 12), at(3, 8, 3)}) {
            EXPECT_EQ(hours.interval(moment, newYork), std::nullopt);
            EXPECT_EQ(hours.nextStart(moment, newYork), std::nullopt);
        }
    }
}

TEST_F(QuietHoursTest, DaytimeStretchOnWeekdays) {
    // Defaults run from 540 to 1080, 09:00 to 18:00, on weekdays 2 to 6. The stretch is half-open:
    // its start is inside it and its end is not.
    QuietHours hours = QuietHours();
    hours.isEnabled = true;
    const DateInterval monday{at(3, 2, 9), at(3, 2, 18)};
    EXPECT_EQ(hours.interval(at(3, 2, 10), newYork), monday);
    EXPECT_EQ(hours.interval(at(3, 2, 9), newYork), monday);
    EXPECT_EQ(hours.interval(at(3, 2, 18), newYork), std::nullopt) << "the end is not contained";
    EXPECT_EQ(hours.nextStart(at(3, 2, 9), newYork), at(3, 3, 9)) << "a start equal to the moment is not after it";
    EXPECT_EQ(hours.nextStart(at(3, 2, 8, 59), newYork), at(3, 2, 9));
    EXPECT_EQ(hours.interval(at(3, 7, 10), newYork), std::nullopt);
    // From Saturday the next start skips Sunday, including that Sunday's missing hour, and lands
    // on Monday at 09:00.
    EXPECT_EQ(hours.nextStart(at(3, 7, 10), newYork), at(3, 9, 9)) << "Saturday to Monday, across the jump forward";
}

TEST_F(QuietHoursTest, OvernightStretchBelongsToTheDayItBegins) {
    // This is 22:00 to 07:00 on Mondays only. Tuesday's early hours fall inside Monday's stretch,
    // while Monday's early hours stay open because Sunday is not in the set.
    const QuietHours mondayNights = enabled(1320, 420, {2});
    const DateInterval mondayNight{at(3, 2, 22), at(3, 3, 7)};
    EXPECT_EQ(mondayNights.interval(at(3, 2, 23), newYork), mondayNight);
    EXPECT_EQ(mondayNights.interval(at(3, 3, 6, 59), newYork), mondayNight);
    EXPECT_EQ(mondayNights.interval(at(3, 3, 7), newYork), std::nullopt);
    EXPECT_EQ(mondayNights.interval(at(3, 3, 22, 30), newYork), std::nullopt) << "Tuesday is not allowed";
    EXPECT_EQ(mondayNights.interval(at(3, 2, 6), newYork), std::nullopt) << "Sunday night was not closed";
    EXPECT_EQ(mondayNights.nextStart(at(3, 2, 21), newYork), at(3, 2, 22));
    // A query from inside a stretch does not return that stretch's own start; it returns the next
    // week's.
    EXPECT_EQ(mondayNights.nextStart(at(3, 2, 23), newYork), at(3, 9, 22)) << "inside a stretch: the next one";
}

TEST_F(QuietHoursTest, WholeDayStretchesJoinUpToEightDays) {
    // Full-day stretches on touching days merge. Monday and Tuesday give Monday 09:00 to Wednesday
    // 09:00. Monday and Wednesday do not touch, because Tuesday 09:00 to Wednesday 09:00 is open,
    // so only Monday's stretch is returned.
    EXPECT_EQ(enabled(540, 540, {2, 3}).interval(at(3, 2, 10), newYork), (DateInterval{at(3, 2, 9), at(3, 4, 9)}));
    EXPECT_EQ(enabled(540, 540, {2, 4}).interval(at(3, 2, 10), newYork), (DateInterval{at(3, 2, 9), at(3, 3, 9)}));
    // Every day: the first stretch plus seven joined, eight calendar days across the jump
    // forward, so one hour short of 8 x 24 hours.
    const auto week = enabled(540, 540, {1, 2, 3, 4, 5, 6, 7}).interval(at(3, 2, 10), newYork);
    ASSERT_TRUE(week);
    EXPECT_EQ(*week, (DateInterval{at(3, 2, 9), at(3, 10, 9)}));
    EXPECT_EQ(week->duration(), 8 * 24 * hour - hour);
}

TEST_F(QuietHoursTest, AlmostWholeDaysLeaveAGap) {
    // 00:00 to 23:59 every day leaves one open minute before midnight, so the stretches never
    // join. A moment 30 seconds after 23:59 falls in that gap.
    const QuietHours hours = enabled(0, 1439, {1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(hours.interval(at(3, 2, 12), newYork), (DateInterval{at(3, 2, 0), at(3, 2, 23, 59)}));
    EXPECT_EQ(hours.interval(at(3, 2, 23, 59) + 30, newYork), std::nullopt);
}

// Expected intervals are given as UTC instants, so they check the real start and end rather than
// how the zone's clock displays them.
struct ClockChangeCase {
    const char* zone;
    QuietHours hours;
    int month, day, hour, minute; // the moment asked about, in the zone's wall-clock time
    std::optional<DateInterval> expected;
};

// Builds a wall-clock moment in any named zone. value() relies on both the zone and the local time
// being valid.
Date local(const char* zone, int month, int day, int h, int m = 0) {
    return Calendar::named(zone).value().makeDate(2026, month, day, h, m).value();
}

Date utc(int month, int day, int h, int m = 0) { return Calendar::utc().makeDate(2026, month, day, h, m).value(); }

// Worked example for the first case: on the spring-forward Sunday, a 02:30 start does not exist,
// so it becomes 03:00 EDT, which is 07:00 UTC. The 05:00 EDT end is 09:00 UTC. An interval's
// length is therefore real elapsed time, not wall-clock minutes.
TEST_F(QuietHoursTest, StretchesAcrossClockChanges) {
    const ClockChangeCase cases[] = {
        // New York jumps from 02:00 to 03:00 on Sunday 8 March: a 02:30 start becomes 03:00.
        {"America/New_York", enabled(150, 300, {1}), 3, 8, 4, 0, DateInterval{utc(3, 8, 7), utc(3, 8, 9)}},
        {"America/New_York", enabled(150, 300, {1}), 3, 8, 3, 0, DateInterval{utc(3, 8, 7), utc(3, 8, 9)}},
        // Both ends in the skipped hour: no stretch at all.
        {"America/New_York", enabled(130, 150, {1}), 3, 8, 3, 0, std::nullopt},
        // Saturday night into the short Sunday lasts 8 hours; into the long one in November, 10.
        {"America/New_York", enabled(1320, 420, {7}), 3, 8, 6, 0, DateInterval{utc(3, 8, 3), utc(3, 8, 11)}},
        {"America/New_York", enabled(1320, 420, {7}), 11, 1, 1, 30, DateInterval{utc(11, 1, 2), utc(11, 1, 12)}},
        // A 01:30 start on the night 01:00-02:00 repeats is the first 01:30.
        {"America/New_York", enabled(90, 180, {1}), 11, 1, 2, 30, DateInterval{utc(11, 1, 5, 30), utc(11, 1, 8)}},
        // Berlin: whole days across the jump forward on 29 March join forward into one interval;
        // a moment in the second day finds only that day's stretch.
        {"Europe/Berlin", enabled(540, 540, {7, 1}), 3, 28, 12, 0, DateInterval{utc(3, 28, 8), utc(3, 30, 7)}},
        {"Europe/Berlin", enabled(540, 540, {7, 1}), 3, 29, 12, 0, DateInterval{utc(3, 29, 7), utc(3, 30, 7)}},
        // Berlin repeats 02:00-03:00 on 25 October; a stretch ending at 02:30 ends at the first one.
        {"Europe/Berlin", enabled(60, 150, {1}), 10, 25, 2, 0, DateInterval{utc(10, 24, 23), utc(10, 25, 0, 30)}},
        // Lord Howe moves by half an hour: from 02:00 to 02:30 on 4 October, back on 5 April.
        {"Australia/Lord_Howe", enabled(135, 240, {1}), 10, 4, 3, 0, DateInterval{utc(10, 3, 15, 30), utc(10, 3, 17)}},
        {"Australia/Lord_Howe", enabled(1320, 420, {7}), 10, 4, 6, 0, DateInterval{utc(10, 3, 11, 30), utc(10, 3, 20)}},
        {"Australia/Lord_Howe", enabled(1320, 420, {7}), 4, 5, 6, 0, DateInterval{utc(4, 4, 11), utc(4, 4, 20, 30)}},
    };
    for (const auto& c : cases) {
        // Each case uses its own zone's calendar, not the fixture's New York one.
        const Calendar calendar = Calendar::named(c.zone).value();
        const Date moment = local(c.zone, c.month, c.day, c.hour, c.minute);
        EXPECT_EQ(c.hours.interval(moment, calendar), c.expected)
            << c.zone << " " << c.month << "/" << c.day << " " << c.hour << ":" << c.minute;
    }
    // The second 01:30 in New York, after the clocks went back, is inside the same stretch.
    EXPECT_EQ(enabled(90, 180, {1}).interval(utc(11, 1, 6, 30), newYork), (DateInterval{utc(11, 1, 5, 30), utc(11, 1, 8)}));
    // Seen from Saturday noon, the next start is the shifted 03:00 EDT, 07:00 UTC, not a 02:30
    // that never happens.
    EXPECT_EQ(enabled(150, 300, {1}).nextStart(at(3, 7, 12), newYork), utc(3, 8, 7));
}

TEST_F(QuietHoursTest, AClockWalkingThroughTheChangeWeekendsAgreesWithTheWallClock) {
    // Every ten minutes from Friday to Tuesday around both changes, a moment is closed exactly
    // when its wall-clock time says so, and the interval found contains it.
    const QuietHours hours = enabled(1320, 420, {6, 7}); // Friday and Saturday nights
    for (const Date friday : {at(3, 6, 0), at(10, 30, 0)}) {
        // The walk covers four days in ten-minute steps, 576 moments for each weekend, starting at
        // Friday midnight.
        for (Date moment = friday; moment < friday + 4 * 24 * hour; moment = moment + 600) {
            const DateComponents wall = newYork.components(moment).value();
            const int minuteOfDay = wall.hour * 60 + wall.minute;
            // Sunday's previous day wraps to Saturday, 7, so early Sunday hours are judged against
            // Saturday night's stretch.
            const int yesterday = wall.weekday == 1 ? 7 : wall.weekday - 1;
            const bool closed = (minuteOfDay >= 1320 && hours.weekdays.contains(wall.weekday)) ||
                                (minuteOfDay < 420 && hours.weekdays.contains(yesterday));
            const auto found = hours.interval(moment, newYork);
            // ASSERT stops the walk at the first disagreement instead of reporting hundreds of
            // follow-on failures.
            ASSERT_EQ(found.has_value(), closed) << newYork.components(moment)->day << " " << minuteOfDay;
            if (found) {
                EXPECT_TRUE(found->contains(moment));
                // Asking for the next start one second before a found stretch must land exactly on
                // that stretch's start, so interval and nextStart agree about starts even across
                // clock changes.
                EXPECT_EQ(hours.nextStart(found->start - 1, newYork), found->start);
            }
        }
    }
}

TEST_F(QuietHoursTest, UnusableMomentsAndUnnormalisedMinutesGiveNothing) {
    const QuietHours hours = enabled(540, 1080, {1, 2, 3, 4, 5, 6, 7});
    // NaN, infinity and 1e300 are not usable moments, and both queries give nothing for them
    // rather than a stretch.
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
        EXPECT_EQ(hours.interval(Date{bad}, newYork), std::nullopt);
        EXPECT_EQ(hours.nextStart(Date{bad}, newYork), std::nullopt);
    }
    // Minutes outside 0...1439 are refused rather than clamped, because enabled() skips
    // normalization. This includes the int64 extremes, where minute arithmetic could otherwise
    // overflow.
    for (const std::int64_t minute : {std::int64_t{-5}, std::int64_t{2000}, std::numeric_limits<std::int64_t>::max(),
                                      std::numeric_limits<std::int64_t>::min()}) {
        EXPECT_EQ(enabled(minute, 1080, {2}).interval(at(3, 2, 10), newYork), std::nullopt) << minute;
        EXPECT_EQ(enabled(minute, 1080, {2}).nextStart(at(3, 2, 1), newYork), std::nullopt) << minute;
        EXPECT_EQ(enabled(540, minute, {2}).interval(at(3, 2, 10), newYork), std::nullopt) << minute;
    }
}

TEST(QuietHoursNormalisation, ClampsMinutesAndDropsUnknownWeekdays) {
    // normalized() clamps minutes into 0...1439 and drops weekdays outside 1...7. It leaves
    // isEnabled alone.
    QuietHours hours;
    hours.start = -5;
    hours.end = 2000;
    hours.weekdays = {0, 1, 7, 8};
    const QuietHours normal = hours.normalized();
    EXPECT_EQ(normal.start, 0);
    EXPECT_EQ(normal.end, 1439);
    EXPECT_EQ(normal.weekdays, (std::set<std::int64_t>{1, 7}));
    EXPECT_FALSE(normal.isEnabled);
    hours.start = 1000;
    hours.end = 45;
    hours.weekdays = {9};
    // Minutes are not rounded to any step, and an end before the start is kept, since that
    // describes an overnight stretch.
    EXPECT_EQ(hours.normalized().start, 1000) << "no snapping to the step";
    EXPECT_EQ(hours.normalized().end, 45);
    EXPECT_TRUE(hours.normalized().weekdays.empty());
    hours.start = std::numeric_limits<std::int64_t>::min();
    // Even the smallest int64 clamps to 0 instead of wrapping.
    EXPECT_EQ(hours.normalized().start, 0);
}

TEST(QuietHoursJson, WritesTheFourMembers) {
    // Default hours are written with sorted keys and weekdays as an ascending array.
    EXPECT_EQ(dumpJson(QuietHours().toJson()), R"({"end":1080,"isEnabled":false,"start":540,"weekdays":[2,3,4,5,6]})");
}

// Each member falls back to its default on its own. This happens for a boolean start, a null end,
// an isEnabled of 1, and a fractional start. weekdays is a set, so [3,3,1] becomes {1,3}. An empty
// array gives an empty set. A string or fractional element, or an object, rejects the whole array
// and keeps the workdays. 1.0 is read as 1. Out-of-range values such as 9, -20 and 5000 are kept
// until normalization.
TEST(QuietHoursJson, ReadsEachMemberLeniently) {
    struct Case {
        const char* text;
        bool isEnabled;
        std::int64_t start, end;
        std::set<std::int64_t> weekdays;
    };
    const std::set<std::int64_t> workdays{2, 3, 4, 5, 6};
    const Case cases[] = {
        {"{}", false, 540, 1080, workdays},
        {R"({"start":true,"end":600})", false, 540, 600, workdays},
        {R"({"weekdays":[3,3,1]})", false, 540, 1080, {1, 3}},
        {R"({"weekdays":[]})", false, 540, 1080, {}},
        {R"({"weekdays":[1,"2"]})", false, 540, 1080, workdays},
        {R"({"weekdays":[1,2.5]})", false, 540, 1080, workdays},
        {R"({"weekdays":{"a":1}})", false, 540, 1080, workdays},
        {R"({"weekdays":[1.0,9]})", false, 540, 1080, {1, 9}},
        {R"({"isEnabled":1,"start":540.5,"end":null})", false, 540, 1080, workdays},
        {R"({"isEnabled":true,"start":-20,"end":5000,"other":1})", true, -20, 5000, workdays},
    };
    for (const auto& c : cases) {
        const auto hours = QuietHours::fromJson(parseJson(c.text).value());
        ASSERT_TRUE(hours) << c.text;
        EXPECT_EQ(hours->isEnabled, c.isEnabled) << c.text;
        EXPECT_EQ(hours->start, c.start) << c.text;
        EXPECT_EQ(hours->end, c.end) << c.text;
        EXPECT_EQ(hours->weekdays, c.weekdays) << c.text;
    }
    // Only a document that is not an object gives an empty optional.
    for (const char* text : {"5", "null", "[]", "\"hours\""}) EXPECT_EQ(QuietHours::fromJson(parseJson(text).value()), std::nullopt);
}

TEST(QuietHoursJson, RoundTripsAndHashesAsASet) {
    QuietHours hours;
    hours.isEnabled = true;
    hours.start = 1320;
    hours.end = 420;
    hours.weekdays = {7, 1};
    EXPECT_EQ(QuietHours::fromJson(parseJson(dumpJson(hours.toJson())).value()), hours);
    QuietHours sameDays = hours;
    // Because weekdays is a set, a duplicate 1 and a different listing order collapse to the same
    // value, so equality and hash both match.
    sameDays.weekdays = {1, 7, 1};
    EXPECT_EQ(sameDays, hours);
    EXPECT_EQ(std::hash<QuietHours>{}(sameDays), std::hash<QuietHours>{}(hours));
}

} // namespace
} // namespace grubin
