/*
 * Round-trips InfestationRecord through JSON text. encoded() returns an optional string and
 * decoded() an optional record, and each is empty when the value cannot be carried across.
 * isPausedIndefinitely must be present as a boolean. Absent optional fields are left out rather
 * than written as null, and keys come out sorted by name whatever order they were read in.
 * Decoding accepts nulls and unknown keys but rejects a field of the wrong kind, and encoding
 * refuses a non-finite date in each place the tests try.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Infestation/InfestationRecord.hpp"

namespace grubin {
namespace {

TEST(InfestationRecord, EmptyRecordIsStoredWithItsFlagOnly) {
    // A default record has every optional field absent, so only the flag remains in the text.
    const auto encoded = InfestationRecord{}.encoded();
    ASSERT_TRUE(encoded);
    EXPECT_EQ(*encoded, R"({"isPausedIndefinitely":false})");
    EXPECT_EQ(InfestationRecord::decoded(*encoded), InfestationRecord{});
}

TEST(InfestationRecord, ReadsTheSprayedHouse) {
    // These keys are in no particular order, and the re-encoding checked below writes them in name
    // order, so the output text differs from this input even though the records are equal.
    const auto record = InfestationRecord::decoded(
        R"({"occupiedSince":725760600,"isPausedIndefinitely":false,"clearedUntil":725760600,"lastExterminations":{"spray":725760000}})");
    ASSERT_TRUE(record);
    InfestationRecord expected;
    expected.occupiedSince = Date{725760600};
    expected.clearedUntil = Date{725760600};
    // The outer braces build the optional, the next ones the map, and the innermost ones the
    // single tool-to-date pair.
    expected.lastExterminations = {{{"spray", Date{725760000}}}};
    EXPECT_EQ(*record, expected);
    EXPECT_EQ(record->encoded(),
              R"({"clearedUntil":725760600,"isPausedIndefinitely":false,"lastExterminations":{"spray":725760000},"occupiedSince":725760600})");
}

TEST(InfestationRecord, EveryFieldRoundTripsWithFractions) {
    InfestationRecord record;
    // Fractional, negative and very large second counts all have to survive the trip unchanged.
    record.occupiedSince = Date{725760004.8};
    record.pausedUntil = Date{-12.25};
    record.clearedUntil = Date{1e12 + 0.5};
    record.lastExterminations = {{{"fire", Date{725760000.1}}, {"broom", Date{3}}}};
    // A gourd holds a list of count and sealing-date batches followed by a last-used date. The
    // count -2 shows that encoding does not reject a negative count.
    record.gourd = GourdRecord{{{3, Date{725760004.8}}, {-2, Date{0.1}}}, Date{725760000.3}};
    const auto encoded = record.encoded();
    ASSERT_TRUE(encoded);
    // The fraction must be written out, not rounded away to whole seconds.
    EXPECT_NE(encoded->find("725760004.8"), std::string::npos) << *encoded;
    EXPECT_EQ(InfestationRecord::decoded(*encoded), record);

    // An empty map is not an absent one, and a gourd without batches is still a gourd.
    InfestationRecord bare;
    bare.isPausedIndefinitely = true;
    // emplace() gives an empty map and a gourd with no batches and no last-used date. Both are
    // written, while the absent lastUsedAt is left out of the gourd object.
    bare.lastExterminations.emplace();
    bare.gourd.emplace();
    EXPECT_EQ(bare.encoded(), R"({"gourd":{"batches":[]},"isPausedIndefinitely":true,"lastExterminations":{}})");
    EXPECT_EQ(InfestationRecord::decoded(*bare.encoded()), bare);
}

// Decoding tolerates null in place of an optional field and unknown keys at the top level and
// inside gourds and batches.
TEST(InfestationRecord, LenientWhereTheFormAllows) {
    struct Case {
        const char* document;
        InfestationRecord expected;
    };
    InfestationRecord indefinitely;
    indefinitely.isPausedIndefinitely = true;
    InfestationRecord withGourd;
    withGourd.gourd = GourdRecord{{{2, Date{100}}}, Date{95.2}};
    InfestationRecord withEmptyGourd;
    withEmptyGourd.gourd.emplace();
    InfestationRecord withOtherTool;
    withOtherTool.lastExterminations = {{{"spray", Date{10}}, {"broom", Date{20}}}};
    InfestationRecord withIntegralCount;
    // 2.0 and 1e2 are read as the whole counts 2 and 100, and with no lastUsedAt the gourd's date
    // stays empty.
    withIntegralCount.gourd = GourdRecord{{{2, Date{100}}, {100, Date{101}}}, std::nullopt};

    const Case cases[] = {
        {R"({"isPausedIndefinitely":true})", indefinitely},
        {R"({"isPausedIndefinitely":false,"occupiedSince":null,"pausedUntil":null,"gourd":null})", {}},
        {R"({"isPausedIndefinitely":false,"lastExterminations":null,"clearedUntil":null})", {}},
        {R"({"isPausedIndefinitely":true,"version":7,"extra":{"a":[1]}})", indefinitely},
        {R"({"isPausedIndefinitely":false,"gourd":{"batches":[{"count":2,"sealedAt":100,"colour":"red"}],"lastUsedAt":95.2,"size":3}})",
         withGourd},
        {R"({"isPausedIndefinitely":false,"gourd":{"batches":[]}})", withEmptyGourd},
        {R"({"isPausedIndefinitely":false,"gourd":{"batches":[],"lastUsedAt":null}})", withEmptyGourd},
        {R"({"isPausedIndefinitely":false,"lastExterminations":{"spray":10,"broom":20}})", withOtherTool},
        // A whole number written with a decimal point or an exponent is still a whole count.
        {R"({"isPausedIndefinitely":false,"gourd":{"batches":[{"count":2.0,"sealedAt":100},{"count":1e2,"sealedAt":101}]}})",
         withIntegralCount},
    };
    for (const auto& c : cases) {
        const auto record = InfestationRecord::decoded(c.document);
        ASSERT_TRUE(record) << c.document;
        EXPECT_EQ(*record, c.expected) << c.document;
    }
}

// One wrong field is enough for decoded() to return nothing. That covers text that is not a JSON
// object, a missing or non-boolean flag, dates given as strings or booleans, and a value too large
// for a double such as 1e999. It also covers a lastExterminations that is not an object or holds a
// null date, a gourd without a batches array, and a batch missing its count or sealedAt. A
// fractional count fails, and so does 9223372036854775808, one past the largest 64-bit signed
// integer.
TEST(InfestationRecord, AnyBadFieldLosesTheWholeDocument) {
    const char* documents[] = {
        "",
        "not json",
        "[]",
        R"("isPausedIndefinitely")",
        "{}",
        R"({"occupiedSince":725760600})",
        R"({"isPausedIndefinitely":null})",
        R"({"isPausedIndefinitely":1})",
        R"({"isPausedIndefinitely":"false"})",
        R"({"isPausedIndefinitely":false,"occupiedSince":"2024-01-01"})",
        R"({"isPausedIndefinitely":false,"pausedUntil":"725760600"})",
        R"({"isPausedIndefinitely":false,"clearedUntil":true})",
        R"({"isPausedIndefinitely":false,"clearedUntil":1e999})",
        R"({"isPausedIndefinitely":false,"lastExterminations":[]})",
        R"({"isPausedIndefinitely":false,"lastExterminations":{"spray":"yesterday"}})",
        R"({"isPausedIndefinitely":false,"lastExterminations":{"spray":null}})",
        R"({"isPausedIndefinitely":false,"gourd":[]})",
        R"({"isPausedIndefinitely":false,"gourd":{"lastUsedAt":10}})",
        R"({"isPausedIndefinitely":false,"gourd":{"batches":null}})",
        R"({"isPausedIndefinitely":false,"gourd":{"batches":{}}})",
        R"({"isPausedIndefinitely":false,"gourd":{"batches":[5]}})",
        R"({"isPausedIndefinitely":false,"gourd":{"batches":[{"sealedAt":100}]}})",
        R"({"isPausedIndefinitely":false,"gourd":{"batches":[{"count":2}]}})",
        R"({"isPausedIndefinitely":false,"gourd":{"batches":[{"count":2.5,"sealedAt":100}]}})",
        R"({"isPausedIndefinitely":false,"gourd":{"batches":[{"count":9223372036854775808,"sealedAt":100}]}})",
        R"({"isPausedIndefinitely":false,"gourd":{"batches":[{"count":2,"sealedAt":"now"}]}})",
        R"({"isPausedIndefinitely":false,"gourd":{"batches":[],"lastUsedAt":"now"}})",
    };
    for (const char* document : documents) EXPECT_FALSE(InfestationRecord::decoded(document)) << document;
}

// JSON has no infinity or NaN, so encoded() returns nothing when such a date appears at the top
// level, inside the tool map or inside a gourd batch.
TEST(InfestationRecord, DatesJsonCannotHoldAreNotWritten) {
    const double infinity = std::numeric_limits<double>::infinity();
    InfestationRecord paused;
    paused.pausedUntil = Date{infinity};
    EXPECT_FALSE(paused.encoded());
    InfestationRecord sprayed;
    sprayed.lastExterminations = {{{"spray", Date{std::numeric_limits<double>::quiet_NaN()}}}};
    EXPECT_FALSE(sprayed.encoded());
    InfestationRecord captured;
    captured.gourd = GourdRecord{{{1, Date{-infinity}}}, std::nullopt};
    EXPECT_FALSE(captured.encoded());
}

} // namespace
} // namespace grubin
