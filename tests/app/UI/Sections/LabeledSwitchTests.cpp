/*
 * Tests how a LabeledSwitch row shows its value. shownSwitchValue shows a kept value only when the
 * switch is available. The row applies that rule when built and on each refresh, reading the value
 * through the getter it is given.
 */
#include <gtest/gtest.h>

#include "Foundation/ManualMainLoop.hpp"
#include "Support/TestApplication.hpp"
#include "UI/Components/SkeuoSwitch.hpp"
#include "UI/Sections/LabeledSwitch.hpp"

namespace grubin {
namespace {

constexpr SwitchAvailability available = SwitchAvailability::available;
constexpr SwitchAvailability unavailable = SwitchAvailability::unavailable;

// The shown value is kept AND available, so an unavailable switch shows off even when true is
// kept.
TEST(SwitchShownValue, AnUnavailableSwitchShowsOffWhateverValueIsKept) {
    struct Case {
        bool kept;
        SwitchAvailability availability;
        bool shown;
    };
    for (const Case& c : {Case{true, available, true}, Case{false, available, false}, Case{true, unavailable, false},
                          Case{false, unavailable, false}})
        EXPECT_EQ(shownSwitchValue(c.kept, c.availability), c.shown)
            << c.kept << (c.availability == available ? " available" : " unavailable");
}

class LabeledSwitchTest : public testing::WidgetTest {
protected:
    // The manual loop is declared before the driver, so it already exists when the driver is built
    // on it.
    ManualMainLoop loop;
    AnimationDriver animations{loop};
};

// The row shows what `shownSwitchValue` decides from the start and on every refresh, and only
// reads the kept value: nothing on the way writes it.
TEST_F(LabeledSwitchTest, AnUnavailableRowIsDisabledAndShowsOffWhileItsValueIsKept) {
    for (const SwitchAvailability availability : {available, unavailable}) {
        const bool isAvailable = availability == available;
        SCOPED_TRACE(isAvailable ? "available" : "unavailable");
        bool kept = true;
        int writes = 0;
        // The getter and setter close over a local flag and a write counter, so the test sees any
        // write the row makes.
        LabeledSwitch row(animations, QStringLiteral("Title"), QStringLiteral("Why"),
                          {[&kept] { return kept; },
                           [&](bool value) {
                               kept = value;
                               writes += 1;
                           }},
                          availability);
        EXPECT_EQ(row.isEnabled(), isAvailable);
        EXPECT_EQ(row.control().isOn(), isAvailable);
        // Shown so as the page opens, not slid there.
        EXPECT_DOUBLE_EQ(row.control().track().onAmount, isAvailable ? 1 : 0);
        // Building the row starts no animation.
        EXPECT_FALSE(animations.isTicking());

        kept = false;
        row.refresh();
        EXPECT_FALSE(row.control().isOn());
        kept = true;
        row.refresh();
        EXPECT_EQ(row.control().isOn(), isAvailable);
        // Two seconds let any slide started by the refreshes finish before the test checks that
        // nothing was written.
        loop.advance(2);
        EXPECT_TRUE(kept);
        EXPECT_EQ(writes, 0);
    }
}

} // namespace
} // namespace grubin
