/*
 * Tests GourdRecord, which holds captured batches and the time of the last capture. capture
 * accepts counts from 1 up to the 60-unit capacity, with a 12-second cooldown between captures.
 * status reports occupancy, the cooldown end and digestion times, and readyAt gives when a count
 * could next be captured. settle drops digested or invalid batches and trims the record back to
 * capacity. A batch is stamped at capture time plus sealTime and is digested one digestion period
 * after that stamp.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Infestation/GourdRecord.hpp"

namespace grubin {
namespace {

using Batch = GourdRecord::Batch;

constexpr Date start{725760000};

/// When a batch captured at `capturedAt` is digested, evaluated as the record does.
Date digestedAt(Date capturedAt) { return capturedAt + SpiritGourd::sealTime + SpiritGourd::digestion; }

// Builds the batch a capture at capturedAt should store: the count with a time of capturedAt +
// sealTime.
Batch capturedBatch(std::int64_t count, Date capturedAt) { return {count, capturedAt + SpiritGourd::sealTime}; }

TEST(GourdRecord, CaptureRespectsCountAndCapacity) {
    struct Case {
        std::int64_t count;
        bool accepted;
    };
    // Counts of 1 and 60 are accepted and set lastUsedAt; 0, negative counts and 61 are rejected
    // and leave it empty.
    for (const Case c : {Case{60, true}, Case{1, true}, Case{61, false}, Case{0, false}, Case{-3, false}}) {
        GourdRecord record;
        EXPECT_EQ(record.capture(c.count, start), c.accepted) << c.count;
        EXPECT_EQ(record.lastUsedAt.has_value(), c.accepted);
    }

    GourdRecord record;
    ASSERT_TRUE(record.capture(40, start));
    ASSERT_TRUE(record.capture(20, start + 12));
    // 40 + 20 fills the capacity of 60, so a capture of 1 fails even after the cooldown.
    EXPECT_FALSE(record.capture(1, start + 30)); // full
    EXPECT_EQ(record.status(start + 30).available(), 0);
}

TEST(GourdRecord, CooldownEndsExactlyTwelveSecondsAfterACapture) {
    GourdRecord record;
    ASSERT_TRUE(record.capture(5, start));
    // The early attempt runs on a copy; at 11.9 s the cooldown is still running and the batches
    // and lastUsedAt stay unchanged.
    GourdRecord early = record;
    EXPECT_FALSE(early.capture(5, start + 11.9));
    EXPECT_EQ(early.batches.size(), 1u);
    EXPECT_EQ(early.lastUsedAt, start);
    EXPECT_EQ(record.status(start + 11.9).cooldownEnd, start + 12);
    // The cooldown end disappears exactly at 12 s, when a new capture is allowed.
    EXPECT_EQ(record.status(start + 12).cooldownEnd, std::nullopt);
    EXPECT_TRUE(record.capture(5, start + 12));
    EXPECT_EQ(record.batches.back(), capturedBatch(5, start + 12));
}

TEST(GourdRecord, DigestionTimeline) {
    GourdRecord record;
    ASSERT_TRUE(record.capture(10, start));
    const Date second = start + 30;
    ASSERT_TRUE(record.capture(20, second));
    EXPECT_EQ(record.batches, (std::vector<Batch>{capturedBatch(10, start), capturedBatch(20, second)}));

    // At the second capture: 30 occupied and 30 available, with the cooldown running to second +
    // 12. nextDigestion falls on the earliest batch and lastDigestion on the latest.
    const GourdStatus atSecond = record.status(second);
    EXPECT_EQ(atSecond.occupied, 30);
    EXPECT_EQ(atSecond.available(), 30);
    EXPECT_EQ(atSecond.cooldownEnd, second + 12);
    EXPECT_EQ(atSecond.nextDigestion, digestedAt(start));
    EXPECT_EQ(atSecond.lastDigestion, digestedAt(second));

    // The first batch counts until just before it is digested, 184.8 s after its capture.
    const Date firstDigested = digestedAt(start);
    // sealTime plus digestion comes to 184.8 s after the capture.
    EXPECT_NEAR(firstDigested - start, 184.8, 1e-6);
    EXPECT_EQ(record.status(firstDigested - 0.001).occupied, 30);
    const GourdStatus atFirstDigestion = record.status(firstDigested);
    // At the instant of digestion the first batch no longer counts, leaving 20 units with both
    // digestion times on the second batch.
    EXPECT_EQ(atFirstDigestion, (GourdStatus{20, std::nullopt, digestedAt(second), digestedAt(second)}));

    // Once every batch is digested the status equals a default GourdStatus.
    EXPECT_EQ(record.status(digestedAt(second)), GourdStatus{});

    record.settle(firstDigested);
    EXPECT_EQ(record.batches, (std::vector<Batch>{capturedBatch(20, second)}));
    record.settle(digestedAt(second));
    EXPECT_TRUE(record.batches.empty());
    EXPECT_EQ(record.lastUsedAt, second); // kept after the last batch is gone
}

TEST(GourdRecord, ReadinessWaitsForCooldownAndDigestion) {
    const Date t1 = start;
    const Date t2 = start + 100;
    // Both batches together fill the gourd. The first batch's digestion frees 40, which is enough
    // for 10 or 40; 50 must wait for the second batch too. No wait can yield 0, and 61 exceeds
    // capacity, so both give nullopt.
    GourdRecord full{{capturedBatch(40, t1), capturedBatch(20, t2)}, t2};
    const Date afterCooldown = t2 + 20;
    EXPECT_EQ(full.status(afterCooldown).available(), 0);
    EXPECT_EQ(full.readyAt(10, afterCooldown), digestedAt(t1));
    EXPECT_EQ(full.readyAt(40, afterCooldown), digestedAt(t1));
    EXPECT_EQ(full.readyAt(50, afterCooldown), digestedAt(t2)); // the first batch frees only 40
    EXPECT_EQ(full.readyAt(0, afterCooldown), std::nullopt);
    EXPECT_EQ(full.readyAt(61, afterCooldown), std::nullopt);

    GourdRecord cooling{{capturedBatch(30, t2)}, t2};
    // The later of the cooldown end and the time room opens wins. Once both already hold, as at t2
    // + 12, the answer is nullopt.
    EXPECT_EQ(cooling.readyAt(30, t2 + 1), t2 + 12);     // room enough: the cooldown decides
    EXPECT_EQ(cooling.readyAt(31, t2 + 1), digestedAt(t2)); // room missing too: the later one
    EXPECT_EQ(cooling.readyAt(30, t2 + 12), std::nullopt);

    // Batches are freed in digestion order, not capture order; equal ones keep their order.
    GourdRecord unordered{{capturedBatch(30, t2), capturedBatch(30, t1)}, std::nullopt};
    EXPECT_EQ(unordered.readyAt(30, t2), digestedAt(t1));
}

TEST(GourdRecord, SettlingRepairsStoredRecords) {
    const Date now = start + 50;
    // status reports the raw total of 85 and available -25. settle trims in list order to the
    // capacity: 50 is kept, 30 is cut to 10, and 5 is dropped.
    GourdRecord overfull{{capturedBatch(50, start), capturedBatch(30, start), capturedBatch(5, start)}, start};
    // Reading does not settle.
    EXPECT_EQ(overfull.status(now).occupied, 85);
    EXPECT_EQ(overfull.status(now).available(), -25);
    overfull.settle(now);
    EXPECT_EQ(overfull.batches, (std::vector<Batch>{capturedBatch(50, start), capturedBatch(10, start)}));

    // settle removes zero and negative counts, plus the batch captured 500 s before start, which
    // is digested well before now.
    GourdRecord junk{{{0, now}, {-4, now}, capturedBatch(3, start - 500), capturedBatch(7, start)}, std::nullopt};
    junk.settle(now);
    EXPECT_EQ(junk.batches, (std::vector<Batch>{capturedBatch(7, start)}));

    // The clock set back 1000 s behind a capture.
    GourdRecord ahead;
    ASSERT_TRUE(ahead.capture(8, start));
    const Date setBack = start - 1000;
    // With the clock behind the stored times, settle pulls lastUsedAt and the batch time back to
    // now, so the cooldown ends at setBack + 12.
    ahead.settle(setBack);
    EXPECT_EQ(ahead.lastUsedAt, setBack);
    EXPECT_EQ(ahead.batches, (std::vector<Batch>{{8, setBack + SpiritGourd::sealTime}}));
    EXPECT_EQ(ahead.status(setBack).cooldownEnd, setBack + 12);
}

TEST(GourdRecord, ExtremeStoredCountsSaturate) {
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    constexpr auto least = std::numeric_limits<std::int64_t>::min();
    // Sums saturate instead of overflowing: two max counts give max, two min counts give min, and
    // available saturates to max. A negative total already leaves room, so readyAt is nullopt.
    const GourdRecord huge{{capturedBatch(most, start), capturedBatch(most, start)}, std::nullopt};
    EXPECT_EQ(huge.status(start).occupied, most);
    EXPECT_EQ(huge.status(start).available(), SpiritGourd::capacity - most);
    EXPECT_EQ(huge.readyAt(60, start), digestedAt(start));

    const GourdRecord negative{{capturedBatch(least, start), capturedBatch(least, start)}, std::nullopt};
    EXPECT_EQ(negative.status(start).occupied, least);
    EXPECT_EQ(negative.status(start).available(), most);
    EXPECT_EQ(negative.readyAt(60, start), std::nullopt);

    GourdRecord settled = huge;
    // capture settles first, trimming the huge total to a single batch of 60, and then finds the
    // gourd full.
    EXPECT_FALSE(settled.capture(1, start)); // full once settled to the capacity
    EXPECT_EQ(settled.batches, (std::vector<Batch>{capturedBatch(60, start)}));
}

} // namespace
} // namespace grubin
