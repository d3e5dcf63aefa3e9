/*
 * Checks PestControlGuide's column layout, its cooldown readouts, its details button and its
 * teardown against a model built by AppModelBench. The bench supplies the manual loop, the clock
 * and an overlay whose callbacks the tests call directly to imitate visibility and extermination
 * changes. The guide chooses one or two columns from its page width, refreshes its rows through
 * work queued on the loop and runs a once-a-second clock only while a cooldown is counting.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLayout>
#include <QVBoxLayout>

#include <limits>
#include <memory>

#include "Model/AppModel.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "Support/TestApplication.hpp"
#include "Support/WidgetEvents.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/PestControlGuide.hpp"
#include "UI/Components/Surfaces.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

TEST(PestControlGuideColumns, TwoFromAPageWidthOf520) {
    const struct {
        double pageWidth;
        int columns;
    } cases[] = {
        {0, 1}, {519, 1}, {519.9, 1}, {520, 2}, {560, 2}, {PestControlGuide::defaultPageWidth, 2},
        {std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(pestControlGuideColumns(testCase.pageWidth), testCase.columns) << testCase.pageWidth;
    }
}

class PestControlGuideTest : public testing::WidgetTest {
protected:
    // bench is declared before model and animations, so it exists before they are built from it.
    testing::AppModelBench bench;
    std::unique_ptr<AppModel> model = bench.build();
    AnimationDriver animations{bench.loop};

    // Five pests are visible and within reach before any guide is made.
    PestControlGuideTest() {
        bench.overlay->onVisibleCountChange(5);
        bench.overlay->inReach = 5;
    }

    std::unique_ptr<PestControlGuide> makeGuide(std::function<void()> showDetails = {}) {
        // showDetails may be empty, and the guide then has no details action.
        return std::make_unique<PestControlGuide>(*model, bench.loop, animations, bench.clock(), std::move(showDetails));
    }

    /// The guide on paper at a page width, laid out at its height for that width.
    static QImage render(PestControlGuide& guide, int width) {
        PaperBackground page;
        // The layout is parented to page, so page deletes it.
        auto* stack = new QVBoxLayout(&page);
        stack->setContentsMargins(16, 16, 16, 16);
        // Reparenting into page lets the layout size the guide. Detaching it before page is
        // destroyed keeps Qt from deleting a guide still owned by the test's unique_ptr.
        guide.setParent(&page);
        stack->addWidget(&guide);
        page.resize(width, page.sizeHint().height());
        page.layout()->activate();
        const QImage image = testing::renderWidget(page);
        guide.setParent(nullptr);
        return image;
    }
};

TEST_F(PestControlGuideTest, StandsTheToolsInTwoColumnsFrom520) {
    auto guide = makeGuide();
    EXPECT_EQ(guide->columns(), 2);
    const std::filesystem::path folder = testing::testOutputFolder("PestControlGuide");
    for (const int pageWidth : {519, 520}) {
        guide->setPageWidth(pageWidth);
        const QImage image = render(*guide, pageWidth);
        // The images are saved so each layout can be inspected by eye.
        ASSERT_TRUE(image.save(QString::fromStdString((folder / ("guide-" + std::to_string(pageWidth) + ".png")).string())));
        const QRect shoo = guide->row(PestToolKind::shoo).geometry();
        const QRect spray = guide->row(PestToolKind::spray).geometry();
        const QRect fire = guide->row(PestToolKind::fire).geometry();
        // At 519 the tool rows stack in one column; at 520 shoo and spray sit side by side, and
        // fire starts a second row at least 10 below.
        if (pageWidth == 519) {
            EXPECT_EQ(guide->columns(), 1);
            EXPECT_EQ(shoo.left(), spray.left());
            EXPECT_LT(shoo.bottom(), spray.top());
        } else {
            EXPECT_EQ(guide->columns(), 2);
            EXPECT_EQ(shoo.top(), spray.top());
            EXPECT_LT(shoo.right(), spray.left());
            EXPECT_EQ(fire.left(), shoo.left());
            EXPECT_GE(fire.top() - shoo.bottom(), 10);
        }
    }
}

TEST_F(PestControlGuideTest, ACooldownCountsDownOnceASecondThenTheClockStops) {
    auto guide = makeGuide();
    // A spray starts a 3:00 cooldown. Toggling exterminating and running the pending work
    // refreshes the row and starts the clock.
    model->exterminate(Extermination::spray);
    bench.overlay->onExterminatingChange(true);
    bench.overlay->onExterminatingChange(false);
    bench.loop.runPending();
    EXPECT_EQ(guide->row(PestToolKind::spray).readout(), (PestToolReadout{"3:00", StatusTone::charging}));
    EXPECT_TRUE(guide->clock().isRunning());
    bench.loop.advance(1.05);
    EXPECT_EQ(guide->row(PestToolKind::spray).readout().text, "2:59");
    // Past the end of the cooldown the row reads ready, and the clock stops because nothing is
    // left to count.
    bench.loop.advance(180);
    EXPECT_EQ(guide->row(PestToolKind::spray).readout(),
              (PestToolReadout{L10n::PestControl::ready(), StatusTone::ready}));
    EXPECT_FALSE(guide->clock().isRunning());
}

TEST_F(PestControlGuideTest, TheDetailsButtonCallsItsActionOrNothing) {
    auto silent = makeGuide();
    // The first guide has no action, so clicking its details button must do nothing.
    testing::click(silent->detailsButton(), QRectF(silent->detailsButton().rect()).center());
    int shown = 0;
    auto guide = makeGuide([&shown] { shown += 1; });
    // The guide is given a width and layout before the click, so capFrame has real geometry to
    // hit.
    guide->resize(600, guide->sizeHint().height());
    guide->layout()->activate();
    testing::click(guide->detailsButton(), guide->detailsButton().capFrame().center());
    EXPECT_EQ(shown, 1);
}

TEST_F(PestControlGuideTest, AGuideGoneTakesItsClockAndPendingRefreshesWithIt) {
    auto guide = makeGuide();
    model->exterminate(Extermination::fire);
    bench.loop.runPending();
    ASSERT_TRUE(guide->clock().isRunning());
    const std::size_t withClock = bench.loop.pendingCount();
    // Destroying the guide removes exactly one pending entry, its clock tick.
    guide.reset();
    EXPECT_EQ(bench.loop.pendingCount(), withClock - 1);
    auto another = makeGuide();
    // The count change queues a refresh for another. Destroying another must drop it, so advancing
    // the loop afterwards runs nothing that belongs to it.
    bench.overlay->onVisibleCountChange(3);
    another.reset();
    bench.loop.advance(0.5);
}

} // namespace
} // namespace grubin
