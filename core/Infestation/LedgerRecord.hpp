#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Date.hpp"
#include "Infestation/LedgerTally.hpp"

namespace grubin {

/// The house ledger's persisted state: the counters of all time and of recent months.
struct LedgerRecord {
    /// Month tallies keyed "YYYY-MM"; a std::map keeps the keys in plain character order.
    using Months = std::map<std::string, LedgerTally>;

    LedgerTally allTime;
    Months months;
    /// The time of the first booking.
    std::optional<Date> since;
    /// The calendar whose months the keys name; "gregorian" in every record the ledger writes.
    std::optional<std::string> monthCalendar;

    /// The compact JSON document; nullopt when `since` is not finite, which JSON cannot hold.
    std::optional<std::string> encoded() const;
    /// Reads the stored form; nullopt when anything required is missing or of the wrong kind,
    /// including a non-finite `since`.
    static std::optional<LedgerRecord> decoded(std::string_view text);

    friend bool operator==(const LedgerRecord&, const LedgerRecord&) = default;
};

} // namespace grubin
