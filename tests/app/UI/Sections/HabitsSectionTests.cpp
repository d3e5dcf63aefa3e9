/*
 * Tests the habits settings page and the plain rules behind it: how the scatter duration is
 * snapped and shown, and which note and lamp each gathering-site source gets. The page tests build
 * an AppModel from the bench, open a HabitsSection on it, and then work in one of two ways. Some
 * drive a control and read the model's habits back. Others change the model, call refresh and read
 * the controls. Controls write into the model as they move, but the page rereads the model only on
 * refresh, so tests refresh after changing settings themselves. The last test renders the page at
 * two widths into image files.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QSlider>

#include <algorithm>
#include <functional>

#include "Support/FixedInterfaceLanguage.hpp"
#include "Support/Localization/L10n.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "Support/NonFiniteValues.hpp"
#include "Support/TestApplication.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Components/MetalSegmented.hpp"
#include "UI/Components/SkeuoSwitch.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/Sections/HabitsRules.hpp"
#include "UI/Sections/HabitsSection.hpp"
#include "UI/Sections/LabeledSwitch.hpp"
#include "UI/Theme/Animation.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

TEST(HabitsRules, TheScatterDurationSnapsToFiveSecondsHalvesAwayFromZero) {
    struct Case {
        double slider;
        double stored;
    };
    for (const Case& c : {Case{12.4, 10}, Case{12.5, 15}, Case{297.6, 300}, Case{10, 10}, Case{300, 300},
                          Case{47.49, 45}, Case{47.5, 50}, Case{-2.5, -5}, Case{-2.4, 0}}) {
        SCOPED_TRACE(c.slider);
        EXPECT_EQ(snappedScatterDuration(c.slider), c.stored);
    }
}

// The text truncates instead of rounding, so 47.9 reads 47. NaN reads 0, and infinity clamps to
// the largest int64.
TEST(HabitsRules, TheDurationTextDropsTheFraction) {
    struct Case {
        double seconds;
        std::int64_t shown;
    };
    for (const Case& c : {Case{47.9, 47}, Case{45, 45}, Case{10.01, 10}, Case{testing::nan, 0},
                          Case{testing::infinity, std::numeric_limits<std::int64_t>::max()}})
        EXPECT_EQ(shownScatterSeconds(c.seconds), c.shown) << c.seconds;
}

// Precise sources (a panel window or the desktop bin) light green. The two estimates light amber
// and each has its own text key. An unavailable source shows the generic no-data text with the
// lamp off.
TEST(HabitsRules, TheSiteNoteFollowsItsSource) {
    using Glow = IndicatorLamp::Glow;
    struct Case {
        GatheringSiteSource source;
        GatheringSiteNote note;
    };
    for (const Case& c : {Case{GatheringSiteSource::panelWindow, {"site.precise", Glow::green}},
                          Case{GatheringSiteSource::panelEstimate, {"site.estimated.noPanel", Glow::amber}},
                          Case{GatheringSiteSource::topPanelEstimate, {"site.estimated.topPanel", Glow::amber}},
                          Case{GatheringSiteSource::desktopBin, {"site.desktopBin", Glow::green}},
                          Case{GatheringSiteSource::unavailable, {"stats.none", Glow::off}}})
        EXPECT_EQ(gatheringSiteNote(c.source), c.note) << static_cast<int>(c.source);
}

// Fixture that owns the bench, the model built from it, an animation driver on the bench's loop
// and at most one open page.
class HabitsSectionTest : public testing::WidgetTest {
protected:
    // The page is dropped before the loop drains, so anything it posts while going away runs while
    // the model and bench still exist.
    ~HabitsSectionTest() override {
        page.reset();
        bench.loop.runPending();
    }

    // Each call replaces the previous page. The height comes from the size hint, so only the width
    // varies between tests.
    HabitsSection& open(int width = 670) {
        page = std::make_unique<HabitsSection>(*model, animations);
        page->resize(width, page->sizeHint().height());
        return *page;
    }

    // Reads the live settings, so it shows writes made by controls without a refresh.
    const HabitSettings& habits() const { return model->settings().habits; }

    testing::AppModelBench bench;
    std::unique_ptr<AppModel> model = bench.build();
    AnimationDriver animations{bench.loop};
    std::unique_ptr<HabitsSection> page;
};

TEST_F(HabitsSectionTest, TheScatterSliderStoresWholeSteps) {
    HabitsSection& habitsPage = open();
    struct Case {
        int slider; // tenths of a second
        double stored;
        const char* shown;
    };
    // The slider counts tenths. 124 is 12.4 s and stores 10, 125 stores 15, and 2976 (297.6 s)
    // stores 300. The label follows the stored step, not the raw slider position.
    for (const Case& c : {Case{124, 10, "10"}, Case{125, 15, "15"}, Case{2976, 300, "300"}}) {
        habitsPage.scatterSlider().setValue(c.slider);
        EXPECT_EQ(habits().scatterDuration, c.stored);
        EXPECT_EQ(habitsPage.scatterText().text().toStdString(), L10n::tr("habits.scatterDuration", {std::int64_t(c.stored)}));
    }
    // Let go, the knob shows the stored step.
    habitsPage.refresh();
    // After refresh the knob sits at 300 s × 10 = 3000 rather than the 2976 it was set to.
    EXPECT_EQ(habitsPage.scatterSlider().value(), 3000);
}

// A value off the five-second grid, written straight into the model, is only truncated for
// display. Opening the page must not snap it and write it back.
TEST_F(HabitsSectionTest, AStoredFractionIsShownCutAndKept) {
    model->update([](AppSettings& s) { s.habits.scatterDuration = 47.9; });
    HabitsSection& habitsPage = open();
    EXPECT_EQ(habitsPage.scatterText().text().toStdString(), L10n::tr("habits.scatterDuration", {std::int64_t(47)}));
    EXPECT_EQ(habits().scatterDuration, 47.9);
}

// Runs every combination of the two parent switches. A dependent row is disabled and drawn at half
// opacity when its parent is off. Its slider still shows the stored sensitivity, 0.25 as 250 on a
// thousandths scale.
TEST_F(HabitsSectionTest, DependentRowsFadeAndKeepTheirValues) {
    HabitsSection& habitsPage = open();
    struct Case {
        bool cursorScare;
        bool hoverScatters;
    };
    for (const Case& c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        model->update([&](AppSettings& s) {
            s.habits.cursorScare = c.cursorScare;
            s.habits.hoverScatters = c.hoverScatters;
            s.habits.scareSensitivity = 0.25;
        });
        habitsPage.refresh();
        EXPECT_EQ(habitsPage.sensitivityRow().isEnabled(), c.cursorScare);
        EXPECT_EQ(HabitsSection::rowOpacity(habitsPage.sensitivityRow()), c.cursorScare ? 1 : 0.5);
        EXPECT_EQ(habitsPage.scatterRow().isEnabled(), c.hoverScatters);
        EXPECT_EQ(HabitsSection::rowOpacity(habitsPage.scatterRow()), c.hoverScatters ? 1 : 0.5);
        EXPECT_EQ(habitsPage.sensitivitySlider().value(), 250);
        // These switches depend on neither parent, so they stay enabled in all four cases.
        for (const char* key : {"habits.clickStartles", "habits.mosquitoes", "habits.nocturnal"})
            EXPECT_TRUE(habitsPage.switchTitled(key)->isEnabled()) << key;
    }
    // Refreshing a faded row never writes the sensitivity back.
    EXPECT_EQ(habits().scareSensitivity, 0.25);
}

TEST_F(HabitsSectionTest, ControlsWriteTheirHabits) {
    HabitsSection& habitsPage = open();
    ASSERT_EQ(habitsPage.switches().size(), 9u);
    const bool nocturnal = habits().nocturnalRhythm;
    // Signals are emitted directly instead of clicking, and each write is checked in the model
    // right after.
    Q_EMIT habitsPage.switchTitled("habits.nocturnal")->control().flipRequested(!nocturnal);
    EXPECT_EQ(habits().nocturnalRhythm, !nocturnal);
    // Segmented controls report the index of the chosen case, so caseIndex turns the enum value
    // into that index.
    Q_EMIT habitsPage.gatheringPlace().selected(static_cast<int>(caseIndex(GatheringPlace::desktopBin)));
    EXPECT_EQ(habits().gatheringPlace, GatheringPlace::desktopBin);
    Q_EMIT habitsPage.roamingArea().selected(static_cast<int>(caseIndex(RoamingArea::gatheringDisplay)));
    EXPECT_EQ(habits().roamingArea, RoamingArea::gatheringDisplay);
    // The sensitivity slider works in thousandths: 800 stores 0.8.
    habitsPage.sensitivitySlider().setValue(800);
    EXPECT_DOUBLE_EQ(habits().scareSensitivity, 0.8);

    // Choosing the area that is already stored must not announce a change, so the counter has to
    // stay at zero.
    int notices = 0;
    const Connection counting = model->willChange().connect([&] { notices += 1; });
    Q_EMIT habitsPage.roamingArea().selected(static_cast<int>(caseIndex(RoamingArea::gatheringDisplay)));
    EXPECT_EQ(notices, 0);
}

// Each case resets habits to their defaults and refreshes the page. It then builds the expected
// settings by applying the case's change and checks that change is real. Finally it uses the
// control and compares the whole AppSettings, so a control that also writes a second habit fails.
TEST_F(HabitsSectionTest, EveryControlWritesItsOwnHabitAndNoOther) {
    HabitsSection& habitsPage = open();
    // Flips the named switch to the opposite of what it shows now. A failed ASSERT_NE returns only
    // from this inner lambda, not from the test.
    const auto flipping = [&habitsPage](const char* key) {
        return [&habitsPage, key] {
            LabeledSwitch* row = habitsPage.switchTitled(key);
            ASSERT_NE(row, nullptr);
            Q_EMIT row->control().flipRequested(!row->control().isOn());
        };
    };
    // Builds a change that negates one boolean habit through a member pointer.
    const auto flipped = [](bool HabitSettings::*member) {
        return [member](HabitSettings& h) { h.*member = !(h.*member); };
    };
    const struct {
        const char* control;
        std::function<void()> use;
        std::function<void(HabitSettings&)> change;
    } cases[] = {
        {"habits.cursorScare", flipping("habits.cursorScare"), flipped(&HabitSettings::cursorScare)},
        {"habits.hoverScatters", flipping("habits.hoverScatters"), flipped(&HabitSettings::hoverScatters)},
        {"habits.clickStartles", flipping("habits.clickStartles"), flipped(&HabitSettings::clickStartles)},
        {"habits.mosquitoes", flipping("habits.mosquitoes"), flipped(&HabitSettings::mosquitoesSeekCursor)},
        {"habits.nocturnal", flipping("habits.nocturnal"), flipped(&HabitSettings::nocturnalRhythm)},
        {"habits.fullScreen", flipping("habits.fullScreen"), flipped(&HabitSettings::showOverFullScreenApps)},
        {"habits.hideCapture", flipping("habits.hideCapture"), flipped(&HabitSettings::hideFromScreenCapture)},
        {"habits.smoothAnimation", flipping("habits.smoothAnimation"), flipped(&HabitSettings::smoothAnimation)},
        {"habits.energySaver", flipping("habits.energySaver"), flipped(&HabitSettings::energySaver)},
        {"gathering place",
         [&] { Q_EMIT habitsPage.gatheringPlace().selected(static_cast<int>(caseIndex(GatheringPlace::desktopBin))); },
         [](HabitSettings& h) { h.gatheringPlace = GatheringPlace::desktopBin; }},
        {"roaming area",
         [&] { Q_EMIT habitsPage.roamingArea().selected(static_cast<int>(caseIndex(RoamingArea::gatheringDisplay))); },
         [](HabitSettings& h) { h.roamingArea = RoamingArea::gatheringDisplay; }},
        {"sensitivity slider", [&] { habitsPage.sensitivitySlider().setValue(800); },
         [](HabitSettings& h) { h.scareSensitivity = 0.8; }},
        {"scatter slider", [&] { habitsPage.scatterSlider().setValue(1200); },
         [](HabitSettings& h) { h.scatterDuration = 120; }},
    };
    // Checks the table covers the page: every switch, named by its object name, must have a case.
    // A new switch without a row fails here.
    for (LabeledSwitch* row : habitsPage.switches()) {
        const std::string key = row->objectName().toStdString();
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const auto& c) { return c.control == key; }))
            << key << " is missing from the table";
    }
    // The scatter case sets 1200 tenths, which is 120 s and already on a five-second step, so it
    // stores exactly 120.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // Defaults are restored before each case, so each flip direction and the no-change check
        // start from the same settings.
        model->update([](AppSettings& s) { s.habits = HabitSettings{}; });
        habitsPage.refresh();
        AppSettings expected = model->settings();
        c.change(expected.habits);
        // If the defaults already matched the target, using the control would pass without proving
        // anything.
        ASSERT_FALSE(expected == model->settings()) << "the case changes nothing";
        c.use();
        EXPECT_TRUE(model->settings() == expected);
    }
}

// Before anything is published the page shows the unavailable note with the lamp off. Later
// sources appear on the same page after a refresh, without reopening it.
TEST_F(HabitsSectionTest, TheSiteNoteChangesInPlace) {
    HabitsSection& habitsPage = open();
    EXPECT_EQ(habitsPage.siteLamp().glow(), IndicatorLamp::Glow::off);
    EXPECT_EQ(habitsPage.siteText().text().toStdString(), L10n::tr("stats.none"));
    bench.siteProvider->publishedSource.set(GatheringSiteSource::topPanelEstimate);
    habitsPage.refresh();
    EXPECT_EQ(habitsPage.siteLamp().glow(), IndicatorLamp::Glow::amber);
    EXPECT_EQ(habitsPage.siteText().text().toStdString(), L10n::Habits::siteEstimatedBesideTopPanel());
    bench.siteProvider->publishedSource.set(GatheringSiteSource::desktopBin);
    habitsPage.refresh();
    EXPECT_EQ(habitsPage.siteText().text().toStdString(), L10n::tr("site.desktopBin"));
}

TEST_F(HabitsSectionTest, AnEstimatedSiteOffersNoButton) {
    // Nothing can be granted on X11 to make the site precise, so no button stands beside the note.
    for (const GatheringSiteSource source :
         {GatheringSiteSource::panelEstimate, GatheringSiteSource::topPanelEstimate}) {
        // The source is published before the page opens, so the page is built with it.
        bench.siteProvider->publishedSource.set(source);
        HabitsSection& habitsPage = open();
        for (const GelButton* button : habitsPage.findChildren<GelButton*>())
            EXPECT_NE(button->text().toStdString(), L10n::Permission::grant()) << static_cast<int>(source);
    }
}

// With the stored choice on, the switch is enabled only when the overlay can exclude captures.
// Otherwise it is disabled, shows off and carries the reason line, which is checked in both
// English and German.
TEST_F(HabitsSectionTest, HidingFromCapturesIsShownUnavailableAndOffWithItsReasonWhereTheOverlayCannot) {
    const testing::EnglishInterface english;
    model->update([](AppSettings& s) { s.habits.hideFromScreenCapture = true; });
    struct Case {
        bool excludable;
        AppLanguage language;
        const char* locale;
    };
    for (const Case& c : {Case{false, AppLanguage::english, "en_US"}, Case{false, AppLanguage::german, "de_DE"},
                          Case{true, AppLanguage::english, "en_US"}}) {
        // The language is switched before the page opens, so the page and the expected reason text
        // use the same language.
        testing::useInterfaceLanguage(c.language, c.locale);
        bench.overlay->capturesExcludable = c.excludable;
        LabeledSwitch& row = *open().switchTitled("habits.hideCapture");
        EXPECT_EQ(row.isEnabled(), c.excludable);
        bool tellsWhy = false;
        for (const EngravedLabel* line : row.findChildren<EngravedLabel*>())
            tellsWhy = tellsWhy || line->text().toStdString() == L10n::Habits::hideCaptureUnavailable();
        EXPECT_EQ(tellsWhy, !c.excludable) << rawValue(c.language);
        // The stored choice is kept either way; an unavailable switch shows off.
        EXPECT_EQ(row.control().isOn(), c.excludable);
        EXPECT_TRUE(model->settings().habits.hideFromScreenCapture);
    }
}

using PicturesOfTheHabitsPage = HabitsSectionTest;

// Renders the page at a narrow and a wide width with cursor scaring off and an estimated site.
// That way the faded dependent row and the amber note both appear in the pictures.
TEST_F(PicturesOfTheHabitsPage, NarrowAndWide) {
    bench.siteProvider->publishedSource.set(GatheringSiteSource::panelEstimate);
    model->update([](AppSettings& s) { s.habits.cursorScare = false; });
    for (int width : {590, 724}) {
        HabitsSection& habitsPage = open(width);
        bench.loop.advance(2); // lamps, switches and drums come to rest
        const QImage picture = testing::renderWidget(habitsPage, 1);
        const std::string name = "habits-" + std::to_string(width) + ".png";
        ASSERT_TRUE(picture.save(QString::fromStdString((testing::testOutputFolder("Sections") / name).string())));
    }
}

} // namespace
} // namespace grubin
