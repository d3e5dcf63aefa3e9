/*
 * Loads the ledger record at construction and re-keys its months when the stored record names
 * another month calendar. Each booking then adds the entry to the all-time tally and to the
 * current month's tally, trims old months, and saves only when the observable reports a change. A
 * record that does not encode is not saved.
 */
#include "Infestation/HouseLedger.hpp"

#include "Infestation/LedgerMonths.hpp"

namespace grubin {

// The constant published in the header must match the number of months that trimmedMonths keeps.
static_assert(HouseLedger::monthsKept == ledgerMonthsKept);

namespace {

struct LoadedRecord {
    LedgerRecord record;
    /// The stored keys were moved to the key calendar's months and must be stored again.
    bool wasRekeyed = false;
};

LoadedRecord loadRecord(StoredDocument& document, const Calendar& given, const Calendar& keyCalendar,
                        const Clock& clock) {
    std::optional<LedgerRecord> stored =
        document.load([](const std::string& bytes) { return LedgerRecord::decoded(bytes); });
    // An absent or unreadable document starts a fresh record in the ledger's calendar, which is
    // not saved until the first booking.
    if (!stored) {
        LedgerRecord fresh;
        fresh.monthCalendar = std::string(ledgerMonthCalendar);
        return {fresh, false};
    }
    // A record already in the ledger's month calendar is used as it is and is not saved again.
    if (stored->monthCalendar == ledgerMonthCalendar) return {*stored, false};

    // Whatever calendar the record names, its keys were made in the user's calendar.
    stored->months = rekeyedMonths(stored->months, MonthKeySource::gregorian(given), keyCalendar, clock());
    stored->monthCalendar = std::string(ledgerMonthCalendar);
    return {*stored, true};
}

} // namespace

HouseLedger::HouseLedger(std::shared_ptr<KeyValueStoring> storage, Clock clock, Calendar calendar)
    : storage_(std::move(storage)),
      document_(*storage_, std::string(recordKey)),
      clock_(std::move(clock)),
      keyCalendar_(calendar) {
    LoadedRecord loaded = loadRecord(document_, calendar, keyCalendar_, clock_);
    record_.set(std::move(loaded.record));
    // Saving the re-keyed record at once keeps the next load from re-keying it again.
    if (loaded.wasRekeyed) persist();
}

void HouseLedger::book(const LedgerEntry& entry) {
    const Date now = clock_();
    LedgerRecord next = record();
    next.allTime.add(entry);
    next.months[monthKey(now, keyCalendar_)].add(entry);
    // since is set once, at the first booking, and never changes afterwards.
    if (!next.since) next.since = now;
    next.months = trimmedMonths(std::move(next.months));
    // The record is saved only when set reports a change, so an unchanged record is never
    // rewritten.
    if (record_.set(std::move(next))) persist();
}

LedgerTally HouseLedger::thisMonth() const {
    const auto found = record().months.find(monthKey(clock_(), keyCalendar_));
    return found == record().months.end() ? LedgerTally{} : found->second;
}

void HouseLedger::persist() {
    const auto encoded = record().encoded();
    // The result of the save is ignored.
    if (!encoded) return;
    (void)document_.save(*encoded);
}

} // namespace grubin
