#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "Foundation/ManualMainLoop.hpp"
#include "Rendering/Canvas/Png.hpp"
#include "Rendering/Sprites/SpriteSheetStore.hpp"
#include "Support/MainLoopWaiting.hpp"
#include "Support/TestApplication.hpp"
#include "UI/Components/LiveSpecimenView.hpp"
#include "UI/Components/SpecimenImage.hpp"

namespace grubin {
namespace {

constexpr double facingUp = std::numbers::pi / 2;

class SpecimenViewsTest : public testing::WidgetTest {};

int alphaSum(const QImage& image) {
    int sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) sum += qAlpha(image.pixel(x, y));
    }
    return sum;
}

/// How much of a picture is covered, and the box of its pixels more than half opaque.
struct Coverage {
    long long alpha = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Coverage coverage(const Bitmap& bitmap) {
    Coverage result;
    for (int y = 0; y < bitmap.height(); ++y) {
        const std::uint8_t* row = bitmap.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.stride());
        for (int x = 0; x < bitmap.width(); ++x) {
            const int alpha = row[4 * x + 3];
            result.alpha += alpha;
            if (alpha <= 128) continue;
            result.left = std::min(result.left, x);
            result.right = std::max(result.right, x);
            result.top = std::min(result.top, y);
            result.bottom = std::max(result.bottom, y);
        }
    }
    return result;
}

TEST(SpecimenImagesKey, WholePointsAndHundredthsOfTheHeading) {
    EXPECT_EQ(SpecimenImages::key(InsectSpecies::ant, 38, facingUp), "ant-38-157");
    EXPECT_EQ(SpecimenImages::key(InsectSpecies::ant, 38.9, facingUp), "ant-38-157");
    EXPECT_EQ(SpecimenImages::key(InsectSpecies::stagBeetle, 120, -0.35), "stagBeetle-120--35");
    EXPECT_EQ(SpecimenImages::key(InsectSpecies::ant, NAN, facingUp), std::nullopt);
    EXPECT_EQ(SpecimenImages::key(InsectSpecies::ant, 38, INFINITY), std::nullopt);
    EXPECT_EQ(SpecimenImages::key(InsectSpecies::ant, 1e300, facingUp)->substr(0, 4), "ant-");
}

TEST_F(SpecimenViewsTest, StillPicturesAreDrawnOnceAtLeastTwicePerPoint) {
    const QImage first = SpecimenImages::image(InsectSpecies::ladybug, 30);
    const QImage again = SpecimenImages::image(InsectSpecies::ladybug, 30.6);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.cacheKey(), again.cacheKey()); // one picture, shared
    // The offscreen screen has one pixel per point: raised to two.
    EXPECT_EQ(first.devicePixelRatio(), 2);
    EXPECT_EQ(first.size(), QSize(60, 60));
    EXPECT_GT(qAlpha(first.pixel(30, 30)), 200);
    EXPECT_TRUE(SpecimenImages::image(InsectSpecies::ladybug, NAN).isNull());

    // Less than a pixel a side: no picture at all.
    const QImage empty = SpecimenRenderer::widgetImage(InsectSpecies::ladybug, 0.2, facingUp, true);
    EXPECT_TRUE(empty.isNull());
}

TEST_F(SpecimenViewsTest, AStillSpecimenFillsItsSquare) {
    SpecimenImage view(InsectSpecies::ladybug, 30);
    EXPECT_EQ(view.size(), QSize(30, 30));
    const QImage painted = testing::renderWidget(view);
    EXPECT_GT(qAlpha(painted.pixel(30, 30)), 200);
    EXPECT_EQ(qAlpha(painted.pixel(0, 0)), 0);
}

TEST_F(SpecimenViewsTest, ALiveSpecimenBuildsItsRigWhenShownAndAnimatesOnlyWhileShown) {
    LiveSpecimenView view(InsectSpecies::ant);
    view.resize(60, 60);
    EXPECT_FALSE(view.isAnimating());
    view.show();
    ASSERT_TRUE(view.hasRig());
    EXPECT_TRUE(view.isAnimating());
    // The offscreen window has one pixel per point.
    ASSERT_NE(view.frame(), nullptr);
    EXPECT_EQ(view.frame()->width(), 60);

    const double clock = view.motion().clock();
    view.tick();
    EXPECT_DOUBLE_EQ(view.motion().clock(), clock + 1 / 15.0);

    view.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(view.isAnimating());
    view.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(view.isAnimating());
    view.hide();
    EXPECT_FALSE(view.isAnimating());
    // The clock goes on where it stopped.
    EXPECT_DOUBLE_EQ(view.motion().clock(), clock + 1 / 15.0);
}

TEST_F(SpecimenViewsTest, ALiveSpecimenDrawsItsPoseAndDimsWhenDisabled) {
    LiveSpecimenView view(InsectSpecies::ant);
    view.resize(80, 80);
    view.show();
    ASSERT_TRUE(view.hasRig());
    const QImage enabled = testing::renderWidget(view, 1);
    view.setEnabled(false);
    EXPECT_TRUE(view.isAnimating());
    const QImage disabled = testing::renderWidget(view, 1);
    EXPECT_GT(qAlpha(enabled.pixel(40, 40)), 200);
    EXPECT_NEAR(alphaSum(disabled), alphaSum(enabled) * LiveSpecimenView::disabledOpacity, alphaSum(enabled) * 0.03);
    enabled.save(QString::fromStdString((testing::testOutputFolder("specimens") / "live-ant.png").string()));
}

TEST_F(SpecimenViewsTest, ASpeciesChangeBuildsANewRigAndASizeChangeEases) {
    LiveSpecimenView view(InsectSpecies::ant);
    view.resize(60, 60);
    view.show();
    const double fitted = view.motion().displayedLength() / specimenSizeFactor(InsectSize::medium);
    view.setSizeClass(InsectSize::small);
    view.tick();
    EXPECT_GT(view.motion().displayedLength(), 0.72 * fitted);
    EXPECT_LT(view.motion().displayedLength(), 0.86 * fitted);

    view.setSpecies(InsectSpecies::ladybug);
    EXPECT_EQ(view.species(), InsectSpecies::ladybug);
    ASSERT_TRUE(view.hasRig());
    const double ladybugFitted = view.motion().displayedLength();
    view.tick();
    // A new rig starts at its target length.
    EXPECT_NEAR(view.motion().displayedLength(), ladybugFitted, 1e-9);
}

TEST_F(SpecimenViewsTest, ALiveSpecimenShowsItsSheetOnceBuiltWhereAndAsLargeAsItsRigDrewIt) {
    constexpr double side = 90;
    // The idle routine lasts 12 s.
    constexpr int routineFrames = static_cast<int>(12 * LiveSpecimenMotion::frameRate) + 1;
    ManualMainLoop loop;
    const auto sheets = std::make_shared<SpriteSheetStore>(
        loop, SpriteSheetStore::Builder{},
        [](InsectSpecies species, InsectSize size) { return specimenRestingLength(species, size, side); });
    // Crawlers: every step of their routines has a close cell (a flier's partial wing openings
    // show as its flight frames).
    for (const InsectSpecies species : {InsectSpecies::ant, InsectSpecies::cockroach, InsectSpecies::stagBeetle}) {
        SCOPED_TRACE(std::string(rawValue(species)));
        LiveSpecimenView view(species);
        view.showSheets(sheets);
        view.resize(static_cast<int>(side), static_cast<int>(side));
        view.show();
        EXPECT_TRUE(view.hasRig()) << "posed by its rig until the sheet comes";
        EXPECT_FALSE(view.showsSheet());
        ASSERT_TRUE(testing::runUntil(loop, [&] { return sheets->sheet(species, InsectSize::medium, 1) != nullptr; }));
        view.tick();
        ASSERT_TRUE(view.showsSheet());
        EXPECT_FALSE(view.hasRig());

        // Every frame of a whole routine, since the view starts it at a chance moment: each
        // compared with the same pose drawn by a rig.
        const auto fitting = specimenFitting(species, Rect(0, 0, side, side));
        int highestDrawnTop = std::numeric_limits<int>::max();
        int lowestDrawnTop = std::numeric_limits<int>::min();
        std::vector<int> shownTops;
        for (int frame = 0; frame < routineFrames; ++frame, view.tick()) {
            const InsectPose pose =
                specimenIdlePose(species, view.motion().displayedLength(), fitting.center, view.motion().clock());
            const auto drawn = SpecimenRenderer::image(pose, Size{side, side}, 1, true);
            ASSERT_TRUE(drawn);
            ASSERT_NE(view.frame(), nullptr);
            const Coverage expected = coverage(*drawn);
            const Coverage shown = coverage(*view.frame());
            EXPECT_NEAR(double(shown.alpha), double(expected.alpha), 0.15 * double(expected.alpha)) << frame;
            EXPECT_NEAR(shown.left, expected.left, 7) << frame;
            EXPECT_NEAR(shown.right, expected.right, 7) << frame;
            EXPECT_NEAR(shown.bottom, expected.bottom, 7) << frame;
            highestDrawnTop = std::min(highestDrawnTop, expected.top);
            lowestDrawnTop = std::max(lowestDrawnTop, expected.top);
            shownTops.push_back(shown.top);
        }
        // The antennae lead, facing up: the cells step their sway and grooming and leave out the
        // small flick, so at a given moment the top edge may lie far from the rig's, but not far
        // beyond where the rig's antennae reach over the routine (up to 8 pixels, the ant's).
        for (const int top : shownTops) {
            EXPECT_GE(top, highestDrawnTop - 10);
            EXPECT_LE(top, lowestDrawnTop + 10);
        }
    }
}

TEST_F(SpecimenViewsTest, NarrowViewsGetNoRigAndTwoViewsRunOutOfStep) {
    QWidget window;
    window.resize(100, 100);
    auto* narrow = new LiveSpecimenView(InsectSpecies::ant, &window);
    narrow->setGeometry(0, 0, 4, 60);
    window.show();
    EXPECT_FALSE(narrow->hasRig());
    narrow->tick();
    EXPECT_EQ(narrow->frame(), nullptr);
    // The next usable size builds it.
    narrow->resize(40, 60);
    EXPECT_TRUE(narrow->hasRig());

    LiveSpecimenView other(InsectSpecies::ant);
    EXPECT_NE(narrow->motion().clock(), other.motion().clock());
}

} // namespace
} // namespace grubin
