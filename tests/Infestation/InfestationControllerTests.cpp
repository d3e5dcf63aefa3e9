/*
 * Drives InfestationController with a clock that returns the fixture's `now`, over an in-memory
 * store that outlives each controller so that restarts can be simulated. The controller combines
 * Trash snapshots, settings, pauses, calls, focus, quiet hours, previews, exterminations and the
 * gourd into a phase, a list of tickets and the times of the next wave, scout and change. It
 * persists an InfestationRecord under recordKey. Tests set `now`, call one operation and compare
 * the published state, and they often decode the stored record to check that it matches the
 * controller and is written only on change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Infestation/InfestationController.hpp"
#include "Settings/InMemoryKeyValueStore.hpp"
#include "Support/DatePrinting.hpp"
#include "Support/UtcDate.hpp"
#include "Support/GuestTickets.hpp"

namespace grubin {

// Lets googletest print phases in failure messages. The names are indexed by the numeric kind(),
// so their order has to follow the phase kinds. A date is taken from since() when present,
// otherwise from until().
void PrintTo(const InfestationPhase& phase, std::ostream* out) {
    static const char* const names[] = {"vacant", "scouting", "occupied", "paused", "quiet", "preview", "cleared"};
    *out << names[static_cast<int>(phase.kind())];
    if (const auto reason = phase.quietReason()) *out << " reason " << static_cast<int>(reason->kind());
    if (const auto date = phase.since() ? phase.since() : phase.until()) {
        *out << " ";
        PrintTo(*date, out);
    }
}

namespace {

using testsupport::ids;

using testing::utc;

constexpr double minute = 60;
constexpr double hour = 3600;
const std::string key(InfestationController::recordKey);

/// Monday 4 March 2024, in UTC.
Date at(int h, int m = 0, double seconds = 0, unsigned day = 4) { return utc(2024, 3, day, h, m) + seconds; }

TrashSnapshot trash(std::int64_t bytes, std::int64_t items = 5) {
    TrashSnapshot snapshot;
    snapshot.itemCount = items;
    snapshot.fileCount = items;
    snapshot.totalBytes = bytes;
    return snapshot;
}

// The default rules are met at one gigabyte.
const TrashSnapshot rulesMet = trash(1'200'000'000);
// 800 MB is near enough to the rules to plan a scout (ScoutsComeOnlyWhenEverythingAllows puts that
// line at 700 MB); 100 MB is not.
const TrashSnapshot rulesClose = trash(800'000'000);
const TrashSnapshot rulesFar = trash(100'000'000);
const TrashSnapshot emptyTrash = trash(0, 0);

/// Three fruit flies and two ants arrive as fruitFly-0, ant-0, fruitFly-1, ant-1, fruitFly-2, two
/// an hour; quiet hours every night from 22:00 to 07:00.
AppSettings houseSettings() {
    AppSettings settings = AppSettings::defaults();
    settings.guests = GuestList({{InsectSpecies::fruitFly, {true, 3, InsectSize::medium}},
                                 {InsectSpecies::ant, {true, 2, InsectSize::small}}});
    settings.quiet.hours.isEnabled = true;
    settings.quiet.hours.start = 22 * 60;
    settings.quiet.hours.end = 7 * 60;
    // All seven weekdays, so the quiet stretch comes every night; TheFirstQuietReasonWins shows
    // that Monday is 2.
    settings.quiet.hours.weekdays = {1, 2, 3, 4, 5, 6, 7};
    return settings;
}


// Ticket ids after one, two and three waves; each wave adds at most one ticket per species, so the
// third adds only fruitFly-2.
const std::vector<std::string> firstWave{"fruitFly-0", "ant-0"};
const std::vector<std::string> twoWaves{"fruitFly-0", "ant-0", "fruitFly-1", "ant-1"};
const std::vector<std::string> wholeRoster{"fruitFly-0", "ant-0", "fruitFly-1", "ant-1", "fruitFly-2"};
const std::vector<std::string> nobody{};

class InfestationControllerTest : public ::testing::Test {
protected:
    InfestationController& open() {
        // Replaces any earlier controller over the same store; the clock reads `now` on each call.
        controller = std::make_unique<InfestationController>(settings, store, [this] { return now; }, Calendar::utc());
        return *controller;
    }
    /// Stops the program and starts it again at `later`, over the same storage.
    InfestationController& restart(Date later) {
        // The old controller goes first, so only what is stored carries over to the new one.
        controller.reset();
        now = later;
        return open();
    }
    void tickAt(Date moment) {
        now = moment;
        controller->tick();
    }
    InfestationRecord stored() const { return InfestationRecord::decoded(store->data(key).value()).value(); }

    Date now = at(8);
    AppSettings settings = houseSettings();
    std::shared_ptr<InMemoryKeyValueStore> store = std::make_shared<InMemoryKeyValueStore>();
    std::unique_ptr<InfestationController> controller;
};

// A day of one house, step by step.
TEST_F(InfestationControllerTest, ADayOfTheHouse) {
    using Action = std::function<void(InfestationController&)>;
    const Action tick = [](InfestationController& c) { c.tick(); };
    struct Step {
        const char* what;
        Date moment;
        Action action;
        InfestationPhase phase;
        std::vector<std::string> tickets;
        std::optional<Date> nextWaveAt;
        std::optional<Date> nextScoutAt;
    };
    // Traced: a close snapshot plans a scout one minute later (8:01), which stays fifty seconds,
    // and the next is then planned for 8:31. Rules met at 8:10 start hourly waves, so by 10:30,
    // after the pause, all three are there. A spray at 10:40 clears until 10:50 and restarts the
    // occupation then, with only the first wave. A two-guest capture clears for one minute. Calls
    // and quiet hours hide the tickets but keep the occupation's start.
    const Step steps[] = {
        {"no snapshot yet", at(8), tick, InfestationPhase::vacant(), nobody, {}, {}},
        {"the rules come close: a scout is planned", at(8),
         [](auto& c) { c.update(rulesClose); }, InfestationPhase::vacant(), nobody, {}, at(8, 1)},
        {"the scout arrives", at(8, 1), tick, InfestationPhase::scouting(at(8, 1, 50)), {"fruitFly-0"}, {},
         at(8, 1, 50)},
        {"the scout leaves", at(8, 1, 50), tick, InfestationPhase::vacant(), nobody, {}, at(8, 31)},
        {"the rules are met", at(8, 10), [](auto& c) { c.update(rulesMet); }, InfestationPhase::occupied(at(8, 10)),
         firstWave, at(9, 10), {}},
        {"the second wave", at(9, 10), tick, InfestationPhase::occupied(at(8, 10)), twoWaves, at(10, 10), {}},
        {"paused for an hour", at(9, 30), [](auto& c) { c.pause(hour); }, InfestationPhase::paused(at(10, 30)),
         nobody, {}, {}},
        {"the pause ends: every wave due is there", at(10, 30), tick, InfestationPhase::occupied(at(8, 10)),
         wholeRoster, {}, {}},
        {"sprayed", at(10, 40), [](auto& c) { EXPECT_TRUE(c.exterminate(Extermination::spray)); },
         InfestationPhase::cleared(at(10, 50)), nobody, {}, {}},
        {"the spray's clearing ends: back to the first wave", at(10, 50), tick,
         InfestationPhase::occupied(at(10, 50)), firstWave, at(11, 50), {}},
        {"a call", at(11), [](auto& c) { c.setInCall(true); }, InfestationPhase::quiet(QuietReason::call()), nobody,
         {}, {}},
        {"the call ends", at(11, 5), [](auto& c) { c.setInCall(false); }, InfestationPhase::occupied(at(10, 50)),
         firstWave, at(11, 50), {}},
        {"a preview of the whole list", at(11, 10), [](auto& c) { c.startPreview(60, std::nullopt); },
         InfestationPhase::preview(at(11, 11)), wholeRoster, {}, {}},
        {"the preview ends", at(11, 11), tick, InfestationPhase::occupied(at(10, 50)), firstWave, at(11, 50), {}},
        {"two guests in the gourd", at(12), [](auto& c) { EXPECT_TRUE(c.captureInGourd(2)); },
         InfestationPhase::cleared(at(12, 1)), nobody, {}, {}},
        {"the gourd's clearing ends", at(12, 1), tick, InfestationPhase::occupied(at(12, 1)), firstWave, at(13, 1),
         {}},
        {"quiet hours begin", at(22), tick, InfestationPhase::quiet(QuietReason::closedHours(at(7, 0, 0, 5))), nobody,
         {}, {}},
        {"quiet hours end", at(7, 0, 0, 5), tick, InfestationPhase::occupied(at(12, 1)), wholeRoster, {}, {}},
        {"the Trash is emptied", at(7, 30, 0, 5), [](auto& c) { c.update(emptyTrash); }, InfestationPhase::vacant(),
         nobody, {}, {}},
    };

    open();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        now = step.moment;
        step.action(*controller);
        EXPECT_EQ(controller->phase(), step.phase);
        EXPECT_EQ(ids(controller->tickets()), step.tickets);
        EXPECT_EQ(controller->nextWaveAt(), step.nextWaveAt);
        EXPECT_EQ(controller->nextScoutAt(), step.nextScoutAt);
        // What is stored is always what the controller holds.
        if (store->data(key)) {
            EXPECT_EQ(stored(), controller->record());
        }
    }
    // After the emptying the occupation is over, the spray is the only extermination recorded, and
    // the gourd is empty by the next morning.
    EXPECT_EQ(controller->evaluation().trashIsEmpty, true);
    EXPECT_EQ(controller->record().occupiedSince, std::nullopt);
    EXPECT_EQ(controller->record().lastExterminations, (std::map<std::string, Date>{{"spray", at(10, 40)}}));
    EXPECT_EQ(controller->gourdStatus(), GourdStatus{});
}

TEST_F(InfestationControllerTest, AnOccupationGoesOnAfterARestart) {
    open().update(rulesMet);
    tickAt(at(8, 30));
    EXPECT_EQ(ids(controller->tickets()), firstWave);

    // Without a snapshot nothing is known: vacant, but the start is kept.
    auto& restarted = restart(at(10, 15));
    EXPECT_EQ(restarted.phase(), InfestationPhase::vacant());
    EXPECT_EQ(restarted.evaluation(), RuleEvaluation::idle());
    EXPECT_EQ(restarted.record().occupiedSince, at(8));
    // With the stored start of 8:00, 2 h 15 min have passed by 10:15, which is enough for all
    // three hourly waves, so the whole roster appears at once.
    restarted.update(rulesMet);
    EXPECT_EQ(restarted.phase(), InfestationPhase::occupied(at(8)));
    EXPECT_EQ(ids(restarted.tickets()), wholeRoster);

    // When the first snapshot after a restart no longer meets the rules, the occupation ends.
    restart(at(11)).update(rulesFar);
    EXPECT_EQ(controller->phase(), InfestationPhase::vacant());
    EXPECT_EQ(stored().occupiedSince, std::nullopt);
}

TEST_F(InfestationControllerTest, APauseSurvivesARestartUntilResumed) {
    open().update(rulesMet);
    controller->pause(hour);
    EXPECT_EQ(stored().pausedUntil, at(9));

    auto& restarted = restart(at(8, 40));
    EXPECT_TRUE(restarted.isPaused());
    EXPECT_EQ(restarted.phase(), InfestationPhase::paused(at(9)));

    // An indefinite pause has no end, so it still holds after restarting at 12:00, long past the
    // earlier 9:00.
    restarted.pause(std::nullopt);
    EXPECT_EQ(restart(at(12)).phase(), InfestationPhase::paused(std::nullopt));
    controller->resume();
    EXPECT_FALSE(restart(at(12, 5)).isPaused());
    EXPECT_EQ(controller->phase(), InfestationPhase::vacant());
    EXPECT_FALSE(stored().isPausedIndefinitely);
    EXPECT_EQ(stored().pausedUntil, std::nullopt);
}

TEST_F(InfestationControllerTest, ATimedPauseThatEndedWhileStoppedIsGone) {
    // The pause ends at 9:00 and the restart comes exactly then, so reaching the end counts as
    // over; loading also clears the stored date.
    open().pause(hour);
    auto& restarted = restart(at(9));
    EXPECT_FALSE(restarted.isPaused());
    EXPECT_EQ(stored().pausedUntil, std::nullopt) << "the expiry is stored";
}

TEST_F(InfestationControllerTest, CooldownsClearingAndTheGourdSurviveARestart) {
    open().update(rulesMet);
    // At 8:00 a fire clears until 8:30 and cools down until 8:10, and seven guests go into the
    // gourd.
    ASSERT_TRUE(controller->exterminate(Extermination::fire));
    ASSERT_TRUE(controller->captureInGourd(7));

    auto& restarted = restart(at(8, 2));
    EXPECT_EQ(restarted.cooldownEnd(Extermination::fire), at(8, 10));
    EXPECT_EQ(restarted.cooldownEnd(Extermination::spray), std::nullopt);
    // The fire's cooldown still runs at 8:02 after the restart, so a second fire is refused.
    EXPECT_FALSE(restarted.exterminate(Extermination::fire));
    EXPECT_EQ(restarted.gourdStatus().occupied, 7);
    EXPECT_EQ(restarted.gourdStatus().nextDigestion, at(8) + 184.8);
    restarted.update(rulesMet);
    EXPECT_EQ(restarted.phase(), InfestationPhase::cleared(at(8, 30)));

    auto& later = restart(at(8, 30));
    // Once the clearing ends at 8:30 the occupation restarts there with the first wave; the
    // gourd's batches are gone, but its last use at 8:00 stays in the record.
    later.update(rulesMet);
    EXPECT_EQ(later.phase(), InfestationPhase::occupied(at(8, 30)));
    EXPECT_EQ(ids(later.tickets()), firstWave);
    EXPECT_EQ(later.gourdStatus(), GourdStatus{});
    EXPECT_EQ(later.record().gourd, (GourdRecord{{}, at(8)})) << "the last use outlives the batches";
}

TEST_F(InfestationControllerTest, StoredDatesAheadOfTheClockAreBroughtBack) {
    InfestationRecord record;
    record.clearedUntil = now + 5000;
    record.occupiedSince = now + 6000;
    record.lastExterminations = {{{"fire", now + 100}, {"broom", now - 10}}};
    record.gourd = GourdRecord{{{50, now + 400}, {30, now}}, now + 1000};
    store->set(record.encoded(), key);

    open();
    // Loading limits clearedUntil and occupiedSince to now + 1800 and adjusts the gourd as shown,
    // while lastExterminations keep their future dates; the adjusted record is written at once.
    InfestationRecord expected = record;
    expected.clearedUntil = now + 1800;
    expected.occupiedSince = now + 1800;
    expected.gourd = GourdRecord{{{50, now + 4.8}, {10, now}}, now};
    EXPECT_EQ(controller->record(), expected);
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(controller->cooldownEnd(Extermination::fire), std::nullopt) << "a use in the future gives no cooldown";
    // With the gourd's last use brought back to now, its cooldown ends twelve seconds later, the
    // same span a capture gives in TheGourdThroughTheController.
    EXPECT_EQ(controller->gourdStatus().cooldownEnd, now + 12);

    controller->update(rulesMet);
    EXPECT_EQ(controller->phase(), InfestationPhase::cleared(now + 1800));
}

TEST_F(InfestationControllerTest, TheRecordIsWrittenOnlyWhenItChanges) {
    store->set(std::string("{not json"), key);
    open();
    const auto writes = store->writeCount();
    // None of these changes anything stored: a far snapshot, a tick, focus, a resume while not
    // paused, and a preview.
    controller->update(rulesFar);
    tickAt(at(9));
    controller->setFocused(true);
    controller->resume();
    controller->startPreview(30, InsectSpecies::ant);
    EXPECT_EQ(store->writeCount(), writes);
    EXPECT_EQ(store->data(key), "{not json") << "reading never writes";

    // Meeting the rules stores occupiedSince as 9:00, the current clock, which is the first write.
    controller->update(rulesMet);
    EXPECT_EQ(store->writeCount(), writes + 1);
    EXPECT_EQ(stored().occupiedSince, at(9));
    // Later waves leave the stored record as it is, so ticking at 12:00 writes nothing.
    tickAt(at(12));
    EXPECT_EQ(store->writeCount(), writes + 1);
}

TEST_F(InfestationControllerTest, EveryDecisionUsesOneReadingOfTheClock) {
    int reads = 0;
    // A clock that moves a second at every reading would split a decision across moments.
    controller = std::make_unique<InfestationController>(settings, store, [&] { return at(8) + reads++; },
                                                         Calendar::utc());
    EXPECT_EQ(reads, 1);
    const std::function<void()> operations[] = {
        [&] { controller->tick(); },
        [&] { controller->update(rulesMet); },
        [&] { controller->pause(0.5); },
        [&] { controller->resume(); },
        [&] { controller->startPreview(60, std::nullopt); },
        [&] { controller->exterminate(Extermination::spray); },
        [&] { controller->captureInGourd(1); },
    };
    // Each operation reads the clock exactly once, whether or not it changes anything.
    for (const auto& operation : operations) {
        const int before = reads;
        operation();
        EXPECT_EQ(reads, before + 1);
    }
}

TEST_F(InfestationControllerTest, ChangesArePublishedOnceInOrder) {
    open().update(rulesMet);
    std::vector<std::string> notices;
    std::vector<Connection> connections;
    connections.push_back(controller->subscribeGourdStatus([&](const auto&) { notices.push_back("gourd"); }));
    connections.push_back(controller->subscribeEvaluation([&](const auto&) { notices.push_back("evaluation"); }));
    connections.push_back(controller->subscribePhase([&](const auto&) { notices.push_back("phase"); }));
    connections.push_back(controller->subscribeTickets([&](const auto&) { notices.push_back("tickets"); }));
    connections.push_back(controller->subscribeNextWaveAt([&](const auto&) { notices.push_back("wave"); }));
    connections.push_back(controller->subscribeNextScoutAt([&](const auto&) { notices.push_back("scout"); }));
    // Cleared after subscribing, so only the notices from the steps below are counted.
    notices.clear();

    // Nothing has changed since the 8:00 snapshot and the next wave is due at 9:00, so no
    // subscriber hears anything.
    tickAt(at(8, 30));
    EXPECT_EQ(notices, std::vector<std::string>{}) << "nothing changed";
    // Capturing three guests changes the gourd and clears the house until 8:31, which removes the
    // tickets and the planned wave; the evaluation and the scout plan stay as they were.
    ASSERT_TRUE(controller->captureInGourd(3));
    EXPECT_EQ(notices, (std::vector<std::string>{"gourd", "phase", "tickets", "wave"}));
    notices.clear();
    // At 8:31 both the clearing and the twelve-second gourd cooldown are over, so the same four
    // notices come again.
    tickAt(at(8, 31));
    EXPECT_EQ(notices, (std::vector<std::string>{"gourd", "phase", "tickets", "wave"})) << "the gourd cooled down";
    notices.clear();
    // A close snapshot changes the evaluation, ends the occupation and plans a scout; the gourd is
    // untouched and stays silent.
    controller->update(rulesClose);
    EXPECT_EQ(notices, (std::vector<std::string>{"evaluation", "phase", "tickets", "wave", "scout"}));
}

TEST_F(InfestationControllerTest, SettingsReevaluateOnlyWhenTheyDiffer) {
    open().update(rulesClose);
    now = at(8, 1); // the scout is due, but nothing has asked yet
    // Settings equal to the current ones are ignored, so the phase stays vacant although the scout
    // is due.
    controller->update(settings);
    EXPECT_EQ(controller->phase(), InfestationPhase::vacant());

    AppSettings otherLanguage = settings;
    otherLanguage.general.language = AppLanguage::german;
    // Any difference, even in language alone, brings a full evaluation at 8:01, which sends the
    // scout that is due.
    controller->update(otherLanguage);
    EXPECT_EQ(controller->phase(), InfestationPhase::scouting(at(8, 1, 50)));
}

TEST_F(InfestationControllerTest, CallsAndFocus) {
    settings.quiet.duringCalls = false;
    open().update(rulesClose);
    controller->setInCall(true);
    EXPECT_EQ(controller->phase(), InfestationPhase::vacant()) << "calls are not quiet";

    now = at(8, 1);
    // Repeating the flag that is already set skips evaluation, so the scout due at 8:01 does not
    // come.
    controller->setInCall(true);
    EXPECT_EQ(controller->phase(), InfestationPhase::vacant()) << "the same flag again changes nothing";
    controller->setFocused(true);
    EXPECT_EQ(controller->phase(), InfestationPhase::quiet(QuietReason::focus()));
    EXPECT_EQ(controller->nextScoutAt(), std::nullopt);
    // After quiet, the scout plan restarts one minute from now, at 8:02, instead of keeping 8:01.
    controller->setFocused(false);
    EXPECT_EQ(controller->phase(), InfestationPhase::vacant()) << "the scout plan starts over after quiet";
    EXPECT_EQ(controller->nextScoutAt(), at(8, 2));
}

TEST_F(InfestationControllerTest, TheFirstQuietReasonWins) {
    // Closed all day on Monday, Tuesday and Wednesday: one stretch until Thursday.
    settings.quiet.hours.start = 0;
    settings.quiet.hours.end = 0;
    settings.quiet.hours.weekdays = {2, 3, 4};
    open();
    // All three reasons hold at once on Monday at 8:00; a call is chosen before focus, and focus
    // before closed hours.
    controller->setInCall(true);
    controller->setFocused(true);
    EXPECT_EQ(controller->phase(), InfestationPhase::quiet(QuietReason::call()));

    AppSettings callsIgnored = settings;
    callsIgnored.quiet.duringCalls = false;
    controller->update(callsIgnored);
    EXPECT_EQ(controller->phase(), InfestationPhase::quiet(QuietReason::focus()));
    controller->setFocused(false);
    // With only closed hours left, the quiet lasts until 00:00 on Thursday the 7th.
    EXPECT_EQ(controller->phase(), InfestationPhase::quiet(QuietReason::closedHours(at(0, 0, 0, 7))));
}

TEST_F(InfestationControllerTest, PauseKeepsDateAndFlagApart) {
    // An indefinite pause sets only the flag; a timed one clears the flag and sets the date, and
    // the reverse, so the two are never set together.
    open().pause(std::nullopt);
    EXPECT_TRUE(controller->record().isPausedIndefinitely);
    controller->pause(hour);
    EXPECT_FALSE(controller->record().isPausedIndefinitely);
    EXPECT_EQ(controller->record().pausedUntil, at(9));
    controller->pause(std::nullopt);
    EXPECT_EQ(controller->record().pausedUntil, std::nullopt);

    // A pause that has already ended does not pause.
    controller->pause(0);
    EXPECT_FALSE(controller->isPaused());
    // A zero-second pause is over at once and leaves the record at its defaults.
    EXPECT_EQ(controller->record(), InfestationRecord{});
    EXPECT_EQ(controller->phase(), InfestationPhase::vacant());
}

TEST_F(InfestationControllerTest, APreviewShowsThroughPauseAndQuiet) {
    open().update(rulesMet);
    // While paused until 9:00, a one-minute preview still shows every guest on the list.
    controller->pause(hour);
    controller->startPreview(60, std::nullopt);
    EXPECT_EQ(controller->phase(), InfestationPhase::preview(at(8, 1)));
    EXPECT_EQ(ids(controller->tickets()), wholeRoster);
    EXPECT_EQ(controller->previewedSpecies(), std::nullopt);
    tickAt(at(8, 1));
    EXPECT_EQ(controller->phase(), InfestationPhase::paused(at(9)));

    tickAt(at(23));
    // At 23:00 quiet hours are on, yet a species preview shows one ladybug even though ladybugs
    // are not on the guest list.
    controller->startPreview(30, InsectSpecies::ladybug);
    EXPECT_EQ(controller->previewedSpecies(), InsectSpecies::ladybug);
    EXPECT_EQ(ids(controller->tickets()), std::vector<std::string>{"ladybug-0"}) << "shown though not a guest";
    controller->endPreview();
    EXPECT_EQ(controller->previewedSpecies(), std::nullopt);
    EXPECT_EQ(controller->phase(), InfestationPhase::quiet(QuietReason::closedHours(at(7, 0, 0, 5))));

    controller->startPreview(0, std::nullopt);
    EXPECT_EQ(controller->phase(), InfestationPhase::quiet(QuietReason::closedHours(at(7, 0, 0, 5))))
        << "a preview without duration shows nothing";
}

TEST_F(InfestationControllerTest, PreviewsAddOnlyTheGuestsMissing) {
    open().update(rulesClose);
    tickAt(at(8, 1));
    ASSERT_EQ(ids(controller->tickets()), std::vector<std::string>{"fruitFly-0"});
    // A full preview keeps the scout's ticket as fruitFly-0, adds only the four missing tickets,
    // and cancels the scout plan.
    controller->startPreview(60, std::nullopt);
    EXPECT_EQ(ids(controller->tickets()), wholeRoster) << "the scout stays as the first fruit fly";
    EXPECT_EQ(controller->nextScoutAt(), std::nullopt);

    controller->update(rulesMet);
    // With the first wave present, an ant preview adds only ant-1 to reach the two ants
    // configured, sized small as in the settings, and no wave is planned while it runs.
    controller->startPreview(30, InsectSpecies::ant);
    EXPECT_EQ(ids(controller->tickets()), (std::vector<std::string>{"fruitFly-0", "ant-0", "ant-1"}));
    EXPECT_EQ(controller->tickets().back().size(), InsectSize::small);
    EXPECT_EQ(controller->nextWaveAt(), std::nullopt);
    // A fruit-fly preview drops ant-1 from the ant preview and adds fruitFly-1 and fruitFly-2 to
    // reach three fruit flies.
    controller->startPreview(30, InsectSpecies::fruitFly);
    EXPECT_EQ(ids(controller->tickets()), (std::vector<std::string>{"fruitFly-0", "ant-0", "fruitFly-1", "fruitFly-2"}))
        << "a new preview replaces the running one";
}

TEST_F(InfestationControllerTest, AllAtOnce) {
    // With all-at-once growth the whole roster comes with the first snapshot, so no wave is
    // planned and the next change is quiet hours at 22:00.
    settings.habits.growth = PopulationGrowth::allAtOnce;
    open().update(rulesMet);
    EXPECT_EQ(ids(controller->tickets()), wholeRoster);
    EXPECT_EQ(controller->nextWaveAt(), std::nullopt);
    EXPECT_EQ(controller->nextChangeAt(), at(22)) << "only quiet hours are ahead";
}

TEST_F(InfestationControllerTest, ScoutsComeOnlyWhenEverythingAllows) {
    struct Case {
        const char* what;
        std::function<void(AppSettings&)> adjust;
        std::optional<TrashSnapshot> snapshot;
        bool cleared;
        std::optional<Date> nextScoutAt;
    };
    // Scouts need scouts switched on, a snapshot, a non-empty Trash, rules not yet met, at least
    // 700 MB (690 MB is too little) and no running clearing.
    const Case cases[] = {
        {"close to the rules", [](AppSettings&) {}, rulesClose, false, at(8, 1)},
        {"scouts switched off", [](AppSettings& s) { s.habits.scouts = false; }, rulesClose, false, std::nullopt},
        {"no snapshot", [](AppSettings&) {}, std::nullopt, false, std::nullopt},
        {"an empty Trash", [](AppSettings&) {}, emptyTrash, false, std::nullopt},
        {"a met rule", [](AppSettings&) {}, rulesMet, false, std::nullopt},
        {"below the threshold", [](AppSettings&) {}, trash(690'000'000), false, std::nullopt},
        {"at the threshold", [](AppSettings&) {}, trash(700'000'000), false, at(8, 1)},
        {"a running clearing", [](AppSettings&) {}, rulesClose, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh store and settings, so no state carries from one case to the
        // next.
        store = std::make_shared<InMemoryKeyValueStore>();
        settings = houseSettings();
        c.adjust(settings);
        open();
        if (c.cleared) {
            ASSERT_TRUE(controller->exterminate(Extermination::spray));
        }
        controller->update(c.snapshot);
        EXPECT_EQ(controller->nextScoutAt(), c.nextScoutAt);
        tickAt(at(8, 1));
        EXPECT_EQ(controller->phase().kind() == InfestationPhase::Case::scouting, c.nextScoutAt.has_value());
        // tickAt moved the clock to 8:01, so it is put back to 8:00 for the next case's snapshot.
        now = at(8);
    }
}

TEST_F(InfestationControllerTest, RulesMetDuringAClearing) {
    open();
    // A spray while vacant only starts a clearing, until 8:10, and sets no occupation start.
    ASSERT_TRUE(controller->exterminate(Extermination::spray));
    EXPECT_EQ(controller->phase(), InfestationPhase::vacant());
    EXPECT_EQ(controller->record().occupiedSince, std::nullopt);
    // Rules met during the clearing wait for its end at 8:10, which is also the next change.
    controller->update(rulesMet);
    EXPECT_EQ(controller->phase(), InfestationPhase::cleared(at(8, 10)));
    EXPECT_EQ(controller->nextChangeAt(), at(8, 10));
    tickAt(at(8, 10));
    EXPECT_EQ(controller->phase(), InfestationPhase::occupied(at(8, 10)));
    EXPECT_EQ(ids(controller->tickets()), firstWave);

    // Emptied while cleared: the occupation ends and the clearing keeps scouts away.
    ASSERT_TRUE(controller->exterminate(Extermination::fire));
    // The fire starts a new clearing; the close snapshot ends the occupation and, with the
    // clearing running, plans no scout.
    controller->update(rulesClose);
    EXPECT_EQ(controller->phase(), InfestationPhase::vacant());
    EXPECT_EQ(controller->record().occupiedSince, std::nullopt);
    EXPECT_EQ(controller->nextScoutAt(), std::nullopt);
}

TEST_F(InfestationControllerTest, ToolsExtendTheClearingAndRecharge) {
    open().update(rulesMet);
    // Traced from start = 8:00: a spray clears for 600 s and cools down for 180 s; a fire clears
    // for 1800 s and cools down for 600 s.
    const Date start = now;
    ASSERT_TRUE(controller->exterminate(Extermination::spray));
    EXPECT_EQ(controller->record().clearedUntil, start + 600);
    EXPECT_EQ(controller->record().occupiedSince, start + 600);
    EXPECT_EQ(controller->cooldownEnd(Extermination::spray), start + 180);
    EXPECT_EQ(controller->cooldownEnd(Extermination::fire), std::nullopt);

    // One second before the spray recharges, the refused spray leaves the preview running until
    // start + 179 + 60.
    now = start + 179;
    controller->startPreview(60, std::nullopt);
    EXPECT_FALSE(controller->exterminate(Extermination::spray));
    EXPECT_EQ(controller->phase(), InfestationPhase::preview(start + 239)) << "a refused tool ends no preview";

    // At start + 180 the cooldown is over, and the new spray extends the clearing to start + 180 +
    // 600 = start + 780.
    now = start + 180;
    EXPECT_EQ(controller->cooldownEnd(Extermination::spray), std::nullopt);
    ASSERT_TRUE(controller->exterminate(Extermination::spray));
    EXPECT_EQ(controller->record().clearedUntil, start + 780);
    EXPECT_EQ(controller->phase(), InfestationPhase::cleared(start + 780)) << "an accepted tool ends the preview";

    now = start + 200;
    // A fire at start + 200 clears until start + 2000, later than the spray's end, so clearedUntil
    // and occupiedSince both move there.
    ASSERT_TRUE(controller->exterminate(Extermination::fire));
    EXPECT_EQ(controller->record().clearedUntil, start + 2000);
    EXPECT_EQ(controller->record().occupiedSince, start + 2000);
    EXPECT_EQ(controller->cooldownEnd(Extermination::fire), start + 800);

    // A spray inside a longer clearing leaves it as it is.
    now = start + 500;
    // start + 500 + 600 = start + 1100 comes before start + 2000, so the clearing is not
    // shortened.
    ASSERT_TRUE(controller->exterminate(Extermination::spray));
    EXPECT_EQ(controller->record().clearedUntil, start + 2000);
}

TEST_F(InfestationControllerTest, TheGourdThroughTheController) {
    open();
    // A fresh gourd has sixty free places; gourdReadyAt gives no date either for one guest or for
    // sixty-one.
    EXPECT_EQ(controller->gourdStatusAt(now), GourdStatus{});
    EXPECT_EQ(controller->gourdStatusAt(now).available(), 60);
    EXPECT_EQ(controller->gourdReadyAt(1, now), std::nullopt);
    EXPECT_EQ(controller->gourdReadyAt(61, now), std::nullopt);

    // While vacant only the clearing is set; rules met within the minute give a cleared house.
    controller->startPreview(60, std::nullopt);
    EXPECT_FALSE(controller->captureInGourd(0));
    EXPECT_EQ(controller->phase(), InfestationPhase::preview(at(8, 1))) << "a refused capture ends no preview";
    EXPECT_EQ(controller->record(), InfestationRecord{});
    // Forty guests at 8:00 clear the house for one minute, until 8:01, and while vacant no
    // occupation start is set.
    ASSERT_TRUE(controller->captureInGourd(40));
    EXPECT_EQ(controller->record().clearedUntil, at(8, 1));
    EXPECT_EQ(controller->record().occupiedSince, std::nullopt);
    controller->update(rulesMet);
    EXPECT_EQ(controller->phase(), InfestationPhase::cleared(at(8, 1)));
    EXPECT_EQ(controller->gourdStatus().occupied, 40);
    EXPECT_EQ(controller->gourdStatus().cooldownEnd, at(8) + 12);

    now = at(8) + 11.9;
    EXPECT_FALSE(controller->captureInGourd(1));
    // At 11.9 s the cooldown still refuses a capture; ten guests fit in the twenty free places
    // once the cooldown ends at 8:00:12, while thirty must wait until the forty-guest batch's
    // digestion time, at(8) + 184.8.
    EXPECT_EQ(controller->gourdReadyAt(10, now), at(8) + 12);
    EXPECT_EQ(controller->gourdReadyAt(30, now), at(8) + 184.8);

    // A capture inside a longer spray clearing keeps it and moves the occupation's start to its end.
    now = at(8, 0, 20);
    ASSERT_TRUE(controller->exterminate(Extermination::spray));
    now = at(8, 2);
    // The capture's one-minute clearing would end at 8:03, before the spray's 8:10:20, so the
    // spray's end is kept; 40 + 20 fills all sixty places.
    ASSERT_TRUE(controller->captureInGourd(20));
    EXPECT_EQ(controller->record().clearedUntil, at(8, 10, 20));
    EXPECT_EQ(controller->record().occupiedSince, at(8, 10, 20));
    EXPECT_EQ(controller->gourdStatus().available(), 0);
    EXPECT_FALSE(controller->captureInGourd(1)) << "the gourd is full";

    // Once the first batch's digestion time has passed, that batch is removed and only the twenty
    // remain.
    tickAt(at(8) + 184.8);
    EXPECT_EQ(controller->gourdStatus().occupied, 20);
    EXPECT_EQ(controller->record().gourd->batches.size(), 1u) << "the digested batch is dropped";
}

TEST_F(InfestationControllerTest, TheNextMomentOfChange) {
    open();
    EXPECT_EQ(controller->nextChangeAt(), at(22)) << "quiet hours begin";
    controller->update(rulesClose);
    EXPECT_EQ(controller->nextChangeAt(), at(8, 1)) << "the scout";
    tickAt(at(8, 1));
    EXPECT_EQ(controller->nextChangeAt(), at(8, 1, 50)) << "the scout leaves";
    // Rules met at 8:01 start the occupation then, so the next wave is an hour later, at 9:01.
    controller->update(rulesMet);
    EXPECT_EQ(controller->nextChangeAt(), at(9, 1)) << "the next wave";
    controller->pause(std::nullopt);
    EXPECT_EQ(controller->nextChangeAt(), at(22)) << "an indefinite pause carries no end";
    controller->pause(30 * minute);
    EXPECT_EQ(controller->nextChangeAt(), at(8, 31));
    // At 23:00 quiet hours run until 07:00 on Tuesday the 5th.
    tickAt(at(23));
    EXPECT_EQ(controller->nextChangeAt(), at(7, 0, 0, 5)) << "quiet hours end";
}

} // namespace
} // namespace grubin
