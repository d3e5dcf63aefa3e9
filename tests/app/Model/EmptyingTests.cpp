/*
 * Drives AppModel's emptying of the Trash through the fakes of AppModelBench. The trash monitor
 * publishes snapshots, locations and unanswered or unreadable volumes; the alerts fake records
 * questions and notices and answers them; the overlay stands in for the garbage truck show; the
 * trash actions fake records counts and removal requests and finishes them. A run goes from a
 * request, through an optional count of older items and an optional question, to a removal
 * request. It then takes an outcome, ends the show, restarts a rescan and finally books a line in
 * the ledger. Each test plays the fakes in a chosen order, then checks what the model asked for,
 * showed and booked.
 */
#include <gtest/gtest.h>

#include <string>

#include "Model/AppModel.hpp"
#include "Foundation/UnicodeText.hpp"
#include "Support/DatePrinting.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

using testing::AppModelBench;
using Outcome = TrashActing::Outcome;

// Both answers leave the don't-ask box unticked. The order is {confirmed, suppress}, the same
// order the designated initialisers further down must follow.
constexpr ConfirmationAnswer confirmed{true, false};
constexpr ConfirmationAnswer cancelled{false, false};

// Files equal items, and the oldest date stays empty unless given. With no oldest date,
// hasOlderItems reports no older items.
TrashSnapshot trash(std::int64_t items, std::int64_t bytes, std::optional<Date> oldest = std::nullopt) {
    TrashSnapshot snapshot;
    snapshot.itemCount = items;
    snapshot.fileCount = items;
    snapshot.totalBytes = bytes;
    snapshot.oldestItemDate = oldest;
    return snapshot;
}

/// A bench whose Trash holds 10 items of 5 MB, with the garbage truck and the question as given.
struct EmptyingBench : AppModelBench {
    /// What removing the whole Trash frees.
    static constexpr RemovalProgress::Freed wholeTrash{10, 5'000'000};

    // Built last in the constructor, after the snapshot and settings are in place, so the model
    // starts from 10 items of 5 MB. Tests reset it to check what happens once the model is gone.
    std::unique_ptr<AppModel> model;

    // The defaults give no truck and no question, so a requestEmptyTrash files the removal request
    // at once.
    explicit EmptyingBench(bool truck = false, bool confirm = false) {
        trashMonitor->published.set(trash(10, 5'000'000));
        changeSettings([&](AppSettings& settings) {
            settings.general.garbageTruck = truck;
            settings.general.confirmBeforeEmptying = confirm;
        });
        model = build();
    }

    bool isEmptying() const { return model->isEmptying().value(); }
};

// Before any snapshot arrives, needsTrashAccess follows the permissions fake both ways. Once a
// snapshot is published, only its isHomeTrashDenied flag counts.
TEST(Emptying, TrashAccessIsReadFromThePermissionsOnlyUntilTheFirstSnapshot) {
    AppModelBench bench;
    const auto model = bench.build();
    bench.permissions->trashAccess.set(false);
    EXPECT_TRUE(model->needsTrashAccess());
    bench.permissions->trashAccess.set(true);
    EXPECT_FALSE(model->needsTrashAccess());

    // A snapshot reporting the home Trash denied makes access needed, even though permission was
    // just granted.
    TrashSnapshot denied = trash(0, 0);
    denied.isHomeTrashDenied = true;
    bench.trashMonitor->published.set(denied);
    EXPECT_TRUE(model->needsTrashAccess());
    // With a readable snapshot in place, withdrawing the permission no longer makes access needed.
    bench.trashMonitor->published.set(trash(0, 0));
    bench.permissions->trashAccess.set(false);
    EXPECT_FALSE(model->needsTrashAccess());
}

// Older means strictly before now minus the threshold's days, whether the rule switch is on or
// off. olderItemsDays reports the threshold in both cases. With the question off,
// requestEmptyOlderItems files a request only when there are older items.
TEST(Emptying, OlderItemsAreThoseStrictlyBeforeTheThresholdWhateverTheRulesSwitch) {
    const Date now = testing::utc(2024, 3, 14, 12);
    // 30 days of 86400 seconds each, 2,592,000 seconds, taken back from noon on the start day.
    const Date cutoff30 = now - 30 * 86400.0;
    struct Case {
        const char* name;
        std::optional<TrashSnapshot> snapshot;
        std::int64_t days;
        bool older;
    };
    // A denied home Trash counts as having no older items, even though its oldest date is one
    // second past the cutoff.
    TrashSnapshot denied = trash(3, 10, cutoff30 - 1);
    denied.isHomeTrashDenied = true;
    // An oldest item exactly at cutoff30 is not older, which proves the comparison is strict. For
    // one day, now - 86401 lies one second before the cutoff and is older; now - 86399 lies one
    // second after and is not.
    const Case cases[] = {
        {"no snapshot", std::nullopt, 30, false},
        {"home Trash denied", denied, 30, false},
        {"no oldest item", trash(3, 10), 30, false},
        {"oldest at the cutoff", trash(3, 10, cutoff30), 30, false},
        {"oldest before the cutoff", trash(3, 10, cutoff30 - 1), 30, true},
        {"one day", trash(3, 10, now - 86401), 1, true},
        {"one day, not yet", trash(3, 10, now - 86399), 1, false},
    };
    for (const Case& testCase : cases) {
        for (const bool ruleOn : {false, true}) {
            AppModelBench bench;
            // Set before build, so the model's now matches the dates the cases were built from.
            bench.start = now;
            bench.changeSettings([&](AppSettings& settings) {
                settings.rules.oldestItemAge = {ruleOn, testCase.days};
                settings.general.confirmBeforeEmptying = false;
                settings.general.garbageTruck = false;
            });
            // The no-snapshot case publishes nothing, leaving the monitor without a snapshot.
            if (testCase.snapshot) bench.trashMonitor->published.set(testCase.snapshot);
            const auto model = bench.build();
            EXPECT_EQ(model->hasOlderItems(), testCase.older) << testCase.name;
            EXPECT_EQ(model->olderItemsDays(), testCase.days);
            // With no question and no truck, a request goes straight to the actions, and only when
            // there are older items; otherwise none is recorded.
            model->requestEmptyOlderItems();
            EXPECT_EQ(bench.trashActions->requests.size(), testCase.older ? 1u : 0u) << testCase.name;
            // Only a request that was filed is finished, so the run concludes inside this pass of
            // the loop.
            if (testCase.older) bench.trashActions->finish(Outcome::emptied());
        }
    }
}

// The bench's default settings ask before emptying. The message uses the snapshot's byte total and
// item count, or zero bytes and zero items when no snapshot exists.
TEST(Emptying, TheQuestionNamesTheSizeAndTheItemsOfTheTrash) {
    for (const bool hasSnapshot : {true, false}) {
        AppModelBench bench;
        // Keeps the show from starting, so the removal request follows the answer at once.
        bench.overlay->truckStarts = false;
        if (hasSnapshot) bench.trashMonitor->published.set(trash(1234, 5'600'000));
        const auto model = bench.build();
        model->requestEmptyTrash();
        ASSERT_EQ(bench.alerts->questions.size(), 1u);
        const ConfirmationAlert& alert = bench.alerts->questions[0].alert;
        EXPECT_EQ(alert.message, L10n::EmptyTrash::title());
        EXPECT_EQ(alert.informativeText, hasSnapshot ? L10n::EmptyTrash::message(Formatters::bytes(5'600'000), 1234)
                                                     : L10n::EmptyTrash::message(Formatters::bytes(0), 0));
        EXPECT_EQ(alert.confirmTitle, L10n::EmptyTrash::confirm());
        EXPECT_EQ(alert.cancelTitle, L10n::EmptyTrash::cancel());
        EXPECT_EQ(alert.suppressionTitle, L10n::EmptyTrash::dontAsk());
        // While the question is up, the model is not yet emptying.
        EXPECT_FALSE(model->isEmptying().value());
        // Confirmed without a snapshot, the whole Trash is still emptied.
        bench.alerts->answer(confirmed);
        ASSERT_EQ(bench.trashActions->requests.size(), 1u);
        // No cutoff means the whole Trash, not only the older items.
        EXPECT_EQ(bench.trashActions->requests[0].cutoff, std::nullopt);
        bench.trashActions->finish(Outcome::emptied());
    }
}

// The count is taken by the actions, off the main thread, from the folders the monitor knows; the
// question waits for it, and no second question or run starts meanwhile.
TEST(Emptying, TheOlderItemsQuestionWaitsForTheCountOfTheFoldersAndRemovesFromTheCutoff) {
    // The home Trash plus one volume; the count must be asked over exactly these folders.
    const std::vector<TrashLocation> locations{{TrashLocationKind::home(), "/home/someone/.local/share/Trash/files"},
                                               {TrashLocationKind::volume("Share"), "/mnt/Share/.Trash-1000/files"}};
    // For 30 days, 2 older items are counted, found only on the volume. For 365 days none are
    // counted, and no location.
    for (const auto& [days, count] : {std::pair{30, 2}, std::pair{365, 0}}) {
        AppModelBench bench;
        bench.overlay->truckStarts = false;
        bench.trashMonitor->publishedLocations.set(locations);
        // The snapshot may say otherwise: the count is taken from the folders.
        bench.trashMonitor->published.set(trash(3, 3, testing::utc(2020, 1, 1)));
        // Only the threshold changes; the question setting keeps the bench default, which asks.
        bench.changeSettings([&](AppSettings& settings) { settings.rules.oldestItemAge.threshold = days; });
        const auto model = bench.build();
        model->requestEmptyOlderItems();
        // The first request starts only a count, with a cutoff of now minus days times 86400
        // seconds, and shows no question yet.
        ASSERT_EQ(bench.trashActions->counts.size(), 1u);
        EXPECT_EQ(bench.trashActions->counts[0].locations, locations);
        EXPECT_EQ(bench.trashActions->counts[0].cutoff, bench.now() - days * 86400.0);
        EXPECT_TRUE(bench.alerts->questions.empty());
        // While the count is pending, neither a second older-items request nor a whole-Trash
        // request starts anything.
        model->requestEmptyOlderItems();
        model->requestEmptyTrash();
        EXPECT_EQ(bench.trashActions->counts.size(), 1u);
        EXPECT_TRUE(bench.alerts->questions.empty());

        // The second list of the count, the volumes it could not reach, is empty here. The third
        // holds the volume only when items were found on it.
        bench.trashActions->answerCount(TrashActing::ItemCount{
            count, {}, count > 0 ? std::vector{locations[1]} : std::vector<TrashLocation>{}});
        ASSERT_EQ(bench.alerts->questions.size(), 1u);
        const ConfirmationAlert& alert = bench.alerts->questions[0].alert;
        // The question names the days and the counted number, even when that number is zero.
        EXPECT_EQ(alert.message, L10n::EmptyTrash::olderTitle(days));
        EXPECT_EQ(alert.informativeText, L10n::EmptyTrash::olderMessage(count, days));
        model->requestEmptyOlderItems();
        // The answered count is gone, and the request made while the question is up started no new
        // one.
        EXPECT_TRUE(bench.trashActions->counts.empty());

        bench.loop.advance(5);
        bench.alerts->answer(confirmed);
        ASSERT_EQ(bench.trashActions->requests.size(), 1u);
        // The removal uses the cutoff from the threshold, not the snapshot's oldest date.
        EXPECT_EQ(bench.trashActions->requests[0].cutoff, bench.now() - days * 86400.0);
        // A volume on which no older item was counted is not touched.
        EXPECT_EQ(bench.trashActions->requests[0].locations,
                  count > 0 ? locations : std::vector<TrashLocation>{locations[0]});
        bench.trashActions->finish(Outcome::emptied());
    }
}

// Nothing goes that the question did not tell of: the run after it touches only the volumes it
// counted items on, and the notice names those it could not count (they did not answer, or were
// not measured yet), never one it counted nothing on; both questions name the volumes the monitor
// found not answering or could not read, even one whose figures the snapshot still holds. Volumes
// are told apart by their mount points, not their names. Without a question, every volume is
// emptied, and those a Trash was found on are told, so that one that cannot be read is named.
TEST(Emptying, TheRunAfterTheQuestionLeavesTheVolumesItCouldNotCount) {
    using Reason = TrashActing::LeftVolume::Reason;
    // Seven locations. Stick is found but has no measured entry. Empty is measured with no items.
    // data and Late are measured, but only Late's mount point is listed as unanswered. Broken is
    // found but unreadable.
    const TrashLocation home{TrashLocationKind::home(), "/home/someone/.local/share/Trash/files"};
    const TrashLocation share{TrashLocationKind::volume("Share"), "/mnt/Share/.Trash-1000/files"};
    const TrashLocation stick{TrashLocationKind::volume("Stick"), "/media/Stick/.Trash-1000/files"};
    const TrashLocation empty{TrashLocationKind::volume("Empty"), "/media/Empty/.Trash-1000/files"};
    const TrashLocation data{TrashLocationKind::volume("data"), "/media/u/data/.Trash-1000/files"};
    const TrashLocation late{TrashLocationKind::volume("Late"), "/mnt/Late/.Trash-1000/files"};
    const TrashLocation broken{TrashLocationKind::volume("Broken"), "/mnt/Broken/.Trash-1000/files"};
    const std::error_code brokenReason = std::make_error_code(std::errc::not_connected);
    // The unanswered data is mounted at /mnt/a/data, while the data location lives under
    // /media/u/data. So the counted data volume still goes, and only Late's mount point matches a
    // location.
    const std::vector<NamedVolume> unanswered{{"Gone", "/mnt/Gone"}, {"data", "/mnt/a/data"}, {"Late", "/mnt/Late"}};
    // The order every notice expects: the unanswered volumes as the monitor lists them, then the
    // unreadable one with its error's message text.
    const std::vector<TrashActing::LeftVolume> unansweredLeft{{"Gone", "/mnt/Gone", Reason::didNotAnswer},
                                                              {"data", "/mnt/a/data", Reason::didNotAnswer},
                                                              {"Late", "/mnt/Late", Reason::didNotAnswer},
                                                              {"Broken", "/mnt/Broken", Reason::unreadable,
                                                               brokenReason.message()}};
    // Four runs: the whole Trash or older items, each with the question on or off.
    for (const bool olderItems : {false, true}) {
        for (const bool asks : {true, false}) {
            SCOPED_TRACE(std::string(olderItems ? "older items" : "the whole Trash") + (asks ? ", asked" : ", not asked"));
            AppModelBench bench;
            bench.overlay->truckStarts = false;
            bench.changeSettings([&](AppSettings& settings) { settings.general.confirmBeforeEmptying = asks; });
            bench.trashMonitor->publishedLocations.set({home, share, stick, empty, data, late, broken});
            bench.trashMonitor->unanswered.set(unanswered);
            bench.trashMonitor->unreadable.set({{{"Broken", "/mnt/Broken"}, brokenReason}});
            // The Stick was found but is not measured yet; Late fell silent after it was.
            TrashSnapshot measured = trash(5, 5, testing::utc(2020, 1, 1));
            // Stick and Broken have no entry here, which is what makes Stick count as not yet
            // measured.
            measured.locations = {{home, 2, 2, 2, std::nullopt, true}, {share, 1, 1, 1, std::nullopt, true},
                                  {empty, 0, 0, 0, std::nullopt, true}, {data, 1, 1, 1, std::nullopt, true},
                                  {late, 1, 1, 1, std::nullopt, true}};
            bench.trashMonitor->published.set(measured);
            const auto model = bench.build();
            if (olderItems) {
                model->requestEmptyOlderItems();
                if (asks) {
                    // The count reports 3 items on share, data and late, and names Stick as a
                    // volume it could not count.
                    bench.trashActions->answerCount(
                        TrashActing::ItemCount{3, {{"Stick", "/media/Stick"}}, {share, data, late}});
                }
            } else {
                model->requestEmptyTrash();
            }
            // Only a run with the question on has a question to answer.
            if (asks) bench.alerts->answer(confirmed);
            ASSERT_EQ(bench.trashActions->requests.size(), 1u);
            const auto& request = bench.trashActions->requests[0];
            if (olderItems) {
                // Home is always in the request. When asked, the request also holds the volumes
                // the count found items on, minus late, whose mount point is unanswered. When not
                // asked, every found location goes.
                EXPECT_EQ(request.locations, (asks ? std::vector{home, share, data}
                                                   : std::vector{home, share, stick, empty, data, late, broken}));
                // Stick, which the count could not reach, comes first as not answering, then the
                // monitor's unanswered and unreadable volumes. Without a question, no volume is
                // named as left.
                std::vector<TrashActing::LeftVolume> left{{"Stick", "/media/Stick", Reason::didNotAnswer}};
                left.insert(left.end(), unansweredLeft.begin(), unansweredLeft.end());
                EXPECT_EQ(request.leftVolumes, asks ? left : std::vector<TrashActing::LeftVolume>{});
            } else if (asks) {
                // For the whole Trash asked, told holds the measured volumes with items whose
                // mount points answered: share and data, not late, and not empty with its zero
                // items. The left list ends with Stick, still being measured.
                std::vector<TrashActing::LeftVolume> left = unansweredLeft;
                left.push_back({"Stick", "/media/Stick", Reason::stillMeasured});
                EXPECT_EQ(request.told, (TrashActing::Told{{share, data}, left}));
            } else {
                // Not asked, nothing is told. Instead the request carries the mount point of every
                // volume a Trash was found on, Broken included, in the order found, and home is
                // not among them.
                EXPECT_EQ(request.told, std::nullopt);
                EXPECT_EQ(request.volumesWithTrash, (std::vector<std::string>{"/mnt/Share", "/media/Stick", "/media/Empty",
                                                                              "/media/u/data", "/mnt/Late", "/mnt/Broken"}));
            }
            bench.trashActions->finish(Outcome::emptied());
        }
    }
}

// A count answered after the model is destroyed must raise no question. answerCount(3) gives only
// the number.
TEST(Emptying, ACountThatComesAfterTheModelWentAsksNothing) {
    AppModelBench bench;
    bench.trashMonitor->published.set(trash(3, 3, testing::utc(2020, 1, 1)));
    auto model = bench.build();
    model->requestEmptyOlderItems();
    ASSERT_EQ(bench.trashActions->counts.size(), 1u);
    model.reset();
    bench.trashActions->answerCount(3);
    EXPECT_TRUE(bench.alerts->questions.empty());
}

// With the truck on and no question, the request prepares and sends the truck at once. The run
// stays emptying until both the show and the outcome are over.
TEST(Emptying, WithoutTheQuestionTheTruckIsPreparedAndSentAtOnce) {
    EmptyingBench bench(/*truck=*/true, /*confirm=*/false);
    bench.model->requestEmptyTrash();
    EXPECT_TRUE(bench.alerts->questions.empty());
    EXPECT_EQ(bench.overlay->truckPreparations, 1);
    EXPECT_EQ(bench.overlay->trucksSent, 1);
    EXPECT_TRUE(bench.isEmptying());
    // The show ends without the bin ever being gripped, which still files the removal; the emptied
    // outcome then ends the run.
    bench.overlay->finishShow();
    bench.trashActions->finish(Outcome::emptied());
    EXPECT_FALSE(bench.isEmptying());
}

// Preparation starts as soon as the question is up. Cancelling sends no truck, files no request
// and leaves the question setting on.
TEST(Emptying, TheTruckIsPreparedWhileTheQuestionIsUpAndStaysPreparedOnCancel) {
    EmptyingBench bench(/*truck=*/true, /*confirm=*/true);
    bench.model->requestEmptyTrash();
    EXPECT_EQ(bench.overlay->truckPreparations, 1);
    EXPECT_EQ(bench.overlay->trucksSent, 0);
    bench.alerts->answer(cancelled);
    EXPECT_EQ(bench.overlay->trucksSent, 0);
    EXPECT_TRUE(bench.trashActions->requests.empty());
    EXPECT_TRUE(bench.model->settings().general.confirmBeforeEmptying);
}

// Ticking the box while cancelling turns confirmBeforeEmptying off but removes nothing. The next
// request then goes straight to the actions with no question.
TEST(Emptying, TickingTheBoxAndCancellingIsNotAskedAgainButEmptiesNothing) {
    EmptyingBench bench(/*truck=*/false, /*confirm=*/true);
    bench.model->requestEmptyTrash();
    bench.alerts->answer({.confirmed = false, .suppress = true});
    EXPECT_FALSE(bench.model->settings().general.confirmBeforeEmptying);
    EXPECT_TRUE(bench.trashActions->requests.empty());
    EXPECT_FALSE(bench.isEmptying());

    bench.model->requestEmptyTrash();
    EXPECT_TRUE(bench.alerts->questions.empty());
    EXPECT_EQ(bench.trashActions->requests.size(), 1u);
    bench.trashActions->finish(Outcome::emptied());
}

// While a question is up, further requests of either kind add no question and no second
// preparation.
TEST(Emptying, ASecondRequestWhileTheQuestionIsUpIsDropped) {
    EmptyingBench bench(/*truck=*/true, /*confirm=*/true);
    bench.model->requestEmptyTrash();
    bench.model->requestEmptyTrash();
    bench.model->requestEmptyOlderItems();
    EXPECT_EQ(bench.alerts->questions.size(), 1u);
    EXPECT_EQ(bench.overlay->truckPreparations, 1);

    // Stopping the show from starting makes the request follow the answer directly.
    bench.overlay->truckStarts = false;
    bench.alerts->answer(confirmed);
    EXPECT_EQ(bench.trashActions->requests.size(), 1u);
    bench.trashActions->finish(Outcome::emptied());
    EXPECT_FALSE(bench.isEmptying());
    // Asked again once the question is answered.
    bench.model->requestEmptyTrash();
    EXPECT_EQ(bench.alerts->questions.size(), 1u);
    bench.alerts->answer(cancelled);
}

// Once a confirmed run is under way, a further request shows nothing and prepares or sends no
// second truck.
TEST(Emptying, ARequestWhileARunIsUnderWayDoesNothingAtAll) {
    EmptyingBench bench(/*truck=*/true, /*confirm=*/true);
    bench.model->requestEmptyTrash();
    bench.alerts->answer(confirmed);
    ASSERT_TRUE(bench.isEmptying());
    bench.model->requestEmptyTrash();
    EXPECT_TRUE(bench.alerts->questions.empty());
    EXPECT_EQ(bench.overlay->truckPreparations, 1);
    EXPECT_EQ(bench.overlay->trucksSent, 1);
    // Grip, outcome, then show end conclude the run, and no request is left pending afterwards.
    bench.overlay->gripBin();
    bench.trashActions->finish(Outcome::emptied());
    bench.overlay->finishShow();
    EXPECT_FALSE(bench.isEmptying());
    EXPECT_TRUE(bench.trashActions->requests.empty());
}

// The four orders a run's events can take: whichever of the outcome and the end of the show
// comes last concludes the run.
TEST(Emptying, ARunConcludesOnceTheOutcomeIsInAndNoTruckIsOnScreen) {
    // Five roads: no truck; a truck whose show does not start; a full show with the grip before
    // the outcome; a show ending before it ever gripped the bin; and grip and show end, both
    // before the outcome.
    enum class Road { truckOff, showNotStarted, truckShow, showOverBeforeItAsked, outcomeAfterTheShow };
    for (const Road road :
         {Road::truckOff, Road::showNotStarted, Road::truckShow, Road::showOverBeforeItAsked, Road::outcomeAfterTheShow}) {
        const bool truck = road != Road::truckOff;
        EmptyingBench bench(truck);
        // Only the showNotStarted road stops the show from starting.
        bench.overlay->truckStarts = road != Road::showNotStarted;
        bench.model->requestEmptyTrash();
        ASSERT_TRUE(bench.isEmptying());

        switch (road) {
        // With no show running, the request is filed as soon as the run starts, while a truck that
        // does not start still counts as sent.
        case Road::truckOff:
        case Road::showNotStarted:
            EXPECT_EQ(bench.overlay->trucksSent, truck ? 1 : 0);
            ASSERT_EQ(bench.trashActions->requests.size(), 1u);
            bench.trashActions->finish(Outcome::emptied(), EmptyingBench::wholeTrash);
            break;
        case Road::truckShow:
            // While the show runs, the removal waits until the truck grips the bin.
            EXPECT_TRUE(bench.trashActions->requests.empty());
            bench.overlay->gripBin();
            bench.trashActions->finish(Outcome::emptied(), EmptyingBench::wholeTrash);
            // The emptied outcome is told to the truck, and the run lasts until the show ends.
            EXPECT_EQ(bench.overlay->truckTold, true);
            EXPECT_TRUE(bench.isEmptying());
            bench.overlay->finishShow();
            break;
        case Road::showOverBeforeItAsked:
            // The show ending before any grip still files the request, and the run then waits for
            // its outcome.
            bench.overlay->finishShow();
            EXPECT_TRUE(bench.isEmptying());
            ASSERT_EQ(bench.trashActions->requests.size(), 1u);
            bench.trashActions->finish(Outcome::emptied(), EmptyingBench::wholeTrash);
            break;
        case Road::outcomeAfterTheShow:
            bench.overlay->gripBin();
            bench.overlay->finishShow();
            EXPECT_TRUE(bench.isEmptying());
            ASSERT_EQ(bench.trashActions->requests.size(), 1u);
            bench.trashActions->finish(Outcome::emptied(), EmptyingBench::wholeTrash);
            break;
        }
        // Whichever road was taken, the run ends with no pending request and exactly one scan,
        // asked with restart. Only that scan's result lets the booking happen: one emptying of the
        // 5,000,000 bytes in wholeTrash.
        EXPECT_FALSE(bench.isEmptying()) << static_cast<int>(road);
        EXPECT_TRUE(bench.trashActions->requests.empty()) << static_cast<int>(road);
        ASSERT_EQ(bench.trashMonitor->scans.size(), 1u);
        EXPECT_TRUE(bench.trashMonitor->scans[0].restart);
        bench.trashMonitor->finishScan(trash(0, 0));
        EXPECT_EQ(bench.booked().emptied, 1);
        EXPECT_EQ(bench.booked().bytesFreed, 5'000'000);
    }
}

// playSound on the request is the system sound. truckSound on the overlay is what the show played,
// and stays empty when no show started. The system sound plays only when sounds are on and the
// truck's own sound does not play.
TEST(Emptying, TheSystemSoundGivesWayToTheTrucksOwnSound) {
    struct Case {
        const char* name;
        bool truck;
        bool truckStarts;
        bool playSounds;
        bool truckSound;
        bool systemSound;
        std::optional<bool> truckSoundPlayed;
    };
    // A truck with its sound plays only that sound. Without its sound, the system sound plays
    // instead. A truck that does not start falls back to the system sound unless sounds are off.
    const Case cases[] = {
        {"truck with its sound", true, true, true, true, false, true},
        {"truck without its sound", true, true, true, false, true, false},
        {"sounds off", true, true, false, true, false, false},
        {"truck that does not start", true, false, true, true, true, std::nullopt},
        {"truck that does not start, sounds off", true, false, false, true, false, std::nullopt},
        {"no truck", false, false, true, true, true, std::nullopt},
    };
    for (const Case& testCase : cases) {
        EmptyingBench bench(testCase.truck);
        bench.overlay->truckStarts = testCase.truckStarts;
        bench.changeSettings([&](AppSettings& settings) {
            settings.general.playSounds = testCase.playSounds;
            settings.general.garbageTruckSound = testCase.truckSound;
        });
        bench.model->requestEmptyTrash();
        // The bin is gripped only when the overlay reports truckEmpty, so the roads without a
        // running show skip it.
        if (bench.overlay->truckEmpty) bench.overlay->gripBin();
        ASSERT_EQ(bench.trashActions->requests.size(), 1u) << testCase.name;
        EXPECT_EQ(bench.trashActions->requests[0].playSound, testCase.systemSound) << testCase.name;
        EXPECT_EQ(bench.overlay->truckSound, testCase.truckSoundPlayed) << testCase.name;
        bench.trashActions->finish(Outcome::emptied());
        // The show is ended only if a completion was handed to the overlay.
        if (bench.overlay->truckCompletion) bench.overlay->finishShow();
    }
}

// After the grip, a failure is told to the truck as false, and the notice waits until the show
// ends. The notice keeps exactly 600 grapheme clusters from the start and never splits a letter
// from its accent.
TEST(Emptying, AFailureIsShownCutToSixHundredCharactersOnlyAfterTheTruckLeft) {
    std::string failure;
    // Each line opens with f followed by a combining acute accent, so bytes and characters differ.
    // The whole text runs far past 600 characters.
    for (int line = 0; line < 100; ++line) failure += "f\u0301ile-" + std::to_string(line) + ": denied\n";
    EmptyingBench bench(/*truck=*/true);
    bench.model->requestEmptyTrash();
    bench.overlay->gripBin();
    bench.trashActions->finish(Outcome::failed(failure));
    EXPECT_EQ(bench.overlay->truckTold, false);
    EXPECT_TRUE(bench.alerts->notices.empty());
    bench.overlay->finishShow();
    ASSERT_EQ(bench.alerts->notices.size(), 1u);
    const NoticeAlert& notice = bench.alerts->notices[0];
    EXPECT_EQ(notice.message, L10n::EmptyTrash::failed());
    // Exactly 600 whole characters from the start, nothing appended.
    std::size_t characters = 0;
    GraphemeClusters clusters(notice.informativeText);
    while (clusters.next()) characters += 1;
    EXPECT_EQ(characters, 600u);
    // rfind at position 0 checks that the notice is a prefix of the failure.
    EXPECT_EQ(failure.rfind(notice.informativeText, 0), 0u);
    // The bytes right after the cut are not the accent, so no base letter lost its mark.
    EXPECT_NE(failure.substr(notice.informativeText.size(), 2), "\u0301");

    // Without a truck the notice comes at once, and a short text with markup-like tags is shown
    // unchanged.
    const std::string shortFailure = "<b>a.txt</b>: Permission denied";
    EmptyingBench other;
    other.model->requestEmptyTrash();
    other.trashActions->finish(Outcome::failed(shortFailure));
    ASSERT_EQ(other.alerts->notices.size(), 1u);
    EXPECT_EQ(other.alerts->notices[0].informativeText, shortFailure);
}

// A volume left as it was (it did not answer, was still being measured when asked, or is no
// longer the one counted): the notice names it, with why, before what stayed, and what the rest
// freed is booked.
TEST(Emptying, AVolumeLeftIsNamedAndTheRestIsBooked) {
    using Reason = TrashActing::LeftVolume::Reason;
    // Each left volume takes one line, in the order given, through the text for its reason, and
    // the failure text follows after a newline. An empty failure text adds nothing after the
    // volume line.
    const struct {
        Outcome outcome;
        std::string text;
    } cases[] = {
        {Outcome::failed("", {{"Share", "/mnt/Share", Reason::didNotAnswer}}), L10n::EmptyTrash::volumeNotAnswering("Share")},
        {Outcome::failed("a.txt: Permission denied",
                         {{"Share", "/mnt/Share", Reason::didNotAnswer},
                          {"Disk", "/media/Disk", Reason::stillMeasured},
                          {"Stick", "/media/Stick", Reason::replaced},
                          {"Lost", "/mnt/Lost", Reason::unreadable, "Transport endpoint is not connected"}}),
         L10n::EmptyTrash::volumeNotAnswering("Share") + "\n" + L10n::EmptyTrash::volumeStillMeasured("Disk") + "\n" +
             L10n::EmptyTrash::volumeReplaced("Stick") + "\n" +
             L10n::EmptyTrash::volumeUnreadable("Lost", "Transport endpoint is not connected") +
             "\na.txt: Permission denied"},
    };
    for (const auto& testCase : cases) {
        EmptyingBench bench;
        bench.model->requestEmptyTrash();
        // The rest freed 2 items and 4096 bytes. After the rescan this is booked as one emptying
        // of 4096 bytes, although the outcome failed.
        bench.trashActions->finish(testCase.outcome, {2, 4096});
        EXPECT_FALSE(bench.isEmptying());
        ASSERT_EQ(bench.alerts->notices.size(), 1u);
        EXPECT_EQ(bench.alerts->notices[0].message, L10n::EmptyTrash::failed());
        EXPECT_EQ(bench.alerts->notices[0].informativeText, testCase.text);
        bench.trashMonitor->finishScan(trash(8, 5'000'000));
        EXPECT_EQ(bench.booked().emptied, 1);
        EXPECT_EQ(bench.booked().bytesFreed, 4096);
    }
}

// A cancelled outcome tells the truck false and shows no notice. It still asks for a scan, but
// books no emptying even after the rescan.
TEST(Emptying, ACancelledOutcomeShowsNothingAndBooksNothingButRescans) {
    EmptyingBench bench(/*truck=*/true);
    bench.model->requestEmptyTrash();
    bench.overlay->gripBin();
    bench.trashActions->finish(Outcome::cancelled());
    bench.overlay->finishShow();
    EXPECT_EQ(bench.overlay->truckTold, false);
    EXPECT_TRUE(bench.alerts->notices.empty());
    ASSERT_EQ(bench.trashMonitor->scans.size(), 1u);
    bench.trashMonitor->finishScan(trash(10, 5'000'000));
    EXPECT_EQ(bench.booked().emptied, 0);
    EXPECT_FALSE(bench.isEmptying());
}

// The ledger books from the freed figures the removal reports, never from the difference between
// the snapshots.
TEST(Emptying, TheLedgerBooksWhatTheRemovalFreed) {
    struct Case {
        const char* name;
        std::optional<TrashSnapshot> before;
        Outcome outcome;
        RemovalProgress::Freed freed;
        std::optional<TrashSnapshot> after;
        std::int64_t emptyings;
        std::int64_t bytes;
    };
    // An emptied outcome counts even at zero bytes. A failed one counts when it freed anything,
    // bytes included, as with 0 items and 700 bytes. Items added meanwhile do not change the 100
    // bytes, and a rescan with no snapshot still books.
    const Case cases[] = {
        {"emptied", trash(10, 5000), Outcome::emptied(), {10, 5000}, trash(0, 0), 1, 5000},
        {"an empty Trash emptied", trash(0, 0), Outcome::emptied(), {}, trash(0, 0), 1, 0},
        {"items added meanwhile", trash(2, 100), Outcome::emptied(), {2, 100}, trash(3, 900), 1, 100},
        {"failed but some went", trash(10, 5000), Outcome::failed("x: busy"), {6, 3800}, trash(4, 1200), 1, 3800},
        {"failed inside the first item", trash(10, 5000), Outcome::failed("x: busy"), {0, 700}, trash(10, 4300), 1, 700},
        {"failed and nothing went", trash(10, 5000), Outcome::failed("x: busy"), {}, trash(10, 5000), 0, 0},
        {"no snapshot at the start", std::nullopt, Outcome::emptied(), {10, 5000}, trash(0, 0), 1, 5000},
        {"no rescan", trash(10, 5000), Outcome::emptied(), {10, 5000}, std::nullopt, 1, 5000},
    };
    for (const Case& testCase : cases) {
        AppModelBench bench;
        if (testCase.before) bench.trashMonitor->published.set(testCase.before);
        bench.changeSettings([](AppSettings& settings) {
            settings.general.confirmBeforeEmptying = false;
            settings.general.garbageTruck = false;
        });
        const auto model = bench.build();
        model->requestEmptyTrash();
        bench.trashActions->finish(testCase.outcome, testCase.freed);
        // A scan finishing without a snapshot still ends the run's wait, and the booking happens
        // anyway.
        bench.trashMonitor->finishScan(testCase.after);
        EXPECT_EQ(bench.booked().emptied, testCase.emptyings) << testCase.name;
        EXPECT_EQ(bench.booked().bytesFreed, testCase.bytes) << testCase.name;
    }
}

// A removal that takes its time is still running when the ending's limit cuts it: it is stopped
// and what went is booked, once; what a later start removes is booked again.
TEST(Emptying, AnEmptyingCutByTheEndingBooksWhatWentAndALaterRunBooksTheRest) {
    for (const bool olderItems : {false, true}) {
        SCOPED_TRACE(olderItems ? "older items" : "the whole Trash");
        EmptyingBench bench;
        // An oldest item 1000 days back lets the older-items request through as well as the
        // whole-Trash one.
        bench.trashMonitor->published.set(trash(10, 5'000'000, bench.now() - 1000 * 86400.0));
        const auto request = [&](AppModel& model) {
            if (olderItems) {
                model.requestEmptyOlderItems();
            } else {
                model.requestEmptyTrash();
            }
        };
        request(*bench.model);
        ASSERT_EQ(bench.trashActions->requests.size(), 1u);
        // Two progress reports, 3 items of 1,500,000 bytes and 1 item of 250,000, add up to 4
        // items and 1,750,000 bytes.
        bench.trashActions->remove({3, 1'500'000});
        bench.trashActions->remove({1, 250'000});
        int ended = 0;
        // finishEmptying only waits here; its callback has not run, and nothing is booked before
        // the cut.
        bench.model->finishEmptying([&] { ended += 1; });
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(bench.booked().emptied, 0);

        // The cut stops the progress and books the 1,750,000 bytes reported so far as one
        // emptying.
        bench.model->cutEmptying();
        const auto progress = bench.trashActions->requests[0].progress;
        EXPECT_TRUE(progress->isStopped());
        EXPECT_EQ(bench.booked().emptied, 1);
        EXPECT_EQ(bench.booked().bytesFreed, 1'750'000);
        // The stopped removal answers late and removes nothing more; nothing is booked twice.
        bench.trashActions->finish(Outcome::failed("y: Operation canceled"), {1, 250'000});
        // The late finish's {1, 250,000} is not added to the stopped progress, which stays at 4
        // items.
        EXPECT_EQ(progress->freed(), (RemovalProgress::Freed{4, 1'750'000}));
        bench.trashMonitor->finishScan(trash(6, 3'250'000));
        // A second cut books nothing more.
        bench.model->cutEmptying();
        EXPECT_EQ(bench.booked().emptied, 1);
        EXPECT_EQ(bench.booked().bytesFreed, 1'750'000);

        // A later start reads the ledger back and books the rest it removes.
        bench.model.reset();
        bench.ledger = std::make_shared<HouseLedger>(bench.storage, bench.clock(), Calendar::utc());
        EXPECT_EQ(bench.booked().bytesFreed, 1'750'000);
        bench.trashActions = std::make_shared<testing::FakeTrashActions>();
        bench.trashMonitor->published.set(trash(6, 3'250'000, bench.now() - 1000 * 86400.0));
        bench.model = bench.build();
        request(*bench.model);
        ASSERT_EQ(bench.trashActions->requests.size(), 1u);
        // The rest, 6 items and 3,250,000 bytes, makes two emptyings and 1,750,000 + 3,250,000 =
        // 5,000,000 bytes in all.
        bench.trashActions->finish(Outcome::emptied(), {6, 3'250'000});
        bench.trashMonitor->finishScan(trash(0, 0));
        EXPECT_EQ(bench.booked().emptied, 2);
        EXPECT_EQ(bench.booked().bytesFreed, 5'000'000);
    }
}

// A remover stuck on a disk that does not answer never stops: the ending waits for it only a
// short while, then books what it has told.
TEST(Emptying, AnEmptyingCutWhileItsRemoverIsStuckBooksWhatItHasTold) {
    EmptyingBench bench;
    bench.model->requestEmptyTrash();
    ASSERT_EQ(bench.trashActions->requests.size(), 1u);
    const auto progress = bench.trashActions->requests[0].progress;
    // The removal is marked as begun, and no finish ever follows.
    progress->begin();
    bench.trashActions->remove({2, 1'000'000});
    // The cut returns without an outcome and books the 1,000,000 bytes already reported.
    bench.model->cutEmptying();
    EXPECT_TRUE(progress->isStopped());
    EXPECT_EQ(bench.booked().emptied, 1);
    EXPECT_EQ(bench.booked().bytesFreed, 1'000'000);
}

TEST(Emptying, AnEmptyingCutBeforeItFreedAnythingBooksNothing) {
    EmptyingBench bench(/*truck=*/true);
    // A cut with nothing under way leaves nothing behind that stops a later request.
    bench.model->cutEmptying();
    bench.model->requestEmptyTrash();
    // The truck called off asks for the removal at once.
    bench.model->finishEmptying([] {});
    ASSERT_EQ(bench.trashActions->requests.size(), 1u);
    // This cut stops the removal before anything was reported as freed. The later failure's
    // wholeTrash figure is therefore not booked, and the emptied count stays 0.
    bench.model->cutEmptying();
    EXPECT_TRUE(bench.trashActions->requests[0].progress->isStopped());
    bench.trashActions->finish(Outcome::failed("x: Operation canceled"), EmptyingBench::wholeTrash);
    bench.trashMonitor->finishScan(trash(10, 5'000'000));
    EXPECT_EQ(bench.booked().emptied, 0);
}

// The program ends while the user's emptying is under way: it is carried out and booked first,
// whatever stage it had reached; only then may the program go.
TEST(Emptying, AnEndingProgramCallsTheTruckOffAndWaitsUntilTheEmptyingIsBooked) {
    enum class Stage { truckDriving, truckAtTheBin, removalWithoutTruck, olderItemsRemoval, rescanPending };
    for (const Stage stage : {Stage::truckDriving, Stage::truckAtTheBin, Stage::removalWithoutTruck,
                              Stage::olderItemsRemoval, Stage::rescanPending}) {
        // Only the first two stages have a truck; the rest run without one.
        const bool truck = stage == Stage::truckDriving || stage == Stage::truckAtTheBin;
        EmptyingBench bench(truck);
        bench.trashMonitor->published.set(trash(10, 5'000'000, bench.now() - 1000 * 86400.0));
        if (stage == Stage::olderItemsRemoval) {
            bench.model->requestEmptyOlderItems();
        } else {
            bench.model->requestEmptyTrash();
        }
        if (stage == Stage::truckAtTheBin) bench.overlay->gripBin();
        // In the rescanPending stage the outcome is already in, so only the scan remains.
        if (stage == Stage::rescanPending) bench.trashActions->finish(Outcome::emptied());

        int ended = 0;
        bench.model->finishEmptying([&] { ended += 1; });
        // Every stage calls the truck off exactly once, even without a truck, and no completion is
        // handed to the show.
        EXPECT_EQ(bench.overlay->truckCallOffs, 1) << static_cast<int>(stage);
        EXPECT_FALSE(bench.overlay->truckCompletion) << "the show still runs " << static_cast<int>(stage);
        if (stage != Stage::rescanPending) {
            ASSERT_EQ(bench.trashActions->requests.size(), 1u) << static_cast<int>(stage);
            // The removal is filed right away, and it has a cutoff only in the older-items stage.
            EXPECT_EQ(bench.trashActions->requests[0].cutoff.has_value(), stage == Stage::olderItemsRemoval);
            EXPECT_EQ(ended, 0) << static_cast<int>(stage);
            bench.trashActions->finish(Outcome::emptied());
        }
        EXPECT_FALSE(bench.isEmptying()) << static_cast<int>(stage);
        // The callback waits past the outcome. Only the finished rescan and its booking run it,
        // once.
        EXPECT_EQ(ended, 0) << "ended before the booking " << static_cast<int>(stage);
        ASSERT_EQ(bench.trashMonitor->scans.size(), 1u) << static_cast<int>(stage);
        bench.trashMonitor->finishScan(trash(0, 0));
        EXPECT_EQ(bench.booked().emptied, 1) << static_cast<int>(stage);
        EXPECT_EQ(ended, 1) << static_cast<int>(stage);
    }
}

// With nothing under way, the callback runs at once. A question still up is not waited for, and
// the truck is not called off. A run already concluded and booked leaves nothing to wait for.
TEST(Emptying, AnEndingProgramWithNoEmptyingUnderWayGoesAtOnce) {
    EmptyingBench bench(/*truck=*/true, /*confirm=*/true);
    int ended = 0;
    bench.model->finishEmptying([&] { ended += 1; });
    EXPECT_EQ(ended, 1);
    // A question still up is nothing the user confirmed.
    bench.model->requestEmptyTrash();
    bench.model->finishEmptying([&] { ended += 1; });
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(bench.overlay->truckCallOffs, 0);
    // A run concluded and booked before leaves nothing to wait for.
    bench.alerts->answer(confirmed);
    bench.overlay->finishShow();
    bench.trashActions->finish(Outcome::emptied());
    bench.trashMonitor->finishScan(trash(0, 0));
    bench.model->finishEmptying([&] { ended += 1; });
    EXPECT_EQ(ended, 3);
}

// The model is gone before the grip: the truck is told false, and no request or notice follows.
TEST(Emptying, AModelGoneBeforeTheTruckAsksEmptiesNothing) {
    EmptyingBench bench(/*truck=*/true);
    bench.model->requestEmptyTrash();
    // The weak reference proves that nothing the fakes hold keeps the model alive.
    const AppModel::WeakRef weakModel = bench.model->weakRef();
    bench.model.reset();
    ASSERT_TRUE(weakModel.expired());
    bench.overlay->gripBin();
    EXPECT_EQ(bench.overlay->truckTold, false);
    bench.overlay->finishShow();
    EXPECT_TRUE(bench.trashActions->requests.empty());
    EXPECT_TRUE(bench.alerts->notices.empty());
}

// The model is gone after the grip: the outcome still reaches the truck as true, but no rescan is
// asked and no notice is shown.
TEST(Emptying, AModelGoneBeforeTheOutcomeStillTellsTheTruckButRescansNothing) {
    EmptyingBench bench(/*truck=*/true);
    bench.model->requestEmptyTrash();
    bench.overlay->gripBin();
    const AppModel::WeakRef weakModel = bench.model->weakRef();
    bench.model.reset();
    // Nothing the model handed out keeps it alive, not even a deletion under way.
    EXPECT_TRUE(weakModel.expired());
    bench.trashActions->finish(Outcome::emptied());
    EXPECT_EQ(bench.overlay->truckTold, true);
    bench.overlay->finishShow();
    EXPECT_TRUE(bench.trashMonitor->scans.empty());
    EXPECT_TRUE(bench.alerts->notices.empty());
}

// The model is gone after a failed outcome: the scan already asked still finishes, but no notice
// appears and nothing is booked.
TEST(Emptying, AModelGoneBeforeTheRescanBooksNothingAndShowsNoFailure) {
    EmptyingBench bench(/*truck=*/true);
    bench.model->requestEmptyTrash();
    bench.overlay->gripBin();
    bench.trashActions->finish(Outcome::failed("a.txt: busy"));
    bench.model.reset();
    bench.overlay->finishShow();
    EXPECT_TRUE(bench.alerts->notices.empty());
    ASSERT_EQ(bench.trashMonitor->scans.size(), 1u);
    bench.trashMonitor->finishScan(trash(3, 100));
    EXPECT_EQ(bench.booked().emptied, 0);
}

// The model is gone during the question: confirming with the box ticked neither starts a run nor
// changes the stored setting.
TEST(Emptying, AModelGoneDuringTheQuestionStartsNoRun) {
    EmptyingBench bench(/*truck=*/false, /*confirm=*/true);
    bench.model->requestEmptyTrash();
    bench.model.reset();
    bench.alerts->answer({.confirmed = true, .suppress = true});
    EXPECT_TRUE(bench.trashActions->requests.empty());
    EXPECT_TRUE(bench.settingsStore->settings().general.confirmBeforeEmptying);
}

// openTrash opens the bench's home Trash path even with permission withdrawn and no snapshot
// published. reveal passes the item's path through as it stands.
TEST(Emptying, OpenTrashShowsTheHomeTrashWithoutASnapshotOrPermission) {
    AppModelBench bench;
    bench.permissions->trashAccess.set(false);
    const auto model = bench.build();
    model->openTrash();
    EXPECT_EQ(bench.trashActions->opened, std::vector<std::filesystem::path>{bench.homeTrash});

    TrashItem item;
    item.path = "/home/someone/.local/share/Trash/files/a.txt";
    model->reveal(item);
    EXPECT_EQ(bench.trashActions->revealed,
              std::vector<std::filesystem::path>{"/home/someone/.local/share/Trash/files/a.txt"});
}

} // namespace
} // namespace grubin
