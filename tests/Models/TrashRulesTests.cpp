/*
 * Checks TrashRules, four rules (total size, item count, oldest item age and low disk space), each
 * an enabled flag with an integer threshold. evaluate() turns a TrashSnapshot and the current date
 * into a RuleEvaluation, holding for each kind a progress ratio toward its threshold and a
 * satisfied flag. isTriggered and intensity look only at enabled rules. normalized() clamps
 * thresholds and keeps at least one rule enabled, and setEnabled refuses to switch off the last
 * one. JSON reading is strict, all or nothing.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "Models/SizePreset.hpp"
#include "Models/TrashRules.hpp"
#include "Models/TrashSnapshot.hpp"

namespace grubin {
namespace {

// One day in seconds, used to place the oldest item's date.
constexpr double day = 86400;
// A fixed "now" makes every age exact. Dates count seconds since a reference date.
const Date now{700'000'000};

// Returns the defaults with exactly one kind enabled, leaving every threshold at its default.
TrashRules onlyEnabled(RuleKind kind) {
    TrashRules rules = TrashRules::defaults();
    rules.totalSize.isEnabled = kind == RuleKind::totalSize;
    rules.itemCount.isEnabled = kind == RuleKind::itemCount;
    rules.oldestItemAge.isEnabled = kind == RuleKind::oldestItemAge;
    rules.lowDiskSpace.isEnabled = kind == RuleKind::lowDiskSpace;
    return rules;
}

// A non-zero item count keeps the snapshot from being treated as an empty trash, which would zero
// every result.
TrashSnapshot snapshotWithItems(std::int64_t items) {
    TrashSnapshot snapshot;
    snapshot.itemCount = items;
    return snapshot;
}

TEST(TrashRules, DefaultsAreWrittenAsStored) {
    // Only totalSize is enabled by default, at 1,000,000,000 bytes.
    EXPECT_EQ(dumpJson(TrashRules::defaults().toJson()),
              R"({"itemCount":{"isEnabled":false,"threshold":100},"lowDiskSpace":{"isEnabled":false,"threshold":10},)"
              R"("oldestItemAge":{"isEnabled":false,"threshold":7},"totalSize":{"isEnabled":true,"threshold":1000000000}})");
    // The defaults already satisfy normalization, so normalizing them changes nothing.
    EXPECT_EQ(TrashRules::defaults().normalized(), TrashRules::defaults());
}

// Progress is the measure divided by the threshold: 999,999,999 bytes out of 1e9 gives
// 0.999999999, which is not satisfied. A size threshold of 0 acts as 1, so 5 bytes give 5.0. Age
// is elapsed days over the threshold: 3.5 of 7 gives 0.5, and a future or missing date gives 0.
// For disk space, the threshold is the free percentage and progress is threshold over free: 10
// over 20 percent gives 0.5. A full disk gives the finite 1000. Zero or unknown capacity, or a
// zero threshold, gives 0.
TEST(TrashRules, ProgressOfEachKind) {
    struct Case {
        const char* name;
        RuleKind kind;
        std::int64_t threshold;
        TrashSnapshot snapshot;
        double progress;
        bool satisfied;
    };
    auto with = [](auto change) {
        TrashSnapshot snapshot = snapshotWithItems(3);
        change(snapshot);
        return snapshot;
    };
    // Builds a snapshot with the given free and total byte counts for the startup volume.
    auto disk = [&](std::optional<std::int64_t> available, std::optional<std::int64_t> total) {
        return with([=](TrashSnapshot& s) {
            s.startupVolumeAvailableBytes = available;
            s.startupVolumeTotalBytes = total;
        });
    };
    auto oldest = [&](std::optional<Date> date) { return with([=](TrashSnapshot& s) { s.oldestItemDate = date; }); };
    const Case cases[] = {
        {"size at threshold", RuleKind::totalSize, 1'000'000'000, with([](auto& s) { s.totalBytes = 1'000'000'000; }), 1.0, true},
        {"size one byte short", RuleKind::totalSize, 1'000'000'000, with([](auto& s) { s.totalBytes = 999'999'999; }), 0.999999999, false},
        {"size threshold 0 counts as 1", RuleKind::totalSize, 0, with([](auto& s) { s.totalBytes = 5; }), 5.0, true},
        {"count", RuleKind::itemCount, 100, snapshotWithItems(250), 2.5, true},
        {"age half way", RuleKind::oldestItemAge, 7, oldest(Date{now.secondsSinceReferenceDate - 3.5 * day}), 0.5, false},
        {"age reached", RuleKind::oldestItemAge, 7, oldest(Date{now.secondsSinceReferenceDate - 7 * day}), 1.0, true},
        {"age in the future", RuleKind::oldestItemAge, 7, oldest(Date{now.secondsSinceReferenceDate + day}), 0.0, false},
        {"age without a date", RuleKind::oldestItemAge, 7, oldest(std::nullopt), 0.0, false},
        {"disk 20 percent free", RuleKind::lowDiskSpace, 10, disk(20, 100), 0.5, false},
        {"disk 10 percent free", RuleKind::lowDiskSpace, 10, disk(10, 100), 1.0, true},
        {"disk full", RuleKind::lowDiskSpace, 10, disk(0, 100), 1000.0, true},
        {"disk capacity 0", RuleKind::lowDiskSpace, 10, disk(0, 0), 0.0, false},
        {"disk capacity unknown", RuleKind::lowDiskSpace, 10, disk(0, std::nullopt), 0.0, false},
        {"disk threshold 0 stays 0", RuleKind::lowDiskSpace, 0, disk(0, 100), 0.0, false},
    };
    for (const auto& c : cases) {
        TrashRules rules = onlyEnabled(c.kind);
        // Only the case's own rule gets the threshold under test, and the other three stay off.
        switch (c.kind) {
        case RuleKind::totalSize: rules.totalSize.threshold = c.threshold; break;
        case RuleKind::itemCount: rules.itemCount.threshold = c.threshold; break;
        case RuleKind::oldestItemAge: rules.oldestItemAge.threshold = c.threshold; break;
        case RuleKind::lowDiskSpace: rules.lowDiskSpace.threshold = c.threshold; break;
        }
        const RuleEvaluation evaluation = rules.evaluate(c.snapshot, now);
        const auto result = evaluation.result(c.kind);
        ASSERT_TRUE(result) << c.name;
        EXPECT_DOUBLE_EQ(result->progress, c.progress) << c.name;
        EXPECT_EQ(result->isSatisfied, c.satisfied) << c.name;
        // With a single rule enabled, isTriggered equals that rule's satisfied flag and intensity
        // equals its progress.
        EXPECT_EQ(evaluation.isTriggered(), c.satisfied) << c.name;
        EXPECT_DOUBLE_EQ(evaluation.intensity(), c.progress) << c.name;
    }
}

TEST(TrashRules, EmptyTrashMeetsNothing) {
    TrashRules rules = TrashRules::defaults();
    for (RuleKind kind : allCases<RuleKind>()) rules.setEnabled(true, kind);
    TrashSnapshot snapshot;
    // Every measure here would exceed its threshold, yet the default item count marks the trash
    // empty.
    snapshot.totalBytes = 50'000'000'000;
    snapshot.startupVolumeAvailableBytes = 0;
    snapshot.startupVolumeTotalBytes = 100;
    snapshot.oldestItemDate = Date{0};

    const RuleEvaluation evaluation = rules.evaluate(snapshot, now);
    EXPECT_TRUE(evaluation.trashIsEmpty);
    ASSERT_EQ(evaluation.results.size(), 4u);
    // Results follow allCases order, and a rule reports isEnabled even when emptiness forces its
    // progress to 0.
    for (std::size_t index = 0; index < 4; ++index) {
        EXPECT_EQ(evaluation.results[index].kind, allCases<RuleKind>()[index]);
        EXPECT_EQ(evaluation.results[index].progress, 0.0);
        EXPECT_TRUE(evaluation.results[index].isEnabled);
        EXPECT_FALSE(evaluation.results[index].isSatisfied);
    }
    EXPECT_FALSE(evaluation.isTriggered());
    EXPECT_EQ(evaluation.intensity(), 0.0);
}

TEST(TrashRules, SwitchedOffRulesReportProgressButNeverCount) {
    TrashRules rules = TrashRules::defaults(); // only totalSize on, at 1 GB
    TrashSnapshot snapshot = snapshotWithItems(350);
    snapshot.totalBytes = 200'000'000;

    const RuleEvaluation evaluation = rules.evaluate(snapshot, now);
    // A disabled rule still reports its progress of 3.5 (350 of 100 items) but is never satisfied.
    EXPECT_DOUBLE_EQ(evaluation.result(RuleKind::itemCount)->progress, 3.5);
    EXPECT_FALSE(evaluation.result(RuleKind::itemCount)->isSatisfied);
    EXPECT_FALSE(evaluation.isTriggered());
    // The intensity comes from the enabled size rule alone: 200,000,000 of 1,000,000,000 bytes
    // gives 0.2.
    EXPECT_DOUBLE_EQ(evaluation.intensity(), 0.2);

    rules.setEnabled(true, RuleKind::itemCount);
    const RuleEvaluation both = rules.evaluate(snapshot, now);
    EXPECT_EQ(both.satisfiedKinds(), std::vector<RuleKind>{RuleKind::itemCount});
    // With both rules enabled, intensity is 3.5, the larger progress rather than the sum of 3.7.
    EXPECT_DOUBLE_EQ(both.intensity(), 3.5);
}

TEST(RuleEvaluation, IdleIsNothing) {
    // The idle evaluation has no results at all, so lookups and the satisfied list are empty.
    const RuleEvaluation idle = RuleEvaluation::idle();
    EXPECT_TRUE(idle.trashIsEmpty);
    EXPECT_TRUE(idle.results.empty());
    EXPECT_FALSE(idle.isTriggered());
    EXPECT_EQ(idle.intensity(), 0.0);
    EXPECT_EQ(idle.result(RuleKind::totalSize), std::nullopt);
    EXPECT_TRUE(idle.satisfiedKinds().empty());
}

TEST(TrashRules, NormalizationClampsAndKeepsOneRuleOn) {
    struct Case {
        std::int64_t size, count, age, disk;
        std::int64_t wantSize, wantCount, wantAge, wantDisk;
    };
    // The allowed ranges are 1,000,000 to 10,000,000,000,000 bytes, 1 to 100,000 items, 1 to 365
    // days, and 1 to 50 percent. Zero, negative and oversized thresholds clamp to these ends. With
    // every rule off, totalSize is switched on.
    const Case cases[] = {
        {0, 0, 0, 0, 1'000'000, 1, 1, 1},
        {20'000'000'000'000, 200'000, 400, 80, 10'000'000'000'000, 100'000, 365, 50},
        {-5, -5, -5, -5, 1'000'000, 1, 1, 1},
        {1'000'000, 1, 1, 1, 1'000'000, 1, 1, 1},
        {10'000'000'000'000, 100'000, 365, 50, 10'000'000'000'000, 100'000, 365, 50},
    };
    for (const auto& c : cases) {
        const TrashRules rules{{false, c.size}, {false, c.count}, {false, c.age}, {false, c.disk}};
        const TrashRules normalized = rules.normalized();
        EXPECT_EQ(normalized, (TrashRules{{true, c.wantSize}, {false, c.wantCount}, {false, c.wantAge}, {false, c.wantDisk}}));
        EXPECT_EQ(normalized.normalized(), normalized);
    }
    // An enabled rule is kept as it is, and totalSize is not forced on beside it.
    const TrashRules diskOnly = onlyEnabled(RuleKind::lowDiskSpace).normalized();
    EXPECT_EQ(diskOnly.enabledKinds(), std::vector<RuleKind>{RuleKind::lowDiskSpace});
}

TEST(TrashRules, TheLastRuleOnCannotBeSwitchedOff) {
    TrashRules rules = onlyEnabled(RuleKind::itemCount);
    // canDisable is false for the only enabled rule. setEnabled then returns false and leaves the
    // rules untouched.
    EXPECT_FALSE(rules.canDisable(RuleKind::itemCount));
    EXPECT_FALSE(rules.setEnabled(false, RuleKind::itemCount));
    EXPECT_EQ(rules, onlyEnabled(RuleKind::itemCount));
    EXPECT_TRUE(rules.canDisable(RuleKind::totalSize));
    // Disabling a rule that is already off succeeds, since another rule stays on.
    EXPECT_TRUE(rules.setEnabled(false, RuleKind::totalSize)); // already off

    EXPECT_TRUE(rules.setEnabled(true, RuleKind::totalSize));
    // enabledKinds lists kinds in allCases order, whatever order they were enabled in.
    EXPECT_EQ(rules.enabledKinds(), (std::vector<RuleKind>{RuleKind::totalSize, RuleKind::itemCount}));
    EXPECT_TRUE(rules.canDisable(RuleKind::itemCount));
    EXPECT_TRUE(rules.setEnabled(false, RuleKind::itemCount));
    EXPECT_EQ(rules.enabledKinds(), std::vector<RuleKind>{RuleKind::totalSize});
    EXPECT_FALSE(rules.setEnabled(false, RuleKind::totalSize));
}

TEST(TrashRules, JsonIsReadStrictlyAsAWhole) {
    const char* valid = R"({"totalSize":{"isEnabled":true,"threshold":5},"itemCount":{"isEnabled":false,"threshold":200000},)"
                        R"("oldestItemAge":{"isEnabled":true,"threshold":7.0},"lowDiskSpace":{"isEnabled":false,"threshold":-3},"x":1})";
    // Unknown keys are ignored, and an integral 7.0 is accepted as a threshold.
    const auto read = TrashRules::fromJson(*parseJson(valid));
    ASSERT_TRUE(read);
    // Out-of-range thresholds are read as they are; normalisation clamps them.
    EXPECT_EQ(*read, (TrashRules{{true, 5}, {false, 200'000}, {true, 7}, {false, -3}}));

    // Any of the following rejects the whole document: a missing threshold, a missing rule, a
    // fractional threshold, a non-boolean flag, a string threshold, 1e300 beyond the int64 range,
    // a null or array rule, or a document that is not an object.
    const char* invalid[] = {
        R"({"totalSize":{"isEnabled":true}})",
        R"({"totalSize":{"isEnabled":true,"threshold":5},"itemCount":{"isEnabled":false,"threshold":1},"oldestItemAge":{"isEnabled":false,"threshold":1}})",
        R"({"totalSize":{"isEnabled":true,"threshold":5.5},"itemCount":{"isEnabled":false,"threshold":1},"oldestItemAge":{"isEnabled":false,"threshold":1},"lowDiskSpace":{"isEnabled":false,"threshold":1}})",
        R"({"totalSize":{"isEnabled":1,"threshold":5},"itemCount":{"isEnabled":false,"threshold":1},"oldestItemAge":{"isEnabled":false,"threshold":1},"lowDiskSpace":{"isEnabled":false,"threshold":1}})",
        R"({"totalSize":{"isEnabled":true,"threshold":"5"},"itemCount":{"isEnabled":false,"threshold":1},"oldestItemAge":{"isEnabled":false,"threshold":1},"lowDiskSpace":{"isEnabled":false,"threshold":1}})",
        R"({"totalSize":{"isEnabled":true,"threshold":1e300},"itemCount":{"isEnabled":false,"threshold":1},"oldestItemAge":{"isEnabled":false,"threshold":1},"lowDiskSpace":{"isEnabled":false,"threshold":1}})",
        R"({"totalSize":{"isEnabled":true,"threshold":5},"itemCount":null,"oldestItemAge":{"isEnabled":false,"threshold":1},"lowDiskSpace":{"isEnabled":false,"threshold":1}})",
        R"({"totalSize":{"isEnabled":true,"threshold":5},"itemCount":[],"oldestItemAge":{"isEnabled":false,"threshold":1},"lowDiskSpace":{"isEnabled":false,"threshold":1}})",
        R"([])",
        R"(null)",
    };
    for (const char* text : invalid) EXPECT_EQ(TrashRules::fromJson(*parseJson(text)), std::nullopt) << text;
}

TEST(TrashRules, RoundTripAndHashing) {
    const TrashRules rules{{false, 10'000'000'000'000}, {true, 1}, {true, 365}, {false, 50}};
    EXPECT_EQ(TrashRules::fromJson(*parseJson(dumpJson(rules.toJson()))), rules);
    // fromJson also accepts a Json value directly, without a trip through text.
    EXPECT_EQ(TrashRules::fromJson(rules.toJson()), rules);

    // The duplicate rules collapse, so equal values hash alike.
    std::unordered_set<TrashRules> set{rules, rules, TrashRules::defaults()};
    EXPECT_EQ(set.size(), 2u);
}

TEST(TrashRules, ReachableAgesAndSizePresets) {
    using Range = ClosedRange<std::int64_t>;
    // The desktop's retention in days, and the thresholds an item can still reach.
    const std::pair<std::optional<std::int64_t>, Range> cases[] = {
        {30, {1, 29}}, {7, {1, 6}}, {2, {1, 1}}, {1, {1, 1}}, {0, {1, 1}}, {1000, {1, 365}}, {std::nullopt, {1, 365}},
    };
    // The reachable age range is 1 up to one day short of the retention, capped at 365. For
    // example, 30 gives 1...29 and 1000 gives 1...365. A retention of 2 or less still gives 1...1,
    // and an unknown retention gives the full 1...365.
    for (const auto& [retention, reachable] : cases) {
        EXPECT_EQ(TrashRules::reachableAgeRange(retention), reachable) << retention.value_or(-1);
    }

    // Presets match exact byte counts only, so one byte over 10,000,000 or one byte under
    // 1,000,000,000 matches none.
    EXPECT_EQ(matchingSizePreset(10'000'000), SizePreset::tidy);
    EXPECT_EQ(matchingSizePreset(1'000'000'000), SizePreset::everyday);
    EXPECT_EQ(matchingSizePreset(10'000'000'000), SizePreset::hoarder);
    EXPECT_EQ(matchingSizePreset(10'000'001), std::nullopt);
    EXPECT_EQ(matchingSizePreset(999'999'999), std::nullopt);
}

TEST(RuleKind, RawValues) {
    // RuleKind raw values are case-sensitive, and allCases starts with totalSize.
    EXPECT_EQ(fromRawValue<RuleKind>("oldestItemAge"), RuleKind::oldestItemAge);
    EXPECT_EQ(fromRawValue<RuleKind>("OldestItemAge"), std::nullopt);
    EXPECT_EQ(readRawValue<RuleKind>(rawValueJson(RuleKind::lowDiskSpace)), RuleKind::lowDiskSpace);
    EXPECT_EQ(allCases<RuleKind>().front(), RuleKind::totalSize);
}

} // namespace
} // namespace grubin
