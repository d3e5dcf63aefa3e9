/*
 * Checks the month keys used by the ledger. monthKey() names a date's month as a four-digit year
 * and two-digit month in the calendar's own time zone. trimmedMonths() keeps the thirteen keys
 * that sort last. rekeyedMonths() reads keys written for a MonthKeySource and moves each to the
 * Gregorian month its first day falls in, summing tallies that meet on one key, dropping keys it
 * cannot place and keeping the newest thirteen.
 */
#include <gtest/gtest.h>

#include "Infestation/LedgerMonths.hpp"
#include "Support/UtcDate.hpp"

namespace grubin {
namespace {

// value() throws when the zone name is unknown, so a bad name fails the test instead of running it
// with some other zone.
Calendar zone(const char* name) { return Calendar::named(name).value(); }

using testing::utc;

TEST(LedgerMonths, KeysNameTheMonthInTheCalendarsZone) {
    struct Case {
        const char* zone;
        Date date;
        const char* key;
    };
    // Berlin in summer is two hours ahead of UTC, so 22:30 UTC on 31 March is 00:30 on 1 April.
    // New York, still on summer time, is four hours behind: 04:30 UTC is 00:30 on 1 November,
    // while 03:30 UTC is 23:30 on 31 October. Kiritimati is fourteen hours ahead, so 10:00 UTC on
    // 31 December is already midnight of the new year. Year 987 is padded to four digits.
    const Case cases[] = {
        // 00:30 on the first of the month under summer time is still the previous month in UTC.
        {"Europe/Berlin", utc(2026, 3, 31, 22, 30), "2026-04"},
        {"Europe/Berlin", utc(2026, 3, 31, 21, 59), "2026-03"},
        // New York leaves summer time on 1 November 2026 at 02:00.
        {"America/New_York", utc(2026, 11, 1, 4, 30), "2026-11"},
        {"America/New_York", utc(2026, 11, 1, 3, 30), "2026-10"},
        {"UTC", utc(2026, 11, 1, 3, 30), "2026-11"},
        {"Pacific/Kiritimati", utc(2026, 12, 31, 10, 0), "2027-01"},
        {"UTC", utc(987, 5, 3), "0987-05"},
    };
    for (const auto& c : cases) EXPECT_EQ(monthKey(c.date, zone(c.zone)), c.key) << c.zone;
    // A moment the calendar cannot place counts as year 0, month 0.
    EXPECT_EQ(monthKey(Date{std::numeric_limits<double>::quiet_NaN()}, Calendar::utc()), "0000-00");
}

// The twelve 2025 months plus January 2026 make exactly thirteen keys, which are kept as they are.
// A fourteenth pushes out "2025-01", the key that sorts first, since zero-padded keys sort as
// strings in date order.
TEST(LedgerMonths, TrimmingKeepsTheKeysThatSortLast) {
    LedgerRecord::Months months;
    for (int month = 1; month <= 12; ++month) months[monthKey(utc(2025, month, 15), Calendar::utc())] = {.emptied = month};
    months["2026-01"] = {.emptied = 13};
    EXPECT_EQ(trimmedMonths(months), months);
    months["2026-03"] = {.emptied = 15};
    const auto trimmed = trimmedMonths(months);
    EXPECT_EQ(trimmed.size(), 13u);
    EXPECT_FALSE(trimmed.contains("2025-01"));
    EXPECT_TRUE(trimmed.contains("2026-03"));
}

// Each key that yields year 2024 and month 3 lands on "2024-03", whatever separators or extra text
// surround the numbers, so their tallies sum to 1 + 2 + 4 + 8 = 15 emptied. Keys are dropped when
// they give three numbers or only one, a month outside 1 to 12, year 0 or year 10000.
TEST(LedgerMonths, RekeyingFromGregorianNormalisesSumsAndDrops) {
    const Calendar calendar = zone("Europe/Berlin");
    const LedgerRecord::Months legacy{
        {"2024-3", {.emptied = 1}},
        {"2024-03", {.emptied = 2}},
        {"2024--03", {.emptied = 4}},
        {"+2024-03-notes", {.emptied = 8}},
        {"2024-4", {.sprayed = 1}},
        {"2024-03-05", {.burned = 1}},
        {"2024-13", {.burned = 2}},
        {"2024-0", {.burned = 4}},
        {"0-5", {.burned = 8}},
        {"March 2024", {.burned = 16}},
        {"2024", {.burned = 32}},
        {"9223372036854775807-9223372036854775807", {.burned = 64}},
        {"99999999999999999999-01-2024", {.burned = 128}},
        {"10000-01", {.burned = 256}},
    };
    // Each burned tally sits on a key that is dropped, so none of them reaches the result.
    const auto rekeyed = rekeyedMonths(legacy, MonthKeySource::gregorian(calendar), calendar, utc(2026, 1, 1));
    // The key with an out-of-range first piece keeps two numbers, 1 and 2024, which no month names.
    EXPECT_EQ(rekeyed, (LedgerRecord::Months{{"2024-03", {.emptied = 15}}, {"2024-04", {.sprayed = 1}}}));
}

TEST(LedgerMonths, RekeyingFromAnotherCalendarMovesToTheGregorianMonthOfItsFirstDay) {
    const Calendar tokyo = zone("Asia/Tokyo");
    // An era calendar: year 1 of the era named 236 is 2019, months as in the Gregorian one.
    MonthKeySource eraCalendar{
        .era = [](Date) -> std::int64_t { return 236; },
        .startOfMonth = [tokyo](std::int64_t era, std::int64_t year, std::int64_t month) -> std::optional<Date> {
            // The month's start is given only for era 236, with year 1 of that era being 2019; any
            // other era yields no date.
            if (era != 236) return std::nullopt;
            return tokyo.makeDate(static_cast<int>(2018 + year), static_cast<int>(month), 1);
        },
    };
    // With the era fixed at 236, "8-1" is year 8, which is 2026, month 1, and the leading zero in
    // "8-02" makes no difference.
    const LedgerRecord::Months eraMonths{{"8-1", {.shooed = 1}}, {"8-02", {.shooed = 2}}};
    EXPECT_EQ(rekeyedMonths(eraMonths, eraCalendar, tokyo, utc(2026, 3, 1)),
              (LedgerRecord::Months{{"2026-01", {.shooed = 1}}, {"2026-02", {.shooed = 2}}}));

    // Thirteen months of 28 days: the first two both begin in January and are summed.
    MonthKeySource thirteenMonths{
        .era = [](Date) -> std::int64_t { return 0; },
        .startOfMonth = [tokyo](std::int64_t, std::int64_t year, std::int64_t month) -> std::optional<Date> {
            // Month m begins (m - 1) × 28 days after 1 January. Month 2 begins on 29 January,
            // month 3 on 26 February and month 13 on 3 December, while month 14 gets no date, so
            // its tally is dropped.
            if (month < 1 || month > 13) return std::nullopt;
            const auto newYear = tokyo.makeDate(static_cast<int>(year), 1, 1);
            if (!newYear) return std::nullopt;
            return tokyo.addingDays((month - 1) * 28, *newYear);
        },
    };
    const LedgerRecord::Months fixedMonths{
        {"2026-01", {.bottled = 1}}, {"2026-02", {.bottled = 2}}, {"2026-03", {.bottled = 4}},
        {"2026-13", {.bottled = 8}}, {"2026-14", {.bottled = 16}}};
    // Months 1 and 2 both start in January, giving 1 + 2 = 3 bottled.
    EXPECT_EQ(rekeyedMonths(fixedMonths, thirteenMonths, tokyo, utc(2026, 3, 1)),
              (LedgerRecord::Months{{"2026-01", {.bottled = 3}}, {"2026-02", {.bottled = 4}}, {"2026-12", {.bottled = 8}}}));
}

// Twenty-four unpadded keys become twenty-four distinct Gregorian keys, of which only December
// 2024 through December 2025 survive the trim to thirteen.
TEST(LedgerMonths, RekeyingKeepsTheNewestThirteen) {
    LedgerRecord::Months legacy;
    for (int month = 1; month <= 12; ++month) {
        legacy[std::to_string(2024) + "-" + std::to_string(month)] = {.emptied = 1};
        legacy[std::to_string(2025) + "-" + std::to_string(month)] = {.emptied = 2};
    }
    const auto rekeyed = rekeyedMonths(legacy, MonthKeySource::gregorian(Calendar::utc()), Calendar::utc(), utc(2026, 1, 1));
    EXPECT_EQ(rekeyed.size(), 13u);
    EXPECT_EQ(rekeyed.begin()->first, "2024-12");
    EXPECT_EQ(rekeyed.rbegin()->first, "2025-12");
}

} // namespace
} // namespace grubin
