/*
 * Checks the main window's overview page in two layers. First, free functions that decide layout
 * and texts are fed case tables: column stacking, the progress line, house card controls, lamp
 * glow, shoo and guest columns. Then an OverviewPage is built over an AppModel of fakes through
 * the OverviewPageTest fixture. The fixture's constructor sets four rules, open builds the page at
 * a width, and publish hands a snapshot to the fake Trash monitor before settle runs the pending
 * loop work and refreshes the page. Page widgets reflect a model change only after settle, so most
 * tests call it between acting and checking.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <memory>
#include <string>
#include <vector>

#include "Model/AppModel.hpp"
#include "Support/FixedInterfaceLanguage.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "Support/TestApplication.hpp"
#include "UI/Components/Card.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Components/PestControlGuide.hpp"
#include "UI/Components/CapacityBoard.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/MainWindow/HouseCard.hpp"
#include "UI/MainWindow/MainNavigation.hpp"
#include "UI/MainWindow/OverviewCards.hpp"
#include "UI/MainWindow/OverviewPage.hpp"
#include "UI/Components/RelativeTimeText.hpp"
#include "UI/MainWindow/WelcomeCard.hpp"
#include "UI/Sections/LedgerCard.hpp"
#include "UI/Theme/Animation.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/TrashViews/TrashAccessBanner.hpp"
#include "UI/TrashViews/TrashStatusView.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

// Gives each kind the summary "rule N" with its enum value, so an expected line such as "(rule 1)"
// names the kind that progressLine chose. The metRulesText test below shows totalSize as 0,
// oldestItemAge as 2 and lowDiskSpace as 3, which leaves itemCount as 1.
std::string overviewTestSummary(RuleKind kind) { return "rule " + std::to_string(static_cast<int>(kind)); }

// Progress is a fraction, so 0.25 reads as 25% in the progress line. isSatisfied defaults to
// false, so a result counts as met only where a case passes true, as with the 1.2 progress in the
// met-rule case.
RuleResult overviewResult(RuleKind kind, bool isEnabled, double progress, bool isSatisfied = false) {
    return {.kind = kind, .isEnabled = isEnabled, .isSatisfied = isSatisfied, .progress = progress};
}

// Every evaluation built here has trashIsEmpty set to false, so none of the expected lines depends
// on an empty Trash; only the results differ between cases.
RuleEvaluation overviewEvaluation(std::vector<RuleResult> results) {
    RuleEvaluation evaluation;
    evaluation.results = std::move(results);
    evaluation.trashIsEmpty = false;
    return evaluation;
}

// Two edges are probed: ledger rows stack below 620 and the columns below 640, with 619.9 and
// 639.9 just under each edge and 620 and 640 on it. The two-width overload must stack whenever its
// second width exceeds the page width, here by one, and must agree with the one-width form when
// both widths are equal.
TEST(OverviewRules, ColumnsAndRowsSplitBelowTheirWidths) {
    struct Case {
        double pageWidth;
        bool stacksColumns;
        bool stacksLedgerRows;
    };
    for (const Case& c : {Case{0, true, true}, Case{590, true, true}, Case{619.9, true, true}, Case{620, true, false},
                          Case{639.9, true, false}, Case{640, false, false}, Case{670, false, false},
                          Case{780, false, false}}) {
        EXPECT_EQ(OverviewPage::stacksColumns(c.pageWidth), c.stacksColumns) << c.pageWidth;
        EXPECT_TRUE(OverviewPage::stacksColumns(c.pageWidth, c.pageWidth + 1)) << "no room for both columns";
        EXPECT_EQ(OverviewPage::stacksColumns(c.pageWidth, c.pageWidth), c.stacksColumns) << "just enough room";
        EXPECT_EQ(LedgerCard::stacksRows(c.pageWidth), c.stacksLedgerRows) << c.pageWidth;
    }
}

// The cases fix the order of choice. There is no line while Trash access is needed or before a
// snapshot, and none when every rule is off. The met sentence wins as soon as any result is
// satisfied, whatever the others' progress. Otherwise the line names the switched-on result with
// the most progress, the earlier kind winning a tie. The percentage is not rounded up: 0.995 shows
// 99, not 100.
TEST(OverviewRules, ProgressLineNamesTheClosestSwitchedOnRule) {
    // Held for the whole test so the sentences progressLine builds can be compared with English
    // text.
    testing::EnglishInterface english;
    using K = RuleKind;
    struct Case {
        const char* name;
        bool needsTrashAccess;
        bool hasSnapshot;
        std::vector<RuleResult> results;
        std::optional<std::string> line;
    };
    // In the tie case itemCount and oldestItemAge both stand at 0.4, and the line names rule 1,
    // itemCount, the earlier of the two. In the later-kind case lowDiskSpace at 0.6 beats
    // totalSize at 0.1 although it comes last.
    const std::vector<Case> cases = {
        {"no access", true, true, {overviewResult(K::totalSize, true, 0.5)}, std::nullopt},
        {"no snapshot", false, false, {overviewResult(K::totalSize, true, 0.5)}, std::nullopt},
        {"met rule wins over progress",
         false,
         true,
         {overviewResult(K::totalSize, true, 0.9), overviewResult(K::itemCount, true, 1.2, true)},
         "A rule is met: the first guests are on their way."},
        {"every rule off", false, true, {overviewResult(K::totalSize, false, 0.7), overviewResult(K::itemCount, false, 0.2)},
         std::nullopt},
        {"a switched-off rule is ignored",
         false,
         true,
         {overviewResult(K::totalSize, false, 0.9), overviewResult(K::itemCount, true, 0.25)},
         "25% of the way to the first guests (rule 1)"},
        {"a tie goes to the earlier kind",
         false,
         true,
         {overviewResult(K::totalSize, true, 0.1), overviewResult(K::itemCount, true, 0.4),
          overviewResult(K::oldestItemAge, true, 0.4)},
         "40% of the way to the first guests (rule 1)"},
        {"a later kind with more progress",
         false,
         true,
         {overviewResult(K::totalSize, true, 0.1), overviewResult(K::lowDiskSpace, true, 0.6)},
         "60% of the way to the first guests (rule 3)"},
        {"never 100 before the rule is met", false, true, {overviewResult(K::itemCount, true, 0.995)},
         "99% of the way to the first guests (rule 1)"},
        {"nothing yet", false, true, {overviewResult(K::itemCount, true, 0)}, "0% of the way to the first guests (rule 1)"},
    };
    // overviewTestSummary is passed as the summary function, which is how each kind's number ends
    // up in the expected line.
    for (const Case& c : cases) {
        EXPECT_EQ(progressLine(c.needsTrashAccess, c.hasSnapshot, overviewEvaluation(c.results), overviewTestSummary),
                  c.line)
            << c.name;
    }
}

// Only a preview phase offers ending the preview, and only a paused phase offers resuming, with or
// without an end moment. Each other phase, including quiet ones for every listed reason, must give
// default-constructed controls.
TEST(OverviewRules, HouseCardButtonsFollowThePhase) {
    const Date moment = testing::utc(2024, 3, 14, 12);
    struct Case {
        InfestationPhase phase;
        HouseCardControls controls;
    };
    const std::vector<Case> cases = {
        {InfestationPhase::preview(moment), {.endsPreview = true, .resumes = false}},
        {InfestationPhase::paused(moment), {.endsPreview = false, .resumes = true}},
        {InfestationPhase::paused(std::nullopt), {.endsPreview = false, .resumes = true}},
        {InfestationPhase::occupied(moment), {}},
        {InfestationPhase::scouting(moment), {}},
        {InfestationPhase::quiet(QuietReason::call()), {}},
        {InfestationPhase::quiet(QuietReason::focus()), {}},
        {InfestationPhase::quiet(QuietReason::closedHours(moment)), {}},
        {InfestationPhase::cleared(moment), {}},
        {InfestationPhase::vacant(), {}},
    };
    // On failure the phase kind is printed as its enum value to tell the cases apart.
    for (const Case& c : cases) EXPECT_EQ(houseCardControls(c.phase), c.controls) << static_cast<int>(c.phase.kind());
}

// An empty list gives an empty string, and three kinds give their summaries joined by newlines
// with none after the last.
TEST(OverviewRules, MetRulesStandOneALineInRuleOrder) {
    EXPECT_EQ(metRulesText({}, overviewTestSummary), "");
    EXPECT_EQ(metRulesText({RuleKind::totalSize, RuleKind::oldestItemAge, RuleKind::lowDiskSpace}, overviewTestSummary),
              "rule 0\nrule 2\nrule 3");
}

// Three small rules share one test. A met rule lights red even when switched off, an enabled unmet
// rule lights green and a disabled unmet one stays off. Shooing is allowed only with at least one
// guest visible and no shoo running. The guest grid keeps one column for zero, small or negative
// widths, gains a second between 81 and 82, and fits six at 300.
TEST(OverviewRules, LampsShooAndGuestColumns) {
    using Glow = IndicatorLamp::Glow;
    struct LampCase {
        bool isEnabled;
        bool isMet;
        Glow glow;
    };
    for (const LampCase& c : {LampCase{true, true, Glow::red}, LampCase{true, false, Glow::green},
                              LampCase{false, false, Glow::off}, LampCase{false, true, Glow::red}})
        EXPECT_EQ(overviewRuleGlow(c.isEnabled, c.isMet), c.glow) << c.isEnabled << c.isMet;

    struct ShooCase {
        std::int64_t visible;
        bool busy;
        bool enabled;
    };
    for (const ShooCase& c : {ShooCase{0, false, false}, ShooCase{3, false, true}, ShooCase{3, true, false},
                              ShooCase{0, true, false}})
        EXPECT_EQ(overviewCanShoo(c.visible, c.busy), c.enabled) << c.visible << c.busy;

    struct ColumnCase {
        double width;
        int columns;
    };
    for (const ColumnCase& c : {ColumnCase{0, 1}, ColumnCase{37, 1}, ColumnCase{38, 1}, ColumnCase{81, 1},
                                ColumnCase{82, 2}, ColumnCase{300, 6}, ColumnCase{-5, 1}})
        EXPECT_EQ(overviewGuestColumns(c.width), c.columns) << c.width;
}

// Seconds in a day, used to date snapshot items back from bench.now().
constexpr double overviewDay = 86400;

/// The overview page over a model of fakes, in English, at a page width.
class OverviewPageTest : public testing::WidgetTest {
protected:
    // The rules set here fit fullTrash. Its 2,345,678,901 bytes and 1234 items exceed the
    // totalSize and itemCount thresholds. oldestItemAge stays switched off although the oldest
    // item is 40 days old against 30. lowDiskSpace is on but expected unmet with 30 of 100 bytes
    // free, so it glows green.
    OverviewPageTest() {
        bench.changeSettings([](AppSettings& settings) {
            settings.rules.totalSize = {.isEnabled = true, .threshold = 1'000'000'000};
            settings.rules.itemCount = {.isEnabled = true, .threshold = 100};
            settings.rules.oldestItemAge = {.isEnabled = false, .threshold = 30};
            settings.rules.lowDiskSpace = {.isEnabled = true, .threshold = 10};
        });
    }
    // The page goes first, and the loop then runs what is still queued. The model, bench and
    // navigation are destroyed only after this body, so they still exist for those tasks.
    ~OverviewPageTest() override {
        page.reset();
        bench.loop.runPending();
    }

    // Each call builds a fresh page and destroys any earlier one through the unique_ptr, so a test
    // can reopen at another width. The default of 670 is the page width a window 940 wide gets in
    // the WindowFrame tests.
    OverviewPage& open(double pageWidth = 670) {
        page = std::make_unique<OverviewPage>(*model, navigation, bench.loop, animations,
                                              GeneralServices{.clock = bench.clock()});
        page->setPageWidth(pageWidth);
        return *page;
    }
    /// The model announces, the page reads on a later turn, as the main view has it.
    void settle() {
        bench.loop.runPending();
        // The refresh is skipped when no page is open yet, so a test may publish before calling
        // open.
        if (page) page->refresh();
    }
    // Sets the snapshot on the fake Trash monitor, then settles so both the model and the page
    // have seen it.
    void publish(const std::optional<TrashSnapshot>& snapshot) {
        bench.trashMonitor->published.set(snapshot);
        settle();
    }
    // A snapshot that meets the totalSize and itemCount rules set in the constructor. Its single
    // large item fills both the largest and the oldest list. A non-empty largest list is what
    // keeps the contents card shown in OptionalCardsComeAndGoWithTheModel.
    TrashSnapshot fullTrash() {
        TrashSnapshot snapshot;
        snapshot.itemCount = 1234;
        snapshot.fileCount = 4321;
        snapshot.totalBytes = 2'345'678'901;
        snapshot.oldestItemDate = bench.now() - 40 * overviewDay;
        snapshot.startupVolumeAvailableBytes = 30;
        snapshot.startupVolumeTotalBytes = 100;
        TrashItem video;
        video.path = "/home/someone/.local/share/Trash/files/Holiday video.mkv";
        video.bytes = 1'800'000'000;
        video.addedAt = bench.now() - 3 * overviewDay;
        snapshot.largestItems = {video};
        snapshot.oldestItems = {video};
        return snapshot;
    }
    // Maps the widget's top-left corner into page coordinates, so cards nested in different
    // layouts can be compared in one frame.
    static QPoint overviewOrigin(const QWidget& widget, const QWidget& page) { return widget.mapTo(&page, QPoint(0, 0)); }

    // Declared first, so the English language is in place before the bench and model below are
    // built.
    testing::EnglishInterface english_;
    testing::AppModelBench bench;
    // Built in the member initializers, before the constructor body runs, so the rule settings
    // made there reach a model that already exists.
    std::unique_ptr<AppModel> model = bench.build();
    // Runs on the same bench loop the tests advance, which is how bench.loop.advance moves
    // animations such as the lamps forward.
    AnimationDriver animations{bench.loop};
    MainNavigation navigation;
    // Empty until open is called.
    std::unique_ptr<OverviewPage> page;
};

/// Lays the page out at `width` and paints it into the test output.
void saveOverview(QWidget& widget, int width, const std::string& name) {
    // Invalidating first drops sizes cached at an earlier width, since the same page is saved at
    // several widths in turn.
    if (widget.layout() != nullptr) widget.layout()->invalidate();
    // heightForWidth gives a non-positive value when the widget has no height-for-width layout,
    // and the size hint's height is used instead.
    const int height = widget.heightForWidth(width) > 0 ? widget.heightForWidth(width) : widget.sizeHint().height();
    widget.resize(width, height);
    // Activating after the resize sets the children's geometry before the widget is rendered.
    if (widget.layout() != nullptr) widget.layout()->activate();
    ASSERT_TRUE(testing::renderWidget(widget, 1).save(
        QString::fromStdString((testing::testOutputFolder("Overview") / name).string())));
}

// Walks one page through its model states in turn: no access and no snapshot, then access with the
// full snapshot, a denied home Trash, and a snapshot with no largest items. It then ends
// onboarding.
TEST_F(OverviewPageTest, OptionalCardsComeAndGoWithTheModel) {
    bench.permissions->trashAccess.set(false);
    OverviewPage& overview = open();
    EXPECT_FALSE(overview.welcomeCard().isHidden()) << "onboarding not done";
    EXPECT_FALSE(overview.trashAccessBanner().isHidden()) << "no access before the first snapshot";
    EXPECT_TRUE(overview.contentsCard().isHidden()) << "no snapshot";
    EXPECT_FALSE(overview.welcomeCard().trashAccessButton().isHidden());
    EXPECT_TRUE(overview.welcomeCard().accessibilityButton().isHidden());
    EXPECT_TRUE(overview.welcomeCard().progress().isHidden());

    bench.permissions->trashAccess.set(true);
    publish(fullTrash());
    EXPECT_TRUE(overview.trashAccessBanner().isHidden());
    EXPECT_FALSE(overview.contentsCard().isHidden());
    EXPECT_TRUE(overview.welcomeCard().trashAccessButton().isHidden());
    EXPECT_FALSE(overview.welcomeCard().progress().isHidden());
    // The triggered sentence shows because fullTrash meets the totalSize and itemCount rules.
    EXPECT_EQ(overview.welcomeCard().progress().text().toStdString(), L10n::Welcome::progressTriggered());

    TrashSnapshot denied = fullTrash();
    denied.isHomeTrashDenied = true;
    publish(denied);
    EXPECT_FALSE(overview.trashAccessBanner().isHidden());
    EXPECT_TRUE(overview.contentsCard().isHidden());
    EXPECT_TRUE(overview.welcomeCard().progress().isHidden()) << "no line while the Trash cannot be read";

    // Built afresh from fullTrash, so the home Trash is readable again. Only the emptied largest
    // list differs, and that alone hides the contents card.
    TrashSnapshot empty = fullTrash();
    empty.largestItems.clear();
    publish(empty);
    EXPECT_TRUE(overview.contentsCard().isHidden());

    // The click writes the onboarding flag at once, but the card hides only after settle lets the
    // page read the change.
    overview.welcomeCard().doneButton().click();
    EXPECT_TRUE(model->settings().general.hasCompletedOnboarding);
    settle();
    EXPECT_TRUE(overview.welcomeCard().isHidden());
}

// The model changes on each click, but the button's text follows only after settle. Once
// previewing, the house card's preview button carries the same end text.
TEST_F(OverviewPageTest, TheWelcomeCardStartsAndEndsThePreview) {
    OverviewPage& overview = open();
    GelButton& preview = overview.welcomeCard().previewButton();
    EXPECT_EQ(preview.text().toStdString(), L10n::Welcome::preview());
    EXPECT_EQ(preview.toolTip().toStdString(), L10n::Action::previewHelp());
    preview.click();
    EXPECT_TRUE(model->isPreviewing());
    settle();
    EXPECT_EQ(preview.text().toStdString(), L10n::Action::endPreview());
    EXPECT_EQ(overview.houseCard().previewButton().text().toStdString(), L10n::Action::endPreview());
    preview.click();
    EXPECT_FALSE(model->isPreviewing());
}

// The snapshot is published before any page exists, so settle only runs the loop, and each width
// then gets its own page from open. 639 falls just below the 640 edge of stacksColumns, and 780 is
// well above it.
TEST_F(OverviewPageTest, TheStatusBlockStacksBelowItsWidth) {
    publish(fullTrash());
    for (const int width : {639, 780}) {
        OverviewPage& overview = open(width);
        overview.resize(width, 2000);
        // Shown, so that every card lays out its own content too.
        overview.show();
        // Lets the pending layout and show events run, so the geometries read below are final.
        QApplication::processEvents();
        EXPECT_LE(overview.minimumSizeHint().width(), width) << "nothing is cut off";
        const QPoint meter = overviewOrigin(overview.meterCard(), overview);
        const QPoint house = overviewOrigin(overview.houseCard(), overview);
        if (width < 640) {
            // The house card's top must not lie above the meter's bottom row of pixels.
            EXPECT_GT(house.y(), meter.y() + overview.meterCard().height() - 1) << "house card below the meter";
            EXPECT_EQ(overview.meterCard().width(), width) << "the meter spans the page";
        } else {
            EXPECT_GT(house.x(), meter.x() + overview.meterCard().width() - 1) << "house card beside the meter";
            EXPECT_LT(house.y(), meter.y() + overview.meterCard().height()) << "in the same row";
        }
    }
}

// Before any snapshot there is no wave and no met rule. After fullTrash the met list holds the two
// summaries it meets, in kind order. Each pause choice is then tried on a freshly made menu:
// triggering pauses the model at once, the house card swaps its buttons only after settle, and the
// resume click unpauses at once.
TEST_F(OverviewPageTest, TheHouseCardPausesResumesAndListsMetRules) {
    OverviewPage& overview = open();
    HouseCard& house = overview.houseCard();
    EXPECT_EQ(house.status().text().toStdString(), model->statusLine().text);
    EXPECT_TRUE(house.nextWave().isHidden()) << "no wave due";
    EXPECT_TRUE(house.metRules().isHidden());
    EXPECT_FALSE(house.pauseButton().isHidden());
    EXPECT_TRUE(house.resumeButton().isHidden());
    // The pause label ends in a space and a small down-pointing triangle, marking it as a button
    // that opens a menu.
    EXPECT_EQ(house.pauseButton().text().toStdString(), L10n::Action::pause() + " \u25BE");

    publish(fullTrash());
    EXPECT_FALSE(house.metRules().isHidden());
    EXPECT_EQ(house.metRules().text().toStdString(),
              model->ruleSummary(RuleKind::totalSize) + "\n" + model->ruleSummary(RuleKind::itemCount));
    EXPECT_EQ(house.status().text().toStdString(), model->statusLine().text);

    const std::vector<std::string> titles = {L10n::Action::pauseOneHour(), L10n::Action::pauseTomorrow(),
                                             L10n::Action::pauseIndefinitely()};
    for (std::size_t index = 0; index < titles.size(); ++index) {
        // A new menu for each round, since makePauseMenu returns an owned menu that the end of the
        // round destroys.
        const std::unique_ptr<QMenu> menu = makePauseMenu(*model);
        ASSERT_EQ(menu->actions().size(), 3);
        for (std::size_t item = 0; item < titles.size(); ++item) {
            EXPECT_EQ(menu->actions()[static_cast<int>(item)]->text().toStdString(), titles[item]);
            EXPECT_TRUE(menu->actions()[static_cast<int>(item)]->shortcut().isEmpty());
        }
        menu->actions()[static_cast<int>(index)]->trigger();
        ASSERT_TRUE(model->isPaused()) << titles[index];
        settle();
        EXPECT_TRUE(house.pauseButton().isHidden());
        EXPECT_FALSE(house.resumeButton().isHidden());
        house.resumeButton().click();
        EXPECT_FALSE(model->isPaused());
        settle();
        EXPECT_FALSE(house.pauseButton().isHidden());
    }
    // Triggers the second entry, pause until tomorrow, on a temporary menu destroyed at the end of
    // that statement, then returns the end moment the paused phase carries.
    const std::optional<Date> untilTomorrow = [&] {
        makePauseMenu(*model)->actions()[1]->trigger();
        return model->phase().until();
    }();
    ASSERT_TRUE(untilTomorrow.has_value());
    EXPECT_EQ(*untilTomorrow, testing::utc(2024, 3, 15, 8)) << "noon pauses until 08:00 the next day";
}

// After fullTrash the two met rules light red, and the switched-off oldestItemAge is off and drawn
// faint. The unmet lowDiskSpace glows green. The edit button moves the navigation to the rules
// section.
TEST_F(OverviewPageTest, RulesCardShowsEveryRuleWithItsLamp) {
    OverviewPage& overview = open();
    publish(fullTrash());
    OverviewRulesCard& rules = overview.rulesCard();
    struct Case {
        RuleKind kind;
        IndicatorLamp::Glow glow;
        bool strong;
    };
    for (const Case& c : {Case{RuleKind::totalSize, IndicatorLamp::Glow::red, true},
                          Case{RuleKind::itemCount, IndicatorLamp::Glow::red, true},
                          Case{RuleKind::oldestItemAge, IndicatorLamp::Glow::off, false},
                          Case{RuleKind::lowDiskSpace, IndicatorLamp::Glow::green, true}}) {
        // Each row exposes its lamp, summary and current-value label through pointers.
        const OverviewRulesCard::Row& row = rules.row(c.kind);
        EXPECT_EQ(row.lamp->glow(), c.glow) << static_cast<int>(c.kind);
        EXPECT_EQ(row.summary->text().toStdString(), model->ruleSummary(c.kind));
        EXPECT_EQ(row.summary->textColor(), c.strong ? QColor(Palette::ink) : QColor(Palette::inkFaint));
        EXPECT_EQ(row.current->text().toStdString(), L10n::Rules::current(model->currentValue(c.kind)))
            << "a switched-off rule still shows its measure";
    }
    rules.editButton().click();
    EXPECT_EQ(navigation.section.value(), MainSection::rules);
}

// The guest list enables three species and disables the mosquito. Tiles come in species order with
// each enabled species' count. The capacity board lights 3 + 4 + 2 = 9 lamps, leaving out the
// disabled mosquito's 5. The shoo button follows the overlay's visible count and shoo state, as
// overviewCanShoo decides.
TEST_F(OverviewPageTest, GuestsCardFollowsTheGuestListAndTheGuestsOnScreen) {
    bench.changeSettings([](AppSettings& settings) {
        settings.guests = GuestList({{InsectSpecies::ladybug, {true, 3, InsectSize::small}},
                                     {InsectSpecies::ant, {true, 4, InsectSize::medium}},
                                     {InsectSpecies::mosquito, {false, 5, InsectSize::medium}},
                                     {InsectSpecies::fruitFly, {true, 2, InsectSize::large}}});
    });
    OverviewPage& overview = open();
    OverviewGuestsCard& guests = overview.guestsCard();
    const std::vector<OverviewGuestGrid::Tile> expected = {
        {InsectSpecies::fruitFly, 2}, {InsectSpecies::ant, 4}, {InsectSpecies::ladybug, 3}};
    EXPECT_EQ(guests.grid().tiles(), expected) << "species order, not the order of enabling";
    EXPECT_EQ(guests.capacity().litLamps(), 9) << "a disabled species books no place";
    EXPECT_FALSE(guests.shooButton().isEnabled()) << "no guest on screen";

    // Reports five guests on screen through the fake overlay's callback.
    bench.overlay->onVisibleCountChange(5);
    settle();
    EXPECT_TRUE(guests.shooButton().isEnabled());
    bench.overlay->onShooChange(true);
    settle();
    EXPECT_FALSE(guests.shooButton().isEnabled()) << "a shoo under way";
    EXPECT_TRUE(guests.editButton().isEnabled());
    guests.editButton().click();
    EXPECT_EQ(navigation.section.value(), MainSection::guests);

    overview.pestControlGuide().detailsButton().click();
    EXPECT_EQ(navigation.section.value(), MainSection::pestControl);
}

// Ledger entries are booked before the page opens, so the ledger card has rows to lay out. The
// four widths straddle both edges: 600 stacks columns and ledger rows, 630 stacks only the
// columns, and 670 and 780 stack neither. One picture is saved per width.
TEST_F(OverviewPageTest, PicturesOnBothSidesOfTheColumnRules) {
    bench.ledger->book(LedgerEntry::emptied(2'500'000'000));
    bench.ledger->book(LedgerEntry::sprayed(7));
    bench.ledger->book(LedgerEntry::shooed());
    OverviewPage& overview = open();
    publish(fullTrash());
    bench.loop.advance(1); // the lamps light up
    for (const int width : {600, 630, 670, 780}) {
        overview.setPageWidth(width);
        saveOverview(overview, width, "overview-" + std::to_string(width) + ".png");
        EXPECT_EQ(overview.ledgerCard().stacksRows(), width < 620);
    }
}

} // namespace
} // namespace grubin
