/*
 * Tests PowerState's cached, asynchronous reading of the power situation, and isOnBatteryPower's
 * reading of a power_supply folder. ManualPowerSource keeps the outstanding callback so each test
 * decides when the answer arrives, and the clock is the fixture's now. The parameterised cases
 * write supply folders with one file per attribute into a temporary folder and expect whether the
 * machine runs on battery.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Display/PowerState.hpp"
#include "Platform/Display/PowerSupplies.hpp"
#include "Support/TemporaryFolder.hpp"

namespace grubin {
namespace {

/// Answers when the test says.
class ManualPowerSource final : public PowerSource {
public:
    int questions = 0;
    std::function<void(PowerReading)> pending;

    // Each query is counted, and its callback replaces any earlier one.
    void query(std::function<void(PowerReading)> done) override {
        ++questions;
        pending = std::move(done);
    }
    void answer(PowerReading reading) {
        // pending is cleared before the call so the callback may query again without its new
        // request being wiped; answering with no question out fails the test.
        auto done = std::exchange(pending, nullptr);
        ASSERT_TRUE(done);
        done(reading);
    }
};

class PowerStateTest : public ::testing::Test {
protected:
    std::shared_ptr<ManualPowerSource> source = std::make_shared<ManualPowerSource>();
    TimeInterval now = 1000;
    PowerState power{source, [this] { return now; }};
};

TEST_F(PowerStateTest, QuestionsFourSecondsApartAskOnceSixApartTwice) {
    EXPECT_FALSE(power.prefersEfficiency());
    // The first call asks the source and answers false until a reading arrives.
    EXPECT_EQ(source->questions, 1);
    source->answer({false, true});
    now += 4;
    // Four seconds on, the reading is still fresh and no new question goes out.
    EXPECT_TRUE(power.prefersEfficiency());
    EXPECT_EQ(source->questions, 1);
    now += 2;
    EXPECT_TRUE(power.prefersEfficiency());
    // Six seconds on, a new question goes out while the previous answer is still returned.
    EXPECT_EQ(source->questions, 2);
    // A reading with both fields false prefers nothing.
    source->answer({});
    EXPECT_FALSE(power.prefersEfficiency());
}

TEST_F(PowerStateTest, AStaleAnswerStandsWhileTheSystemIsAsked) {
    power.prefersEfficiency();
    source->answer({true, false});
    now += 6;
    EXPECT_TRUE(power.prefersEfficiency());
    // A question still out is not asked again.
    now += 6;
    power.prefersEfficiency();
    EXPECT_EQ(source->questions, 2);
}

TEST_F(PowerStateTest, AnAnswerAfterThePowerStateIsGoneIsDropped) {
    auto state = std::make_unique<PowerState>(source, [this] { return now; });
    state->prefersEfficiency();
    state.reset();
    // The answer arrives after its PowerState is gone; the test passes if the callback touches
    // none of it.
    source->answer({true, true});
}

TEST(PowerState, LowPowerModeOrBatteryPreferEfficiency) {
    EXPECT_FALSE(PowerState::prefersEfficiency(PowerReading{false, false}));
    // Either field alone is enough to prefer efficiency.
    EXPECT_TRUE(PowerState::prefersEfficiency(PowerReading{true, false}));
    EXPECT_TRUE(PowerState::prefersEfficiency(PowerReading{false, true}));
}

struct Supply {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
};

struct SupplyCase {
    const char* name;
    std::vector<Supply> supplies;
    bool isOnBattery;
};

class PowerSuppliesTest : public ::testing::TestWithParam<SupplyCase> {};

TEST_P(PowerSuppliesTest, ReadsTheKernelsSupplies) {
    const auto& c = GetParam();
    grubin::testing::TemporaryFolder folder;
    for (const auto& supply : c.supplies) {
        std::filesystem::create_directories(folder.path() / supply.name);
        for (const auto& [attribute, value] : supply.attributes) {
            // Each attribute is a file of its own holding the value and a trailing newline.
            std::ofstream(folder.path() / supply.name / attribute) << value << "\n";
        }
    }
    EXPECT_EQ(isOnBatteryPower(folder.path()), c.isOnBattery) << c.name;
}

// A battery with System scope; the mouse case below shows that a Device-scoped one does not count.
const Supply discharging{"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"scope", "System"}}};
const Supply charging{"BAT0", {{"type", "Battery"}, {"status", "Charging"}}};

INSTANTIATE_TEST_SUITE_P(
    Cases, PowerSuppliesTest,
    ::testing::Values(SupplyCase{"no supplies", {}, false},
                      SupplyCase{"a battery discharging", {discharging}, true},
                      SupplyCase{"a battery charging", {charging}, false},
                      SupplyCase{"mains online", {discharging, {"AC", {{"type", "Mains"}, {"online", "1"}}}}, false},
                      SupplyCase{"mains offline", {discharging, {"AC", {{"type", "Mains"}, {"online", "0"}}}}, true},
                      SupplyCase{"usb power online", {discharging, {"ucsi", {{"type", "USB"}, {"online", "1"}}}}, false},
                      SupplyCase{"a mouse's battery",
                                 {{"hidpp", {{"type", "Battery"}, {"status", "Discharging"}, {"scope", "Device"}}}},
                                 false},
                      SupplyCase{"a supply without a type", {{"odd", {{"status", "Discharging"}}}}, false}));

TEST(PowerSupplies, AMissingFolderMeansMains) {
    // A folder that does not exist reads as mains power.
    EXPECT_FALSE(isOnBatteryPower("/nonexistent/power_supply"));
}

} // namespace
} // namespace grubin
