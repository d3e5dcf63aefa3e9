/*
 * Checks that a settings change reaches every service on each update, and that the hot key is
 * registered again only when its own setting changes, with a refused key reported. It also checks
 * the DeadlineSchedule rules that choose when the model next wakes the rules, and the timers the
 * model keeps on the manual main loop. TimerBench builds the model and lets the pending save
 * finish first, so the loop's pending count holds only the tick timer and at most one deadline
 * timer.
 */
#include <gtest/gtest.h>

#include "Model/AppModel.hpp"
#include "Model/DeadlineSchedule.hpp"
#include "Support/DatePrinting.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

using testing::AppModelBench;

// Two distinct keys, so switching from one to the other counts as a change of the hot key setting.
const HotKey controlG{5, HotKey::controlModifier, "Ctrl+G"};
const HotKey controlH{4, HotKey::controlModifier, "Ctrl+H"};

// Construction is the first record for every service, so one update brings each count to two. The
// hot key setting is untouched, so its one registration from construction stays the only one.
TEST(AppModelSettings, EveryRecordRunsEveryStepButTheSameHotKeyIsNotRegisteredAgain) {
    AppModelBench bench;
    const auto model = bench.build();
    // Any change will do; the threshold is raised only so the new settings differ from the stored
    // ones.
    model->update([](AppSettings& settings) { settings.rules.itemCount.threshold += 1; });
    EXPECT_EQ(bench.trashMonitor->options.size(), 2u);
    EXPECT_EQ(bench.siteProvider->places.size(), 2u);
    EXPECT_EQ(bench.calls->enabled.size(), 2u);
    EXPECT_EQ(bench.overlay->configurations.size(), 2u);
    // The rules engine holds the same settings the model reports, so the update was handed on in
    // full.
    EXPECT_EQ(bench.infestation->settings(), model->settings());
    EXPECT_EQ(bench.hotKey->registrations.size(), 1u);
    EXPECT_FALSE(model->isHotKeyTaken().value());
}

TEST(AppModelSettings, ARefusedHotKeyIsReportedAndNotTriedAgainUntilTheSettingChanges) {
    AppModelBench bench;
    // The fake refuses controlG, so registering it returns false and the model must report the key
    // as taken.
    bench.hotKey->taken = {controlG};
    const auto model = bench.build();
    int notices = 0;
    auto observer = model->willChange().connect([&] { notices += 1; });

    model->update([](AppSettings& settings) { settings.general.doNotDisturbHotKey = controlG; });
    EXPECT_TRUE(model->isHotKeyTaken().value());
    // An unrelated change must not retry the refused key: registrations stay at two,
    // construction's empty key and controlG.
    model->update([](AppSettings& settings) { settings.general.playSounds = false; });
    EXPECT_EQ(bench.hotKey->registrations.size(), 2u);
    EXPECT_TRUE(model->isHotKeyTaken().value());

    model->update([](AppSettings& settings) { settings.general.doNotDisturbHotKey = controlH; });
    EXPECT_FALSE(model->isHotKeyTaken().value());
    // Registering no key always succeeds in the fake, so clearing the setting after controlG
    // clears the taken flag.
    model->update([](AppSettings& settings) { settings.general.doNotDisturbHotKey = controlG; });
    model->update([](AppSettings& settings) { settings.general.doNotDisturbHotKey = std::nullopt; });
    EXPECT_FALSE(model->isHotKeyTaken().value());
    // Construction's empty key, then one entry per hot key change in order; the sounds change
    // added none.
    const std::vector<std::optional<HotKey>> expected{std::nullopt, controlG, controlH, controlG, std::nullopt};
    EXPECT_EQ(bench.hotKey->registrations, expected);
    // At least one notice per update; more are allowed because one update may raise several.
    EXPECT_GE(notices, 5);
}

// Each row gives a phase, the next due date, the start of the quiet hours and the expected
// deadline. A phase with its own end (scouting, preview, cleared, timed pause, closed hours) uses
// that end even when the next date is earlier, as in the first row, which gives 10 minutes over 2.
// Phases without one use the next date. A start of the quiet hours wins whenever it comes earlier,
// and a tie gives the same instant.
TEST(AppModelSettings, TheDeadlineIsThePhasesOwnEndElseTheNextDateAndQuietHoursComeFirst) {
    // Offsets are in seconds: 120, 300 and 600 give the 2, 5 and 10 minute marks the names tell
    // of.
    const Date now = testing::utc(2024, 3, 14, 12);
    const Date in2 = now + 120;
    const Date in5 = now + 300;
    const Date in10 = now + 600;
    struct Case {
        const char* name;
        InfestationPhase phase;
        std::optional<Date> next;
        std::optional<Date> closing;
        std::optional<Date> deadline;
    };
    const Case cases[] = {
        {"scouting ends after the wave", InfestationPhase::scouting(in10), in2, std::nullopt, in10},
        {"preview", InfestationPhase::preview(in5), in2, std::nullopt, in5},
        {"cleared", InfestationPhase::cleared(in5), in10, std::nullopt, in5},
        {"timed pause", InfestationPhase::paused(in10), in2, std::nullopt, in10},
        {"endless pause keeps the wave", InfestationPhase::paused(std::nullopt), in2, std::nullopt, in2},
        {"endless pause, nothing due", InfestationPhase::paused(std::nullopt), std::nullopt, std::nullopt, std::nullopt},
        {"closed hours", InfestationPhase::quiet(QuietReason::closedHours(in10)), in2, std::nullopt, in10},
        {"call", InfestationPhase::quiet(QuietReason::call()), in5, std::nullopt, in5},
        {"focus", InfestationPhase::quiet(QuietReason::focus()), std::nullopt, std::nullopt, std::nullopt},
        {"occupied", InfestationPhase::occupied(now - 600), in5, std::nullopt, in5},
        {"vacant", InfestationPhase::vacant(), std::nullopt, std::nullopt, std::nullopt},
        {"quiet hours start first", InfestationPhase::scouting(in10), in2, in5, in5},
        {"quiet hours start later", InfestationPhase::preview(in5), std::nullopt, in10, in5},
        {"quiet hours and nothing else", InfestationPhase::vacant(), std::nullopt, in10, in10},
        {"quiet hours at the same instant", InfestationPhase::preview(in5), std::nullopt, in5, in5},
    };
    for (const Case& testCase : cases) {
        // The row's name is streamed with the failure, so a broken row is identified.
        EXPECT_EQ(DeadlineSchedule::deadline(testCase.phase, testCase.next, testCase.closing), testCase.deadline)
            << testCase.name;
    }
}

TEST(AppModelSettings, TheTimerFiresJustAfterTheDeadlineAndAtOnceForAPastOne) {
    const Date now = testing::utc(2024, 3, 14, 12);
    // A deadline 60 s ahead fires 0.05 s after it; a deadline 5 s past fires 0.05 s after now
    // instead of at once.
    EXPECT_EQ(DeadlineSchedule::fireDate(now + 60, now), now + 60.05);
    EXPECT_EQ(DeadlineSchedule::fireDate(now - 5, now), now + 0.05);
    // earlier treats an empty side as absent: the other side wins, and two empty sides give none.
    EXPECT_EQ(DeadlineSchedule::earlier(now + 1, now + 2), now + 1);
    EXPECT_EQ(DeadlineSchedule::earlier(std::nullopt, now + 2), now + 2);
    EXPECT_EQ(DeadlineSchedule::earlier(now + 1, std::nullopt), now + 1);
    EXPECT_EQ(DeadlineSchedule::earlier(std::nullopt, std::nullopt), std::nullopt);
}

/// The bench with its model built and the pending save written, so the loop holds only timers.
/// The clock starts 7 s past the minute, so no whole minute falls on a tick.
struct TimerBench : AppModelBench {
    // Declared in the derived bench, so the model is destroyed before the base bench's fakes and
    // loop.
    std::unique_ptr<AppModel> model;
    TimerBench() {
        // Moved before the build, so the clock reads the shifted time from the model's first read.
        start = start + 7;
        model = build();
        // A second on the loop lets the save still pending from construction run, leaving only
        // timers.
        loop.advance(1);
    }

    /// The tick timer and, when there is one, the deadline timer.
    std::size_t timers() const { return loop.pendingCount(); }
};

TEST(AppModelSettings, AChangeOfTheQuietHoursAloneMovesTheDeadlineToTheirStart) {
    TimerBench bench;
    // Vacant with nothing due: only the repeating tick.
    EXPECT_EQ(bench.timers(), 1u);
    // Thursday 12:00:01; quiet from 13:00.
    bench.changeSettings([](AppSettings& settings) {
        settings.quiet.hours.isEnabled = true;
        // Minutes after midnight: 780 and 840 are 13:00 and 14:00.
        settings.quiet.hours.start = 780;
        settings.quiet.hours.end = 840;
    });
    bench.loop.advance(1);
    EXPECT_EQ(bench.timers(), 2u);
    // The next due time is the tick at 15 s of loop time, which comes before the quiet-hours
    // deadline.
    EXPECT_EQ(bench.loop.nextDueTime(), 15.0);
    // 13:00 is 3593 s after the start; the ticks fall on 3585 s and 3600 s.
    bench.loop.advance(3593 - 2 - 0.01);
    EXPECT_NE(bench.model->phase().kind(), InfestationPhase::Case::quiet);
    // Now at 3593.06: past the fire date of 3593.05 and before the tick at 3600, so only the
    // deadline timer could have made the phase quiet.
    bench.loop.advance(0.07);
    EXPECT_EQ(bench.model->phase().kind(), InfestationPhase::Case::quiet);

    // Turning the hours off ends the quiet phase and leaves nothing due, so only the tick remains.
    bench.changeSettings([](AppSettings& settings) { settings.quiet.hours.isEnabled = false; });
    bench.loop.advance(1);
    EXPECT_EQ(bench.timers(), 1u);
}

TEST(AppModelSettings, AtMostOneDeadlineTimerExistsHoweverOftenItIsRescheduled) {
    TimerBench bench;
    // Each of these four calls moves the deadline; the count below proves earlier deadline timers
    // were dropped rather than added to.
    bench.model->pause(PauseOption::oneHour);
    bench.model->togglePreview();
    bench.model->toggleSpeciesPreview(InsectSpecies::ant);
    // The controller is paused directly, not through the model, and the model still follows.
    bench.infestation->pause(50);
    EXPECT_EQ(bench.timers(), 2u);
    bench.model->resume();
    // Resuming from the pause falls back to the preview that was running under it.
    ASSERT_TRUE(bench.model->isPreviewing());
    bench.model->togglePreview();
    // Ending the preview leaves a vacant phase with no deadline, so only the tick is left.
    EXPECT_EQ(bench.model->phase(), InfestationPhase::vacant());
    EXPECT_EQ(bench.timers(), 1u);
}

TEST(AppModelSettings, ADeadlineDaysAwayIsKept) {
    TimerBench bench;
    // Not on a tick: only the deadline timer ends the pause on time.
    const TimeInterval length = 2 * AppModel::longestTimerStep + 7;
    bench.infestation->pause(length);
    // 0.01 s short of the end: still paused, with the deadline timer still pending beside the
    // tick.
    bench.loop.advance(length - 0.01);
    EXPECT_TRUE(bench.model->isPaused());
    EXPECT_EQ(bench.timers(), 2u);
    // Past the 0.05 s fire delay, so the pause is over.
    bench.loop.advance(0.07);
    EXPECT_FALSE(bench.model->isPaused());
}

TEST(AppModelSettings, DoNotDisturbEndsAPreviewAndPausesThenResumes) {
    AppModelBench bench;
    const auto model = bench.build();
    // Do not disturb taken during a preview ends it and gives an endless pause; taking it off
    // again does not bring the preview back.
    model->togglePreview();
    model->toggleDoNotDisturb();
    EXPECT_EQ(model->phase(), InfestationPhase::paused(std::nullopt));
    model->toggleDoNotDisturb();
    EXPECT_FALSE(model->isPaused());
    EXPECT_FALSE(model->isPreviewing());

    // A timed pause is turned off, not made endless.
    model->pause(PauseOption::oneHour);
    model->toggleDoNotDisturb();
    EXPECT_FALSE(model->isPaused());
}

} // namespace
} // namespace grubin
