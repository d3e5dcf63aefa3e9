#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Foundation/Calendar.hpp"
#include "Infestation/HouseLedger.hpp"
#include "Infestation/InfestationController.hpp"
#include "Infestation/PestControlSource.hpp"
#include "Models/AppSettings.hpp"
#include "Settings/InMemoryKeyValueStore.hpp"
#include "Simulation/InsectSimulation.hpp"
#include "Simulation/SimulationTuning.hpp"
#include "Support/TestWorld.hpp"
#include "Support/UtcDate.hpp"

namespace grubin {
namespace {

using testing::utc;

constexpr double frame = 1.0 / 60;

/// One guest of every species, all arriving at once, no quiet hours.
AppSettings everySpecies() {
    AppSettings settings = AppSettings::defaults();
    std::map<InsectSpecies, SpeciesPreference> guests;
    for (const auto species : EnumCases<InsectSpecies>::all) guests[species] = {true, 1, InsectSize::medium};
    settings.guests = GuestList(guests);
    settings.habits.growth = PopulationGrowth::allAtOnce;
    settings.quiet.hours.isEnabled = false;
    return settings;
}

/// A Trash of 1.2 GB in 40 items: the default rules are met at one gigabyte.
TrashSnapshot fullTrash(Date scannedAt) {
    TrashSnapshot snapshot;
    snapshot.itemCount = 40;
    snapshot.fileCount = 40;
    snapshot.totalBytes = 1'200'000'000;
    snapshot.scannedAt = scannedAt;
    return snapshot;
}

// The whole core, headless: a Trash that meets a rule fills the house with the controller's
// roster, the simulation brings every species onto the display, the spray clears them all, and
// the ledger and the controller's record keep what happened across a restart.
TEST(HouseScenario, ASprayClearsAHouseOfEverySpecies) {
    Date now = utc(2024, 3, 4, 10);
    const Clock clock = [&now] { return now; };
    const auto storage = std::make_shared<InMemoryKeyValueStore>();
    const AppSettings settings = everySpecies();
    auto controller = std::make_unique<InfestationController>(settings, storage, clock, Calendar::utc());
    HouseLedger ledger(storage, clock, Calendar::utc());

    controller->update(fullTrash(now));
    ASSERT_TRUE(controller->evaluation().isTriggered());
    ASSERT_EQ(controller->phase(), InfestationPhase::occupied(now));
    ASSERT_EQ(controller->tickets().size(), 8u);

    InsectSimulation simulation(20240304);
    WorldSnapshot world = testsupport::testWorld();
    world.tuning = SimulationTuning(settings.habits);
    world.perches = {LineSegment({200, 600}, {900, 600})};
    simulation.setGuests(controller->tickets());

    // A minute and a half of the guests' life; every species comes onto the display.
    std::set<InsectSpecies> seen;
    for (int i = 0; i < 60 * 90; ++i) {
        simulation.step(frame, world);
        for (const auto& pose : simulation.visiblePoses()) {
            if (world.topology->contains(pose.position)) seen.insert(pose.species);
        }
    }
    EXPECT_EQ(seen.size(), 8u);
    ASSERT_EQ(simulation.agents().size(), 8u);
    EXPECT_EQ(simulation.residentCount(), 8);

    // The user sprays: the controller clears the house and recharges the spray; the guests met are
    // booked; the simulation plays their deaths from the tool's nozzle.
    now = now + 90;
    const Rect display = world.topology->regions().front().frame;
    const auto source = PestControlSource::make(Point{1200, 900}, std::span(&display, 1));
    ASSERT_TRUE(source);
    const std::int64_t met = simulation.residentCount();
    ASSERT_TRUE(controller->exterminate(Extermination::spray));
    ledger.book(LedgerEntry::sprayed(met));
    const Nozzle nozzle = source->nozzle();
    simulation.exterminate(Extermination::spray, std::span(&nozzle, 1), PestControlSource::releaseDelay);
    simulation.setGuests(controller->tickets());
    EXPECT_TRUE(controller->tickets().empty());
    EXPECT_EQ(controller->phase(), InfestationPhase::cleared(now + reprieve(Extermination::spray)));
    EXPECT_EQ(simulation.residentCount(), 0);

    std::map<std::string, bool> diedOnScreen;
    for (int i = 0; i < 60 * 30 && simulation.isExterminating(); ++i) {
        simulation.step(frame, world);
        for (const auto& agent : simulation.agents()) {
            if (agent->isDying()) diedOnScreen[agent->id] = true;
        }
    }
    EXPECT_FALSE(simulation.isExterminating());
    EXPECT_TRUE(simulation.agents().empty());
    EXPECT_GE(diedOnScreen.size(), 6u);   // a guest hiding or in the nest just vanishes

    // Nothing comes back while the house is cleared.
    for (int i = 0; i < 60 * 10; ++i) simulation.step(frame, world);
    EXPECT_TRUE(simulation.agents().empty());
    EXPECT_TRUE(simulation.isIdle());

    EXPECT_EQ(ledger.allTime().sprayed, 8);
    EXPECT_EQ(ledger.thisMonth().sprayed, 8);
    const InfestationRecord record = controller->record();
    EXPECT_EQ(record.lastExterminations, (std::map<std::string, Date>{{"spray", now}}));
    EXPECT_EQ(record.clearedUntil, now + reprieve(Extermination::spray));
    EXPECT_EQ(controller->cooldownEnd(Extermination::spray), now + cooldown(Extermination::spray));

    // A restart over the same storage finds the same house.
    now = now + 60;
    controller = std::make_unique<InfestationController>(settings, storage, clock, Calendar::utc());
    controller->update(fullTrash(now));
    EXPECT_EQ(controller->record(), record);
    EXPECT_TRUE(controller->tickets().empty());
    EXPECT_FALSE(controller->exterminate(Extermination::spray)) << "still recharging";
    HouseLedger reopened(storage, clock, Calendar::utc());
    EXPECT_EQ(reopened.allTime().sprayed, 8);

    // When the clearing ends the guests come back as new arrivals.
    now = *record.clearedUntil;
    controller->tick();
    EXPECT_EQ(controller->tickets().size(), 8u);
}

}  // namespace
}  // namespace grubin
