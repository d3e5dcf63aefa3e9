/*
 * Tests that a GrubinFocusFilter passes its switch to a FocusFilterBridge by posting it through a
 * main loop. The bridge calls onChange only when the value differs from the one it holds. The
 * bridge can also follow GNOME's notification banners through an attached GnomeDoNotDisturb
 * source. It reports the source's state on refresh and on each delivered settings change, and
 * stops once the source is replaced by null.
 */
#include <gtest/gtest.h>

#include "Foundation/ManualMainLoop.hpp"
#include "GSettingsTestSupport.hpp"
#include "Platform/System/FocusFilter.hpp"
#include "Platform/System/GnomeDoNotDisturb.hpp"

namespace grubin {
namespace {

TEST(GrubinFocusFilter, IsOffWhenMadeAndShowsItsSwitch) {
    // A filter made without arguments keeps guests in, and its title key follows keepGuestsAway.
    EXPECT_FALSE(GrubinFocusFilter{}.keepGuestsAway);
    EXPECT_STREQ(GrubinFocusFilter{}.displayTitleKey(), "focus.filter.welcome");
    EXPECT_STREQ(GrubinFocusFilter{true}.displayTitleKey(), "focus.filter.away");
}

TEST(FocusFilterBridge, PerformingTellsOnlyChangesOnTheMainThread) {
    FocusFilterBridge bridge;
    ManualMainLoop loop;
    std::vector<bool> changes;
    bridge.onChange = [&](bool value) { changes.push_back(value); };
    // perform only posts the value, so onChange has not run until the loop runs.
    GrubinFocusFilter{true}.perform(bridge, loop);
    EXPECT_TRUE(changes.empty());
    loop.runPending();
    // true again is no change. The first false is a change, and the second false is not, so only
    // true and false are reported.
    GrubinFocusFilter{true}.perform(bridge, loop);
    GrubinFocusFilter{false}.perform(bridge, loop);
    GrubinFocusFilter{false}.perform(bridge, loop);
    loop.runPending();
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(bridge.keepsGuestsAway());
}

TEST(FocusFilterBridge, WithoutADesktopSwitchRefreshingChangesNothing) {
    FocusFilterBridge bridge;
    int changes = 0;
    bridge.onChange = [&](bool) { ++changes; };
    // With no source attached, refresh has nothing to report.
    bridge.attach(nullptr);
    bridge.refresh();
    EXPECT_EQ(changes, 0);

    testing::TestSettings noSchema(R"(<schema id="org.example.other" path="/org/example/other/"/>)");
    ASSERT_TRUE(noSchema.isReady());
    // Without the notifications schema there is no source to attach.
    EXPECT_EQ(GnomeDoNotDisturb::open(noSchema.source()), nullptr);
}

TEST(FocusFilterBridge, FollowsGnomesDoNotDisturb) {
    testing::TestSettings settings(testing::notificationsSchema);
    ASSERT_TRUE(settings.isReady());
    // Banners off is do-not-disturb on, so the first refresh reports true.
    settings.setBoolean(GnomeDoNotDisturb::schemaID, "show-banners", false);

    FocusFilterBridge bridge;
    std::vector<bool> changes;
    bridge.onChange = [&](bool value) { changes.push_back(value); };
    auto source = GnomeDoNotDisturb::open(settings.source());
    ASSERT_TRUE(source);
    bridge.attach(std::move(source));
    // Attaching alone reports nothing; only refresh reports the current state.
    EXPECT_TRUE(changes.empty());
    bridge.refresh();
    EXPECT_EQ(changes, std::vector<bool>{true});

    // Turning banners back on reaches onChange as false once changes are delivered, without a
    // refresh.
    settings.setBoolean(GnomeDoNotDisturb::schemaID, "show-banners", true);
    testing::TestSettings::deliverChanges();
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    // Replacing the source with null stops the following, so this later change leaves two reports.
    bridge.attach(nullptr);
    settings.setBoolean(GnomeDoNotDisturb::schemaID, "show-banners", false);
    testing::TestSettings::deliverChanges();
    EXPECT_EQ(changes.size(), 2u);
}

} // namespace
} // namespace grubin
