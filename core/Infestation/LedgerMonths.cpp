/*
 * Names ledger months as "YYYY-MM" keys, keeps only the newest `ledgerMonthsKept` of them, and
 * moves an older ledger's keys onto another calendar. Re-keying splits each key at its hyphens and
 * keeps only the numeric pieces. It places the resulting year and month in the source calendar,
 * using one era taken at `now`, and renames that start with monthKey in the target calendar.
 * Tallies that meet on the same new key are merged.
 */
#include "Infestation/LedgerMonths.hpp"

#include <charconv>
#include <cstdio>
#include <limits>
#include <string_view>
#include <vector>

namespace grubin {
namespace {

/// An optional plus sign and decimal digits within the signed 64-bit range.
std::optional<std::int64_t> decimalInteger(std::string_view piece) {
    // from_chars takes no plus sign, so one leading plus is dropped here; the digit check then
    // rejects "-3", which from_chars would accept.
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    if (piece.empty() || piece.front() < '0' || piece.front() > '9') return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // Overflow and trailing characters both fail: "99999999999999999999" and "12a" give none.
    if (error != std::errc{} || end != piece.data() + piece.size()) return std::nullopt;
    return value;
}

/// The numeric pieces of a key split at every hyphen.
std::vector<std::int64_t> numericPieces(std::string_view key) {
    std::vector<std::int64_t> numbers;
    while (!key.empty()) {
        const std::size_t hyphen = key.find('-');
        const std::string_view piece = key.substr(0, hyphen);
        // Pieces that are not numbers are skipped rather than failing the key: "FY-2024-03" gives
        // {2024, 3}, and an empty piece from "--" adds nothing.
        if (const auto number = decimalInteger(piece)) numbers.push_back(*number);
        if (hyphen == std::string_view::npos) break;
        key.remove_prefix(hyphen + 1);
    }
    return numbers;
}

constexpr std::int64_t gregorianEra = 1;

} // namespace

std::string monthKey(Date date, const Calendar& calendar) {
    const auto components = calendar.components(date);
    const int year = components ? components->year : 0;
    const int month = components ? components->month : 0;
    char text[32];
    // Zero-padded, so year 2024 and month 3 give "2024-03".
    std::snprintf(text, sizeof text, "%04d-%02d", year, month);
    return text;
}

LedgerRecord::Months trimmedMonths(LedgerRecord::Months months) {
    while (months.size() > ledgerMonthsKept) months.erase(months.begin());
    return months;
}

MonthKeySource MonthKeySource::gregorian(const Calendar& calendar) {
    return {
        .era = [](Date) { return gregorianEra; },
        .startOfMonth = [calendar](std::int64_t era, std::int64_t year,
                                   std::int64_t month) -> std::optional<Date> {
            constexpr std::int64_t intMax = std::numeric_limits<int>::max();
            // These bounds keep the static_cast to int from wrapping; anything inside them is left
            // to makeDate.
            if (era != gregorianEra || year < 0 || year > intMax || month < 0 || month > intMax) return std::nullopt;
            return calendar.makeDate(static_cast<int>(year), static_cast<int>(month), 1);
        },
    };
}

LedgerRecord::Months rekeyedMonths(const LedgerRecord::Months& months, const MonthKeySource& source,
                                   const Calendar& target, Date now) {
    // The era is taken once, at `now`, and applies to every key, so all old keys are read as
    // belonging to that era.
    const std::int64_t era = source.era(now);
    LedgerRecord::Months result;
    for (const auto& [key, tally] : months) {
        const auto numbers = numericPieces(key);
        // Keys with fewer or more than two numbers, such as "2024" or "2024-03-01", are dropped.
        if (numbers.size() != 2) continue;
        const auto start = source.startOfMonth(era, numbers[0], numbers[1]);
        if (!start) continue;
        result[monthKey(*start, target)].merge(tally);
    }
    return trimmedMonths(std::move(result));
}

} // namespace grubin
