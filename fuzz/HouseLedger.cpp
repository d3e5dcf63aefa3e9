// Loads the house ledger from arbitrary stored bytes, books one of each entry and checks that
// what was written reads back as the ledger's record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "Infestation/HouseLedger.hpp"
#include "Settings/InMemoryKeyValueStore.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace grubin;
    // Built once for the whole run, falling back to UTC when the named calendar cannot be had, so
    // the harness still runs where that zone is unknown.
    static const Calendar calendar = Calendar::named("Europe/Berlin").value_or(Calendar::utc());
    const std::string key(HouseLedger::recordKey);

    auto store = std::make_shared<InMemoryKeyValueStore>();
    // The fuzz input becomes the stored record under the ledger's own key, so the ledger starts
    // from whatever bytes were given.
    store->set(std::string(reinterpret_cast<const char*>(data), size), key);
    Date now{725760000};
    HouseLedger ledger(store, [&now] { return now; }, calendar);

    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    // The largest int64 amounts and a negative count push the tallies toward overflow; after each
    // booking no total may be lower than before.
    for (const LedgerEntry entry : {LedgerEntry::emptied(most), LedgerEntry::sprayed(7), LedgerEntry::burned(-1),
                                    LedgerEntry::bottled(most), LedgerEntry::shooed()}) {
        const LedgerTally before = ledger.allTime();
        ledger.book(entry);
        const LedgerTally after = ledger.allTime();
        if (after.emptied < before.emptied || after.bytesFreed < before.bytesFreed ||
            after.sprayed < before.sprayed || after.burned < before.burned || after.bottled < before.bottled ||
            after.shooed < before.shooed) {
            std::abort();
        }
        now = now + 2'700'000; // about a month
    }

    // Booking must have written the record back, and that text must decode to exactly the record
    // the ledger holds in memory.
    const auto written = store->data(key);
    if (!written) std::abort();
    const auto reread = LedgerRecord::decoded(*written);
    if (!reread || !(*reread == ledger.record())) std::abort();
    return 0;
}
