/*
 * Exercises HouseLedger, which books entries into an all-time tally and into per-month tallies
 * keyed like "2026-05" in the ledger's zone, and stores the LedgerRecord as text under recordKey.
 * The fixture's clock returns `now`, so the tests move time by assigning it. The tests pin down
 * when the ledger writes, how months are trimmed to the thirteen newest, and how legacy,
 * unreadable or saturated stored records load.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Infestation/HouseLedger.hpp"
#include "Infestation/LedgerMonths.hpp"
#include "Settings/InMemoryKeyValueStore.hpp"
#include "Support/UtcDate.hpp"

namespace grubin {
namespace {

using testing::utc;

const std::string key(HouseLedger::recordKey);

// The 15th in UTC lies far from both month edges, so the key names the same month in any zone.
std::string monthKeyFor(int year, unsigned month) { return monthKey(utc(year, month, 15), Calendar::utc()); }

class HouseLedgerTest : public ::testing::Test {
protected:
    std::unique_ptr<HouseLedger> makeLedger(const char* zone = "Europe/Berlin") {
        // The clock reads `now` on every call, so assigning `now` later moves time for a ledger
        // that already exists.
        return std::make_unique<HouseLedger>(store, [this] { return now; }, Calendar::named(zone).value());
    }
    // Bypasses the ledger, but the store still counts this as a write.
    void storeText(const std::string& text) { store->set(text, key); }
    LedgerRecord stored() const { return LedgerRecord::decoded(store->data(key).value()).value(); }

    std::shared_ptr<InMemoryKeyValueStore> store = std::make_shared<InMemoryKeyValueStore>();
    Date now = utc(2026, 5, 10, 12);
};

TEST_F(HouseLedgerTest, NewLedgerWritesNothingUntilTheFirstBooking) {
    auto ledger = makeLedger();
    EXPECT_EQ(ledger->record(), (LedgerRecord{{}, {}, std::nullopt, "gregorian"}));
    EXPECT_TRUE(ledger->allTime().isEmpty());
    EXPECT_TRUE(ledger->thisMonth().isEmpty());
    EXPECT_EQ(store->writeCount(), 0u);

    now = now + 3600;
    ledger->book(LedgerEntry::emptied(5000));
    ledger->book(LedgerEntry::shooed());
    // since takes the time of the first booking, 13:00 here, not the time the ledger was built.
    EXPECT_EQ(ledger->record().since, now);
    EXPECT_EQ(ledger->allTime(), (LedgerTally{.emptied = 1, .bytesFreed = 5000, .shooed = 1}));
    EXPECT_EQ(ledger->thisMonth(), ledger->allTime());
    EXPECT_EQ(store->writeCount(), 2u);

    // Written and read back, the ledger is the same.
    EXPECT_EQ(stored(), ledger->record());
    // A second ledger reads the record back without writing.
    EXPECT_EQ(makeLedger()->record(), ledger->record());
    EXPECT_EQ(store->writeCount(), 2u);
}

TEST_F(HouseLedgerTest, ABookingThatChangesNothingIsNeitherAnnouncedNorWritten) {
    auto ledger = makeLedger();
    int notices = 0;
    Connection connection = ledger->willChange().connect([&] { ++notices; });

    // A zero spray still changes the record the first time, because it creates the May entry and
    // sets since, so there is one notice and one write.
    ledger->book(LedgerEntry::sprayed(0));
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(store->writeCount(), 1u);
    EXPECT_EQ(ledger->record().months, (LedgerRecord::Months{{"2026-05", {}}}));
    EXPECT_EQ(ledger->record().since, now);

    now = now + 60;
    ledger->book(LedgerEntry::sprayed(0));
    // With both already in place, a zero spray and a negative burn change nothing and stay silent.
    ledger->book(LedgerEntry::burned(-4));
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(store->writeCount(), 1u);

    // A negative size still counts the emptying: emptied becomes 1 while bytesFreed stays 0.
    ledger->book(LedgerEntry::emptied(-10));
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(ledger->allTime(), (LedgerTally{.emptied = 1}));
}

TEST_F(HouseLedgerTest, MonthBoundaryFollowsTheGivenZoneAcrossSummerTime) {
    auto ledger = makeLedger("America/New_York");
    // 23:30 on 31 October under summer time, already 1 November in UTC.
    now = utc(2026, 11, 1, 3, 30);
    ledger->book(LedgerEntry::bottled(3));
    // 00:30 on 1 November, the day the clocks go back.
    now = utc(2026, 11, 1, 4, 30);
    ledger->book(LedgerEntry::bottled(4));
    EXPECT_EQ(ledger->record().months,
              (LedgerRecord::Months{{"2026-10", {.bottled = 3}}, {"2026-11", {.bottled = 4}}}));
    EXPECT_EQ(ledger->thisMonth(), (LedgerTally{.bottled = 4}));
    now = utc(2026, 12, 1, 5, 0); // 00:00 on 1 December, standard time
    // December has no entry yet, so thisMonth is empty while allTime sums 3 + 4.
    EXPECT_TRUE(ledger->thisMonth().isEmpty());
    EXPECT_EQ(ledger->allTime(), (LedgerTally{.bottled = 7}));
}

TEST_F(HouseLedgerTest, KeepsTheThirteenNewestMonths) {
    LedgerRecord full{{.emptied = 13}, {}, utc(2025, 1, 2), "gregorian"};
    for (unsigned month = 1; month <= 12; ++month) full.months[monthKeyFor(2025, month)] = {.emptied = 1};
    full.months["2026-01"] = {.emptied = 1};
    storeText(*full.encoded());
    auto ledger = makeLedger();
    EXPECT_EQ(ledger->record(), full);

    // The clock set back behind the retained months: the old month is trimmed away at once.
    now = utc(2024, 6, 1, 12);
    ledger->book(LedgerEntry::shooed());
    EXPECT_EQ(ledger->record().months, full.months);
    EXPECT_EQ(ledger->allTime(), (LedgerTally{.emptied = 13, .shooed = 1}));
    EXPECT_EQ(ledger->record().since, full.since);

    now = utc(2026, 3, 1, 12);
    ledger->book(LedgerEntry::shooed());
    // 2026-03 becomes a fourteenth month, since 2026-02 was never booked, so the oldest, 2025-01,
    // goes and thirteen remain.
    EXPECT_EQ(ledger->record().months.size(), 13u);
    EXPECT_FALSE(ledger->record().months.contains("2025-01"));
    EXPECT_EQ(ledger->record().months.at("2026-03"), (LedgerTally{.shooed = 1}));
}

TEST_F(HouseLedgerTest, GregorianRecordsLoadUntrimmedUntilTheNextBooking) {
    LedgerRecord many{{}, {}, std::nullopt, "gregorian"};
    for (int year = 2020; year <= 2021; ++year) {
        for (unsigned month = 1; month <= 12; ++month) many.months[monthKeyFor(year, month)] = {.sprayed = 2};
    }
    storeText(*many.encoded());
    auto ledger = makeLedger();
    EXPECT_EQ(ledger->record(), many);
    // Only storeText has written: loading an over-long gregorian record neither trims nor rewrites
    // it.
    EXPECT_EQ(store->writeCount(), 1u);
    ledger->book(LedgerEntry::sprayed(1));
    // Booking in 2026-05 makes twenty-five months; keeping the thirteen newest leaves 2026-05 plus
    // 2021-01 to 2021-12, so the ordered map starts at 2021-01.
    EXPECT_EQ(ledger->record().months.size(), 13u);
    EXPECT_EQ(ledger->record().months.begin()->first, "2021-01");
}

TEST_F(HouseLedgerTest, LegacyRecordsAreRekeyedAndWrittenAtOnce) {
    storeText(R"({"allTime":{"emptied":3,"bytesFreed":30,"sprayed":0,"burned":0,"bottled":0,"shooed":0},)"
              R"("months":{"2026-3":{"emptied":1,"bytesFreed":10,"sprayed":0,"burned":0,"bottled":0,"shooed":0},)"
              R"("2026-03":{"emptied":1,"bytesFreed":10,"sprayed":0,"burned":0,"bottled":0,"shooed":0},)"
              R"("junk":{"emptied":1,"bytesFreed":10,"sprayed":0,"burned":0,"bottled":0,"shooed":0}},)"
              R"("since":725760000.5,"monthCalendar":"japanese"})");
    auto ledger = makeLedger();
    // Loading pads "2026-3" to "2026-03" and merges it into the existing entry (1 + 1 emptied, 10
    // + 10 bytes), drops "junk", and sets the calendar to gregorian.
    const LedgerRecord expected{{.emptied = 3, .bytesFreed = 30},
                                {{"2026-03", {.emptied = 2, .bytesFreed = 20}}},
                                Date{725760000.5},
                                "gregorian"};
    EXPECT_EQ(ledger->record(), expected);
    // The second write is the rewrite done while loading, before any booking.
    EXPECT_EQ(store->writeCount(), 2u);
    EXPECT_EQ(stored(), expected);
}

TEST_F(HouseLedgerTest, UnreadableRecordsStartAfreshAndAreOverwrittenByTheFirstBooking) {
    // Cut-off JSON, a record with missing fields, and a since beyond a double's range.
    const std::string unreadable[] = {
        "{",
        R"({"allTime":{"emptied":1},"months":{}})",
        R"({"allTime":{"emptied":1,"bytesFreed":2,"sprayed":3,"burned":4,"bottled":5,"shooed":6},"months":{},"since":1e999})",
    };
    for (const auto& text : unreadable) {
        storeText(text);
        auto ledger = makeLedger();
        EXPECT_EQ(ledger->record(), (LedgerRecord{{}, {}, std::nullopt, "gregorian"})) << text;
        // The unreadable text stays in the store until the first booking overwrites it.
        EXPECT_EQ(store->data(key), text);
        ledger->book(LedgerEntry::shooed());
        EXPECT_EQ(stored(), ledger->record());
    }
}

TEST_F(HouseLedgerTest, HandEditedCountersSaturate) {
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    const LedgerTally full{most, most, most, most, most, most};
    storeText(*LedgerRecord{full, {{"2026-05", full}}, utc(2026, 1, 1), "gregorian"}.encoded());
    auto ledger = makeLedger();
    // Counters already at the int64 maximum clamp there, so neither tally changes.
    ledger->book(LedgerEntry::emptied(most));
    ledger->book(LedgerEntry::sprayed(most));
    ledger->book(LedgerEntry::shooed());
    EXPECT_EQ(ledger->allTime(), full);
    EXPECT_EQ(ledger->thisMonth(), full);
}

} // namespace
} // namespace grubin
