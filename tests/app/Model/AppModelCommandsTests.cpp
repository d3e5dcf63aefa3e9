/*
 * Drives an AppModel built on the AppModelBench testbed with automation commands and menu choices.
 * It reads back the phase, the opened page, the calls recorded by the bench's overlay and sounds,
 * the ledger and the update checks. Commands are checked to land in the same phases as their menu
 * equivalents. Pages and pause choices must have English labels that are not raw keys. Most tests
 * build a fresh model. A few run a sequence of commands on one model, where each step depends on
 * the phase the last one left.
 */
#include <gtest/gtest.h>

#include "Model/AppModel.hpp"
#include "Support/DatePrinting.hpp"
#include "Support/Localization/L10n.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

using testing::AppModelBench;
using Command = AutomationCommand;

TEST(AppModelCommands, ShowOpensThePageItsWordNames) {
    // By these rows, the word is matched without regard to case, hyphens or underscores, and
    // "checkin" also names the rules page. A missing, empty or unknown word opens the overview.
    const std::pair<std::optional<std::string>, MainSection> cases[] = {
        {std::nullopt, MainSection::overview},
        {"overview", MainSection::overview},
        {"attic", MainSection::overview},
        {"123-_", MainSection::overview},
        {"", MainSection::overview},
        {"Rules", MainSection::rules},
        {"RULES", MainSection::rules},
        {"ru-les", MainSection::rules},
        {"checkin", MainSection::rules},
        {"Check-In", MainSection::rules},
        {"pest_control", MainSection::pestControl},
        {"Pest-Control", MainSection::pestControl},
        {"about", MainSection::about},
    };
    AppModelBench bench;
    const auto model = bench.build();
    std::vector<MainSection> opened;
    // Records every page opened, so the final size check shows that each command opened exactly
    // one.
    model->openMainWindow = [&](MainSection section) { opened.push_back(section); };
    for (const auto& [word, section] : cases) {
        model->perform(Command{Command::Show{word}});
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened.back(), section) << word.value_or("(none)");
    }
    EXPECT_EQ(opened.size(), std::size(cases));
}

TEST(AppModelCommands, TimedPausesLastTheirMinutes) {
    for (const std::int64_t minutes : {std::int64_t{1}, std::int64_t{30}, Command::longestPauseMinutes}) {
        AppModelBench bench;
        const auto model = bench.build();
        model->perform(Command{Command::Pause{PauseLength::minutes(minutes)}});
        // A timed pause ends minutes × 60 seconds after the bench's current time, up to the
        // longest allowed length.
        EXPECT_EQ(model->phase(), InfestationPhase::paused(bench.now() + static_cast<double>(minutes) * 60)) << minutes;
    }
}

TEST(AppModelCommands, APauseUntilTomorrowEndsAtEightInTheMorning) {
    struct Case {
        int hour;
        int minute;
        Date until;
    };
    // Times are in UTC. 2:30 ends at 8:00 the same day. 23:00 and exactly 8:00 both end at 8:00
    // the next day, so the pause never has zero length.
    const Case cases[] = {
        {2, 30, testing::utc(2024, 3, 14, 8)},
        {23, 0, testing::utc(2024, 3, 15, 8)},
        {8, 0, testing::utc(2024, 3, 15, 8)},
    };
    for (const Case& testCase : cases) {
        // The menu choice and the command must agree on the end time.
        for (const bool asCommand : {false, true}) {
            AppModelBench bench;
            bench.start = testing::utc(2024, 3, 14, testCase.hour, testCase.minute);
            const auto model = bench.build();
            if (asCommand) {
                model->perform(Command{Command::Pause{PauseLength::untilTomorrow()}});
            } else {
                model->pause(PauseOption::untilTomorrow);
            }
            EXPECT_EQ(model->phase(), InfestationPhase::paused(testCase.until)) << testCase.hour;
        }
    }
}

TEST(AppModelCommands, PauseOptionsAndTheirCommands) {
    AppModelBench bench;
    const auto model = bench.build();
    model->pause(PauseOption::oneHour);
    EXPECT_EQ(model->phase(), InfestationPhase::paused(bench.now() + 3600));
    model->perform(Command{Command::Pause{PauseLength::indefinitely()}});
    EXPECT_EQ(model->phase(), InfestationPhase::paused(std::nullopt));
    model->perform(Command{Command::Resume{}});
    EXPECT_FALSE(model->isPaused());
    // From an unpaused model, do-not-disturb gives the same open-ended pause as pausing
    // indefinitely.
    model->perform(Command{Command::ToggleDoNotDisturb{}});
    EXPECT_EQ(model->phase(), InfestationPhase::paused(std::nullopt));
}

TEST(AppModelCommands, OpenHouseTryOutAndItsEnd) {
    AppModelBench bench;
    const auto model = bench.build();
    // An open house lasts 600 s and previews no single species.
    model->perform(Command{Command::OpenHouse{600}});
    EXPECT_EQ(model->phase(), InfestationPhase::preview(bench.now() + 600));
    EXPECT_EQ(model->infestation().previewedSpecies(), std::nullopt);

    // Trying out a species replaces the open house with a 30 s preview of that species.
    model->perform(Command{Command::TryOut{InsectSpecies::ladybug}});
    EXPECT_EQ(model->phase(), InfestationPhase::preview(bench.now() + 30));
    EXPECT_EQ(model->infestation().previewedSpecies(), InsectSpecies::ladybug);

    model->perform(Command{Command::EndOpenHouse{}});
    EXPECT_FALSE(model->isPreviewing());
}

TEST(AppModelCommands, EndingAnOpenHouseThatDoesNotRunChangesNothing) {
    AppModelBench bench;
    const auto model = bench.build();
    // With no open house running, ending one leaves both a vacant model and an indefinite pause
    // unchanged.
    model->perform(Command{Command::EndOpenHouse{}});
    EXPECT_EQ(model->phase(), InfestationPhase::vacant());

    model->pause(PauseOption::indefinitely);
    model->perform(Command{Command::EndOpenHouse{}});
    EXPECT_EQ(model->phase(), InfestationPhase::paused(std::nullopt));
}

TEST(AppModelCommands, ToolCommandsWithoutVisibleGuestsDoNothing) {
    AppModelBench bench;
    const auto model = bench.build();
    // Guests are in reach but no visible count was ever reported. No tool may act, play a sound,
    // book to the ledger or start a cooldown.
    bench.overlay->inReach = 3;
    model->perform(Command{Command::Exterminate{Extermination::spray}});
    model->perform(Command{Command::Shoo{}});
    model->perform(Command{Command::Gourd{}});
    EXPECT_TRUE(bench.overlay->exterminations.empty());
    EXPECT_TRUE(bench.overlay->scatters.empty());
    EXPECT_TRUE(bench.overlay->captures.empty());
    EXPECT_TRUE(bench.sounds->played.empty());
    EXPECT_EQ(bench.booked(), LedgerTally{});
    EXPECT_EQ(model->cooldownEnd(Extermination::spray), std::nullopt);
}

TEST(AppModelCommands, ToolCommandsUseTheToolsWithGuestsOnScreen) {
    AppModelBench bench;
    const auto model = bench.build();
    // Reports four visible guests through the overlay's callback, which is what unlocks the tools.
    bench.overlay->onVisibleCountChange(4);
    bench.overlay->inReach = 4;
    model->perform(Command{Command::Shoo{}});
    model->perform(Command{Command::Exterminate{Extermination::fire}});
    model->perform(Command{Command::Gourd{}});
    EXPECT_EQ(bench.overlay->scatters.size(), 1u);
    EXPECT_EQ(bench.overlay->exterminations.size(), 1u);
    EXPECT_EQ(bench.overlay->captures.size(), 1u);
}

TEST(AppModelCommands, CheckForUpdatesAsksTheUpdateService) {
    AppModelBench bench;
    const auto model = bench.build();
    model->checkForUpdates();
    EXPECT_EQ(bench.updates->checks, 1);
}

TEST(AppModelCommands, PagesAndPauseChoicesHaveLabels) {
    // Labels are read in English. A label that still contains its key prefix means the lookup fell
    // back to the raw key.
    L10n::setLanguage(AppLanguage::english);
    for (MainSection section : allCases<MainSection>()) {
        const std::string label = title(section);
        EXPECT_FALSE(label.empty());
        EXPECT_EQ(label.find("section."), std::string::npos) << label;
    }
    for (PauseOption option : allCases<PauseOption>()) {
        const std::string label = title(option);
        EXPECT_FALSE(label.empty());
        EXPECT_EQ(label.find("pause."), std::string::npos) << label;
    }
    EXPECT_EQ(rawValue(MainSection::pestControl), "pestControl");
    EXPECT_EQ(allCases<MainSection>().front(), MainSection::overview);
}

} // namespace
} // namespace grubin
