/*
 * Drives the model's pest-control actions (shoo, spray, fire and the gourd) against the fake
 * overlay, sound player and ledger held by the test bench. Each test sets how many guests the
 * overlay shows and how many are in reach, calls the model, then reads back what the overlay was
 * asked to do, which cues played and what the ledger booked. The overlay's change callbacks stand
 * in for the overlay reporting that an effect began or ended. Advancing the manual loop moves the
 * clock so cooldowns can run out. Together the tests fix when a tool is refused: no visible
 * guests, another tool running, its own cooldown, or a gourd without room.
 */
#include <gtest/gtest.h>

#include "Model/AppModel.hpp"
#include "Infestation/Extermination.hpp"
#include "Infestation/SpiritGourd.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

using testing::AppModelBench;
using Cue = ToolSoundPlaying::Cue;

/// A bench with `visible` guests on screen, `inReach` of them live and free.
struct PestControlBench : AppModelBench {
    // Built as a member initializer, so the model already exists when the constructor body feeds
    // the overlay its counts.
    std::unique_ptr<AppModel> model = build();

    // inReach is set directly on the fake and is not bounded by visible. The first test uses 0
    // visible and 4 in reach to show that the visible count alone gates the tools.
    explicit PestControlBench(std::int64_t visible = 5, std::int64_t inReach = 5) {
        overlay->onVisibleCountChange(visible);
        overlay->inReach = inReach;
    }

    // Shoo has no query here, so its refusal is checked only through the overlay's scatter list.
    bool anyToolUsable() const {
        return model->canExterminate(Extermination::spray) || model->canExterminate(Extermination::fire) ||
               model->canUseGourd();
    }

    // Tries every tool and ignores the results. The tests then check that the fakes recorded
    // nothing.
    void useEveryTool() {
        model->shoo();
        model->exterminate(Extermination::spray);
        model->exterminate(Extermination::fire);
        model->useGourd();
    }
};

TEST(PestControl, WithoutVisibleGuestsEveryToolIsRefused) {
    PestControlBench bench(/*visible=*/0, /*inReach=*/4);
    EXPECT_FALSE(bench.anyToolUsable());
    bench.useEveryTool();
    EXPECT_TRUE(bench.overlay->scatters.empty());
    EXPECT_TRUE(bench.overlay->exterminations.empty());
    EXPECT_TRUE(bench.overlay->captures.empty());
    EXPECT_TRUE(bench.sounds->played.empty());
    // An empty tally means no counter moved at all.
    EXPECT_EQ(bench.booked(), LedgerTally{});
    // The active extermination is an observed value. nullopt there means neither spray nor fire
    // was started.
    EXPECT_EQ(bench.model->activeExtermination().value(), std::nullopt);
}

TEST(PestControl, WhileAToolRunsEveryToolIsRefused) {
    // Each entry simulates the overlay reporting one kind of effect in progress. Each gets a fresh
    // bench so the cases cannot leak into one another.
    const std::pair<const char*, std::function<void(testing::FakeOverlay&)>> busy[] = {
        {"extermination", [](testing::FakeOverlay& overlay) { overlay.onExterminatingChange(true); }},
        {"gourd", [](testing::FakeOverlay& overlay) { overlay.onGourdChange(true); }},
        {"shoo", [](testing::FakeOverlay& overlay) { overlay.onShooChange(true); }},
    };
    for (const auto& [name, report] : busy) {
        PestControlBench bench;
        report(*bench.overlay);
        EXPECT_TRUE(bench.model->isPestControlBusy()) << name;
        EXPECT_FALSE(bench.anyToolUsable()) << name;
        bench.useEveryTool();
        EXPECT_TRUE(bench.overlay->scatters.empty()) << name;
        EXPECT_TRUE(bench.overlay->exterminations.empty()) << name;
        EXPECT_TRUE(bench.overlay->captures.empty()) << name;
        EXPECT_EQ(bench.booked(), LedgerTally{}) << name;
    }
}

TEST(PestControl, ShooScattersFromTheMenuBarAndIsBookedAndHeard) {
    PestControlBench bench;
    // The model asks this callable for the anchor at shoo time. The point it returns is exactly
    // what the overlay receives.
    bench.model->menuBarAnchor = [] { return std::optional<Point>(Point{900, 1070}); };
    bench.model->shoo();
    const std::vector<std::optional<Point>> anchors{Point{900, 1070}};
    EXPECT_EQ(bench.overlay->scatters, anchors);
    EXPECT_EQ(bench.booked().shooed, 1);
    EXPECT_EQ(bench.sounds->played, std::vector<Cue>{Cue::shoo});
}

TEST(PestControl, AnExterminationBooksTheGuestsInReachStartsTheCooldownAndPlaysItsSound) {
    for (const Extermination tool : {Extermination::spray, Extermination::fire}) {
        // Seven visible but four in reach: the booked count is 4, so an extermination books only
        // the guests in reach.
        PestControlBench bench(/*visible=*/7, /*inReach=*/4);
        int notices = 0;
        auto observer = bench.model->willChange().connect([&] { notices += 1; });
        bench.model->exterminate(tool);
        // The model announces changes through willChange more than once during one extermination.
        // Only two or more are required.
        EXPECT_GE(notices, 2);
        EXPECT_EQ(bench.model->activeExtermination().value(), tool);
        // Without a status item the overlay places the tool itself.
        const std::vector<testing::FakeOverlay::Tool> fired{{tool, std::nullopt}};
        EXPECT_EQ(bench.overlay->exterminations, fired);
        EXPECT_EQ(tool == Extermination::spray ? bench.booked().sprayed : bench.booked().burned, 4);
        // The cooldown is measured from the moment of use on the bench clock.
        EXPECT_EQ(bench.model->cooldownEnd(tool), bench.now() + cooldown(tool));
        EXPECT_EQ(bench.sounds->played, std::vector<Cue>{ToolSoundPlaying::cue(tool)});
        EXPECT_EQ(bench.model->phase(), InfestationPhase::vacant());
    }
}

TEST(PestControl, SprayAndFireCoolDownApart) {
    PestControlBench bench;
    bench.model->exterminate(Extermination::fire);
    // Reporting the effect's start and end clears the busy state. What still refuses fire below is
    // its own cooldown alone.
    bench.overlay->onExterminatingChange(true);
    bench.overlay->onExterminatingChange(false);
    EXPECT_FALSE(bench.model->canExterminate(Extermination::fire));
    EXPECT_TRUE(bench.model->canExterminate(Extermination::spray));
    bench.model->exterminate(Extermination::spray);
    EXPECT_FALSE(bench.model->canExterminate(Extermination::spray));
    // Just past spray's cooldown, spray is usable again while fire still refuses. The two
    // cooldowns are tracked apart, and fire's is the longer.
    bench.loop.advance(cooldown(Extermination::spray) + 1);
    EXPECT_TRUE(bench.model->canExterminate(Extermination::spray));
    EXPECT_FALSE(bench.model->canExterminate(Extermination::fire));
    EXPECT_EQ(bench.overlay->exterminations.size(), 2u);
}

TEST(PestControl, WithSoundsOffTheToolsAreSilent) {
    PestControlBench bench;
    bench.changeSettings([](AppSettings& settings) { settings.general.playSounds = false; });
    bench.model->shoo();
    // Each tool's end is reported before the next tool is used, so the busy guard does not refuse
    // it. The gourd is last and needs no report.
    bench.overlay->onShooChange(false);
    bench.model->exterminate(Extermination::spray);
    bench.overlay->onExterminatingChange(false);
    bench.model->useGourd();
    EXPECT_TRUE(bench.sounds->played.empty());
    EXPECT_EQ(bench.booked().shooed, 1);
    // The fake keeps reporting five in reach after the spray, so the gourd also bottles five.
    // Turning sounds off changes only the cues, not the booking.
    EXPECT_EQ(bench.booked().sprayed, 5);
    EXPECT_EQ(bench.booked().bottled, 5);
}

TEST(PestControl, TheGourdTakesTheGuestsItHasRoomFor) {
    struct Case {
        const char* name;
        std::int64_t held;
        std::int64_t inReach;
        bool captureUnderWay;
        bool usable;
    };
    // The cases put the gourd's room at 60. 20 held plus 40 in reach fits, 20 plus 50 does not,
    // and 61 do not fit even an empty gourd.
    const Case cases[] = {
        {"empty gourd", 0, 60, false, true},
        {"room for them", 20, 40, false, true},
        {"50 in reach, 20 held", 20, 50, false, false},
        {"more than 60 in reach", 0, 61, false, false},
        {"the overlay cannot capture", 0, 5, true, false},
    };
    for (const Case& testCase : cases) {
        PestControlBench bench(/*visible=*/70, testCase.inReach);
        if (testCase.held > 0) {
            // Fills the gourd directly. Advancing past the gourd cooldown keeps that capture's
            // cooldown from being the reason for a refusal.
            ASSERT_TRUE(bench.infestation->captureInGourd(testCase.held));
            bench.loop.advance(SpiritGourd::cooldown + 1);
        }
        // capturePossible false stands for the overlay being unable to capture, which refuses the
        // gourd even when it has room.
        bench.overlay->capturePossible = !testCase.captureUnderWay;
        EXPECT_EQ(bench.model->canUseGourd(), testCase.usable) << testCase.name;
        bench.model->useGourd();
        // A usable gourd bottles every guest in reach. A refused one books nothing and plays
        // nothing.
        EXPECT_EQ(bench.booked().bottled, testCase.usable ? testCase.inReach : 0) << testCase.name;
        EXPECT_EQ(bench.sounds->played.size(), testCase.usable ? 1u : 0u) << testCase.name;
        if (testCase.usable) {
            EXPECT_EQ(bench.model->infestation().gourdStatus().occupied, testCase.held + testCase.inReach);
        }
    }
}

TEST(PestControl, TheGourdRecoversAfterACapture) {
    PestControlBench bench;
    bench.model->useGourd();
    bench.overlay->onGourdChange(true);
    bench.overlay->onGourdChange(false);
    EXPECT_FALSE(bench.model->canUseGourd());
    bench.loop.advance(SpiritGourd::cooldown + 1);
    EXPECT_TRUE(bench.model->canUseGourd());
}

TEST(PestControl, ARefusedReservationTakesNobodyAndIsNeitherBookedNorHeard) {
    PestControlBench bench(/*visible=*/5, /*inReach=*/5);
    // The fake reserves 61 guests, more than the gourd's room. The overlay is still asked for one
    // capture, but the model books no guest and plays no cue.
    bench.overlay->reserving = 61;
    bench.model->useGourd();
    EXPECT_EQ(bench.overlay->captures.size(), 1u);
    EXPECT_EQ(bench.booked().bottled, 0);
    EXPECT_TRUE(bench.sounds->played.empty());
}

TEST(PestControl, TheGourdsStatusLine) {
    struct Case {
        const char* name;
        std::int64_t held;
        TimeInterval afterCapture;
        std::int64_t inReach;
        bool capturing;
        std::function<std::string(const InfestationController&, Date)> expected;
    };
    // The cases follow the status line's precedence. A capture under way reads capturing even with
    // 50 held and 70 in reach.
    const Case cases[] = {
        {"capturing wins", 50, 1, 70, true, [](const auto&, Date) { return L10n::Gourd::capturing(); }},
        {"too many", 0, 0, 61, false, [](const auto&, Date) { return L10n::Gourd::tooMany(); }},
        {"needs room before the cooldown", 20, 1, 50, false,
         [](const InfestationController& controller, Date now) {
             // The expected text is built from the controller's own deadline, so the test does not
             // fix the cooldown or digestion lengths. gourdReadyAt(50, now) is asked for the 50 in
             // reach.
             return L10n::Gourd::needsRoom(Formatters::countdown(*controller.gourdReadyAt(50, now), now));
         }},
        {"recovering", 20, 1, 10, false,
         [](const InfestationController& controller, Date now) {
             return L10n::Gourd::recovering(Formatters::countdown(*controller.gourdStatusAt(now).cooldownEnd, now));
         }},
        {"digesting", 20, 30, 10, false,
         [](const InfestationController& controller, Date now) {
             // Thirty seconds after the capture the line reads digesting, where one second after
             // it read recovering.
             return L10n::Gourd::digesting(Formatters::countdown(*controller.gourdStatusAt(now).nextDigestion, now));
         }},
        {"empty whatever is in reach", 0, 0, 60, false, [](const auto&, Date) { return L10n::Gourd::empty(); }},
        {"empty with nobody in reach", 0, 0, 0, false, [](const auto&, Date) { return L10n::Gourd::empty(); }},
    };
    for (const Case& testCase : cases) {
        PestControlBench bench(/*visible=*/5, testCase.inReach);
        if (testCase.held > 0) {
            ASSERT_TRUE(bench.infestation->captureInGourd(testCase.held));
        }
        // The clock is advanced before the capture report, so the capturing state is still in
        // effect when the detail is read.
        bench.loop.advance(testCase.afterCapture);
        if (testCase.capturing) bench.overlay->onGourdChange(true);
        const Date now = bench.now();
        EXPECT_EQ(bench.model->gourdDetail(now), testCase.expected(*bench.infestation, now)) << testCase.name;
    }
    // If these two texts were equal, the capturing case could pass without telling the rows apart.
    EXPECT_NE(L10n::Gourd::empty(), L10n::Gourd::capturing());
}

} // namespace
} // namespace grubin
