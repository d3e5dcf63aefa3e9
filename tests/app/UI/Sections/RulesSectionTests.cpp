/*
 * Checks the rules page without a display server. Pure helpers behind the rule cards, time menu,
 * weekday order and volume note are checked against tables of cases. A RulesSection built over an
 * AppModelBench is driven by emitting its controls' signals or sending key events straight to its
 * fields. Most widget tests store a change through a control, then call settleRules, which runs
 * the bench loop's pending tasks before refresh, and then check what the widgets show. The last
 * test renders the page at two widths to image files.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QVBoxLayout>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "Model/AppModel.hpp"
#include "Support/FixedInterfaceLanguage.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "Support/TestApplication.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/InsetNumberField.hpp"
#include "UI/Components/MetalSegmented.hpp"
#include "UI/Components/SkeuoSwitch.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/Components/RelativeTimeText.hpp"
#include "UI/Sections/ArrivalsAndLocations.hpp"
#include "UI/Sections/DimmedGroup.hpp"
#include "UI/Sections/LabeledSwitch.hpp"
#include "UI/Sections/QuietTimes.hpp"
#include "UI/Sections/QuietTimesReadout.hpp"
#include "UI/Sections/RuleCardReadout.hpp"
#include "UI/Sections/RuleList.hpp"
#include "UI/Sections/RulesSection.hpp"
#include "UI/Sections/ThresholdEditor.hpp"
#include "UI/Theme/Palette.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

// Builds an item-count RuleResult with the second field fixed at true, and with the satisfied flag
// and progress under the caller's control.
std::optional<RuleResult> evaluatedRule(double progress, bool satisfied) {
    return RuleResult{RuleKind::itemCount, true, satisfied, progress};
}

// From the table: without a result the lamp is green when the rule is enabled and off when it is
// disabled. A satisfied result is red. An unsatisfied result is green when enabled and off when
// disabled.
TEST(RuleCardReadout, TheLampFollowsTheEvaluationFirstAndTheSwitchSecond) {
    using Glow = IndicatorLamp::Glow;
    const struct {
        std::optional<RuleResult> result;
        bool enabled;
        Glow glow;
    } cases[] = {
        {std::nullopt, true, Glow::green}, {std::nullopt, false, Glow::off},   {evaluatedRule(1.2, true), true, Glow::red},
        {evaluatedRule(0.5, false), true, Glow::green}, {evaluatedRule(0.5, false), false, Glow::off},
    };
    for (const auto& testCase : cases) EXPECT_EQ(ruleLampGlow(testCase.result, testCase.enabled), testCase.glow);
}

TEST(RuleCardReadout, TheBarIsEmptyWithoutTrashAccessOrResultAndFillsByItsProgress) {
    // With true as the first argument the bar shows 0 even when there is a result. With false, no
    // result shows 0, and a result passes its progress through unclamped, such as 2.5.
    EXPECT_EQ(ruleProgressShown(true, evaluatedRule(0.8, false)), 0);
    EXPECT_EQ(ruleProgressShown(false, std::nullopt), 0);
    EXPECT_EQ(ruleProgressShown(false, evaluatedRule(2.5, true)), 2.5);

    // Fill is brass below 0.7, amber from 0.7 up to below 1, and red from 1. Width scales 400 by
    // progress and caps at 400: 0.5 gives 200, 0.69 gives 276 and 2.5 gives 400. Zero, negative
    // and NaN progress give no width, while 0.01 gives 5 rather than 4.
    const struct {
        double progress;
        RuleFill fill;
        std::optional<double> width;
    } cases[] = {
        {0, RuleFill::brass, std::nullopt},   {0.01, RuleFill::brass, 5},   {0.5, RuleFill::brass, 200},
        {0.69, RuleFill::brass, 276},         {0.7, RuleFill::amber, 280},  {0.99, RuleFill::amber, 396},
        {1, RuleFill::red, 400},              {2.5, RuleFill::red, 400},    {-1, RuleFill::brass, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), RuleFill::brass, std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ruleFill(testCase.progress), testCase.fill) << testCase.progress;
        EXPECT_EQ(ruleFillWidth(400, testCase.progress), testCase.width) << testCase.progress;
    }
}

// Each ThresholdField holds the shown value, its allowed range, a third number and a unit text.
// Sizes show in whole megabytes: 1,500,000 bytes shows as 1.
TEST(RuleCardReadout, FieldsShowTheirUnitsAndRangesAndAgesFollowTheDesktopsCleaning) {
    const testing::EnglishInterface english;
    TrashRules rules = TrashRules::defaults();
    rules.totalSize.threshold = 1'500'000;
    rules.itemCount.threshold = 250;
    rules.oldestItemAge.threshold = 40;
    rules.lowDiskSpace.threshold = 12;
    const struct {
        RuleKind kind;
        std::optional<std::int64_t> retention;
        ThresholdField field;
    } cases[] = {
        {RuleKind::totalSize, std::nullopt, {1, {1, 10'000'000}, 64, L10n::Units::megabytes()}},
        {RuleKind::itemCount, std::nullopt, {250, {1, 100'000}, 54, L10n::Rules::items(250)}},
        {RuleKind::oldestItemAge, std::nullopt, {40, {1, 365}, 44, L10n::Rules::days(40)}},
        {RuleKind::oldestItemAge, 30, {40, {1, 29}, 44, L10n::Rules::days(40)}},
        {RuleKind::oldestItemAge, 7, {40, {1, 6}, 44, L10n::Rules::days(40)}},
        {RuleKind::lowDiskSpace, 30, {12, {1, 50}, 44, L10n::Rules::percentFree()}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(thresholdField(testCase.kind, rules, testCase.retention), testCase.field) << rawValue(testCase.kind);

    const struct {
        std::int64_t days;
        std::int64_t retention;
        bool tooLong;
    } ages[] = {{1, 30, false}, {29, 30, false}, {30, 30, true}, {365, 30, true}, {6, 7, false}, {7, 7, true}};
    for (const auto& age : ages)
        EXPECT_EQ(isBeyondDesktopRetention(age.days, age.retention), age.tooLong) << age.days << " of " << age.retention;

    // setThreshold takes the field's unit, so 10,000,000 MB is stored as 10^13 bytes. An int64
    // maximum is kept as the maximum instead of overflowing when multiplied.
    setThreshold(rules, RuleKind::totalSize, 10'000'000);
    EXPECT_EQ(rules.totalSize.threshold, 10'000'000'000'000);
    setThreshold(rules, RuleKind::totalSize, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(rules.totalSize.threshold, std::numeric_limits<std::int64_t>::max());
    // Percent values are stored as given.
    setThreshold(rules, RuleKind::lowDiskSpace, 7);
    EXPECT_EQ(rules.lowDiskSpace.threshold, 7);
}

TEST(RuleCardReadout, OnlyAnExactPresetSizeIsNotCustom) {
    const struct {
        std::int64_t bytes;
        bool showsCustom;
        int selection;
    } cases[] = {
        {10'000'000, false, 0}, {1'000'000'000, false, 1}, {10'000'000'000, false, 2},
        {1'000'000'000, true, customSizeOption}, {5'000'000'000, false, customSizeOption}, {10'000'001, false, customSizeOption},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(sizeSelection(testCase.bytes, testCase.showsCustom), testCase.selection) << testCase.bytes;
    const testing::EnglishInterface english;
    // Four titles: three presets and a final custom entry. The first joins the preset name and its
    // formatted size with one space.
    const std::vector<std::string> titles = sizeOptionTitles();
    ASSERT_EQ(titles.size(), 4u);
    EXPECT_EQ(titles[0], L10n::Rules::preset(SizePreset::tidy) + " " + Formatters::bytes(10'000'000));
    EXPECT_EQ(titles[3], L10n::Rules::custom());
}

TEST(QuietTimesReadout, TheWeekStartsOnTheCalendarsFirstDay) {
    using Order = std::array<std::int64_t, 7>;
    const struct {
        std::int64_t first;
        Order order;
    } cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7}}, {2, {2, 3, 4, 5, 6, 7, 1}}, {7, {7, 1, 2, 3, 4, 5, 6}}, {8, {1, 2, 3, 4, 5, 6, 7}},
    };
    // The order is 1 to 7 rotated to begin at `first`. An out-of-range 8 gives the order starting
    // at 1.
    for (const auto& testCase : cases) EXPECT_EQ(weekdayOrder(testCase.first), testCase.order) << testCase.first;

    // From the table: LC_ALL outranks LC_TIME, which outranks LANG. No variables, or the C locale,
    // give 1. de_DE and en_GB give 2, and ar_EG gives 7.
    const struct {
        std::map<std::string, std::string> environment;
        std::int64_t first;
    } locales[] = {
        {{}, 1},
        {{{"LANG", "en_US.UTF-8"}}, 1},
        {{{"LANG", "de_DE.UTF-8"}}, 2},
        {{{"LANG", "en_US.UTF-8"}, {"LC_TIME", "en_GB.UTF-8"}}, 2},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}, 1},
        {{{"LANG", "C"}}, 1},
        {{{"LANG", "ar_EG.UTF-8"}}, 7},
    };
    for (const auto& locale : locales) {
        // Looks names up only in the case's map and reports nullopt for any name it lacks, so the
        // real environment is never consulted.
        const EnvironmentLookup lookup = [&](const char* name) -> std::optional<std::string> {
            const auto found = locale.environment.find(name);
            if (found == locale.environment.end()) return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(firstWeekdayOfUserCalendar(lookup), locale.first)
            << (locale.environment.empty() ? "" : locale.environment.begin()->second);
    }
}

TEST(QuietTimesReadout, TheTimeMenuHoldsTheHalfHoursWithTheStoredOneMarked) {
    const testing::EnglishInterface english;
    // 48 entries, one per half hour from 0 to 1410 minutes. Only the entry equal to the stored
    // minute is marked, so 545, which lies between 540 and 570, marks none.
    const std::vector<TimeMenuEntry> entries = timeMenuEntries(540);
    ASSERT_EQ(entries.size(), 48u);
    EXPECT_EQ(entries.front(), (TimeMenuEntry{0, Formatters::timeOfDay(0), false}));
    EXPECT_EQ(entries.back(), (TimeMenuEntry{1410, Formatters::timeOfDay(1410), false}));
    for (const TimeMenuEntry& entry : entries) EXPECT_EQ(entry.isMarked, entry.minute == 540) << entry.minute;
    for (const TimeMenuEntry& entry : timeMenuEntries(545)) EXPECT_FALSE(entry.isMarked) << entry.minute;
    // The button title is the formatted time followed by a space and a small down-pointing
    // triangle.
    EXPECT_EQ(timeButtonTitle(545), Formatters::timeOfDay(545) + " \u25BE");

    const struct {
        std::int64_t start;
        std::int64_t end;
        bool nextDay;
    } spans[] = {{1320, 420, true}, {540, 540, true}, {540, 570, false}, {0, 1439, false}};
    for (const auto& span : spans) EXPECT_EQ(quietHoursEndNextDay(span.start, span.end), span.nextDay);
}

/// Types `text` into a field key by key, as a person would.
void rulesTypeInto(QLineEdit& field, const QString& text) {
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(&field, &press);
    }
}

// Return is the key that commits a field's text.
void rulesPressReturn(QLineEdit& field) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&field, &press);
}

// Selects everything first so the typed text replaces the current value instead of being inserted
// into it.
void rulesReplaceText(InsetNumberField& field, const QString& text) {
    field.selectAll();
    rulesTypeInto(field, text);
    rulesPressReturn(field);
}

// A lookup that finds nothing, so the page's calendar does not depend on the machine's locale.
std::optional<std::string> rulesNoEnvironment(const char*) { return std::nullopt; }

class RulesSectionTest : public testing::WidgetTest {
protected:
    testing::EnglishInterface english;
    testing::AppModelBench bench;
    // Members initialise in declaration order, so `bench` exists before the model and animation
    // driver that use it.
    std::unique_ptr<AppModel> model = bench.build();
    AnimationDriver animations{bench.loop};

    // Tests pass their own lookup to choose which calendar the page uses.
    std::unique_ptr<RulesSection> makeRulesPage(const EnvironmentLookup& environment = rulesNoEnvironment) {
        return std::make_unique<RulesSection>(*model, bench.loop, animations, bench.clock(), environment);
    }

    /// The model announces; the page reads on a later turn, as the main view makes it.
    void settleRules(RulesSection& page) {
        bench.loop.runPending();
        page.refresh();
    }

    const TrashRules& storedRules() const { return model->settings().rules; }
};

// The defaults leave only the size rule on, so its switch is disabled and carries the last-rule
// tooltip, while the count switch is free.
TEST_F(RulesSectionTest, TheLastRuleOnCannotBeSwitchedOffAndARefusalWritesNothing) {
    auto page = makeRulesPage();
    RuleRow& size = page->ruleList().row(RuleKind::totalSize);
    RuleRow& count = page->ruleList().row(RuleKind::itemCount);
    EXPECT_FALSE(size.ruleSwitch().isEnabled());
    EXPECT_EQ(size.ruleSwitch().toolTip().toStdString(), L10n::Rules::lastRule());
    EXPECT_TRUE(count.ruleSwitch().isEnabled());
    EXPECT_TRUE(count.ruleSwitch().toolTip().isEmpty());

    int published = 0;
    // Counting willChange shows that the refusal never started a write, not only that the value
    // stayed the same.
    const Connection counting = model->willChange().connect([&] { published += 1; });
    Q_EMIT size.ruleSwitch().flipRequested(false);
    EXPECT_EQ(published, 0);
    EXPECT_TRUE(storedRules().totalSize.isEnabled);
    EXPECT_TRUE(size.ruleSwitch().isOn());

    // Turning a second rule on removes the lock and the tooltip from the size switch.
    Q_EMIT count.ruleSwitch().flipRequested(true);
    settleRules(*page);
    EXPECT_TRUE(storedRules().itemCount.isEnabled);
    EXPECT_TRUE(size.ruleSwitch().isEnabled());
    EXPECT_TRUE(size.ruleSwitch().toolTip().isEmpty());
}

// The default item-count rule is off: its lamp is off, its title faint, its editor disabled and
// the editor's parent group at half opacity.
TEST_F(RulesSectionTest, ARuleThatIsOffIsFadedAndTakesNoThreshold) {
    auto page = makeRulesPage();
    const RuleRow& count = page->ruleList().row(RuleKind::itemCount);
    EXPECT_EQ(count.lamp().glow(), IndicatorLamp::Glow::off);
    EXPECT_EQ(count.title().textColor(), QColor(Palette::inkFaint));
    EXPECT_FALSE(count.progressBar().isRuleEnabled());
    // isEnabledTo checks enabled state through the parents up to the window, because a disabled
    // group disables its children.
    EXPECT_FALSE(count.editor().isEnabledTo(count.editor().window()));
    EXPECT_EQ(groupOpacity(*count.editor().parentWidget()), 0.5);
    const RuleRow& size = page->ruleList().row(RuleKind::totalSize);
    EXPECT_EQ(size.lamp().glow(), IndicatorLamp::Glow::green);
    EXPECT_EQ(size.title().textColor(), QColor(Palette::ink));
    EXPECT_EQ(groupOpacity(*size.editor().parentWidget()), 1);
    EXPECT_EQ(size.currentValue().text().toStdString(), L10n::Rules::current(model->currentValue(RuleKind::totalSize)));
}

// Only the age row has a retention note, and it is hidden while the desktop reports no retention.
TEST_F(RulesSectionTest, TheRetentionNoteOffersTheLongestReachableAge) {
    auto page = makeRulesPage();
    RuleRow& age = page->ruleList().row(RuleKind::oldestItemAge);
    ASSERT_NE(age.retentionNote(), nullptr);
    EXPECT_EQ(page->ruleList().row(RuleKind::itemCount).retentionNote(), nullptr);
    EXPECT_TRUE(age.retentionNote()->parentWidget()->isHidden());

    // desktopTrashRetention sets what the bench reports, and refreshDesktopTrashRetention makes
    // the model read it again.
    bench.desktopTrashRetention = 30;
    model->refreshDesktopTrashRetention();
    bench.changeSettings([](AppSettings& settings) { settings.rules.oldestItemAge.threshold = 29; });
    settleRules(*page);
    DesktopRetentionNote& note = *age.retentionNote();
    EXPECT_FALSE(note.parentWidget()->isHidden());
    EXPECT_FALSE(note.isTooLong());
    EXPECT_EQ(note.text().text().toStdString(), L10n::Rules::desktopRetention(30));
    EXPECT_EQ(note.text().textColor(), QColor(Palette::inkFaint));
    EXPECT_TRUE(note.fixButton().isHidden());
    // With a retention of 30 the field range narrows to 1 to 29.
    EXPECT_EQ(age.editor().field().range(), (ClosedRange<std::int64_t>{1, 29}));

    bench.changeSettings([](AppSettings& settings) { settings.rules.oldestItemAge.threshold = 30; });
    settleRules(*page);
    EXPECT_TRUE(note.isTooLong());
    EXPECT_EQ(note.text().text().toStdString(), L10n::Rules::desktopRetentionTooLong(30));
    EXPECT_FALSE(note.fixButton().isHidden());
    // The fix stores retention − 1, so 30 becomes 29 and the note is no longer too long.
    note.fixButton().click();
    settleRules(*page);
    EXPECT_EQ(storedRules().oldestItemAge.threshold, 29);
    EXPECT_FALSE(note.isTooLong());

    // The desktop's own age changes while the page is open: the note and the fix follow it.
    bench.desktopTrashRetention = 7;
    model->refreshDesktopTrashRetention();
    settleRules(*page);
    EXPECT_TRUE(note.isTooLong());
    EXPECT_EQ(note.text().text().toStdString(), L10n::Rules::desktopRetentionTooLong(29));
    // The too-long text names the stored 29, and the fix offers 7 − 1 = 6, which is also the new
    // top of the range.
    EXPECT_EQ(note.fixButton().text().toStdString(), L10n::Rules::desktopRetentionFix(6));
    EXPECT_EQ(age.editor().field().range(), (ClosedRange<std::int64_t>{1, 6}));
    note.fixButton().click();
    settleRules(*page);
    EXPECT_EQ(storedRules().oldestItemAge.threshold, 6);

    // With no retention reported, the note hides and the range goes back to 1 to 365.
    bench.desktopTrashRetention = std::nullopt;
    model->refreshDesktopTrashRetention();
    settleRules(*page);
    EXPECT_TRUE(note.parentWidget()->isHidden());
    EXPECT_EQ(age.editor().field().range(), (ClosedRange<std::int64_t>{1, 365}));
}

TEST_F(RulesSectionTest, TheSizeEditorOffersPresetsAndACustomSizeInMegabytes) {
    auto page = makeRulesPage();
    ThresholdEditor& editor = page->ruleList().row(RuleKind::totalSize).editor();
    ASSERT_NE(editor.presets(), nullptr);
    // The default size is the 1 GB preset at selection 1, so the custom field is hidden.
    EXPECT_EQ(editor.presets()->selection(), 1);
    EXPECT_TRUE(editor.field().isHidden());

    Q_EMIT editor.presets()->selected(2);
    // The signal stores at once, so this check runs before any settle.
    EXPECT_EQ(storedRules().totalSize.threshold, 10'000'000'000);
    Q_EMIT editor.presets()->selected(0);
    settleRules(*page);
    EXPECT_EQ(storedRules().totalSize.threshold, 10'000'000);
    EXPECT_EQ(editor.presets()->selection(), 0);

    // Choosing custom shows the current size in megabytes (10,000,000 bytes shows as 10) and
    // stores nothing until a number is committed.
    Q_EMIT editor.presets()->selected(customSizeOption);
    EXPECT_TRUE(editor.showsCustomSize());
    EXPECT_EQ(editor.presets()->selection(), customSizeOption);
    EXPECT_FALSE(editor.field().isHidden());
    EXPECT_EQ(editor.field().text(), QStringLiteral("10"));
    EXPECT_EQ(storedRules().totalSize.threshold, 10'000'000);

    // Typed megabytes: 0 is clamped up to 1, and anything above 10,000,000 is clamped down,
    // including digits too long for int64. Stray letters are dropped, so 1a5 becomes 15. Letters
    // alone keep the previous value.
    const struct {
        QString typed;
        std::int64_t stored;
        QString shown;
    } entries[] = {
        {QStringLiteral("2000"), 2'000'000'000, QStringLiteral("2000")},
        {QStringLiteral("0"), 1'000'000, QStringLiteral("1")},
        {QStringLiteral("20000000"), 10'000'000'000'000, QStringLiteral("10000000")},
        {QStringLiteral("5"), 5'000'000, QStringLiteral("5")},
        {QStringLiteral("999999999999999999999999999999"), 10'000'000'000'000, QStringLiteral("10000000")},
        {QStringLiteral("1a5"), 15'000'000, QStringLiteral("15")},
        {QStringLiteral("MB"), 15'000'000, QStringLiteral("15")},
    };
    for (const auto& entry : entries) {
        rulesReplaceText(editor.field(), entry.typed);
        settleRules(*page);
        EXPECT_EQ(storedRules().totalSize.threshold, entry.stored) << entry.typed.toStdString();
        EXPECT_EQ(editor.field().text(), entry.shown) << entry.typed.toStdString();
    }

    // A size that is no preset opens the field whatever the view state.
    bench.changeSettings([](AppSettings& settings) { settings.rules.totalSize.threshold = 5'000'000'000; });
    Q_EMIT editor.presets()->selected(1);
    EXPECT_FALSE(editor.showsCustomSize());
    bench.changeSettings([](AppSettings& settings) { settings.rules.totalSize.threshold = 5'000'000'000; });
    settleRules(*page);
    EXPECT_EQ(editor.presets()->selection(), customSizeOption);
    EXPECT_EQ(editor.field().text(), QStringLiteral("5000"));
}

// Caps are 100,000 for count, 50 for disk space, and retention − 1 for age, or 365 without a
// retention. Over-long digit strings are clamped rather than overflowing.
TEST_F(RulesSectionTest, TypedNumbersAreClampedIntoEachFieldsRange) {
    bench.changeSettings([](AppSettings& settings) {
        settings.rules.itemCount.isEnabled = true;
        settings.rules.oldestItemAge.isEnabled = true;
        settings.rules.lowDiskSpace.isEnabled = true;
    });
    auto page = makeRulesPage();
    const auto field = [&](RuleKind kind) -> InsetNumberField& { return page->ruleList().row(kind).editor().field(); };
    const struct {
        RuleKind kind;
        std::optional<std::int64_t> retention;
        QString typed;
        std::int64_t stored;
    } entries[] = {
        {RuleKind::itemCount, std::nullopt, QStringLiteral("250000"), 100'000},
        {RuleKind::itemCount, std::nullopt, QStringLiteral("99999999999999999999999"), 100'000},
        {RuleKind::itemCount, std::nullopt, QStringLiteral("1a2"), 12},
        {RuleKind::lowDiskSpace, std::nullopt, QStringLiteral("80"), 50},
        {RuleKind::oldestItemAge, 30, QStringLiteral("60"), 29},
        {RuleKind::oldestItemAge, 14, QStringLiteral("60"), 13},
        {RuleKind::oldestItemAge, std::nullopt, QStringLiteral("60"), 60},
        {RuleKind::oldestItemAge, std::nullopt, QStringLiteral("400"), 365},
    };
    for (const auto& entry : entries) {
        // Each entry sets its retention and settles first, so the field has the matching range
        // before typing starts.
        bench.desktopTrashRetention = entry.retention;
        model->refreshDesktopTrashRetention();
        settleRules(*page);
        rulesReplaceText(field(entry.kind), entry.typed);
        settleRules(*page);
        const TrashRules& rules = storedRules();
        // Reads back the threshold of the rule this entry typed into.
        const std::int64_t stored = entry.kind == RuleKind::itemCount      ? rules.itemCount.threshold
                                    : entry.kind == RuleKind::lowDiskSpace ? rules.lowDiskSpace.threshold
                                                                           : rules.oldestItemAge.threshold;
        EXPECT_EQ(stored, entry.stored) << entry.typed.toStdString();
    }

    // Letters alone bring the stored value back and write nothing.
    int published = 0;
    const Connection counting = model->willChange().connect([&] { published += 1; });
    rulesReplaceText(field(RuleKind::itemCount), QStringLiteral("abc"));
    // 12 is the value left by the "1a2" entry above.
    EXPECT_EQ(field(RuleKind::itemCount).text(), QStringLiteral("12"));
    EXPECT_EQ(published, 0);
}

TEST_F(RulesSectionTest, TextBeingTypedKeepsItsCaretThroughRefreshesAndCommitsWhenTheFieldGoes) {
    bench.changeSettings([](AppSettings& settings) { settings.rules.itemCount.isEnabled = true; });
    auto page = makeRulesPage();
    // The page is shown so that hiding it later counts as the field going away.
    page->resize(600, 1600);
    page->show();
    InsetNumberField& field = page->ruleList().row(RuleKind::itemCount).editor().field();
    field.selectAll();
    rulesTypeInto(field, QStringLiteral("345"));
    field.setCursorPosition(1);
    bench.changeSettings([](AppSettings& settings) { settings.habits.scouts = false; });
    // An unrelated change plus a loop advance refresh the page while 345 is uncommitted. The text
    // and the caret at position 1 must survive, with the stored default of 100 untouched.
    settleRules(*page);
    bench.loop.advance(20);
    page->refresh();
    EXPECT_EQ(field.text(), QStringLiteral("345"));
    EXPECT_EQ(field.cursorPosition(), 1);
    EXPECT_EQ(storedRules().itemCount.threshold, 100);
    page->hide();
    // Hiding the page commits the typed 345.
    EXPECT_EQ(storedRules().itemCount.threshold, 345);
}

TEST_F(RulesSectionTest, ArrivalsShowTheIntervalOnlyForWavesAndTheHomeTrashAlwaysOn) {
    auto page = makeRulesPage();
    ArrivalsAndLocations& arrivals = page->arrivals();
    // Defaults: growth at selection 1, the interval visible at selection 2 (one hour), and the
    // home Trash switch locked on.
    EXPECT_EQ(arrivals.growth().selection(), 1);
    EXPECT_FALSE(arrivals.interval().isHidden());
    EXPECT_EQ(arrivals.interval().selection(), 2);
    EXPECT_TRUE(arrivals.nextWave().isHidden());
    EXPECT_TRUE(arrivals.scouts().control().isOn());
    EXPECT_FALSE(arrivals.homeTrash().isEnabled());
    EXPECT_TRUE(arrivals.homeTrash().control().isOn());
    EXPECT_EQ(arrivals.interval().titles()[2].toStdString(), L10n::Rules::interval(GrowthInterval::oneHour));

    // Selection 0 stores all-at-once and hides the interval. Choosing interval 3 while it is
    // hidden still stores two hours, which shows once growth returns to 1.
    Q_EMIT arrivals.growth().selected(0);
    EXPECT_EQ(model->settings().habits.growth, PopulationGrowth::allAtOnce);
    EXPECT_TRUE(arrivals.interval().isHidden());
    Q_EMIT arrivals.interval().selected(3);
    Q_EMIT arrivals.growth().selected(1);
    EXPECT_FALSE(arrivals.interval().isHidden());
    EXPECT_EQ(model->settings().habits.growthInterval, GrowthInterval::twoHours);
    EXPECT_EQ(arrivals.interval().selection(), 3);

    // Only the external-volumes flag changes; the cloud-drive flag stays true.
    Q_EMIT arrivals.externalVolumes().control().flipRequested(false);
    EXPECT_FALSE(model->settings().general.trashLocations.includeExternalVolumes);
    EXPECT_TRUE(model->settings().general.trashLocations.includeICloudDrive);

    // Only the switches that can do something here: no cloud drive's Trash.
    std::vector<std::string> switches;
    // The page lists three switches in child order, and none of them is for a cloud drive.
    for (const LabeledSwitch* row : arrivals.findChildren<LabeledSwitch*>()) switches.push_back(row->title().toStdString());
    EXPECT_EQ(switches, (std::vector<std::string>{L10n::Rules::scouts(), L10n::Rules::homeTrash(),
                                                  L10n::Rules::externalVolumes()}));
}

TEST(ArrivalsAndLocations, TheNoteNamesEachVolumeOnceWhetherItDidNotAnswerOrCouldNotBeRead) {
    const testing::EnglishInterface english;
    const NamedVolume share{"Share", "/mnt/Share"};
    const NamedVolume shareElsewhere{"Share", "/media/Share"};
    const NamedVolume backup{"Backup", "/mnt/Backup"};
    const std::error_code gone = std::make_error_code(std::errc::not_connected);
    const std::error_code broken = std::make_error_code(std::errc::io_error);
    // Builds an expected unreadable line from the localised text and the error code's system
    // message.
    const auto unreadable = [](const std::string& name, std::error_code reason) {
        return L10n::Rules::volumeUnreadable(name, reason.message());
    };
    // Unanswered volumes come first and unreadable ones after them. Each name appears at most once
    // across both lists, even when its path differs. With external volumes excluded, the note is
    // empty.
    const struct {
        std::vector<NamedVolume> unanswered;
        std::vector<UnreadableVolume> unreadable;
        bool includesExternalVolumes;
        std::string note;
    } cases[] = {
        {{}, {}, true, ""},
        {{share, backup, shareElsewhere}, {}, true,
         L10n::Rules::volumeNotAnswering("Share") + "\n" + L10n::Rules::volumeNotAnswering("Backup")},
        // The system's own words for why, e.g. a share whose process is gone.
        {{}, {{share, gone}}, true,
         "Share could not be read (Transport endpoint is not connected); its Trash will be looked for again shortly."},
        {{}, {{share, broken}}, true, unreadable("Share", broken)},
        {{backup}, {{share, broken}}, true, L10n::Rules::volumeNotAnswering("Backup") + "\n" + unreadable("Share", broken)},
        // A name already named as not answering, or as unreadable, is not named again.
        {{share}, {{shareElsewhere, gone}, {backup, broken}}, true,
         L10n::Rules::volumeNotAnswering("Share") + "\n" + unreadable("Backup", broken)},
        {{}, {{share, gone}, {shareElsewhere, broken}}, true, unreadable("Share", gone)},
        // Nothing to say of drives whose Trash is not looked for.
        {{share}, {{backup, broken}}, false, ""},
        {{}, {{backup, broken}}, false, ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(unansweredVolumesNote(testCase.unanswered, testCase.unreadable, testCase.includesExternalVolumes),
                  testCase.note)
            << testCase.unanswered.size() << " unanswered, " << testCase.unreadable.size() << " unreadable, "
            << (testCase.includesExternalVolumes ? "drives looked at" : "drives not looked at");
    }
}

TEST_F(RulesSectionTest, TheLocationsCardNamesTheVolumesThatDidNotAnswerUntilTheyDo) {
    auto page = makeRulesPage();
    ArrivalsAndLocations& arrivals = page->arrivals();
    EXPECT_TRUE(arrivals.unansweredVolumes().isHidden());

    int announced = 0;
    const Connection counting = model->willChange().connect([&] { announced += 1; });
    // Two volumes of one name read as one line.
    bench.trashMonitor->unanswered.set({{"Share", "/mnt/Share"}, {"Backup", "/mnt/Backup"}, {"Share", "/media/Share"}});
    EXPECT_EQ(announced, 1);
    settleRules(*page);
    EXPECT_FALSE(arrivals.unansweredVolumes().isHidden());
    EXPECT_EQ(arrivals.unansweredVolumesText().text().toStdString(),
              L10n::Rules::volumeNotAnswering("Share") + "\n" + L10n::Rules::volumeNotAnswering("Backup"));

    // Nothing to say of drives whose Trash is not looked for.
    Q_EMIT arrivals.externalVolumes().control().flipRequested(false);
    settleRules(*page);
    EXPECT_TRUE(arrivals.unansweredVolumes().isHidden());
    Q_EMIT arrivals.externalVolumes().control().flipRequested(true);
    settleRules(*page);
    EXPECT_FALSE(arrivals.unansweredVolumes().isHidden());

    // An empty list hides the card again.
    bench.trashMonitor->unanswered.set({});
    settleRules(*page);
    EXPECT_TRUE(arrivals.unansweredVolumes().isHidden());
}

TEST_F(RulesSectionTest, TheLocationsCardNamesTheVolumesThatCouldNotBeReadUntilTheyAre) {
    auto page = makeRulesPage();
    ArrivalsAndLocations& arrivals = page->arrivals();

    int announced = 0;
    const Connection counting = model->willChange().connect([&] { announced += 1; });
    const std::error_code gone = std::make_error_code(std::errc::not_connected);
    // An unreadable volume on its own also shows the card, with the system's message for the
    // error.
    bench.trashMonitor->unreadable.set({{{"Share", "/mnt/Share"}, gone}});
    EXPECT_EQ(announced, 1);
    settleRules(*page);
    EXPECT_FALSE(arrivals.unansweredVolumes().isHidden());
    EXPECT_EQ(arrivals.unansweredVolumesText().text().toStdString(),
              L10n::Rules::volumeUnreadable("Share", gone.message()));

    // A volume that does not answer comes first.
    bench.trashMonitor->unanswered.set({{"Backup", "/mnt/Backup"}});
    settleRules(*page);
    EXPECT_EQ(arrivals.unansweredVolumesText().text().toStdString(),
              L10n::Rules::volumeNotAnswering("Backup") + "\n" + L10n::Rules::volumeUnreadable("Share", gone.message()));

    // The card hides only once both lists are empty.
    bench.trashMonitor->unanswered.set({});
    bench.trashMonitor->unreadable.set({});
    settleRules(*page);
    EXPECT_TRUE(arrivals.unansweredVolumes().isHidden());
}

TEST_F(RulesSectionTest, AUnitWordTakesTheFormOfTheNumberBeforeIt) {
    auto page = makeRulesPage();
    const QLabel& days = page->ruleList().row(RuleKind::oldestItemAge).editor().unit();
    const QLabel& items = page->ruleList().row(RuleKind::itemCount).editor().unit();
    for (const std::int64_t threshold : {1, 2, 21}) {
        // English unit words follow the number: 1 takes the singular, 2 and 21 the plural.
        model->update([threshold](AppSettings& s) {
            s.rules.oldestItemAge.threshold = threshold;
            s.rules.itemCount.threshold = threshold;
        });
        settleRules(*page);
        EXPECT_EQ(days.text().toStdString(), threshold == 1 ? "day" : "days");
        EXPECT_EQ(items.text().toStdString(), threshold == 1 ? "item" : "items");
    }
}

TEST_F(RulesSectionTest, EverySwitchAndChoiceWritesItsOwnSettingAndNoOther) {
    auto page = makeRulesPage();
    // Captures the switch by reference and asks for the opposite of its current state each time it
    // runs.
    const auto flipping = [](SkeuoSwitch& control) {
        return [&control] { Q_EMIT control.flipRequested(!control.isOn()); };
    };
    ArrivalsAndLocations& arrivals = page->arrivals();
    const struct {
        const char* control;
        std::function<void()> use;
        std::function<void(AppSettings&)> change;
    } cases[] = {
        {"item-count rule", flipping(page->ruleList().row(RuleKind::itemCount).ruleSwitch()),
         [](AppSettings& s) { s.rules.setEnabled(!s.rules.itemCount.isEnabled, RuleKind::itemCount); }},
        {"age rule", flipping(page->ruleList().row(RuleKind::oldestItemAge).ruleSwitch()),
         [](AppSettings& s) { s.rules.setEnabled(!s.rules.oldestItemAge.isEnabled, RuleKind::oldestItemAge); }},
        {"disk-space rule", flipping(page->ruleList().row(RuleKind::lowDiskSpace).ruleSwitch()),
         [](AppSettings& s) { s.rules.setEnabled(!s.rules.lowDiskSpace.isEnabled, RuleKind::lowDiskSpace); }},
        {"scouts", flipping(arrivals.scouts().control()), [](AppSettings& s) { s.habits.scouts = !s.habits.scouts; }},
        {"external volumes", flipping(arrivals.externalVolumes().control()),
         [](AppSettings& s) {
             s.general.trashLocations.includeExternalVolumes = !s.general.trashLocations.includeExternalVolumes;
         }},
        {"quiet during calls", flipping(page->quietTimes().calls().control()),
         [](AppSettings& s) { s.quiet.duringCalls = !s.quiet.duringCalls; }},
        {"quiet hours", flipping(page->quietTimes().hours().control()),
         [](AppSettings& s) { s.quiet.hours.isEnabled = !s.quiet.hours.isEnabled; }},
        {"arrivals all at once", [&arrivals] { Q_EMIT arrivals.growth().selected(0); },
         [](AppSettings& s) { s.habits.growth = PopulationGrowth::allAtOnce; }},
        {"arrival interval", [&arrivals] { Q_EMIT arrivals.interval().selected(3); },
         [](AppSettings& s) { s.habits.growthInterval = GrowthInterval::twoHours; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // Resets the four settings groups to default-constructed values so each case starts from
        // the same state.
        model->update([](AppSettings& s) {
            s.rules = TrashRules{};
            s.habits = HabitSettings{};
            s.quiet = QuietSettings{};
            s.general.trashLocations = TrashLocationOptions{};
        });
        settleRules(*page);
        // The expected settings apply only this case's change. Comparing whole AppSettings catches
        // a control that also writes any other field.
        AppSettings expected = model->settings();
        c.change(expected);
        // Guards against a case whose change is a no-op, which would make the final check
        // meaningless.
        ASSERT_FALSE(expected == model->settings()) << "the case changes nothing";
        c.use();
        EXPECT_TRUE(model->settings() == expected);
    }
}

TEST_F(RulesSectionTest, QuietHoursStartFadedWithWorkdaysLitAndFollowTheStoredSpan) {
    // A German LANG makes the week start at 2, giving the order 2 to 7 then 1. The first five
    // keys, which are the default workdays 2 to 6, are brass.
    const EnvironmentLookup german = [](const char* name) -> std::optional<std::string> {
        if (std::string_view(name) == "LANG") return "de_DE.UTF-8";
        return std::nullopt;
    };
    auto page = makeRulesPage(german);
    QuietTimes& quiet = page->quietTimes();
    EXPECT_TRUE(quiet.calls().control().isOn());
    EXPECT_FALSE(quiet.hours().control().isOn());
    EXPECT_EQ(quiet.startButton().text().toStdString(), timeButtonTitle(540));
    EXPECT_EQ(quiet.endButton().text().toStdString(), timeButtonTitle(1080));
    EXPECT_TRUE(quiet.nextDayHint().isHidden());
    EXPECT_TRUE(quiet.noDaysWarning().isHidden());
    // Quiet hours start off, so the block is disabled and at half opacity.
    EXPECT_FALSE(quiet.hoursBlock().isEnabled());
    EXPECT_EQ(groupOpacity(quiet.hoursBlock()), 0.5);
    EXPECT_EQ(quiet.weekdays(), (std::array<std::int64_t, 7>{2, 3, 4, 5, 6, 7, 1}));
    for (std::size_t index = 0; index < 7; ++index) {
        EXPECT_EQ(quiet.dayKeys()[index]->text().toStdString(), Formatters::weekdaySymbol(quiet.weekdays()[index]));
        EXPECT_EQ(quiet.dayKeys()[index]->look().tint,
                  index < 5 ? GelButtonStyle::Tint::brass : GelButtonStyle::Tint::graphite);
    }

    Q_EMIT quiet.hours().control().flipRequested(true);
    settleRules(*page);
    EXPECT_TRUE(quiet.hoursBlock().isEnabled());
    EXPECT_EQ(groupOpacity(quiet.hoursBlock()), 1);
    // Switching on keeps the stored start of 540.
    EXPECT_EQ(model->settings().quiet.hours.start, 540);

    bench.changeSettings([](AppSettings& settings) {
        settings.quiet.hours.start = 1320;
        settings.quiet.hours.end = 420;
        settings.quiet.hours.weekdays = {4};
    });
    settleRules(*page);
    EXPECT_FALSE(quiet.nextDayHint().isHidden());
    // Index 2 in the German order is weekday 4, the only one set, so clicking it empties the set
    // and shows the no-days warning.
    quiet.dayKeys()[2]->click();
    settleRules(*page);
    EXPECT_TRUE(model->settings().quiet.hours.weekdays.empty());
    EXPECT_FALSE(quiet.noDaysWarning().isHidden());
    EXPECT_EQ(quiet.dayKeys()[2]->look().tint, GelButtonStyle::Tint::graphite);
    // Index 6 is weekday 1.
    quiet.dayKeys()[6]->click();
    settleRules(*page);
    EXPECT_EQ(model->settings().quiet.hours.weekdays, (std::set<std::int64_t>{1}));
    EXPECT_TRUE(quiet.noDaysWarning().isHidden());
}

TEST_F(RulesSectionTest, TheTimeMenuMarksTheStoredTimeAndStoresTheChosenOne) {
    std::vector<std::int64_t> chosen;
    // The menu has 48 checkable actions. 540 / 30 = 18 is checked, and triggering action 19 passes
    // 570 to the callback.
    std::unique_ptr<QMenu> menu(QuietTimes::makeTimeMenu(540, [&](std::int64_t minute) { chosen.push_back(minute); }, nullptr));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 48);
    for (int index = 0; index < actions.size(); ++index) EXPECT_EQ(actions[index]->isChecked(), index == 18) << index;
    EXPECT_EQ(actions[19]->text().toStdString(), Formatters::timeOfDay(570));
    actions[19]->trigger();
    EXPECT_EQ(chosen, (std::vector<std::int64_t>{570}));

    // 545 matches no half hour, so no action is checked.
    std::unique_ptr<QMenu> offGrid(QuietTimes::makeTimeMenu(545, [](std::int64_t) {}, nullptr));
    for (QAction* action : offGrid->actions()) EXPECT_FALSE(action->isChecked());
}

using PicturesOfTheRulesPage = RulesSectionTest;

// Renders the page at 480 and 724 pixels wide. The page is reparented into a paper background for
// each width and detached afterwards, so the unique_ptr still owns it when `paper` is destroyed.
TEST_F(PicturesOfTheRulesPage, NarrowAndWide) {
    bench.changeSettings([](AppSettings& settings) {
        settings.rules.itemCount.isEnabled = true;
        settings.rules.oldestItemAge.threshold = 7;
        settings.quiet.hours.start = 1320;
        settings.quiet.hours.end = 420;
    });
    bench.desktopTrashRetention = 30;
    model->refreshDesktopTrashRetention();
    // A ten-day-old item beside the seven-day limit reads in days.
    TrashSnapshot snapshot;
    snapshot.itemCount = 3;
    snapshot.totalBytes = 5'000'000;
    // Ten days before now, counted in seconds.
    snapshot.oldestItemDate = bench.now() - 10 * 86'400.0;
    bench.trashMonitor->published.set(snapshot);
    // Lets the model take the published snapshot before the page is built.
    bench.loop.runPending();
    auto page = makeRulesPage();
    settleRules(*page);
    const std::filesystem::path folder = testing::testOutputFolder("RulesSection");
    for (const int width : {480, 724}) {
        PaperBackground paper;
        auto* stack = new QVBoxLayout(&paper);
        stack->setContentsMargins(0, 0, 0, 0);
        page->setParent(&paper);
        stack->addWidget(page.get());
        paper.resize(width, 100);
        paper.layout()->activate();
        // Uses heightForWidth when the layout gives one and the size hint otherwise. The layout is
        // activated again so the children take the new size.
        paper.resize(width, paper.heightForWidth(width) > 0 ? paper.heightForWidth(width) : paper.sizeHint().height());
        paper.layout()->activate();
        const QImage image = testing::renderWidget(paper, 1);
        ASSERT_TRUE(image.save(QString::fromStdString((folder / ("rules-" + std::to_string(width) + ".png")).string())));
        page->setParent(nullptr);
    }
}

} // namespace
} // namespace grubin
