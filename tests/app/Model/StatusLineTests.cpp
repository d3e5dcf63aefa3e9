/*
 * Tests the status line, a one-line text and signal lamp that statusLine derives from a
 * HouseState, and the model's trash readouts, all under a fixed interface language. The status
 * line is a table read in order, so each case pairs a state with the first row that holds. The
 * readouts format the latest TrashSnapshot published by the fake trash monitor, using the
 * language's number and percentage rules, and read as a none text when data is missing. A language
 * change through useLanguage shows at the next read, because nothing keeps the earlier text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "Model/AppModel.hpp"
#include "Model/StatusLine.hpp"
#include "Support/FixedInterfaceLanguage.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

using testing::utc;

class StatusLineTable : public testing::FixedInterfaceLanguage {};

TEST_F(StatusLineTable, TheFirstRowThatHoldsDecides) {
    useLanguage(AppLanguage::english, "en_US");
    const Date now = utc(2024, 3, 14, 12);
    // later is two hours ahead and tomorrow 26 hours ahead on the next day. Expected texts use
    // Formatters::clock with the same now, so the test does not fix how a next-day time is
    // written.
    const Date later = now + 2 * 3600;
    const Date tomorrow = now + 26 * 3600;
    const std::string clockLater = Formatters::clock(later, now);
    struct Case {
        const char* name;
        HouseState state;
        StatusLine expected;
    };
    // The HouseState fields, by their effect here, are: a flag that selects the disk-access row,
    // the phase, the number of guests shown, a flag whose false value makes a vacant house read as
    // scanning, and the current time.
    const Case cases[] = {
        {"no disk access outranks a pause", {true, InfestationPhase::paused(later), 0, true, now},
         {L10n::Status::needsDiskAccess(), SignalLamp::amber}},
        {"no disk access outranks guests", {true, InfestationPhase::occupied(now), 4, false, now},
         {L10n::Status::needsDiskAccess(), SignalLamp::amber}},
        {"paused until", {false, InfestationPhase::paused(later), 0, true, now},
         {L10n::Status::pausedUntil(clockLater), SignalLamp::off}},
        {"paused until tomorrow", {false, InfestationPhase::paused(tomorrow), 0, true, now},
         {L10n::Status::pausedUntil(Formatters::clock(tomorrow, now)), SignalLamp::off}},
        {"paused without end", {false, InfestationPhase::paused(std::nullopt), 0, true, now},
         {L10n::Status::pausedIndefinitely(), SignalLamp::off}},
        {"quiet hours", {false, InfestationPhase::quiet(QuietReason::closedHours(later)), 0, true, now},
         {L10n::Status::closed(clockLater), SignalLamp::off}},
        {"in a call", {false, InfestationPhase::quiet(QuietReason::call()), 0, true, now},
         {L10n::Status::inCall(), SignalLamp::off}},
        {"focus", {false, InfestationPhase::quiet(QuietReason::focus()), 0, true, now},
         {L10n::Status::inFocus(), SignalLamp::off}},
        {"preview", {false, InfestationPhase::preview(later), 0, true, now},
         {L10n::Status::preview(clockLater), SignalLamp::green}},
        {"scouting", {false, InfestationPhase::scouting(later), 0, true, now},
         {L10n::Status::scouting(), SignalLamp::amber}},
        {"occupied with guests", {false, InfestationPhase::occupied(now), 3, true, now},
         {L10n::Status::occupied(3), SignalLamp::red}},
        {"occupied, guests not yet shown", {false, InfestationPhase::occupied(now), 0, true, now},
         {L10n::Status::arriving(), SignalLamp::red}},
        {"cleared", {false, InfestationPhase::cleared(later), 0, true, now},
         {L10n::Status::cleared(clockLater), SignalLamp::green}},
        {"vacant before the first scan", {false, InfestationPhase::vacant(), 0, false, now},
         {L10n::Status::scanning(), SignalLamp::green}},
        {"vacant", {false, InfestationPhase::vacant(), 0, true, now}, {L10n::Status::vacant(), SignalLamp::green}},
    };
    for (const Case& c : cases) {
        const StatusLine line = statusLine(c.state);
        EXPECT_EQ(line.text, c.expected.text) << c.name;
        EXPECT_EQ(line.lamp, c.expected.lamp) << c.name;
    }
    // These are picked by index: cases[10] is the occupied row with 3 guests and cases[5] is the
    // quiet-hours row. Reordering the table changes what these two lines check. They pin the
    // actual English wording next to the table.
    EXPECT_EQ(statusLine(cases[10].state).text, "Guests in the house: 3");
    EXPECT_EQ(statusLine(cases[5].state).text, "Quiet hours until " + clockLater);
}

TEST_F(StatusLineTable, FollowsTheInterfaceLanguageAtItsNextRead) {
    const HouseState state{false, InfestationPhase::vacant(), 0, true, utc(2024, 3, 14, 12)};
    useLanguage(AppLanguage::english, "en_US");
    const std::string english = statusLine(state).text;
    useLanguage(AppLanguage::german, "de_DE");
    // The same state read after switching to German gives different text, so the first read's text
    // was not kept.
    EXPECT_NE(statusLine(state).text, english);
    EXPECT_EQ(statusLine(state).text, L10n::Status::vacant());
}

/// The model over fakes, in English with US numbers.
class TrashReadouts : public testing::FixedInterfaceLanguage {
protected:
    // English with US grouping fixes the separators in expected strings such as 1,234.
    void SetUp() override { useLanguage(AppLanguage::english, "en_US"); }

    testing::AppModelBench bench;
    // Declared after bench, so the bench and its fakes exist before the model is built from them.
    std::unique_ptr<AppModel> model = bench.build();

    // Setting the fake's published value is how the model receives a snapshot.
    void publish(const TrashSnapshot& snapshot) { bench.trashMonitor->published.set(snapshot); }
    // A snapshot with every measure present. 1,234,567 bytes reads 1.2 MB, and 25 of 100 bytes
    // free reads 25%.
    TrashSnapshot full() const {
        TrashSnapshot snapshot;
        snapshot.itemCount = 1234;
        snapshot.fileCount = 5678;
        snapshot.totalBytes = 1'234'567;
        snapshot.oldestItemDate = bench.now() - 3 * 86400;
        snapshot.startupVolumeAvailableBytes = 25;
        snapshot.startupVolumeTotalBytes = 100;
        return snapshot;
    }
    std::string none() const { return L10n::Stats::none(); }
};

TEST_F(TrashReadouts, ShowTheSnapshotsMeasures) {
    publish(full());
    EXPECT_EQ(model->currentValue(RuleKind::itemCount), "1,234");
    EXPECT_EQ(model->fileCountValue(), "5,678");
    EXPECT_EQ(model->currentValue(RuleKind::totalSize), "1.2 MB");
    EXPECT_EQ(model->currentValue(RuleKind::oldestItemAge), Formatters::age(3 * 86400));
    EXPECT_EQ(model->currentValue(RuleKind::lowDiskSpace), "25%");
}

TEST_F(TrashReadouts, MissingDataReadsAsNone) {
    struct Case {
        const char* name;
        std::optional<TrashSnapshot> snapshot;
        std::string items, files, size, oldest, free;
    };
    // A denied home Trash blanks every readout, not only the affected ones. A volume total of 0
    // reads as none, just as a missing total does.
    TrashSnapshot denied = full();
    denied.isHomeTrashDenied = true;
    TrashSnapshot undated = full();
    undated.oldestItemDate.reset();
    undated.startupVolumeTotalBytes = 0;
    TrashSnapshot noVolume = full();
    noVolume.startupVolumeTotalBytes.reset();
    const Case cases[] = {
        {"no snapshot", std::nullopt, none(), none(), none(), none(), none()},
        {"home Trash denied", denied, none(), none(), none(), none(), none()},
        {"no oldest item, volume total 0", undated, "1,234", "5,678", "1.2 MB", none(), none()},
        {"no volume total", noVolume, "1,234", "5,678", "1.2 MB", Formatters::age(3 * 86400), none()},
    };
    for (const Case& c : cases) {
        bench.trashMonitor->published.set(c.snapshot);
        EXPECT_EQ(model->currentValue(RuleKind::itemCount), c.items) << c.name;
        EXPECT_EQ(model->fileCountValue(), c.files) << c.name;
        EXPECT_EQ(model->currentValue(RuleKind::totalSize), c.size) << c.name;
        EXPECT_EQ(model->currentValue(RuleKind::oldestItemAge), c.oldest) << c.name;
        EXPECT_EQ(model->currentValue(RuleKind::lowDiskSpace), c.free) << c.name;
    }
}

// The age is taken against the bench clock, not the snapshot. Twenty seconds reads as a minute, an
// hour later it reads 3620 seconds, and a date 500 seconds in the future also reads as a minute.
TEST_F(TrashReadouts, AnItemOfTwentySecondsIsAMinuteOldAndTheClockIsTheApplications) {
    TrashSnapshot snapshot = full();
    snapshot.oldestItemDate = bench.now() - 20;
    publish(snapshot);
    EXPECT_EQ(model->currentValue(RuleKind::oldestItemAge), Formatters::age(60));
    bench.loop.advance(3600);
    EXPECT_EQ(model->currentValue(RuleKind::oldestItemAge), Formatters::age(3620));
    snapshot.oldestItemDate = bench.now() + 500;
    publish(snapshot);
    EXPECT_EQ(model->currentValue(RuleKind::oldestItemAge), Formatters::age(60));
}

TEST_F(TrashReadouts, RuleLinesCarryTheThresholdWithItsUnit) {
    // 2,000,000,000 bytes reads 2 GB. The low disk rule is disabled but its summary still carries
    // its threshold.
    bench.changeSettings([](AppSettings& settings) {
        settings.rules.totalSize.threshold = 2'000'000'000;
        settings.rules.itemCount.threshold = 1500;
        settings.rules.oldestItemAge.threshold = 365;
        settings.rules.lowDiskSpace.threshold = 10;
        settings.rules.lowDiskSpace.isEnabled = false;
    });
    const auto lines = [&] {
        return std::array{model->ruleSummary(RuleKind::totalSize), model->ruleSummary(RuleKind::itemCount),
                          model->ruleSummary(RuleKind::oldestItemAge), model->ruleSummary(RuleKind::lowDiskSpace)};
    };
    EXPECT_EQ(lines(), (std::array<std::string, 4>{"Size limit 2 GB", "Item limit 1,500 items", "Age limit 365 days",
                                                   "Low disk space 10% free"}));
    // The item threshold is grouped as the language writes numbers and the percentage written as it
    // writes percentages, as the readouts are; days stay plain.
    useLanguage(AppLanguage::german, "de_DE");
    const auto german = lines();
    EXPECT_EQ(german[1], L10n::Rules::title(RuleKind::itemCount) + " 1.500 " + L10n::Rules::items(1500));
    EXPECT_EQ(german[2], L10n::Rules::title(RuleKind::oldestItemAge) + " 365 " + L10n::Rules::days(365));
    // German writes a no-break space before the percent sign.
    EXPECT_EQ(german[3], L10n::Rules::title(RuleKind::lowDiskSpace) + " 10\u00A0% frei");
}

TEST_F(TrashReadouts, TheModelsStatusLineReadsItsState) {
    // Before any snapshot the model reads the scanning row. Pausing without an end then takes
    // over, and a denied snapshot outranks the pause.
    EXPECT_EQ(model->statusLine(), (StatusLine{L10n::Status::scanning(), SignalLamp::green}));
    publish(full());
    bench.infestation->pause(std::nullopt);
    EXPECT_EQ(model->statusLine(), (StatusLine{L10n::Status::pausedIndefinitely(), SignalLamp::off}));
    TrashSnapshot denied = full();
    denied.isHomeTrashDenied = true;
    publish(denied);
    EXPECT_EQ(model->statusLine(), (StatusLine{L10n::Status::needsDiskAccess(), SignalLamp::amber}));
}

} // namespace
} // namespace grubin
