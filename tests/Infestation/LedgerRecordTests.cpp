/*
 * Exercises the ledger's counters and their JSON form. LedgerTally holds six 64-bit counters,
 * given positionally as emptied, bytesFreed, sprayed, burned, bottled and shooed. add() books one
 * LedgerEntry and merge() sums in another tally, both clamping at the limits of the type instead
 * of overflowing. LedgerRecord pairs an all-time tally with per-month tallies, a since date and a
 * month calendar name, and decoded() gives nothing unless every field checks out.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Infestation/LedgerRecord.hpp"

namespace grubin {
namespace {

// The largest int64, used to show that counters stick at the top instead of wrapping.
constexpr auto most = std::numeric_limits<std::int64_t>::max();

TEST(LedgerTally, BookingAddsAndNeverLowers) {
    struct Case {
        LedgerEntry entry;
        LedgerTally expected;
    };
    // An emptied entry counts one and adds its payload to bytesFreed only when the payload is
    // positive. A sprayed entry adds its payload, but a negative one adds nothing, and a shooed
    // entry counts one.
    const Case cases[] = {
        {LedgerEntry::emptied(4096), {.emptied = 1, .bytesFreed = 4096}},
        {LedgerEntry::emptied(0), {.emptied = 1}},
        {LedgerEntry::emptied(-500), {.emptied = 1}},
        {LedgerEntry::sprayed(7), {.sprayed = 7}},
        {LedgerEntry::sprayed(-7), {}},
        {LedgerEntry::burned(3), {.burned = 3}},
        {LedgerEntry::bottled(12), {.bottled = 12}},
        {LedgerEntry::shooed(), {.shooed = 1}},
    };
    for (const auto& c : cases) {
        LedgerTally tally;
        tally.add(c.entry);
        EXPECT_EQ(tally, c.expected) << static_cast<int>(c.entry.kind()) << " " << c.entry.payload();
    }

    // Starting from the maximum, each add leaves every counter there, so booking never overflows.
    LedgerTally full{most, most, most, most, most, most};
    for (const auto& c : cases) {
        full.add(c.entry);
        EXPECT_EQ(full, (LedgerTally{most, most, most, most, most, most}));
    }
    EXPECT_TRUE(LedgerTally{}.isEmpty());
    EXPECT_FALSE((LedgerTally{.shooed = 1}).isEmpty());
}

TEST(LedgerTally, MergeSumsCounterByCounterAndSaturates) {
    LedgerTally tally{1, 2, 3, 4, 5, 6};
    tally.merge({10, 20, 30, 40, 50, 60});
    EXPECT_EQ(tally, (LedgerTally{11, 22, 33, 44, 55, 66}));
    // emptied, already at 11, meets the maximum and stops there.
    tally.merge({most, 0, 0, 0, 0, 0});
    EXPECT_EQ(tally.emptied, most);
    // The sum of two minimums clamps to the minimum as well.
    LedgerTally lowest{.bytesFreed = std::numeric_limits<std::int64_t>::min()};
    lowest.merge({.bytesFreed = std::numeric_limits<std::int64_t>::min()});
    EXPECT_EQ(lowest.bytesFreed, std::numeric_limits<std::int64_t>::min());
}

TEST(LedgerRecord, WrittenAndReadBackIsEqual) {
    // The large bytesFreed and the fractional since have to come back exactly.
    LedgerRecord record;
    record.allTime = {3, 123456789012345, 8, 2, 40, 6};
    record.months["2026-01"] = {1, 100, 0, 0, 0, 0};
    record.months["2026-02"] = {2, 123456789012245, 8, 2, 40, 6};
    record.since = Date{725760600.25};
    record.monthCalendar = "gregorian";
    const auto text = record.encoded();
    ASSERT_TRUE(text);
    EXPECT_EQ(LedgerRecord::decoded(*text), record);

    // Absent optionals are left out, never written as null; whole seconds are integers.
    const LedgerRecord bare{.allTime = {.shooed = most}, .months = {}, .since = Date{725760600}, .monthCalendar = {}};
    // Keys come out in name order at both levels, a whole-second since is written without a
    // decimal point, and the absent monthCalendar is left out.
    EXPECT_EQ(bare.encoded(), R"({"allTime":{"bottled":0,"burned":0,"bytesFreed":0,"emptied":0,"shooed":)"
                              "9223372036854775807,\"sprayed\":0},\"months\":{},\"since\":725760600}");
    EXPECT_EQ(LedgerRecord::decoded(*bare.encoded()), bare);
    EXPECT_EQ(LedgerRecord::decoded(*LedgerRecord{}.encoded()), LedgerRecord{});
}

TEST(LedgerRecord, NonFiniteSinceCannotBeEncoded) {
    LedgerRecord record;
    record.since = Date{std::numeric_limits<double>::infinity()};
    EXPECT_EQ(record.encoded(), std::nullopt);
}

// Decoding accepts a null since and monthCalendar and unknown keys. It keeps a month key like
// "2025-13" as written, so month keys are not checked here.
TEST(LedgerRecord, DecodingIsAllOrNothing) {
    const std::string tally = R"({"emptied":1,"bytesFreed":2,"sprayed":3,"burned":4,"bottled":5,"shooed":6})";
    const LedgerTally read{1, 2, 3, 4, 5, 6};

    const auto good = LedgerRecord::decoded(R"({"allTime":)" + tally + R"(,"months":{"2025-13":)" + tally +
                                            R"(},"since":null,"monthCalendar":null,"extra":[1]})");
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, (LedgerRecord{read, {{"2025-13", read}}, std::nullopt, std::nullopt}));

    // Refused are a missing or null allTime, missing or non-object months, and a tally missing a
    // counter or replaced by a number. Counters that are fractional, strings, 2^63 or 1e30 fail,
    // as do a since that is a string or overflows a double and a monthCalendar that is not a
    // string.
    const std::string refused[] = {
        "",
        "not json",
        "[]",
        R"({"months":{}})",
        R"({"allTime":null,"months":{}})",
        R"({"allTime":)" + tally + "}",
        R"({"allTime":)" + tally + R"(,"months":[]})",
        R"({"allTime":{"emptied":1,"bytesFreed":2,"sprayed":3,"burned":4,"bottled":5},"months":{}})",
        R"({"allTime":)" + tally + R"(,"months":{"2026-01":{"emptied":1}}})",
        R"({"allTime":)" + tally + R"(,"months":{"2026-01":)" + tally + R"(,"2026-02":7}})",
        R"({"allTime":{"emptied":1.5,"bytesFreed":2,"sprayed":3,"burned":4,"bottled":5,"shooed":6},"months":{}})",
        R"({"allTime":{"emptied":"1","bytesFreed":2,"sprayed":3,"burned":4,"bottled":5,"shooed":6},"months":{}})",
        R"({"allTime":{"emptied":9223372036854775808,"bytesFreed":2,"sprayed":3,"burned":4,"bottled":5,"shooed":6},"months":{}})",
        R"({"allTime":{"emptied":1e30,"bytesFreed":2,"sprayed":3,"burned":4,"bottled":5,"shooed":6},"months":{}})",
        R"({"allTime":)" + tally + R"(,"months":{},"since":"2026-01-01"})",
        R"({"allTime":)" + tally + R"(,"months":{},"since":1e999})",
        R"({"allTime":)" + tally + R"(,"months":{},"since":-1e999})",
        R"({"allTime":)" + tally + R"(,"months":{},"monthCalendar":1})",
    };
    for (const auto& text : refused) EXPECT_EQ(LedgerRecord::decoded(text), std::nullopt) << text;
}

} // namespace
} // namespace grubin
