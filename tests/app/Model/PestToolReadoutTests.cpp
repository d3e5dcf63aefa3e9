/*
 * Tests the per-tool readout, a text and a tone that pestToolReadout computes from the model and a
 * time for shoo, spray, fire and the gourd. Tool kinds are checked for their order, raw names,
 * titles, help text and mapping to exterminations. Spray and fire count down with a charging tone
 * and then read ready. Shoo always reads harmless, and the tool under way reads alarm.
 * pestControlDeadlines gathers the two cooldown ends and the gourd's two moments as optional dates
 * in fixed slots.
 */
#include <gtest/gtest.h>

#include "Model/AppModel.hpp"
#include "Model/PestToolReadout.hpp"
#include "Infestation/SpiritGourd.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

/// The model with guests on screen, all in reach.
struct ReadoutBench : testing::AppModelBench {
    std::unique_ptr<AppModel> model = build();

    ReadoutBench() {
        overlay->onVisibleCountChange(12);
        overlay->inReach = 12;
    }

    // Reads at the bench clock's current time, so advancing the loop changes what the readout
    // shows.
    PestToolReadout readout(PestToolKind kind) const { return pestToolReadout(*model, kind, now()); }

    /// Fires `tool` and lets its effect end.
    void useAndFinish(Extermination tool) {
        model->exterminate(tool);
        // Reporting the effect's start and then its end clears the under-way state, leaving only
        // the cooldown to show.
        overlay->onExterminatingChange(true);
        overlay->onExterminatingChange(false);
    }
};

PestToolReadout ready() { return {L10n::PestControl::ready(), StatusTone::ready}; }
PestToolReadout underWay() { return {L10n::PestControl::underWay(), StatusTone::alarm}; }

TEST(PestToolKinds, ListTheToolsInTheirOrderWithTheirNamesAndRawValues) {
    // The indices line up with allPestToolKinds. The fire kind's raw name is fire even though its
    // title is the torch text, so torch parses to nullopt.
    const char* raw[] = {"shoo", "spray", "fire", "gourd"};
    for (std::size_t index = 0; index < allPestToolKinds.size(); ++index) {
        EXPECT_EQ(rawValue(allPestToolKinds[index]), raw[index]);
        EXPECT_EQ(pestToolKind(raw[index]), allPestToolKinds[index]);
    }
    EXPECT_EQ(pestToolKind("torch"), std::nullopt);
    EXPECT_EQ(pestToolTitle(PestToolKind::fire), L10n::Action::torch());
    EXPECT_EQ(pestToolTitle(PestToolKind::gourd), L10n::Gourd::title());
    EXPECT_EQ(pestToolDetail(PestToolKind::spray), L10n::Action::sprayHelp());
    EXPECT_EQ(extermination(PestToolKind::spray), Extermination::spray);
    // The gourd is not an extermination, so it maps to none.
    EXPECT_EQ(extermination(PestToolKind::gourd), std::nullopt);
}

TEST(PestToolReadouts, ShooIsAlwaysHarmless) {
    ReadoutBench bench;
    const PestToolReadout harmless{L10n::PestControl::harmless(), StatusTone::neutral};
    EXPECT_EQ(bench.readout(PestToolKind::shoo), harmless);
    bench.model->exterminate(Extermination::fire);
    bench.overlay->onExterminatingChange(true);
    EXPECT_EQ(bench.readout(PestToolKind::shoo), harmless);
}

TEST(PestToolReadouts, SprayAndFireCountDownThenReadReady) {
    struct Case {
        const char* name;
        Extermination tool;
        TimeInterval sinceUse;
        PestToolReadout expected;
    };
    // Spray cools down for 180 seconds and fire for 600. At 179.2 seconds, 0.8 remain and the
    // countdown rounds up to 0:01. At 90 seconds, 90 remain and it reads 1:30. Fire just used
    // reads 10:00, and at 180 or 601 seconds each reads ready.
    const Case cases[] = {
        {"spray a moment before its end", Extermination::spray, 179.2, {"0:01", StatusTone::charging}},
        {"spray at its end", Extermination::spray, 180, ready()},
        {"spray halfway", Extermination::spray, 90, {"1:30", StatusTone::charging}},
        {"fire just used", Extermination::fire, 0, {"10:00", StatusTone::charging}},
        {"fire long ago", Extermination::fire, 601, ready()},
    };
    for (const Case& testCase : cases) {
        ReadoutBench bench;
        bench.useAndFinish(testCase.tool);
        bench.loop.advance(testCase.sinceUse);
        const PestToolKind kind = testCase.tool == Extermination::spray ? PestToolKind::spray : PestToolKind::fire;
        EXPECT_EQ(bench.readout(kind), testCase.expected) << testCase.name;
    }
}

TEST(PestToolReadouts, OnlyTheToolUnderWayReadsActive) {
    ReadoutBench bench;
    bench.model->exterminate(Extermination::spray);
    bench.overlay->onExterminatingChange(true);
    EXPECT_EQ(bench.readout(PestToolKind::spray), underWay());
    // Only spray was started, so fire keeps its own ready readout while spray reads under way.
    EXPECT_EQ(bench.readout(PestToolKind::fire), ready());
}

TEST(PestToolReadouts, AnEffectWithoutAnActiveToolLeavesBothToTheirCooldowns) {
    ReadoutBench bench;
    // An effect reported without any tool fired through the model has no active tool, so both
    // tools fall back to their cooldowns, which never started.
    bench.overlay->onExterminatingChange(true);
    EXPECT_EQ(bench.readout(PestToolKind::spray), ready());
    EXPECT_EQ(bench.readout(PestToolKind::fire), ready());
}

TEST(PestToolReadouts, TheGourdReadsItsOccupancyOrCapturing) {
    ReadoutBench bench;
    EXPECT_EQ(bench.readout(PestToolKind::gourd), (PestToolReadout{L10n::Gourd::occupancy(0), StatusTone::ready}));
    bench.model->useGourd();
    // After the capture, 12 guests are held and the gourd's cooldown gives the charging tone. Once
    // the overlay reports a capture under way, that outranks the occupancy.
    EXPECT_EQ(bench.readout(PestToolKind::gourd), (PestToolReadout{L10n::Gourd::occupancy(12), StatusTone::charging}));
    bench.overlay->onGourdChange(true);
    EXPECT_EQ(bench.readout(PestToolKind::gourd), (PestToolReadout{L10n::Gourd::capturing(), StatusTone::alarm}));
}

TEST(PestControlDeadlineList, HoldsBothCooldownsAndTheGourdsTwoMoments) {
    ReadoutBench bench;
    // With nothing used, every slot is empty.
    EXPECT_EQ(pestControlDeadlines(*bench.model, bench.now()), PestControlDeadlines{});
    const Date start = bench.now();
    bench.useAndFinish(Extermination::spray);
    bench.model->useGourd();
    const PestControlDeadlines deadlines = pestControlDeadlines(*bench.model, bench.now());
    // The slots are spray's cooldown, fire's cooldown, the gourd's cooldown and the gourd's
    // digestion. Fire was never used, so its slot stays empty.
    EXPECT_EQ(deadlines[0], start + 180);
    EXPECT_EQ(deadlines[1], std::nullopt);
    EXPECT_EQ(deadlines[2], start + SpiritGourd::cooldown);
    // The batch is digested once it is sealed and has sat its digestion time.
    ASSERT_TRUE(deadlines[3]);
    EXPECT_GE(*deadlines[3], start + SpiritGourd::digestion);
}

} // namespace
} // namespace grubin
