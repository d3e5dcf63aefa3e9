/*
 * Drives an OverlayStage over a FakeOverlayWindow, whose shared FakeWindowState records shows,
 * clears and each presented damage list. The screen is 400 × 300, the clock reads the fixture's
 * now, and a sheet store builds blank red sheets. Sheets are published only when the manual loop
 * runs, so renderReady renders once to request them, runs the loop until each showable pose has
 * its sheet, and renders again. The tests cover the margin around the display, showing and hiding,
 * the pool of spare sprites, partial damage, shadows, covering, and following screen changes.
 */
#include <gtest/gtest.h>

#include "Foundation/ManualMainLoop.hpp"
#include "Rendering/Layers/Transaction.hpp"
#include "Overlay/OverlayStage.hpp"
#include "Rendering/Sprites/SpecimenRenderer.hpp"
#include "Rendering/Sprites/SpriteSheetStore.hpp"
#include "Support/MainLoopWaiting.hpp"
#include "Support/PlatformFakes.hpp"
#include "app/Overlay/OverlayTestSupport.hpp"

namespace grubin {
namespace {

class OverlayStageTest : public ::testing::Test {
protected:
    OverlayStageTest() {
        // The constructor body runs after every member is initialised, so the window state,
        // screen, frame and loop the stage takes already exist. The clock lambda reads now on each
        // call, so a test moves time by assigning it.
        stage = std::make_unique<OverlayStage>(1, screen, frame, std::make_unique<testing::FakeOverlayWindow>(window),
                                               [this] { return now; }, loop);
    }

    static InsectPose pose(std::string id, Point at) {
        InsectPose pose = SpecimenRenderer::restingPose(InsectSpecies::ladybug, 10, at, 0);
        pose.id = std::move(id);
        return pose;
    }

    /// Renders until the sheets the poses need are published.
    void renderReady(const std::vector<InsectPose>& poses) {
        render(poses);
        ASSERT_TRUE(testing::runUntil(loop, [&] {
            for (const auto& p : poses) {
                // Poses the stage would not show are not waited for, since their sheets are not
                // needed to draw anything.
                if (stage->mayShow(p) && !sheets.sheet(p.species, SpriteSheetStore::sizeClass(p), 1)) return false;
            }
            return true;
        }));
        render(poses);
    }
    void render(const std::vector<InsectPose>& poses) {
        stage->render(poses, sheets, MediaTime{now}, SimulationTime{now});
    }

    ManualMainLoop loop;
    TimeInterval now = 100;
    DisplayScreen screen = testing::screen({0, 0, 400, 300}, "A");
    Rect frame{0, 0, 400, 300};
    std::shared_ptr<testing::FakeWindowState> window = std::make_shared<testing::FakeWindowState>();
    // The builder ignores its second argument and returns a small sheet filled with one colour for
    // any key.
    SpriteSheetStore sheets{loop, [](const SpriteSheetStore::Key& key, double) {
                                return testing::blankSheet(key, Color{0.8, 0.2, 0.1, 1});
                            }};
    std::unique_ptr<OverlayStage> stage;
};

TEST_F(OverlayStageTest, PosesJustOffTheDisplayAreDrawnWithinTheirRadiusAndTheMargin) {
    struct Case {
        Point at;
        double radius;
        bool shown;
    };
    // The display is 400 × 300 and a pose shows while it is less than radius + 40 beyond an edge.
    // For example, y = 351 is shown since 351 < 300 + 12 + 40 = 352, and 353 is not. With radius
    // 0, x = 430 is shown against the limit of 440, and 441 is not.
    const Case cases[] = {
        {{-30, 150}, 12, true},   // 30 < 12 + 40
        {{-51.9, 150}, 12, true},
        {{-52.1, 150}, 12, false},
        {{200, 351}, 12, true},
        {{200, 353}, 12, false},
        {{430, 150}, 0, true},
        {{441, 150}, 0, false},
    };
    for (const auto& c : cases) {
        InsectPose p = pose("a", c.at);
        p.visualRadius = c.radius;
        EXPECT_EQ(stage->mayShow(p), c.shown) << c.at.x << ", " << c.at.y;
    }
}

TEST_F(OverlayStageTest, AStageWithNothingToShowStaysHiddenAndTheFirstSpriteOrdersItFront) {
    render({});
    EXPECT_FALSE(window->visible);
    // Rendering nothing never calls show, so the count stays zero.
    EXPECT_EQ(window->shows, 0);

    now = 105;
    renderReady({pose("ladybug-0", {100, 100})});
    EXPECT_TRUE(window->visible);
    EXPECT_EQ(stage->shownAt(), 105);
    EXPECT_EQ(stage->spriteCount(), 1u);
    // The whole picture is shown when the window appears.
    ASSERT_FALSE(window->presented.empty());
    // The first present after showing covers the whole 400 × 300 frame, not just the guest.
    EXPECT_EQ(window->presented.front().front(), (PixelRect{0, 0, 400, 300}));

    render({});
    EXPECT_FALSE(window->visible);
    EXPECT_EQ(stage->spriteCount(), 0u);
    // The one sprite goes to the spare pool rather than being destroyed.
    EXPECT_EQ(stage->spareCount(), 1u);
}

TEST_F(OverlayStageTest, APoseWithoutASheetIsLeftOutAndGivesItsSpriteBackInTheSameRender) {
    renderReady({pose("ladybug-0", {100, 100})});
    ASSERT_EQ(stage->spriteCount(), 1u);
    // A pose of a species whose sheet is not built yet, under the same id.
    InsectPose other = pose("ladybug-0", {100, 100});
    other.species = InsectSpecies::mosquito;
    // Same id but a species with no sheet yet: the sprite cannot be drawn, so it returns to the
    // pool within this render.
    render({other});
    EXPECT_EQ(stage->spriteCount(), 0u);
    EXPECT_EQ(stage->spareCount(), 1u);
    renderReady({other});
    EXPECT_EQ(stage->spriteCount(), 1u);
    EXPECT_EQ(stage->spareCount(), 0u);
}

TEST_F(OverlayStageTest, ThePoolKeepsAtMostTwentyFourLayers) {
    std::vector<InsectPose> many;
    for (int i = 0; i < 30; ++i) many.push_back(pose("ladybug-" + std::to_string(i), {10.0 + i * 10, 100}));
    renderReady(many);
    EXPECT_EQ(stage->spriteCount(), 30u);
    render({});
    EXPECT_EQ(stage->spriteCount(), 0u);
    // Thirty sprites are freed at once, but the pool keeps only spareLimit of them.
    EXPECT_EQ(stage->spareCount(), OverlayStage::spareLimit);
}

TEST_F(OverlayStageTest, OnlyWhatChangedIsShownAgain) {
    renderReady({pose("ladybug-0", {100, 100}), pose("ladybug-1", {300, 200})});
    window->presented.clear();
    render({pose("ladybug-0", {100, 100}), pose("ladybug-1", {300, 200})});
    EXPECT_TRUE(window->presented.empty()) << "a still guest repaints nothing";

    // Moving one guest 10 points must present once, with a damage area under a twentieth of the
    // frame (6000 pixels).
    render({pose("ladybug-0", {110, 100}), pose("ladybug-1", {300, 200})});
    ASSERT_EQ(window->presented.size(), 1u);
    long long area = 0;
    for (const auto& rect : window->presented.front()) {
        area += rect.area();
        // Near the moved guest only: rows count from the top.
        EXPECT_LT(rect.right(), 200);
        // The guest at y = 100 from the bottom is row 200 from the top, so its damage lies below
        // row 150.
        EXPECT_GT(rect.top, 150);
    }
    EXPECT_LT(area, 400 * 300 / 20);
}

TEST_F(OverlayStageTest, ShadowsAreDrawnOnlyWhereTheWindowShowsTranslucency) {
    // Goes false, true, false so that the shadow is checked both appearing and being hidden again.
    for (const bool translucent : {false, true, false}) {
        window->translucent = translucent;
        renderReady({pose("ladybug-0", {100, 100})});
        const SpriteInsectLayer* sprite = stage->sprite("ladybug-0");
        ASSERT_TRUE(sprite && sprite->shadow()->superlayer());
        EXPECT_EQ(sprite->shadow()->superlayer()->isHidden(), !translucent) << translucent;
        EXPECT_FALSE(sprite->body()->superlayer()->isHidden()) << translucent;
    }
}

TEST_F(OverlayStageTest, CoveredOnlyWhenVisibleObscuredAndPastTheGrace) {
    struct Case {
        bool visible;
        bool unobscured;
        TimeInterval sinceShown;
        bool covered;
    };
    const Case cases[] = {
        {false, false, 10, false}, {true, false, 0.5, false}, {true, false, 0.51, true}, {true, true, 10, false},
    };
    for (const auto& c : cases) {
        // Each case starts hidden, so show, called at 200, sets the shown time the case measures
        // from.
        stage->removeAll();
        now = 200;
        if (c.visible) stage->show();
        window->unobscured = c.unobscured;
        now = 200 + c.sinceShown;
        EXPECT_EQ(stage->isCovered(), c.covered) << c.visible << c.unobscured << c.sinceShown;
    }
}

TEST_F(OverlayStageTest, ShowLeavesAVisibleWindowAndItsTimeAlone) {
    now = 10;
    stage->show();
    now = 20;
    stage->show();
    EXPECT_EQ(stage->shownAt(), 10);
    EXPECT_EQ(window->shows, 1);
}

TEST_F(OverlayStageTest, ACoveredStageIsClearedOnceAndShownWholeWhenSeenAgain) {
    renderReady({pose("ladybug-0", {100, 100})});
    stage->clearCovered();
    // A second clear on a stage already cleared does nothing more.
    stage->clearCovered();
    EXPECT_EQ(window->clears, 1);
    window->presented.clear();
    render({pose("ladybug-0", {100, 100})});
    ASSERT_FALSE(window->presented.empty());
    // After a clear, the next render presents the whole frame again rather than only what changed.
    EXPECT_EQ(window->presented.back().front(), (PixelRect{0, 0, 400, 300}));
}

TEST_F(OverlayStageTest, UpdateFollowsOnlyARealChange) {
    const Layer& world = *stage->world();
    stage->update(screen, frame);
    EXPECT_EQ(world.bounds(), frame);
    const Bitmap* picture = stage->picture();

    DisplayScreen moved = testing::screen({400, 0, 400, 300}, "A");
    stage->update(moved, Rect(400, 0, 400, 300));
    EXPECT_EQ(world.bounds(), Rect(400, 0, 400, 300));
    EXPECT_EQ(stage->traffic()->position(), (Point{400, 0}));
    EXPECT_EQ(window->screen.geometry, moved.geometry);
    // Moving without resizing keeps the same bitmap, as the pointer comparison shows.
    EXPECT_EQ(stage->picture(), picture) << "the same size keeps the picture";

    DisplayScreen sharper = testing::screen({400, 0, 400, 300}, "A", 2);
    stage->update(sharper, Rect(400, 0, 400, 300));
    EXPECT_EQ(stage->devicePixelRatio(), 2);
    ASSERT_NE(stage->picture(), nullptr);
    // 400 points at a pixel ratio of 2 give a picture 800 pixels wide, and the window is handed
    // the new one.
    EXPECT_EQ(stage->picture()->width(), 800);
    EXPECT_EQ(window->picture, stage->picture());
}

TEST_F(OverlayStageTest, RemoveAllOnAnEmptyStageOnlyOrdersTheWindowOut) {
    stage->show();
    stage->removeAll();
    EXPECT_FALSE(window->visible);
    // With no sprites to free, removeAll leaves the pool empty and only hides the window.
    EXPECT_EQ(stage->spareCount(), 0u);
    stage->close();
    EXPECT_TRUE(window->closed);
}

} // namespace
} // namespace grubin
