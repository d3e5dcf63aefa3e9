/*
 * Tests the process-wide formatters (byte sizes, counts, percentages, ages, durations, relative
 * times, countdowns, clock times, weekdays and dates) against fixed locales. Each test runs in the
 * FormattersInLocale fixture, which sets TZ to UTC and the language to English before the test,
 * then restores the saved zone, English and its formatter locale afterwards. A test picks a locale
 * with use(), and every formatter call after it follows that locale until the next use().
 * Non-finite and huge inputs must give a dash or at least some text, never an empty string.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/L10n.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "Support/UtcDate.hpp"

namespace grubin {
namespace {

using testing::utc;

/// The formatters are process-wide: each test picks its locale in UTC, and the English ones are
/// put back afterwards.
class FormattersInLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps the caller's TZ so TearDown can restore it. When TZ was unset, the optional stays
        // empty and TearDown unsets TZ instead.
        if (const char* zone = std::getenv("TZ")) savedZone_ = zone;
        ::setenv("TZ", "UTC", 1);
        // noEnvironment finds nothing for any name, so the language set is always the one asked
        // for, whatever the machine's variables.
        L10n::setLanguage(AppLanguage::english, noEnvironment);
    }
    void TearDown() override {
        if (savedZone_) {
            ::setenv("TZ", savedZone_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        L10n::setLanguage(AppLanguage::english, noEnvironment);
        // Tests move the formatters with setLocale, so resetting the language alone is not relied
        // on; L10n's English locale is handed back explicitly.
        Formatters::setLocale(L10n::locale());
    }

    static std::optional<std::string> noEnvironment(const char*) { return std::nullopt; }
    // Switches every formatter to the named ICU locale, such as "de_DE", for all later calls in
    // the process.
    static void use(const char* locale) { Formatters::setLocale(icu::Locale(locale)); }

private:
    // The TZ value found at SetUp; empty when TZ was not set.
    std::optional<std::string> savedZone_;
};

namespace F = grubin::Formatters;

TEST_F(FormattersInLocale, BytesJoinTheRoundedNumberWithTheUnitOfTheLanguage) {
    use("en_US");
    // Decimal units with rounding: 499 bytes is 0 kB but 500 is 1 kB. Negatives read 0 kB, and
    // 999,500 already reads 1 MB. Beyond TB the number grows with grouping, so 1e15 bytes is 1,000
    // TB.
    const std::pair<std::int64_t, const char*> english[] = {
        {0, "0 kB"},          {-5, "0 kB"},          {499, "0 kB"},
        {500, "1 kB"},        {999'500, "1 MB"},     {1'234'567, "1.2 MB"},
        {999'950'000, "1 GB"}, {12'345'678'901'234, "12.35 TB"}, {1'000'000'000'000'000, "1,000 TB"},
    };
    for (const auto& [bytes, expected] : english) EXPECT_EQ(F::bytes(bytes), expected) << bytes;

    // Only the language changes here, yet the numbers take German separators (1,2 and 1.000), so
    // setLanguage reaches the byte formatter too.
    L10n::setLanguage(AppLanguage::german, noEnvironment);
    EXPECT_EQ(F::bytes(1'234'567), L10n::Units::size("1,2", 2));
    EXPECT_EQ(F::bytes(1'000'000'000'000'000), L10n::Units::size("1.000", 4));
}

TEST_F(FormattersInLocale, CountsAndPercentages) {
    use("en_US");
    EXPECT_EQ(F::count(1'234'567), "1,234,567");
    EXPECT_EQ(F::count(-42), "-42");
    // Percentages round to whole numbers: 42.4 reads as 42, while 42.6 does not.
    EXPECT_EQ(F::percent(42.4), F::percent(42));
    EXPECT_NE(F::percent(42.6), F::percent(42));
    EXPECT_EQ(F::percent(42.4), "42%");
    use("de_DE");
    EXPECT_EQ(F::count(1'234'567), "1.234.567");
    // German puts a no-break space before the percent sign.
    EXPECT_EQ(F::percent(99), "99\u00A0%");
    for (double odd : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e308}) {
        EXPECT_FALSE(F::percent(odd).empty());
    }
}

TEST_F(FormattersInLocale, AgesDurationsAndRelativeTimesKeepTheirLargestWholeUnit) {
    const Date now = utc(2024, 5, 10, 12);
    // These checks compare outputs with each other rather than with fixed words, so they hold in
    // each of the three locales.
    for (const char* locale : {"en_US", "fr_FR", "ja_JP"}) {
        use(locale);
        // Ages round up to at least one minute, even when negative. 7,199 seconds stays at one
        // hour, while 7,200 reaches two.
        EXPECT_EQ(F::age(5), F::age(60)) << locale;
        EXPECT_EQ(F::age(-300), F::age(60)) << locale;
        EXPECT_EQ(F::age(7'199), F::age(3'600)) << locale;
        EXPECT_NE(F::age(7'200), F::age(3'600)) << locale;
        // Durations truncate to the largest whole unit: 90 seconds is one minute, but 59 seconds
        // stays in seconds.
        EXPECT_EQ(F::duration(90), F::duration(60)) << locale;
        EXPECT_NE(F::duration(59), F::duration(60)) << locale;
        EXPECT_EQ(F::relative(now + 10'799, now), F::relative(now + 7'200, now)) << locale;
        EXPECT_NE(F::relative(now - 7'200, now), F::relative(now + 7'200, now)) << locale;
        for (double odd : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
            // Non-finite ages, durations and relative times give an em dash in every locale.
            EXPECT_EQ(F::age(odd), "\u2014");
            EXPECT_EQ(F::duration(-odd), "\u2014");
            EXPECT_EQ(F::relative(now + odd, now), "\u2014");
        }
        EXPECT_FALSE(F::age(1e300).empty());
        EXPECT_FALSE(F::relative(now - 1e300, now).empty());
    }
    use("en_US");
    EXPECT_EQ(F::age(5), "1 min");
    // Below four weeks an age is told in days, as the age limits are.
    constexpr double day = 86'400;
    // Ten days and an hour still reads in days; 28 days is the first span shown in weeks.
    EXPECT_EQ(F::age(10 * day + 3'600), "10 days");
    EXPECT_EQ(F::age(27 * day), "27 days");
    EXPECT_EQ(F::age(28 * day), "4 wks");
    // 7,325 seconds is 2 h 2 min 5 s, which truncates to 2 hr.
    EXPECT_EQ(F::duration(7'325), "2 hr");
    EXPECT_EQ(F::relative(now + 10'799, now), "in 2 hours");
    EXPECT_EQ(F::relative(now - 90, now), "1 minute ago");
}

TEST_F(FormattersInLocale, CountdownsAreMinutesAndSeconds) {
    const Date now = utc(2024, 5, 10, 12);
    // Seconds left round up, so 0.2 s shows 0:01. A time already past shows 0:00. 3,599.5 s rounds
    // to 3,600, which reads 60:00 because minutes are never carried into hours.
    EXPECT_EQ(F::countdown(now + 0.2, now), "0:01");
    EXPECT_EQ(F::countdown(now - 5, now), "0:00");
    EXPECT_EQ(F::countdown(now + 3'599.5, now), "60:00");
}

TEST_F(FormattersInLocale, ClockTimesFollowTheHourFormOfTheLocale) {
    use("en_US");
    // 13 * 60 + 5 = 785 minutes after midnight; English writes it on a 12-hour clock with PM.
    const std::string englishOnePm = F::timeOfDay(13 * 60 + 5);
    EXPECT_NE(englishOnePm.find("1:05"), std::string::npos) << englishOnePm;
    EXPECT_NE(englishOnePm.find("PM"), std::string::npos) << englishOnePm;
    use("de_DE");
    EXPECT_EQ(F::timeOfDay(13 * 60 + 5), "13:05");
    // Minutes wrap around the day: 1,440 is midnight again, and -60 is 23:00.
    EXPECT_EQ(F::timeOfDay(0), F::timeOfDay(1'440));
    EXPECT_EQ(F::timeOfDay(-60), "23:00");
    EXPECT_EQ(F::timeOfDay(9 * 60), "09:00");
    // Even the extreme minute counts must give some text.
    for (std::int64_t odd : {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
        EXPECT_FALSE(F::timeOfDay(odd).empty());
    }
}

TEST_F(FormattersInLocale, WeekdaysDaysAndClocks) {
    use("de_DE");
    // Weekdays are numbered 1 (Sunday) to 7 (Saturday); any other number comes back as its own
    // digits.
    EXPECT_EQ(F::weekdaySymbol(0), "0");
    EXPECT_EQ(F::weekdaySymbol(8), "8");
    EXPECT_EQ(F::weekdaySymbol(-1), "-1");
    EXPECT_EQ(F::weekdaySymbol(1), "So");
    EXPECT_EQ(F::weekdaySymbol(7), "Sa");
    use("en_US");
    EXPECT_EQ(F::weekdaySymbol(1), "Sun");

    const Date afternoon = utc(2024, 5, 10, 15, 30);
    EXPECT_EQ(F::day(afternoon), "May 10, 2024");
    // The time alone on the same day; a date with it on any other.
    EXPECT_EQ(F::clock(afternoon, utc(2024, 5, 10, 0, 1)), F::clock(afternoon, utc(2024, 5, 10, 23, 59)));
    // On the reference's UTC day, clock gives the time alone; on any other day its text contains
    // that same time plus a date.
    const std::string sameDay = F::clock(afternoon, utc(2024, 5, 10, 8));
    const std::string otherDay = F::clock(afternoon, utc(2024, 5, 11, 8));
    // The time is followed by a narrow no-break space before PM.
    EXPECT_EQ(sameDay, "3:30\u202FPM");
    EXPECT_NE(otherDay, sameDay);
    EXPECT_NE(otherDay.find(sameDay), std::string::npos) << otherDay;
    for (Date odd : {Date{std::numeric_limits<double>::quiet_NaN()}, Date{std::numeric_limits<double>::infinity()}}) {
        EXPECT_EQ(F::day(odd), "\u2014");
        EXPECT_EQ(F::clock(odd, afternoon), "\u2014");
    }
    EXPECT_FALSE(F::day(Date{1e300}).empty());
}

TEST_F(FormattersInLocale, SetLocaleReachesEveryFormatter) {
    use("en_US");
    const Date date = utc(2024, 5, 10, 15, 30);
    const std::string englishDay = F::day(date);
    const std::string englishTime = F::timeOfDay(15 * 60);
    const std::string englishAge = F::age(7'200);
    use("ja_JP");
    // A single setLocale call changes dates, clock times and ages together; Japanese uses a
    // 24-hour clock where English does not.
    EXPECT_NE(F::day(date), englishDay);
    EXPECT_EQ(F::timeOfDay(15 * 60), "15:00");
    EXPECT_NE(F::age(7'200), englishAge);
    EXPECT_NE(englishTime, "15:00");
}

} // namespace
} // namespace grubin
