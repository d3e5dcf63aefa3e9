/*
 * Drives the main window's guests page on a private Xvfb server with real xdotool clicks. It
 * admits guest species until the list is full and steps and sizes two species. It then checks both
 * the live settings and the record the store writes. `GuestsPageOnScreen` owns the test model, its
 * loop, the animation driver and the view, and scrolls each control into view before clicking it.
 * `ReleaseCounter` counts delivered button releases, so a click that changes nothing can still be
 * awaited before the next one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QWindow>

#include <cstdlib>
#include <optional>
#include <string>

#include "Models/AppSettings.hpp"
#include "Support/Localization/L10n.hpp"
#include "Support/QtTestApplication.hpp"
#include "Support/ScopedEnvironmentVariable.hpp"
#include "Support/TestApplication.hpp"
#include "Support/XvfbServer.hpp"
#include "UI/Components/CounterStepper.hpp"
#include "UI/Components/MetalKey.hpp"
#include "UI/Components/MetalSegmented.hpp"
#include "UI/Components/SkeuoSwitch.hpp"
#include "UI/Components/SpecimenFrameClock.hpp"
#include "UI/MainWindow/MainNavigation.hpp"
#include "UI/MainWindow/MainView.hpp"
#include "UI/Components/PageView.hpp"
#include "UI/Sections/GuestsSection.hpp"
#include "UI/Theme/Animation.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

// The check uses the shell's `command -v` and succeeds only when xdotool is on the path.
bool hasGuestsPageTools() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

/// Counts the button releases a window gets from the X server, whichever control they reach.
class ReleaseCounter final : public QObject {
public:
    int count = 0;
    // The filter sits on the `QWindow`, so it sees every release before any widget does. Returning
    // false lets the event go on to its control.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) ++count;
        return false;
    }
};

/// The main window on the guests page of a test model, on a private X server, driven by real
/// pointer clicks.
class GuestsPageOnScreen {
public:
    // Members are built in declaration order, so `bench` and `model` exist before `animations_`
    // takes `bench.loop`. The section is set before the view is built, so the window opens on the
    // guests page.
    explicit GuestsPageOnScreen(const testing::XvfbServer& server) : server_(server) {
        navigation_.section.set(MainSection::guests);
        view_.emplace(MainViewContext{*model, &navigation_, &bench.loop, &animations_, {}});
        view_->move(0, 0);
        // At 940 wide, the test expects the gallery to lay its cards out in two columns.
        view_->resize(940, 1000);
        view_->show();
        // The counter must be installed after `show()`, when the window handle exists.
        view_->windowHandle()->installEventFilter(&releases_);
    }
    ~GuestsPageOnScreen() {
        // The view goes first while the model, loop and animations it uses are still alive. Work
        // it left on the loop then runs before those members are destroyed.
        view_.reset();
        bench.loop.runPending();
    }

    bool waitUntil(const std::function<bool()>& done) {
        // Each pump pass also runs the loop's pending work, so model changes posted by a click
        // take effect.
        return testing::pumpQtUntil(done, [this] { bench.loop.runPending(); });
    }
    bool isExposed() const { return view_->windowHandle() != nullptr && view_->windowHandle()->isExposed(); }
    /// The clicks the window has handled so far.
    int clicksHandled() const { return releases_.count; }

    // Dereferences the lookup without a check, so the guests page must be showing.
    GuestGallery& gallery() const { return *view_->page()->findChild<GuestGallery*>(); }

    /// Scrolls `widget` into view and clicks it at `local` with the X server's pointer.
    bool click(QWidget& widget, QPointF local) {
        view_->findChild<QScrollArea*>()->ensureWidgetVisible(&widget, 10, 10);
        // Lets the scroll take effect, so `mapToGlobal` gives where the widget now is on screen.
        QApplication::processEvents();
        const QPoint at = widget.mapToGlobal(local.toPoint());
        const std::string command = "DISPLAY=" + server_.display() + " xdotool mousemove " + std::to_string(at.x()) +
                                    " " + std::to_string(at.y()) + " click 1";
        // True only when xdotool exits with 0. This says nothing about whether the click was
        // handled.
        return std::system(command.c_str()) == 0;
    }

    void screenshot(const std::string& name) {
        // Switches, drums and lamps come to rest first.
        bench.loop.advance(2);
        // An always-true condition makes one pumping pass, running the loop's pending work.
        waitUntil([] { return true; });
        QApplication::processEvents();
        const std::string path = (testing::testOutputFolder("MainWindow") / name).string();
        const std::string command = "DISPLAY=" + server_.display() + " import -window root '" + path + "' 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    testing::AppModelBench bench;
    std::unique_ptr<AppModel> model = bench.build();

private:
    const testing::XvfbServer& server_;
    ReleaseCounter releases_;
    AnimationDriver animations_{bench.loop};
    MainNavigation navigation_;
    std::optional<MainView> view_;
};

TEST(GuestsPageOnScreen, ClicksAdmitStepAndSizeTheGuests) {
    if (!hasGuestsPageTools()) GTEST_SKIP() << "xdotool is missing";
    testing::XvfbServer server("1024x1000x24");
    if (!server.isRunning()) GTEST_SKIP() << "Xvfb did not start";
    const testing::ScopedEnvironmentVariable display("DISPLAY", server.display());
    testing::QtTestApplication<QApplication> application("xcb");
    GuestsPageOnScreen screen(server);
    ASSERT_TRUE(screen.waitUntil([&] { return screen.isExposed(); }));
    const auto guests = [&]() -> const GuestList& { return screen.model->settings().guests; };
    GuestGallery& gallery = screen.gallery();
    // The clock must be running for the page's moving parts to animate.
    EXPECT_TRUE(gallery.frameClock().isRunning());
    // The default window width gives the page two columns of cards.
    EXPECT_EQ(gallery.columnCount(), 2);

    // Admit barred species in page order until the house is full.
    for (GuestCard* card : gallery.cards()) {
        // Stops as soon as the total reaches the maximum. Species already admitted are skipped, so
        // only barred ones are clicked.
        if (guests().total() >= GuestList::maximumTotal) break;
        if (guests()[card->species()].isEnabled) continue;
        SkeuoSwitch& admission = card->admission();
        ASSERT_TRUE(admission.isEnabled()) << card->objectName().toStdString();
        ASSERT_TRUE(screen.click(admission, admission.trackFrame().center()));
        // Waits for both the model and the switch's own state, so the next card is clicked only
        // after this one has settled.
        ASSERT_TRUE(screen.waitUntil([&] { return guests()[card->species()].isEnabled && admission.isOn(); }))
            << card->objectName().toStdString();
    }
    ASSERT_EQ(guests().total(), GuestList::maximumTotal);
    screen.screenshot("guests-full-house.png");
    for (GuestCard* card : gallery.cards()) {
        // Once the list is full, every plus key is off. Every still-barred admission switch is
        // disabled and shows the "full" tooltip.
        EXPECT_FALSE(card->stepper().plusKey().isEnabled());
        if (guests()[card->species()].isEnabled) continue;
        EXPECT_FALSE(card->admission().isEnabled());
        EXPECT_EQ(card->admission().toolTip().toStdString(), L10n::tr("guests.full"));
    }

    // A barred species refuses the click: nothing is written.
    GuestCard& barred = gallery.card(InsectSpecies::swallowtail);
    ASSERT_FALSE(guests()[InsectSpecies::swallowtail].isEnabled);
    const GuestList full = guests();
    const int clicksBefore = screen.clicksHandled();
    ASSERT_TRUE(screen.click(barred.admission(), barred.admission().trackFrame().center()));
    // Handled before the next click scrolls the page, which would move another control under it.
    ASSERT_TRUE(screen.waitUntil([&] { return screen.clicksHandled() > clicksBefore; }));

    // Step one species down and another up.
    GuestCard& flies = gallery.card(InsectSpecies::fruitFly);
    GuestCard& ants = gallery.card(InsectSpecies::ant);
    const std::int64_t flyCount = guests()[InsectSpecies::fruitFly].count;
    const std::int64_t antCount = guests()[InsectSpecies::ant].count;
    MetalKey& minus = flies.stepper().minusKey();
    ASSERT_TRUE(screen.click(minus, QRectF(minus.rect()).center()));
    ASSERT_TRUE(screen.waitUntil([&] { return guests()[InsectSpecies::fruitFly].count == flyCount - 1; }));
    // The refused swallowtail click is checked again here, after it has certainly been handled.
    EXPECT_FALSE(guests()[InsectSpecies::swallowtail].isEnabled);
    // The expected list is the full list with one fewer fruit fly. Equality shows that the barred
    // click wrote nothing else.
    GuestList expected = full;
    expected.setCount(flyCount - 1, InsectSpecies::fruitFly);
    EXPECT_EQ(guests(), expected);
    MetalKey& plus = ants.stepper().plusKey();
    // Lowering the flies frees a place, so the ants' plus key becomes enabled, and only then is it
    // clicked.
    ASSERT_TRUE(screen.waitUntil([&] { return plus.isEnabled(); }));
    ASSERT_TRUE(screen.click(plus, QRectF(plus.rect()).center()));
    ASSERT_TRUE(screen.waitUntil([&] { return guests()[InsectSpecies::ant].count == antCount + 1; }));

    // Pick the large size for the ants.
    MetalSegmented& sizes = ants.sizeSelector();
    // The segment to click is the one whose index is the large size's position among the sizes.
    ASSERT_TRUE(screen.click(sizes, sizes.segmentFrame(static_cast<int>(caseIndex(InsectSize::large))).center()));
    ASSERT_TRUE(screen.waitUntil([&] { return guests()[InsectSpecies::ant].size == InsectSize::large; }));
    screen.screenshot("guests-stepped.png");

    // The store writes the record after its debounce.
    screen.bench.loop.advance(1);
    const auto stored = screen.bench.storage->data(SettingsStore::storageKey);
    ASSERT_TRUE(stored);
    const auto json = parseJson(*stored);
    ASSERT_TRUE(json);
    const auto written = AppSettings::fromJson(*json);
    ASSERT_TRUE(written);
    // The written record must match the live list entry for entry, not only in the changed counts.
    EXPECT_EQ(written->guests, guests());
    EXPECT_EQ(written->guests.total(), GuestList::maximumTotal);
    EXPECT_EQ(written->guests[InsectSpecies::fruitFly].count, flyCount - 1);
    EXPECT_EQ(written->guests[InsectSpecies::ant].count, antCount + 1);
    EXPECT_EQ(written->guests[InsectSpecies::ant].size, InsectSize::large);
}

} // namespace
} // namespace grubin
