/*
 * Tests the guest list editor in layers. First come the plain rules: guestCardState, which turns a
 * GuestList and a previewed species into what one card allows; GuestGridColumns, which picks a
 * column count from a width; and specimensMayAnimate. Then a GuestGallery runs over an AppModel of
 * fakes, where model setters must clamp or refuse writes, cards must mirror the list after refresh
 * without being rebuilt, and one frame clock drives every specimen. The last tests check that
 * MainView refreshes its pages in place and save pictures of the page at several widths.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>

#include "Models/TrashSnapshot.hpp"
#include "Support/Localization/L10n.hpp"
#include "Support/NonFiniteValues.hpp"
#include "Support/TestApplication.hpp"
#include "UI/Components/CounterStepper.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/LiveSpecimenView.hpp"
#include "UI/Components/MetalKey.hpp"
#include "UI/Components/MetalSegmented.hpp"
#include "UI/Components/SkeuoSwitch.hpp"
#include "UI/Components/SpecimenFrameClock.hpp"
#include "UI/Components/CapacityBoard.hpp"
#include "UI/MainWindow/MainNavigation.hpp"
#include "UI/MainWindow/MainView.hpp"
#include "UI/Sections/GuestCardState.hpp"
#include "UI/Sections/GuestsSection.hpp"
#include "UI/Sections/HabitsSection.hpp"
#include "UI/Theme/Animation.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

using testing::infinity;
using testing::nan;

/// A list from (species, admitted, count) entries; every other species barred with one guest.
GuestList guestListOf(std::initializer_list<std::tuple<InsectSpecies, bool, std::int64_t>> entries) {
    // Every species starts barred with one guest, so species not named still hold a valid entry.
    std::map<InsectSpecies, SpeciesPreference> storage;
    for (InsectSpecies species : allCases<InsectSpecies>()) storage[species] = {false, 1, InsectSize::medium};
    // Named entries then overwrite those defaults, e.g. {{ant, true, 1}} leaves ant as the only
    // admitted species.
    for (const auto& [species, admitted, count] : entries) storage[species] = {admitted, count, InsectSize::medium};
    return GuestList(storage);
}

TEST(GuestCardState, MirrorsTheListsLimits) {
    struct Case {
        const char* name;
        GuestList guests;
        InsectSpecies species;
        bool switchEnabled;
        std::string_view help;
        bool canDecrement;
        bool canIncrement;
        bool controlsEnabled;
    };
    const GuestList onlyAnts = guestListOf({{InsectSpecies::ant, true, 1}});
    const GuestList full = guestListOf({{InsectSpecies::ant, true, 12}, {InsectSpecies::fruitFly, true, 8}});
    const GuestList nearlyFull = guestListOf({{InsectSpecies::ant, true, 10}, {InsectSpecies::fruitFly, true, 8}});
    // Going by these rows, the house holds 20: 12 ants plus 8 fruit flies is full, while 10 plus 8
    // leaves two places. A count of 1 cannot go lower, and a barred species gets no stepping at
    // all.
    const Case cases[] = {
        {"the only admitted species", onlyAnts, InsectSpecies::ant, false, "guests.lastSpecies", false, true, true},
        {"a barred species beside it", onlyAnts, InsectSpecies::cockroach, true, "", false, false, false},
        {"a barred species in a full house", full, InsectSpecies::cockroach, false, "guests.full", false, false, false},
        {"an admitted species in a full house", full, InsectSpecies::ant, true, "", true, false, true},
        {"room left", nearlyFull, InsectSpecies::fruitFly, true, "", true, true, true},
        {"a barred species with room left", nearlyFull, InsectSpecies::mosquito, true, "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GuestCardState state = guestCardState(c.guests, c.species, std::nullopt);
        EXPECT_EQ(state.switchEnabled, c.switchEnabled);
        EXPECT_EQ(state.switchHelpKey, c.help);
        EXPECT_EQ(state.canDecrement, c.canDecrement);
        EXPECT_EQ(state.canIncrement, c.canIncrement);
        EXPECT_EQ(state.controlsEnabled, c.controlsEnabled);
        // Disabled controls are drawn at half opacity.
        EXPECT_EQ(state.controlsOpacity, c.controlsEnabled ? 1.0 : 0.5);
    }
}

TEST(GuestCardState, ABarredSpeciesShowsWhatTheListKeeps) {
    GuestList guests = guestListOf({{InsectSpecies::ant, true, 3}});
    // The list keeps the count and size of a barred species, so they come back if it is admitted
    // again.
    guests.setCount(7, InsectSpecies::ladybug);
    guests.setSize(InsectSize::large, InsectSpecies::ladybug);
    const GuestCardState state = guestCardState(guests, InsectSpecies::ladybug, std::nullopt);
    EXPECT_FALSE(state.isAdmitted);
    EXPECT_EQ(state.count, 7);
    EXPECT_EQ(state.size, InsectSize::large);
}

TEST(GuestCardState, OnlyTheCardOfTheSpeciesTriedOutOffersToStop) {
    const GuestList& guests = GuestList::defaults();
    struct Case {
        std::optional<InsectSpecies> previewed;
        bool antTrying;
    };
    // Only the ant card shows the stop key, and only while ant is the previewed species; a preview
    // of another species leaves the ant card offering a try-out.
    for (const Case& c : {Case{std::nullopt, false}, Case{InsectSpecies::ant, true}, Case{InsectSpecies::cockroach, false}}) {
        const GuestCardState ant = guestCardState(guests, InsectSpecies::ant, c.previewed);
        EXPECT_EQ(ant.isTryingOut, c.antTrying);
        EXPECT_EQ(ant.tryOutKey, c.antTrying ? "guests.tryOut.end" : "guests.tryOut");
    }
}

TEST(GuestGridColumns, AsManyAsFitAtThreeHundredFourteenPoints) {
    struct Case {
        double width;
        int columns;
    };
    const GuestGridColumns grid;
    // A second column starts at 642 and a third at 970. Zero, negative, NaN and infinite widths
    // all fall back to a single column.
    for (const Case& c : {Case{641.9, 1}, Case{642, 2}, Case{590, 1}, Case{670, 2}, Case{724, 2}, Case{969, 2},
                          Case{970, 3}, Case{0, 1}, Case{-50, 1}, Case{nan, 1}, Case{infinity, 1}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(grid.count(c.width), c.columns);
    }
}

TEST(GuestGridColumns, NeverMoreColumnsThanTheCardsControlsFit) {
    struct Case {
        double width;
        double itemMinimum;
        int columns;
    };
    const GuestGridColumns grid;
    // A larger item minimum can only remove columns. At 670, a minimum of 328 keeps two and 329
    // drops to one, and a small minimum at 590 still gives one.
    for (const Case& c : {Case{670, 314, 2}, Case{670, 328, 2}, Case{670, 329, 1}, Case{642, 330, 1},
                          Case{590, 200, 1}, Case{nan, 300, 1}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(grid.count(c.width, c.itemMinimum), c.columns);
    }
}

TEST(SpecimenFrameClock, AnimatesOnlyInAShownExposedWindow) {
    struct Case {
        bool visible;
        bool exposed;
        bool minimized;
        bool animates;
    };
    // Any one of hidden, unexposed or minimized stops the animation.
    for (const Case& c : {Case{true, true, false, true}, Case{false, true, false, false}, Case{true, false, false, false},
                          Case{true, true, true, false}})
        EXPECT_EQ(specimensMayAnimate(c.visible, c.exposed, c.minimized), c.animates);
}

/// The guest list editor over a model of fakes.
class GuestGalleryTest : public testing::WidgetTest {
protected:
    ~GuestGalleryTest() override {
        // Running pending work after the gallery goes lets tasks queued by its teardown finish
        // while the bench and its loop still exist.
        gallery.reset();
        bench.loop.runPending();
    }

    /// The page shown at `width`, as tall as its content.
    GuestGallery& open(int width = 700) {
        // Each call builds a fresh gallery and replaces the one from an earlier call.
        gallery = std::make_unique<GuestGallery>(*model, SpecimenBox::makeSheetStore(bench.loop), animations);
        gallery->resize(width, 600);
        gallery->show();
        QApplication::processEvents();
        // The size hint is read only after the page has been shown and laid out at this width.
        gallery->resize(width, gallery->sizeHint().height());
        QApplication::processEvents();
        return *gallery;
    }

    const GuestList& guests() const { return model->settings().guests; }

    testing::AppModelBench bench;
    std::unique_ptr<AppModel> model = bench.build();
    AnimationDriver animations{bench.loop};
    std::unique_ptr<GuestGallery> gallery;
};

TEST_F(GuestGalleryTest, ARefusedChangeWritesNothing) {
    model->update([](AppSettings& s) {
        s.guests = guestListOf({{InsectSpecies::ant, true, 12}, {InsectSpecies::fruitFly, true, 8}});
    });
    int notices = 0;
    // Every real write announces itself through willChange, so a count of zero shows that none of
    // these calls wrote anything.
    const Connection counting = model->willChange().connect([&] { notices += 1; });
    const GuestList before = guests();
    model->setEnabled(true, InsectSpecies::ladybug); // full house
    model->setEnabled(false, InsectSpecies::cockroach); // already barred
    model->setCount(21, InsectSpecies::ant);         // no room beyond 12
    // Medium is the size guestListOf already stores, so this is a write with no change.
    model->setSize(InsectSize::medium, InsectSpecies::ant);
    EXPECT_EQ(guests(), before);
    EXPECT_EQ(notices, 0);

    model->update([](AppSettings& s) { s.guests = guestListOf({{InsectSpecies::ant, true, 4}}); });
    notices = 0;
    // Through the binding, too, barring the last species is refused, and get still reports it
    // admitted.
    model->enabledBinding(InsectSpecies::ant).set(false); // the last species
    EXPECT_TRUE(model->enabledBinding(InsectSpecies::ant).get());
    EXPECT_EQ(notices, 0);
}

TEST_F(GuestGalleryTest, CountsSaturateAndClamp) {
    model->update([](AppSettings& s) {
        s.guests = guestListOf({{InsectSpecies::ant, true, 5}, {InsectSpecies::fruitFly, true, 3}});
    });
    struct Case {
        InsectSpecies species;
        std::int64_t written;
        std::int64_t stored;
    };
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    constexpr auto least = std::numeric_limits<std::int64_t>::min();
    // The cases run in order on the same model. Ant, beside 3 fruit flies, saturates at 20 - 3 =
    // 17, and anything below 1 is raised to 1. The barred ladybug is not counted in the total, so
    // its cap is the full 20.
    for (const Case& c : {Case{InsectSpecies::ant, most, 17}, Case{InsectSpecies::ant, least, 1},
                          Case{InsectSpecies::ant, 0, 1}, Case{InsectSpecies::ant, 9, 9},
                          Case{InsectSpecies::ladybug, most, 20}, Case{InsectSpecies::ladybug, -3, 1},
                          Case{InsectSpecies::ladybug, 6, 6}}) {
        SCOPED_TRACE(c.written);
        model->setCount(c.written, c.species);
        EXPECT_EQ(guests()[c.species].count, c.stored);
    }
}

TEST_F(GuestGalleryTest, AdmittingIntoTheLastPlacesCutsTheCount) {
    model->update([](AppSettings& s) {
        s.guests = guestListOf({{InsectSpecies::ant, true, 10}, {InsectSpecies::fruitFly, true, 8}});
        // The moth starts barred with 5 guests while 18 places are taken.
        s.guests.setCount(5, InsectSpecies::mothFly);
    });
    GuestGallery& page = open();
    GuestCard& moth = page.card(InsectSpecies::mothFly);
    ASSERT_TRUE(moth.admission().isEnabled());
    Q_EMIT moth.admission().flipRequested(true);
    EXPECT_TRUE(guests()[InsectSpecies::mothFly].isEnabled);
    // Only 2 places remain, so admission cuts the kept 5 down to 2 and fills the house to 20.
    EXPECT_EQ(guests()[InsectSpecies::mothFly].count, 2);
    EXPECT_EQ(guests().total(), 20);
    // Widgets are checked only after an explicit refresh.
    page.refresh();
    EXPECT_EQ(page.capacityBoard().litLamps(), 20);
    EXPECT_FALSE(page.card(InsectSpecies::ladybug).admission().isEnabled());
    EXPECT_EQ(page.card(InsectSpecies::ladybug).admission().toolTip().toStdString(), L10n::tr("guests.full"));
    for (GuestCard* card : page.cards()) EXPECT_FALSE(card->stepper().plusKey().isEnabled()) << card->objectName().toStdString();
}

TEST_F(GuestGalleryTest, TheLastSpeciesCannotBeBarred) {
    model->update([](AppSettings& s) { s.guests = guestListOf({{InsectSpecies::ant, true, 1}}); });
    GuestGallery& page = open();
    GuestCard& ant = page.card(InsectSpecies::ant);
    EXPECT_FALSE(ant.admission().isEnabled());
    EXPECT_EQ(ant.admission().toolTip().toStdString(), L10n::tr("guests.lastSpecies"));
    EXPECT_FALSE(ant.stepper().minusKey().isEnabled());
    EXPECT_TRUE(ant.stepper().plusKey().isEnabled());
    GuestCard& roach = page.card(InsectSpecies::cockroach);
    // A barred species can still be admitted and tried out, but its size, count and specimen stay
    // inactive.
    EXPECT_TRUE(roach.admission().isEnabled());
    EXPECT_TRUE(roach.admission().toolTip().isEmpty());
    EXPECT_FALSE(roach.sizeSelector().isEnabled());
    EXPECT_DOUBLE_EQ(roach.controlsOpacity(), 0.5);
    EXPECT_FALSE(roach.specimenBox().specimen().isEnabled());
    EXPECT_TRUE(roach.tryOutButton().isEnabled());
}

TEST_F(GuestGalleryTest, ControlsWriteTheListAndThePageRefreshesInPlace) {
    GuestGallery& page = open();
    GuestCard& ant = page.card(InsectSpecies::ant);
    const std::int64_t antCount = guests()[InsectSpecies::ant].count;
    ant.stepper().plusKey().click();
    EXPECT_EQ(guests()[InsectSpecies::ant].count, antCount + 1);
    // The stepper shows the new value at once, with no refresh.
    EXPECT_EQ(ant.stepper().value(), antCount + 1);
    ant.stepper().minusKey().click();
    EXPECT_EQ(guests()[InsectSpecies::ant].count, antCount);

    // Emitting the selector's signal stands in for a click, and the chosen size reaches the list,
    // the selector and the specimen alike.
    Q_EMIT ant.sizeSelector().selected(static_cast<int>(caseIndex(InsectSize::large)));
    EXPECT_EQ(guests()[InsectSpecies::ant].size, InsectSize::large);
    EXPECT_EQ(ant.sizeSelector().selection(), static_cast<int>(caseIndex(InsectSize::large)));
    EXPECT_EQ(ant.specimenBox().specimen().sizeClass(), InsectSize::large);

    // A change from elsewhere reaches the same widgets.
    model->update([](AppSettings& s) { s.guests.setSize(InsectSize::small, InsectSpecies::ant); });
    page.refresh();
    // A refresh must update the existing card rather than replace it.
    EXPECT_EQ(&page.card(InsectSpecies::ant), &ant);
    EXPECT_EQ(ant.sizeSelector().selection(), static_cast<int>(caseIndex(InsectSize::small)));
    EXPECT_EQ(page.capacityBoard().litLamps(), guests().total());
}

TEST_F(GuestGalleryTest, TryingOutMovesBetweenCards) {
    GuestGallery& page = open();
    GuestCard& ant = page.card(InsectSpecies::ant);
    GuestCard& roach = page.card(InsectSpecies::cockroach);
    ant.tryOutButton().click();
    EXPECT_EQ(model->infestation().previewedSpecies(), InsectSpecies::ant);
    page.refresh();
    EXPECT_EQ(ant.tryOutButton().text().toStdString(), L10n::tr("guests.tryOut.end"));
    EXPECT_EQ(ant.tryOutButton().look().tint, GelButtonStyle::Tint::red);
    EXPECT_EQ(roach.tryOutButton().look().tint, GelButtonStyle::Tint::green);
    // Trying out a second species moves the preview to it, and clicking it again clears the
    // preview.
    roach.tryOutButton().click();
    page.refresh();
    EXPECT_EQ(model->infestation().previewedSpecies(), InsectSpecies::cockroach);
    EXPECT_EQ(ant.tryOutButton().text().toStdString(), L10n::tr("guests.tryOut"));
    roach.tryOutButton().click();
    page.refresh();
    EXPECT_EQ(model->infestation().previewedSpecies(), std::nullopt);
    EXPECT_EQ(roach.tryOutButton().look().tint, GelButtonStyle::Tint::green);
}

TEST_F(GuestGalleryTest, OneSharedClockRunsOnlyWhileTheWindowIsShown) {
    QWidget window;
    // The page belongs to the window, so it is destroyed with the window at the end of the test.
    auto* page = new GuestGallery(*model, SpecimenBox::makeSheetStore(bench.loop), animations, {}, &window);
    window.resize(700, 900);
    page->resize(700, 900);
    EXPECT_FALSE(page->frameClock().isRunning());
    window.show();
    // The clock starts only once the window is shown and exposed, so the test pumps Qt until it
    // runs.
    ASSERT_TRUE(testing::pumpQtUntil([&] { return page->frameClock().isRunning(); }));
    for (GuestCard* card : page->cards()) EXPECT_TRUE(card->specimenBox().specimen().isAnimating());
    page->frameClock().tick();
    EXPECT_EQ(page->frameClock().framesDrawn(), 8);

    window.showMinimized();
    ASSERT_TRUE(testing::pumpQtUntil([&] { return !page->frameClock().isRunning(); }));
    window.showNormal();
    ASSERT_TRUE(testing::pumpQtUntil([&] { return page->frameClock().isRunning(); }));
    // Hiding stops the clock at once, while minimizing and restoring arrive as window events that
    // must be pumped.
    window.hide();
    EXPECT_FALSE(page->frameClock().isRunning());
}

TEST_F(GuestGalleryTest, TheMainViewRefreshesBothPagesInPlace) {
    MainNavigation navigation;
    navigation.section.set(MainSection::guests);
    MainView view(MainViewContext{*model, &navigation, &bench.loop, &animations, {}});
    auto* guestsPage = view.page()->findChild<GuestGallery*>();
    ASSERT_NE(guestsPage, nullptr);
    GuestCard* roach = &guestsPage->card(InsectSpecies::cockroach);
    model->update([](AppSettings& s) { s.guests.setEnabled(true, InsectSpecies::cockroach); });
    bench.trashMonitor->published.set(TrashSnapshot{});
    // Two turns of the loop, so work queued during the first turn also runs.
    bench.loop.runPending();
    bench.loop.runPending();
    EXPECT_EQ(view.page()->findChild<GuestGallery*>(), guestsPage);
    EXPECT_EQ(&guestsPage->card(InsectSpecies::cockroach), roach);
    EXPECT_TRUE(roach->admission().isOn());
    EXPECT_EQ(guestsPage->capacityBoard().litLamps(), model->settings().guests.total());

    navigation.section.set(MainSection::habits);
    auto* habitsPage = view.page()->findChild<HabitsSection*>();
    ASSERT_NE(habitsPage, nullptr);
    model->update([](AppSettings& s) { s.habits.cursorScare = false; });
    TrashSnapshot fuller;
    fuller.itemCount = 3;
    bench.trashMonitor->published.set(fuller);
    bench.loop.runPending();
    bench.loop.runPending();
    EXPECT_EQ(view.page()->findChild<HabitsSection*>(), habitsPage);
    EXPECT_FALSE(habitsPage->sensitivityRow().isEnabled());
    // Neither the model change nor the new trash snapshot may make the view rebuild a page.
    EXPECT_EQ(view.rebuilds(), 0);
}

TEST_F(GuestGalleryTest, PicturesOnBothSidesOfTheColumnRule) {
    model->update([](AppSettings& s) {
        s.guests = guestListOf({{InsectSpecies::ant, true, 12}, {InsectSpecies::fruitFly, true, 8}});
        s.guests.setSize(InsectSize::large, InsectSpecies::stagBeetle);
    });
    struct Case {
        int width;
        int columns;
        const char* file;
    };
    // The default window's page (670) and the narrowest one (590) on either side of the rule.
    for (const Case& c : {Case{590, 1, "guests-590.png"}, Case{670, 2, "guests-670.png"}, Case{724, 2, "guests-724.png"}}) {
        GuestGallery& page = open(c.width);
        EXPECT_EQ(page.columnCount(), c.columns);
        // Each specimen is ticked, and the loop advanced, before rendering so the picture shows a
        // settled state.
        for (GuestCard* card : page.cards()) card->specimenBox().specimen().tick();
        bench.loop.advance(2); // lamps, switches and drums come to rest
        const QImage picture = testing::renderWidget(page, 1);
        ASSERT_TRUE(picture.save(QString::fromStdString((testing::testOutputFolder("Sections") / c.file).string())));
    }
}

} // namespace
} // namespace grubin
