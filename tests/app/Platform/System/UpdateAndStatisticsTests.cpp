/*
 * Checks two services that are present but inert: updates can never be checked or installed, and
 * statistics are never collected. Each test drives the public calls in an order a caller might use
 * and asserts that no state beyond the recorded settings changes.
 */
#include <gtest/gtest.h>

#include "Platform/System/StatisticsService.hpp"
#include "Platform/System/UpdateService.hpp"

namespace grubin {
namespace {

TEST(UpdateService, NoCheckCanEverStartAndTheAutomaticChoiceIsKept) {
    UpdateService updates;
    EXPECT_FALSE(UpdateService::isAvailable);
    updates.checkForUpdates();
    updates.start();
    EXPECT_TRUE(updates.hasStarted());
    EXPECT_FALSE(updates.canCheckForUpdates().value());
    EXPECT_FALSE(updates.lastUpdateCheckDate().value());
    EXPECT_FALSE(updates.pendingVersion().value());

    std::vector<bool> published;
    // Subscribing publishes the current value (true) at once; afterwards only a real change
    // publishes, so the repeated false adds nothing.
    auto subscription = updates.automaticallyChecksForUpdates().subscribe([&](bool value) { published.push_back(value); });
    updates.setAutomaticallyChecksForUpdates(false);
    updates.setAutomaticallyChecksForUpdates(false);
    EXPECT_EQ(published, (std::vector<bool>{true, false}));
}

TEST(StatisticsService, StartsOnceIgnoresChangesBeforeAndNeverCollects) {
    StatisticsService statistics;
    statistics.setEnabled(true);
    EXPECT_FALSE(statistics.hasStarted());
    // Only the first start counts; the setEnabled call made before start did not start the
    // service.
    statistics.start(false);
    statistics.start(true);
    EXPECT_TRUE(statistics.hasStarted());
    statistics.setEnabled(true);
    statistics.setEnabled(false);
    EXPECT_FALSE(statistics.isCollecting());
}

} // namespace
} // namespace grubin
