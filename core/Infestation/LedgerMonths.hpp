#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Foundation/Calendar.hpp"
#include "Foundation/Date.hpp"
#include "Infestation/LedgerRecord.hpp"

namespace grubin {

// How the house ledger names months, keeps the newest of them, and moves the keys of an older
// ledger, written in another calendar, onto the months it counts in now.

/// Month tallies retained by the ledger.
inline constexpr std::size_t ledgerMonthsKept = 13;

/// The identifier of the calendar whose months the ledger's keys name.
inline constexpr std::string_view ledgerMonthCalendar = "gregorian";

/// "YYYY-MM" of the month that contains `date` in `calendar`; a year or month the calendar cannot
/// give counts as 0.
std::string monthKey(Date date, const Calendar& calendar);

/// Keeps the `ledgerMonthsKept` keys that sort last in plain character order.
LedgerRecord::Months trimmedMonths(LedgerRecord::Months months);

/// The calendar an older ledger's month keys were made in, as far as re-keying asks of it.
struct MonthKeySource {
    /// The era of a moment, used for every key.
    std::function<std::int64_t(Date)> era;
    /// The first moment of a month; nullopt when the calendar has no such month.
    std::function<std::optional<Date>(std::int64_t era, std::int64_t year, std::int64_t month)> startOfMonth;

    /// A Gregorian calendar in its own zone: one era, and months 1 to 12 of the years it knows.
    static MonthKeySource gregorian(const Calendar& calendar);
};

/// The tallies moved to the months of `target` in which their source months begin: keys that are
/// not a year and a month, or that the source cannot place, are dropped; tallies landing on the
/// same month are summed. The result is trimmed.
LedgerRecord::Months rekeyedMonths(const LedgerRecord::Months& months, const MonthKeySource& source,
                                   const Calendar& target, Date now);

} // namespace grubin
