/*
 * Tests the pest control tray at two levels: the record function pestControlTrayView, which turns
 * the model, a clock reading and a press state into four tool records and a tray status, and the
 * PestControlTray widget, which runs presses, their delay and their animations on a manual main
 * loop. TrayBench builds the model over fakes and sets how many guests are visible and in reach.
 * The helpers shown and find pick a record by id and reduce it to comparable fields. Widget tests
 * record through the tray's callback whether the overlay had seen any tool effect yet, then
 * advance the loop past the press delay.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "Model/AppModel.hpp"
#include "Infestation/SpiritGourd.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "Support/TestApplication.hpp"
#include "Support/WidgetEvents.hpp"
#include "UI/Components/PestControlTray.hpp"
#include "UI/Components/PestControlTrayRecords.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

using Glow = IndicatorLamp::Glow;
using Tone = StatusPlate::Tone;

/// The model over fakes with `visible` guests on screen, all in reach.
struct TrayBench : testing::AppModelBench {
    // Initialized as a member, so the model exists before the constructor body reports the visible
    // count to the overlay.
    std::unique_ptr<AppModel> model = build();

    // The default of five guests makes every tool usable. The no-guests cases pass 0.
    explicit TrayBench(std::int64_t visible = 5) {
        overlay->onVisibleCountChange(visible);
        // Keeping inReach equal to the visible count puts every guest on screen within reach.
        overlay->inReach = visible;
    }

    // Uses the bench's own clock reading, so cooldown remainders match the model. A default press
    // state means no press is in progress.
    PestControlTrayView view(const PestControlPressState& press = {}) const {
        return pestControlTrayView(*model, now(), press);
    }
    /// Fires `tool` and lets its effect end.
    void useAndFinish(Extermination tool) {
        // Turning the exterminating flag on and then off starts and ends the effect. The cooldown
        // cases count from this point.
        model->exterminate(tool);
        overlay->onExterminatingChange(true);
        overlay->onExterminatingChange(false);
    }
};

/// The parts of a record a table can compare.
struct Shown {
    // The status text is the remainder as m:ss while a tool recharges, for example "1:30", or a
    // localized word otherwise.
    std::string status;
    Tone tone;
    Glow lamp;
    bool isAvailable;
    bool isLit;
    bool isOut;
    // Empty for tools that have no charge. In these cases that is only shoo.
    std::optional<double> charge;

    // Defaulted equality lets EXPECT_EQ compare all seven fields at once. PrintTo below lets a
    // failing comparison print them.
    friend bool operator==(const Shown&, const Shown&) = default;
};

void PrintTo(const Shown& shown, std::ostream* out) {
    *out << shown.status << " tone " << int(shown.tone) << " lamp " << int(shown.lamp) << " available "
         << shown.isAvailable << " lit " << shown.isLit << " out " << shown.isOut << " charge "
         << (shown.charge ? std::to_string(*shown.charge) : "none");
}

// Leaves out id, title, plate and glyph, which other tests check directly.
Shown shown(const PestTool& tool) {
    return {tool.status, tool.tone, tool.lamp, tool.isAvailable, tool.isLit, tool.isOut, tool.charge};
}

// Linear search by id. An unknown id throws, so a mistyped id fails the test instead of reading a
// wrong record.
const PestTool& find(const PestControlTrayView& view, const std::string& id) {
    for (const PestTool& tool : view.tools) {
        if (tool.id == id) return tool;
    }
    throw std::logic_error("no tool " + id);
}

TEST(PestControlTrayRecords, AreAlwaysFourToolsInOrder) {
    TrayBench bench;
    const PestControlTrayView view = bench.view();
    // The order is fixed. The widget tests below rely on it when they read tools[1] as the spray.
    ASSERT_EQ(view.tools.size(), 4u);
    EXPECT_EQ(view.tools[0].id, "shoo");
    EXPECT_EQ(view.tools[1].id, "spray");
    EXPECT_EQ(view.tools[2].id, "fire");
    EXPECT_EQ(view.tools[3].id, "gourd");
    // The fire tool's title comes from the torch action text, not from a fire-specific string.
    EXPECT_EQ(view.tools[2].title, L10n::Action::torch());
    EXPECT_EQ(view.tools[2].plate, L10n::PestControl::plate(Extermination::fire));
    EXPECT_EQ(view.tools[3].plate, L10n::PestControl::gourdPlate());
}

TEST(PestControlTrayRecords, FollowTheModelAndTheClock) {
    const std::string ready = L10n::PestControl::ready();
    const std::string underWay = L10n::PestControl::underWay();
    const std::string harmless = L10n::PestControl::harmless();
    // status is the tray-wide line: noGuests with nothing on screen, underWay while an effect or a
    // capture runs, and empty otherwise.
    struct Case {
        const char* name;
        std::int64_t visible;
        std::function<void(TrayBench&)> arrange;
        std::string id;
        Shown expected;
        std::optional<std::string> status;
    };
    // Charge is elapsed over total cooldown. Spray at 90 s shows 1:30 left and 0.5, so its
    // cooldown is 180 s. Fire at 540 s shows 1:00 left and 0.9, so 540 of 600 s.
    const Case cases[] = {
        {"no guests: shoo", 0, {}, "shoo", {harmless, Tone::dim, Glow::off, false, false, false, std::nullopt},
         L10n::PestControl::noGuests()},
        {"no guests: spray", 0, {}, "spray", {ready, Tone::dim, Glow::off, false, false, false, 1.0},
         L10n::PestControl::noGuests()},
        {"all ready: shoo", 5, {}, "shoo", {harmless, Tone::neutral, Glow::green, true, true, false, std::nullopt},
         std::nullopt},
        {"all ready: fire", 5, {}, "fire", {ready, Tone::ready, Glow::green, true, true, false, 1.0}, std::nullopt},
        {"all ready: gourd", 5, {}, "gourd",
         {L10n::Gourd::occupancy(0), Tone::ready, Glow::green, true, true, false, 1.0}, std::nullopt},
        {"spray 90 s after use", 5,
         [](TrayBench& bench) {
             bench.useAndFinish(Extermination::spray);
             bench.loop.advance(90);
         },
         "spray", {"1:30", Tone::charging, Glow::amber, false, false, false, 0.5}, std::nullopt},
        {"fire 540 s after use", 5,
         [](TrayBench& bench) {
             bench.useAndFinish(Extermination::fire);
             bench.loop.advance(540);
         },
         "fire", {"1:00", Tone::charging, Glow::amber, false, false, false, 0.9}, std::nullopt},
        {"fire under way", 5,
         [](TrayBench& bench) {
             bench.model->exterminate(Extermination::fire);
             bench.overlay->onExterminatingChange(true);
         },
         "fire", {underWay, Tone::alarm, Glow::red, false, true, true, 0.0}, underWay},
        {"fire under way: spray", 5,
         [](TrayBench& bench) {
             // The spray has its own full charge, but it is dim and unavailable while fire runs.
             // So the busy tray, not the tool's cooldown, blocks it.
             bench.model->exterminate(Extermination::fire);
             bench.overlay->onExterminatingChange(true);
         },
         "spray", {ready, Tone::dim, Glow::off, false, false, false, 1.0}, underWay},
        {"gourd holding 12, usable", 5,
         [](TrayBench& bench) {
             // Holding 12 guests drops the gourd's charge to 0.8 and keeps its tone charging even
             // after the cooldown, while the lamp turns green and the gourd becomes usable again.
             ASSERT_TRUE(bench.infestation->captureInGourd(12));
             bench.loop.advance(SpiritGourd::cooldown + 1);
         },
         "gourd", {L10n::Gourd::occupancy(12), Tone::charging, Glow::green, true, true, false, 0.8}, std::nullopt},
        {"gourd holding 12, cooling down", 5,
         [](TrayBench& bench) { ASSERT_TRUE(bench.infestation->captureInGourd(12)); }, "gourd",
         {L10n::Gourd::occupancy(12), Tone::charging, Glow::amber, false, true, false, 0.8}, std::nullopt},
        {"gourd empty, not usable", 5, [](TrayBench& bench) { bench.overlay->capturePossible = false; }, "gourd",
         {L10n::Gourd::occupancy(0), Tone::dim, Glow::off, false, false, false, 1.0}, std::nullopt},
        {"gourd capturing", 5, [](TrayBench& bench) { bench.overlay->onGourdChange(true); }, "gourd",
         {L10n::Gourd::capturing(), Tone::alarm, Glow::red, false, true, true, 1.0}, underWay},
    };
    // Each case builds a fresh bench, so state arranged in one case does not leak into the next.
    for (const Case& testCase : cases) {
        TrayBench bench(testCase.visible);
        if (testCase.arrange) testCase.arrange(bench);
        const PestControlTrayView view = bench.view();
        EXPECT_EQ(shown(find(view, testCase.id)), testCase.expected) << testCase.name;
        EXPECT_EQ(view.status, testCase.status) << testCase.name;
    }
}

// A press still waiting for its delay marks every tool unavailable. Only the firing tool's glyph
// takes the discharge, and the others stay at 0.
TEST(PestControlTrayRecords, APressInProgressMakesTheTrayBusyAndDrivesTheGlyphs) {
    TrayBench bench;
    PestControlPressState press;
    press.firing = Extermination::spray;
    press.discharge = 0.4;
    const PestControlTrayView view = bench.view(press);
    EXPECT_EQ(shown(find(view, "spray")).status, L10n::PestControl::underWay());
    EXPECT_EQ(find(view, "spray").glyph, (ToolGlyph{PestToolKind::spray, 0.4}));
    EXPECT_EQ(find(view, "fire").glyph, (ToolGlyph{PestToolKind::fire, 0}));
    for (const PestTool& tool : view.tools) EXPECT_FALSE(tool.isAvailable) << tool.id;
    EXPECT_EQ(view.status, L10n::PestControl::underWay());
}

TEST(PestControlTrayRecords, ANegativeOrUnknownRemainderCountsAsReady) {
    // A cooldown end in the past of the tray's clock (its `now` runs ahead of the model's).
    TrayBench bench;
    bench.useAndFinish(Extermination::spray);
    // A clock 500 s ahead is past the spray's 180 s cooldown, so the remainder is negative and the
    // record shows full charge and ready.
    const PestControlTrayView later = pestControlTrayView(*bench.model, bench.now() + 500, {});
    EXPECT_EQ(find(later, "spray").charge, 1.0);
    EXPECT_EQ(find(later, "spray").status, L10n::PestControl::ready());
    // A NaN date gives no usable remainder, and the tool still reads as fully charged.
    const PestControlTrayView unknown = pestControlTrayView(*bench.model, Date{std::nan("")}, {});
    EXPECT_EQ(find(unknown, "spray").charge, 1.0);
}

class PestControlTrayTest : public testing::WidgetTest {
protected:
    TrayBench bench;
    // Driven by the bench's loop, so advancing the loop also steps the tray's animations.
    AnimationDriver animations{bench.loop};
    std::vector<std::string> events;

    std::unique_ptr<PestControlTray> makeTray() {
        auto tray = std::make_unique<PestControlTray>(
            *bench.model,
            [this] {
                // The callback's entry depends on whether the overlay logged any extermination,
                // scatter or capture yet, which shows whether the callback ran before the tool
                // acted.
                events.push_back(bench.overlay->exterminations.empty() && bench.overlay->scatters.empty() &&
                                         bench.overlay->captures.empty()
                                     ? "callback before the tool"
                                     : "callback after the tool");
            },
            bench.loop, animations, bench.clock());
        // Sized to its hint so compartments get real geometry for the click and hover tests.
        tray->resize(tray->sizeHint());
        return tray;
    }
};

// A press sets the press state and disables the other compartments at once. After 0.29 s nothing
// has happened, and by 0.31 s the callback has run, then the tool, and the press state is cleared.
TEST_F(PestControlTrayTest, APressActsThreeTenthsOfASecondLaterCallbackFirst) {
    auto tray = makeTray();
    tray->fire(Extermination::spray);
    EXPECT_EQ(tray->pressState().firing, Extermination::spray);
    EXPECT_EQ(tray->view().tools[1].status, L10n::PestControl::underWay());
    EXPECT_FALSE(tray->cabinet().compartment("gourd")->isEnabled());
    bench.loop.advance(0.29);
    EXPECT_TRUE(events.empty());
    bench.loop.advance(0.02);
    EXPECT_EQ(events, std::vector<std::string>{"callback before the tool"});
    ASSERT_EQ(bench.overlay->exterminations.size(), 1u);
    EXPECT_EQ(tray->pressState().firing, std::nullopt);
    EXPECT_EQ(tray->pressState().discharge, 0);
}

// Collect followed by shoo in the same pending window acts only once, and only the collect does.
// The delayed step still runs after the tray is destroyed.
TEST_F(PestControlTrayTest, TheDelayedStepRunsAfterTheTrayIsGone) {
    auto tray = makeTray();
    tray->collect();
    tray->shoo();
    tray.reset();
    bench.loop.advance(1);
    EXPECT_EQ(events, std::vector<std::string>{"callback before the tool"});
    EXPECT_EQ(bench.overlay->captures.size(), 1u);
    EXPECT_TRUE(bench.overlay->scatters.empty());
}

// The second shoo during the delay is ignored. After acting, the gust goes negative, a blow-back,
// and returns to 0 within a second.
TEST_F(PestControlTrayTest, ShooPressedTwiceActsOnceAndTheGustBlowsBack) {
    auto tray = makeTray();
    tray->shoo();
    tray->shoo();
    bench.loop.advance(0.31);
    EXPECT_EQ(bench.overlay->scatters.size(), 1u);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_FALSE(tray->pressState().clapping);
    EXPECT_LT(tray->pressState().gust, 0);
    bench.loop.advance(1);
    EXPECT_EQ(tray->pressState().gust, 0);
}

// Dropping the visible count to 0 before the delay ends makes the model decline. The callback
// still runs once, and the press state is still cleared.
TEST_F(PestControlTrayTest, AnAcceptedPressTheModelDeclinesStillCallsBack) {
    auto tray = makeTray();
    tray->fire(Extermination::fire);
    bench.overlay->onVisibleCountChange(0);
    bench.loop.advance(0.31);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(bench.overlay->exterminations.empty());
    EXPECT_EQ(tray->pressState().firing, std::nullopt);
}

TEST_F(PestControlTrayTest, AnIdleTrayKeepsNoTimer) {
    // Runs pending work first, so the count below holds only the model's settled timers.
    bench.loop.runPending();
    // The model's own timers.
    const std::size_t modelTimers = bench.loop.pendingCount();
    auto tray = makeTray();
    bench.loop.runPending();
    EXPECT_FALSE(tray->clock().isRunning());
    EXPECT_FALSE(animations.isTicking());
    EXPECT_EQ(bench.loop.pendingCount(), modelTimers);
}

// Spray's cooldown is 180 s. Fired through the tray and ended at 0.31 s, 1.5 s later 178.5 s
// remain, which shows as 2:59. After 200 s more it is ready and the tray's clock stops.
TEST_F(PestControlTrayTest, TheClockCountsTheCooldownDownThenStops) {
    auto tray = makeTray();
    tray->fire(Extermination::spray);
    bench.loop.advance(0.31);
    bench.overlay->onExterminatingChange(true);
    bench.overlay->onExterminatingChange(false);
    bench.loop.advance(1.5);
    EXPECT_TRUE(tray->clock().isRunning());
    EXPECT_EQ(tray->view().tools[1].tone, Tone::charging);
    EXPECT_EQ(tray->view().tools[1].status, "2:59");
    bench.loop.advance(200);
    EXPECT_FALSE(tray->clock().isRunning());
    EXPECT_EQ(tray->view().tools[1].status, L10n::PestControl::ready());
    EXPECT_EQ(tray->view().tools[1].tone, Tone::ready);
}

// The compartment widget is the same object across record changes, so hover survives. While
// disabled its hover glow is 0, and on re-enable it returns to 1 without waiting.
TEST_F(PestControlTrayTest, CompartmentsKeepTheirStateWhileTheRecordsChange) {
    auto tray = makeTray();
    StyledCompartment* spray = tray->cabinet().compartment("spray");
    testing::enterWidget(*spray, QPointF(10, 10));
    bench.loop.advance(0.5);
    EXPECT_TRUE(spray->isHovered());
    tray->fire(Extermination::fire);
    bench.loop.advance(0.31);
    bench.overlay->onExterminatingChange(true);
    bench.loop.runPending();
    EXPECT_EQ(tray->cabinet().compartment("spray"), spray);
    EXPECT_TRUE(spray->isHovered());
    EXPECT_FALSE(spray->isEnabled());
    EXPECT_EQ(spray->press().hover, 0);
    EXPECT_EQ(tray->cabinet().compartment("fire")->lamp().glow(), Glow::red);
    bench.overlay->onExterminatingChange(false);
    bench.loop.runPending();
    EXPECT_TRUE(spray->isEnabled());
    // Enabled again under the pointer, the glow is back at once.
    EXPECT_EQ(spray->press().hover, 1);
}

TEST_F(PestControlTrayTest, AClickOnACompartmentPressesItsTool) {
    auto tray = makeTray();
    StyledCompartment* gourd = tray->cabinet().compartment("gourd");
    // Clicks near the compartment's bottom edge. The press still reaches the gourd and starts
    // uncorking.
    testing::click(*gourd, QPointF(gourd->width() / 2.0, gourd->height() - 3.0));
    EXPECT_TRUE(tray->pressState().uncorking);
    bench.loop.advance(0.31);
    EXPECT_EQ(bench.overlay->captures.size(), 1u);
}

// Writes each state to a PNG in the test output folder and checks one pixel, 30 by 6, for a
// reddish wood tone.
TEST_F(PestControlTrayTest, RendersItsStates) {
    const std::filesystem::path folder = testing::testOutputFolder("PestControlTray");
    const struct {
        const char* name;
        std::function<void(TrayBench&)> arrange;
    } states[] = {
        {"no-guests", [](TrayBench& b) { b.overlay->onVisibleCountChange(0); }},
        {"all-ready", {}},
        {"spray-recharging",
         [](TrayBench& b) {
             b.useAndFinish(Extermination::spray);
             b.loop.advance(60);
         }},
        {"fire-under-way",
         [](TrayBench& b) {
             b.model->exterminate(Extermination::fire);
             b.overlay->onExterminatingChange(true);
         }},
        {"gourd-holding-guests",
         [](TrayBench& b) {
             ASSERT_TRUE(b.infestation->captureInGourd(21));
             b.loop.advance(30);
         }},
    };
    for (const auto& state : states) {
        // Each state gets its own bench and animation driver, so states do not share clocks or
        // timers.
        TrayBench local;
        AnimationDriver localAnimations{local.loop};
        if (state.arrange) state.arrange(local);
        PestControlTray tray(*local.model, {}, local.loop, localAnimations, local.clock());
        tray.resize(tray.sizeHint());
        // Two seconds lets press and lamp animations settle before the render.
        local.loop.advance(2);
        const QImage image = testing::renderWidget(tray);
        ASSERT_TRUE(image.save(QString::fromStdString((folder / (std::string(state.name) + ".png")).string())));
        // The walnut board shows at the top-left, inside its rounded corner.
        const QRgb wood = image.pixel(30, 6);
        EXPECT_GT(qRed(wood), qBlue(wood)) << state.name;
    }
}

} // namespace
} // namespace grubin
