#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "Foundation/Calendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Signal.hpp"
#include "Infestation/LedgerEntry.hpp"
#include "Infestation/LedgerRecord.hpp"
#include "Settings/KeyValueStoring.hpp"
#include "Settings/StoredDocument.hpp"

namespace grubin {

/// Counts what the user did against the guests, in all and per month, and keeps the count in
/// storage so that it survives restarts. Main thread only.
class HouseLedger {
public:
    static constexpr std::string_view recordKey = "Grubin.Ledger";
    static constexpr std::size_t monthsKept = 13;

    /// Loads the stored record. Months are counted in the Gregorian calendar of `calendar`'s zone,
    /// taken once here; a record written in another calendar is re-keyed and stored again.
    HouseLedger(std::shared_ptr<KeyValueStoring> storage, Clock clock, Calendar calendar);

    /// Books one entry now, in all time and in the current month, and stores the record when it
    /// changed.
    void book(const LedgerEntry& entry);

    const LedgerRecord& record() const { return record_.value(); }
    const LedgerTally& allTime() const { return record().allTime; }
    /// The tally of the month that contains the clock's current time; zero when it has none.
    LedgerTally thisMonth() const;

    /// Fires just before the record changes.
    Signal<>& willChange() { return record_.willChange; }
    /// Calls `slot` with the current record at once and with every new one.
    [[nodiscard]] Connection subscribe(std::function<void(const LedgerRecord&)> slot) {
        return record_.subscribe(std::move(slot));
    }

private:
    void persist();

    std::shared_ptr<KeyValueStoring> storage_;
    /// A stored ledger that does not read is set aside before the first booking replaces it.
    StoredDocument document_;
    Clock clock_;
    /// Makes every month key.
    Calendar keyCalendar_;
    Observable<LedgerRecord> record_;
};

} // namespace grubin
