/*
 * Writes numbers, byte sizes, spans, clock times and dates for the interface locale through ICU. A
 * FormatterSet holds a ready ICU formatter for each kind of text. SharedFormatters keeps one set
 * behind a mutex, builds it on first use and re-localises it whenever L10n::localeChanges()
 * differs from the count it last saw. Each public function first works out the value to show
 * (ByteSize, TimeAmount), then writes it inside withFormatters, and falls back to plain digits or
 * "—" when ICU gives no text.
 */
#include "Support/Formatting/Formatters.hpp"

#include <array>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/datefmt.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "Foundation/Calendar.hpp"
#include "Support/Formatting/ByteSize.hpp"
#include "Support/Localization/IcuText.hpp"
#include "Support/Formatting/TimeSpans.hpp"
#include "Support/Localization/L10n.hpp"
#include "Support/Localization/LocalizedTexts.hpp"

namespace grubin::Formatters {
namespace {

using icu::number::LocalizedNumberFormatter;
using icu::number::NumberFormatter;
using icu::number::Precision;

/// What a span or date reads when it cannot be written.
constexpr std::string_view noText = "\u2014";

// Largest first, as largestWholeUnit expects; an age is told in the first of these it fills at
// least once.
constexpr TimeUnit ageUnits[] = {TimeUnit::year, TimeUnit::month, TimeUnit::week,
                                 TimeUnit::day,  TimeUnit::hour,  TimeUnit::minute};
/// Ages under `fewestWeeksTold` weeks are told in days, as the rules' age limits are: "10 days"
/// beside a limit of 7 says what "1 wk" hides.
constexpr TimeUnit shortAgeUnits[] = {TimeUnit::day, TimeUnit::hour, TimeUnit::minute};
constexpr double fewestWeeksTold = 4;
constexpr TimeUnit durationUnits[] = {TimeUnit::hour, TimeUnit::minute, TimeUnit::second};
constexpr TimeUnit relativeUnits[] = {TimeUnit::year, TimeUnit::month,  TimeUnit::week,  TimeUnit::day,
                                      TimeUnit::hour, TimeUnit::minute, TimeUnit::second};
// Must equal the number of TimeUnit values, because units_ is indexed by the enumerator's
// position, from year 0 to second 6.
constexpr std::size_t timeUnitCount = 7;

/// An age is never told in less than a minute.
constexpr double minimumAgeSeconds = 60.0;
/// Clock times are counted from the start of the day that holds this moment.
constexpr Date timeOfDayReference = Date::fromUnixSeconds(1'700'000'000.0);
constexpr double secondsPerMinute = 60.0;
constexpr double millisecondsPerSecond = 1'000.0;

// Maps each TimeUnit to the ICU unit units_ formats it with; the return after the switch only
// serves values outside the enumeration.
icu::MeasureUnit measureUnit(TimeUnit unit) {
    switch (unit) {
    case TimeUnit::year: return icu::MeasureUnit::getYear();
    case TimeUnit::month: return icu::MeasureUnit::getMonth();
    case TimeUnit::week: return icu::MeasureUnit::getWeek();
    case TimeUnit::day: return icu::MeasureUnit::getDay();
    case TimeUnit::hour: return icu::MeasureUnit::getHour();
    case TimeUnit::minute: return icu::MeasureUnit::getMinute();
    case TimeUnit::second: return icu::MeasureUnit::getSecond();
    }
    return icu::MeasureUnit::getSecond();
}

// The counterpart of measureUnit for RelativeDateTimeFormatter::formatNumeric.
URelativeDateTimeUnit relativeUnit(TimeUnit unit) {
    switch (unit) {
    case TimeUnit::year: return UDAT_REL_UNIT_YEAR;
    case TimeUnit::month: return UDAT_REL_UNIT_MONTH;
    case TimeUnit::week: return UDAT_REL_UNIT_WEEK;
    case TimeUnit::day: return UDAT_REL_UNIT_DAY;
    case TimeUnit::hour: return UDAT_REL_UNIT_HOUR;
    case TimeUnit::minute: return UDAT_REL_UNIT_MINUTE;
    case TimeUnit::second: return UDAT_REL_UNIT_SECOND;
    }
    return UDAT_REL_UNIT_SECOND;
}

// ICU calls return at once when handed a failed status, so this one check catches an error from
// the format call as well as from toString.
std::optional<std::string> numberText(icu::number::FormattedNumber&& formatted, UErrorCode& status) {
    const icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status)) return std::nullopt;
    return utf8(text);
}

/// Every formatter of one locale and time zone.
class FormatterSet {
public:
    explicit FormatterSet(const icu::Locale& locale) { localize(locale); }

    /// Makes every formatter anew for `locale`, and takes the current time zone again.
    void localize(const icu::Locale& locale) {
        // Taking Calendar::current() here fixes the time zone and day boundaries until the next
        // localisation. zoned reads calendar_, so this must come before the date formats are made.
        locale_ = locale;
        calendar_ = Calendar::current();
        // byteNumbers_ has one entry per ByteStep digit count, 0 to 2. The decimal text is already
        // rounded, so these only add the locale's separators: with a decimal comma "1.2" reads
        // "1,2". A minimum of 0 fraction digits adds no trailing zeros.
        for (int digits = 0; digits < static_cast<int>(byteNumbers_.size()); ++digits) {
            byteNumbers_[digits] = NumberFormatter::withLocale(locale)
                                       .precision(Precision::minMaxFraction(0, digits))
                                       .roundingMode(UNUM_ROUND_HALFUP);
        }
        number_ = NumberFormatter::withLocale(locale);
        // A percent unit, not a percent scale, so the value is not multiplied by 100: 42.4 is
        // written as 42 with the locale's percent sign.
        percent_ = NumberFormatter::withLocale(locale)
                       .unit(icu::MeasureUnit::getPercent())
                       .precision(Precision::integer());
        // Index i is the TimeUnit whose enumerator value is i, and measureUnit turns it into the
        // ICU unit.
        for (std::size_t unit = 0; unit < timeUnitCount; ++unit) {
            units_[unit] = NumberFormatter::withLocale(locale)
                               .unit(measureUnit(static_cast<TimeUnit>(unit)))
                               .unitWidth(UNUM_UNIT_WIDTH_SHORT)
                               .precision(Precision::integer());
        }
        UErrorCode status = U_ZERO_ERROR;
        // A failed construction leaves relative_ null; relative() then gives nullopt, so callers
        // fall back to "—".
        relative_ = std::make_unique<icu::RelativeDateTimeFormatter>(locale, nullptr, UDAT_STYLE_LONG,
                                                                     UDISPCTX_CAPITALIZATION_NONE, status);
        if (U_FAILURE(status)) relative_.reset();

        // Each format gets the calendar's zone. A null result from ICU stays null, and date()
        // answers nullopt for it.
        time_ = zoned(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
        // The relative short date style can name nearby days in words instead of writing the date.
        dayAndTime_ = zoned(
            icu::DateFormat::createDateTimeInstance(icu::DateFormat::kShortRelative, icu::DateFormat::kShort, locale));
        day_ = zoned(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
        timeOfDay_ = zoned(hourAndMinuteFormat(locale));

        // Reset because status may still hold the relative formatter's failure, which would make
        // ICU skip the next call.
        status = U_ZERO_ERROR;
        weekdays_ = std::make_unique<icu::DateFormatSymbols>(locale, status);
        if (U_FAILURE(status)) weekdays_.reset();
    }

    // fractionDigits is 0 to 2 and picks the matching formatter. Passing the decimal string, not a
    // double, keeps byteSize's integer rounding exact.
    std::optional<std::string> byteNumber(const ByteSize& size) const {
        UErrorCode status = U_ZERO_ERROR;
        return numberText(byteNumbers_[static_cast<std::size_t>(size.fractionDigits)].formatDecimal(
                              icu::StringPiece(size.decimal.data(), static_cast<int32_t>(size.decimal.size())), status),
                          status);
    }

    std::optional<std::string> count(std::int64_t value) const {
        UErrorCode status = U_ZERO_ERROR;
        return numberText(number_.formatInt(value, status), status);
    }

    std::optional<std::string> percent(double value) const {
        UErrorCode status = U_ZERO_ERROR;
        return numberText(percent_.formatDouble(value, status), status);
    }

    std::optional<std::string> amount(const TimeAmount& amount) const {
        UErrorCode status = U_ZERO_ERROR;
        return numberText(units_[static_cast<std::size_t>(amount.unit)].formatDouble(amount.value, status), status);
    }

    // formatNumeric always writes a number, never a word such as a day name. A negative value
    // reads as past, a positive one as future.
    std::optional<std::string> relative(const TimeAmount& amount) const {
        if (!relative_) return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString text;
        relative_->formatNumeric(amount.value, relativeUnit(amount.unit), text, status);
        if (U_FAILURE(status)) return std::nullopt;
        return utf8(text);
    }

    // Adds the minutes, as seconds, to the start of the reference day: 90 gives 1:30 in the
    // morning, and 1 500 is 25 hours in, the next day's 1:00. With no start of day the result is
    // nullopt.
    std::optional<std::string> timeOfDay(std::int64_t minutes) const {
        const auto start = calendar_.startOfDay(timeOfDayReference);
        if (!start) return std::nullopt;
        return date(timeOfDay_.get(), *start + static_cast<double>(minutes) * secondsPerMinute);
    }

    std::optional<std::string> weekdaySymbol(std::int64_t weekday) const {
        if (!weekdays_) return std::nullopt;
        int32_t count = 0;
        const icu::UnicodeString* names =
            weekdays_->getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::ABBREVIATED);
        // The list starts with an empty entry, so Sunday (1) is at index 1.
        if (!names || weekday < 1 || weekday >= count) return std::nullopt;
        return utf8(names[weekday]);
    }

    std::optional<std::string> day(Date value) const { return date(day_.get(), value); }

    // Same day means both moments have the same start of day in calendar_. When the value's start
    // is unknown, the value is written with its date.
    std::optional<std::string> clock(Date value, Date now) const {
        const auto dayOfValue = calendar_.startOfDay(value);
        const bool today = dayOfValue && dayOfValue == calendar_.startOfDay(now);
        return date(today ? time_.get() : dayAndTime_.get(), value);
    }

private:
    // The "jmm" skeleton asks for hours in the locale's preferred 12- or 24-hour cycle with
    // two-digit minutes. Any ICU failure returns null, which date() turns into nullopt.
    static std::unique_ptr<icu::DateFormat> hourAndMinuteFormat(const icu::Locale& locale) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        if (U_FAILURE(status)) return nullptr;
        const icu::UnicodeString pattern = generator->getBestPattern(u"jmm", status);
        if (U_FAILURE(status)) return nullptr;
        auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
        if (U_FAILURE(status)) return nullptr;
        return format;
    }

    // Takes ownership of the raw pointer that ICU's create functions return.
    std::unique_ptr<icu::DateFormat> zoned(icu::DateFormat* format) const {
        return zoned(std::unique_ptr<icu::DateFormat>(format));
    }

    // adoptTimeZone hands ownership of the new zone to the format; a null format passes through
    // untouched.
    std::unique_ptr<icu::DateFormat> zoned(std::unique_ptr<icu::DateFormat> format) const {
        const std::string& zoneName = calendar_.zoneName();
        if (format) {
            format->adoptTimeZone(icu::TimeZone::createTimeZone(
                icu::UnicodeString::fromUTF8(icu::StringPiece(zoneName.data(), static_cast<int32_t>(zoneName.size())))));
        }
        return format;
    }

    // ICU dates count milliseconds, so Unix seconds are multiplied by 1 000. A non-finite date is
    // refused before formatting.
    static std::optional<std::string> date(const icu::DateFormat* format, Date value) {
        if (!format || !value.isFinite()) return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString text;
        icu::FieldPosition unused;
        format->format(icu::Formattable(value.unixSeconds() * millisecondsPerSecond, icu::Formattable::kIsDate), text,
                       unused, status);
        if (U_FAILURE(status)) return std::nullopt;
        return utf8(text);
    }

    icu::Locale locale_;
    // Replaced by localize during construction; the UTC default only gives the member a value
    // until then.
    Calendar calendar_ = Calendar::utc();
    std::array<LocalizedNumberFormatter, 3> byteNumbers_;
    LocalizedNumberFormatter number_;
    LocalizedNumberFormatter percent_;
    std::array<LocalizedNumberFormatter, timeUnitCount> units_;
    std::unique_ptr<icu::RelativeDateTimeFormatter> relative_;
    std::unique_ptr<icu::DateFormat> time_;
    std::unique_ptr<icu::DateFormat> dayAndTime_;
    std::unique_ptr<icu::DateFormat> day_;
    std::unique_ptr<icu::DateFormat> timeOfDay_;
    std::unique_ptr<icu::DateFormatSymbols> weekdays_;
};

/// The one set of formatters, made on first use with the interface locale of that moment.
/// ICU's date formats are not safe to share between threads, so every use holds the lock.
class SharedFormatters {
public:
    // A function-local static, built once on the first call even when several threads call at the
    // same time.
    static SharedFormatters& instance() {
        static SharedFormatters shared;
        return shared;
    }

    // Re-localises under the lock when no set exists yet or the interface locale has changed. body
    // runs while the lock is held and only gets a const set.
    template <typename Use>
    auto use(Use&& body) {
        std::lock_guard lock(mutex_);
        const std::uint64_t changes = L10n::localeChanges();
        if (!set_ || changes != localeChanges_) localize(L10n::locale(), changes);
        return body(static_cast<const FormatterSet&>(*set_));
    }

    // Stores the current change count with the given locale, so this locale holds until L10n
    // reports its next change.
    void setLocale(const icu::Locale& locale) {
        std::lock_guard lock(mutex_);
        localize(locale, L10n::localeChanges());
    }

private:
    /// The interface language's next change re-localises the set again.
    void localize(const icu::Locale& locale, std::uint64_t changes) {
        // The first call emplaces the set; later calls re-localise the same set in place.
        if (set_) {
            set_->localize(locale);
        } else {
            set_.emplace(locale);
        }
        localeChanges_ = changes;
    }

    std::mutex mutex_;
    std::optional<FormatterSet> set_;
    std::uint64_t localeChanges_ = 0;
};

// Every formatter use goes through here, so all uses share the one lock.
template <typename Use>
auto withFormatters(Use&& body) {
    return SharedFormatters::instance().use(std::forward<Use>(body));
}

// The amount is worked out before the lock is taken; a non-finite span gives "—" without touching
// ICU.
std::string spanText(double seconds, std::span<const TimeUnit> units) {
    const auto amount = largestWholeUnit(seconds, units);
    if (!amount) return std::string(noText);
    return withFormatters([&](const FormatterSet& set) { return set.amount(*amount); }).value_or(std::string(noText));
}

} // namespace

void setLocale(const icu::Locale& locale) { SharedFormatters::instance().setLocale(locale); }

// If ICU fails, the decimal text from byteSize is used as it is, with a point. L10n::Units::size
// adds the unit word for power 1 to 4.
std::string bytes(std::int64_t byteCount) {
    const ByteSize size = byteSize(byteCount);
    const std::string number =
        withFormatters([&](const FormatterSet& set) { return set.byteNumber(size); }).value_or(size.decimal);
    return L10n::Units::size(number, size.power);
}

std::string count(std::int64_t value) {
    return withFormatters([&](const FormatterSet& set) { return set.count(value); }).value_or(std::to_string(value));
}

std::string age(double seconds) {
    // Anything under a minute is raised to one, so 30 seconds reads as 1 minute.
    const double told = seconds < minimumAgeSeconds ? minimumAgeSeconds : seconds;
    // Four weeks is 2 419 200 seconds. So 20 days (1 728 000) reads in days, and 30 days (2 592
    // 000) reads as 4 weeks.
    const bool inDays = told < fewestWeeksTold * secondsIn(TimeUnit::week);
    return spanText(told, inDays ? std::span<const TimeUnit>(shortAgeUnits) : std::span<const TimeUnit>(ageUnits));
}

// Truncated to the unit, so 5 400 seconds read as 1 hour.
std::string duration(double seconds) { return spanText(seconds, durationUnits); }

std::string percent(double value) {
    if (auto text = withFormatters([&](const FormatterSet& set) { return set.percent(value); })) return *text;
    // 400 characters hold %.0f of any double, whose integer part has at most 309 digits.
    char text[400];
    std::snprintf(text, sizeof text, "%.0f%%", value);
    return text;
}

std::string relative(Date date, Date now) {
    // A date in the past gives a negative span, which keeps its sign through largestWholeUnit.
    const auto amount = largestWholeUnit(date - now, relativeUnits);
    if (!amount) return std::string(noText);
    return withFormatters([&](const FormatterSet& set) { return set.relative(*amount); }).value_or(std::string(noText));
}

// Plain minutes and seconds, so it needs no formatter and no lock.
std::string countdown(Date until, Date now) { return countdownText(until, now); }

std::string timeOfDay(std::int64_t minutes) {
    return withFormatters([&](const FormatterSet& set) { return set.timeOfDay(minutes); }).value_or(std::string(noText));
}

// Outside 1 to 7, or when the symbols could not be made, the number itself is returned.
std::string weekdaySymbol(std::int64_t weekday) {
    return withFormatters([&](const FormatterSet& set) { return set.weekdaySymbol(weekday); })
        .value_or(std::to_string(weekday));
}

std::string day(Date date) {
    return withFormatters([&](const FormatterSet& set) { return set.day(date); }).value_or(std::string(noText));
}

std::string clock(Date date, Date now) {
    return withFormatters([&](const FormatterSet& set) { return set.clock(date, now); }).value_or(std::string(noText));
}

} // namespace grubin::Formatters
