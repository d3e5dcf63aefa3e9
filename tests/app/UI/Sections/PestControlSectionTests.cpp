/*
 * Tests the pest-control page and the sheet rules behind it. The rules cover how many card columns
 * a page width gets, the order the four tools fill rows, and the property rows each tool lists.
 * Page tests build a PestControlSection over the bench's model, loop and clock and drive the
 * bench's overlay and the model. They then settle the page the way the main view does before
 * reading each card's plate. Layout cases embed the page in a paper background and render it to
 * image files.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

#include <limits>
#include <memory>

#include "Model/AppModel.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/FixedInterfaceLanguage.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "Support/TestApplication.hpp"
#include "UI/Components/StatusPlate.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Sections/PestControlSection.hpp"
#include "UI/Sections/PestControlSheet.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

// Two columns start at exactly 560; 559.5 still gets one, and a NaN width falls back to one. Rows
// fill in tool order (shoo, spray, fire, gourd), either two per row or one.
TEST(PestControlSheet, TwoColumnsFrom560AndRowsInToolOrder) {
    const struct {
        double pageWidth;
        int columns;
    } cases[] = {{0, 1}, {559, 1}, {559.5, 1}, {560, 2}, {724, 2}, {std::numeric_limits<double>::quiet_NaN(), 1}};
    for (const auto& testCase : cases) EXPECT_EQ(pestControlColumns(testCase.pageWidth), testCase.columns) << testCase.pageWidth;

    using Rows = std::vector<std::vector<PestToolKind>>;
    EXPECT_EQ(pestToolRows(2), (Rows{{PestToolKind::shoo, PestToolKind::spray}, {PestToolKind::fire, PestToolKind::gourd}}));
    EXPECT_EQ(pestToolRows(1),
              (Rows{{PestToolKind::shoo}, {PestToolKind::spray}, {PestToolKind::fire}, {PestToolKind::gourd}}));
}

// Only the shoo's scatter row takes its value from the seconds passed in, 300 or 45. The other
// tools list fixed recharge and reprieve times, and the gourd adds capacity and digestion.
TEST(PestControlSheet, EachToolListsItsLawsAndTheShooFollowsTheScatterSetting) {
    const testing::EnglishInterface english;
    using namespace L10n::PestControl;
    const auto row = [](std::string label, std::string value) { return PestPropertyRow{std::move(label), std::move(value)}; };
    const struct {
        PestToolKind kind;
        std::vector<PestPropertyRow> rows;
    } cases[] = {
        {PestToolKind::shoo,
         {row(scatterFor(), Formatters::duration(300)), row(rechargeAfter(), alwaysAtHand()), row(reprieveFor(), none())}},
        {PestToolKind::spray, {row(rechargeAfter(), Formatters::duration(180)), row(reprieveFor(), Formatters::duration(600))}},
        {PestToolKind::fire, {row(rechargeAfter(), Formatters::duration(600)), row(reprieveFor(), Formatters::duration(1800))}},
        {PestToolKind::gourd,
         {row(capacity(), guests(60)), row(digestion(), Formatters::duration(180)),
          row(rechargeAfter(), Formatters::duration(12)), row(reprieveFor(), Formatters::duration(60))}},
    };
    for (const auto& testCase : cases) EXPECT_EQ(pestToolProperties(testCase.kind, 300), testCase.rows) << int(testCase.kind);
    // Five minutes, in one unit.
    EXPECT_EQ(pestToolProperties(PestToolKind::shoo, 300)[0].value, Formatters::duration(300));
    // Checks the digit rather than the unit word, so it holds however the duration is worded.
    EXPECT_NE(pestToolProperties(PestToolKind::shoo, 300)[0].value.find('5'), std::string::npos);
    EXPECT_EQ(pestToolProperties(PestToolKind::shoo, 45)[0].value, Formatters::duration(45));

    // The empty-gourd text yields no detail line, while any other text is shown unchanged.
    EXPECT_EQ(shownGourdDetail(L10n::Gourd::empty()), std::nullopt);
    EXPECT_EQ(shownGourdDetail(L10n::Gourd::capturing()), L10n::Gourd::capturing());
}

class PestControlSectionTest : public testing::WidgetTest {
protected:
    testing::EnglishInterface english;
    testing::AppModelBench bench;
    std::unique_ptr<AppModel> model = bench.build();

    // Each page shares the bench's loop and clock, so advancing the loop drives its countdowns.
    std::unique_ptr<PestControlSection> makePage() {
        return std::make_unique<PestControlSection>(*model, bench.loop, bench.clock());
    }

    /// What the main view does after every model change: read it a turn later.
    void settlePestPage(PestControlSection& page) {
        bench.loop.runPending();
        page.refresh();
        bench.loop.runPending();
    }

    QString plateText(const PestControlSection& page, PestToolKind kind) { return page.card(kind).plate().text(); }
};

TEST_F(PestControlSectionTest, ArrangesTheCardsInOneColumnBelow560AndTwoFrom560) {
    auto page = makePage();
    const std::filesystem::path folder = testing::testOutputFolder("PestControlSection");
    for (const int width : {559, 560}) {
        PaperBackground paper;
        // A fresh paper is made for each width and the page becomes its child. The page is
        // unparented at the end of each pass, so destroying the paper leaves the unique_ptr as the
        // page's only owner.
        auto* stack = new QVBoxLayout(&paper);
        stack->setContentsMargins(0, 0, 0, 0);
        page->setParent(&paper);
        stack->addWidget(page.get());
        paper.resize(width, 100);
        paper.layout()->activate();
        // Qt reports a negative heightForWidth when the layout has none, so the size hint height
        // is used then.
        paper.resize(width, paper.heightForWidth(width) > 0 ? paper.heightForWidth(width) : paper.sizeHint().height());
        paper.layout()->activate();
        // The page width is passed in only after layout, so the column count follows the laid-out
        // width. The layout is then activated again to place the cards.
        page->setPageWidth(page->width());
        paper.layout()->activate();
        ASSERT_EQ(page->columns(), width < 560 ? 1 : 2) << width;
        const QImage image = testing::renderWidget(paper, 1);
        ASSERT_TRUE(image.save(QString::fromStdString((folder / ("pest-control-" + std::to_string(width) + ".png")).string())));

        // A card's parent widget is the frame its row places it in, so the test compares frames
        // rather than cards.
        const auto frame = [&](PestToolKind kind) { return page->card(kind).parentWidget()->geometry(); };
        if (width < 560) {
            EXPECT_EQ(frame(PestToolKind::shoo).left(), frame(PestToolKind::gourd).left());
            EXPECT_LT(frame(PestToolKind::shoo).bottom(), frame(PestToolKind::spray).top());
            EXPECT_LT(frame(PestToolKind::fire).bottom(), frame(PestToolKind::gourd).top());
        } else {
            // Cards of a row stand equally tall, each row at its own height.
            EXPECT_EQ(frame(PestToolKind::shoo).top(), frame(PestToolKind::spray).top());
            EXPECT_EQ(frame(PestToolKind::shoo).height(), frame(PestToolKind::spray).height());
            EXPECT_EQ(frame(PestToolKind::fire).height(), frame(PestToolKind::gourd).height());
            EXPECT_LT(frame(PestToolKind::shoo).right(), frame(PestToolKind::spray).left());
            EXPECT_LT(frame(PestToolKind::spray).bottom(), frame(PestToolKind::fire).top());
        }
        page->setParent(nullptr);
    }
    // The last pass was at 560, so two columns give two rows of cards.
    EXPECT_EQ(page->cardRows().size(), 2u);
}

TEST_F(PestControlSectionTest, IdleToolsLeaveTheClockStillAndTheGourdWithoutADetailLine) {
    auto page = makePage();
    bench.loop.runPending();
    // With no tool recharging the clock is stopped, and thirty seconds later its time has not
    // moved.
    EXPECT_FALSE(page->clock().isRunning());
    EXPECT_EQ(plateText(*page, PestToolKind::shoo).toStdString(), L10n::PestControl::harmless());
    EXPECT_EQ(plateText(*page, PestToolKind::spray).toStdString(), L10n::PestControl::ready());
    EXPECT_EQ(page->card(PestToolKind::gourd).plate().tone(), StatusTone::ready);
    EXPECT_TRUE(page->card(PestToolKind::gourd).detailLine()->isHidden());
    const Date before = page->clock().now();
    bench.loop.advance(30);
    EXPECT_EQ(page->clock().now(), before);

    // The shoo's first row follows the setting.
    bench.changeSettings([](AppSettings& settings) { settings.habits.scatterDuration = 300; });
    settlePestPage(*page);
    EXPECT_EQ(page->card(PestToolKind::shoo).propertyRows()[0].second.toStdString(), Formatters::duration(300));
}

TEST_F(PestControlSectionTest, AFireIsUnderWayThenCountsDownOnceASecondThenIsReady) {
    auto page = makePage();
    // The overlay reports four visible pests before the fire starts. Meanwhile the spray card
    // stays ready, so one tool's state does not spill into another.
    bench.overlay->onVisibleCountChange(4);
    model->exterminate(Extermination::fire);
    bench.overlay->onExterminatingChange(true);
    settlePestPage(*page);
    EXPECT_EQ(plateText(*page, PestToolKind::fire).toStdString(), L10n::PestControl::underWay());
    EXPECT_EQ(page->card(PestToolKind::fire).plate().tone(), StatusTone::alarm);
    EXPECT_EQ(plateText(*page, PestToolKind::spray).toStdString(), L10n::PestControl::ready());

    // Once extermination ends the fire recharges for 600 seconds, shown as 10:00, and the clock
    // starts.
    bench.overlay->onExterminatingChange(false);
    settlePestPage(*page);
    EXPECT_TRUE(page->clock().isRunning());
    EXPECT_EQ(plateText(*page, PestToolKind::fire), QStringLiteral("10:00"));
    EXPECT_EQ(page->card(PestToolKind::fire).plate().tone(), StatusTone::charging);
    // After 1.05 s the plate reads 9:59. After 599.05 s in all, 0.95 s remain and read 0:01, so
    // the remainder is rounded up to whole seconds. Two more seconds pass the end: the plate reads
    // ready and the clock stops.
    bench.loop.advance(1.05);
    EXPECT_EQ(plateText(*page, PestToolKind::fire), QStringLiteral("9:59"));
    bench.loop.advance(598);
    EXPECT_EQ(plateText(*page, PestToolKind::fire), QStringLiteral("0:01"));
    bench.loop.advance(2);
    EXPECT_EQ(plateText(*page, PestToolKind::fire).toStdString(), L10n::PestControl::ready());
    EXPECT_EQ(page->card(PestToolKind::fire).plate().tone(), StatusTone::ready);
    EXPECT_FALSE(page->clock().isRunning());
    EXPECT_EQ(plateText(*page, PestToolKind::spray).toStdString(), L10n::PestControl::ready());
}

TEST_F(PestControlSectionTest, APageGoneTakesItsClockWithIt) {
    auto page = makePage();
    bench.overlay->onVisibleCountChange(4);
    model->exterminate(Extermination::spray);
    bench.overlay->onExterminatingChange(true);
    bench.overlay->onExterminatingChange(false);
    settlePestPage(*page);
    ASSERT_TRUE(page->clock().isRunning());
    // Destroying the page takes the clock's pending tick out of the loop. Advancing afterwards
    // runs the loop with no page left to tick.
    const std::size_t withClock = bench.loop.pendingCount();
    page.reset();
    EXPECT_LT(bench.loop.pendingCount(), withClock);
    bench.loop.advance(2);
}

} // namespace
} // namespace grubin
