/*
 * Tests for SpriteInsectLayer, which shows a pose from a SpriteSheet on a shadow layer and a body
 * layer, with a char overlay attached to the body. The fixture builds a tiny ladybug sheet and a
 * 200 by 200 stage holding the sprite's shadow below its body, rendered by a LayerRenderer. The
 * tests cover thresholds that skip tiny changes, scaling for altitude, crumble and capture, a
 * charred atlas that is made in the background before its overlay appears, trimmed cells that
 * render exactly like whole cells, and sheets that have no cell for the pose.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Layers/LayerRenderer.hpp"
#include "Rendering/Sprites/SpecimenRenderer.hpp"
#include "Rendering/Sprites/SpriteInsectLayer.hpp"
#include "Support/Eventually.hpp"

namespace grubin {
namespace {

// Six blank 8 by 6 stand frames, four fly frames and a 4 by 4 shadow; the body length can be
// changed so that the same pose draws at another scale.
std::shared_ptr<SpriteSheet> tinySheet(double bodyLength = 20) {
    std::vector<SpriteFrameList> lists{{{SpriteClip::stand, {}}, {}}, {{SpriteClip::fly, {}}, {}}};
    for (int i = 0; i < 6; ++i) lists[0].images.push_back(std::move(*Bitmap::make(8, 6)).share());
    for (int i = 0; i < 4; ++i) lists[1].images.push_back(std::move(*Bitmap::make(8, 6)).share());
    auto shadow = std::move(*Bitmap::make(4, 4)).share();
    // A non-empty atlas so a charred copy can be made.
    auto atlas = SpriteAtlas::pack(lists);
    return std::make_shared<SpriteSheet>(InsectSpecies::ladybug, bodyLength, 1, Size{8, 6}, Point{4, 3},
                                         SpriteClipSet{SpriteClip::stand, SpriteClip::fly},
                                         SpriteSheet::Shadow{shadow, Rect(-2, -2, 4, 4), {0.5, 0.5}}, std::move(atlas));
}

class SpriteInsectLayerTest : public ::testing::Test {
protected:
    // The 200-point stage renders into 50 by 50 pixels at scale 0.25, and the shadow is added
    // first so it draws beneath the body.
    SpriteInsectLayerTest() {
        stage->setBounds(Rect(0, 0, 200, 200));
        renderer = LayerRenderer::make(50, 50, 0.25, stage);
        stage->addSublayer(sprite.shadow());
        stage->addSublayer(sprite.body());
    }
    // A resting ladybug 20 long at the stage centre, heading 0.
    InsectPose pose() const { return SpecimenRenderer::restingPose(InsectSpecies::ladybug, 20, {100, 100}, 0); }

    std::shared_ptr<SpriteSheet> sheet = tinySheet();
    std::shared_ptr<Layer> stage = std::make_shared<Layer>();
    SpriteInsectLayer sprite;
    std::unique_ptr<LayerRenderer> renderer;
};

TEST_F(SpriteInsectLayerTest, AStillGuestWritesNothingAndSmallMovesWaitForTheirThreshold) {
    // The first apply sets the atlas as the body's contents, a centre anchor and the pose
    // position.
    sprite.apply(pose(), sheet);
    EXPECT_EQ(sprite.body()->contents(), sheet->atlas());
    EXPECT_EQ(sprite.body()->anchorPoint(), (Point{0.5, 0.5}));
    EXPECT_EQ(sprite.body()->position(), (Point{100, 100}));
    // At rest the shadow sits 1.4 right of and 2.2 below the body, at opacity 0.36.
    EXPECT_NEAR(sprite.shadow()->position().x, 101.4, 1e-12);
    EXPECT_NEAR(sprite.shadow()->position().y, 97.8, 1e-12);
    EXPECT_FLOAT_EQ(sprite.shadow()->opacity(), 0.36f);
    renderer->render();
    // After a render, applying the same pose again must leave nothing to redraw.
    sprite.apply(pose(), sheet);
    EXPECT_FALSE(renderer->needsRender()) << "an idle guest damages nothing";

    InsectPose moving = pose();
    // A 0.2 shift and a 0.005 turn stay below the thresholds, so neither position nor transform is
    // written.
    moving.position.x += 0.2;
    moving.heading = 0.005;
    sprite.apply(moving, sheet);
    EXPECT_EQ(sprite.body()->position().x, 100);
    EXPECT_TRUE(sprite.body()->transform().isIdentity());
    // The next 0.1 brings the shift to 0.3 from the last written position, which crosses the
    // threshold and writes 100.3.
    moving.position.x += 0.1;
    sprite.apply(moving, sheet);
    EXPECT_NEAR(sprite.body()->position().x, 100.3, 1e-12);

    // Just below π to just above −π is a small turn.
    InsectPose turned = pose();
    // 3.14 and −3.14 are only about 0.003 apart across the wrap, so the transform stays as it was.
    turned.heading = 3.14;
    sprite.apply(turned, sheet);
    const AffineTransform before = sprite.body()->transform();
    turned.heading = -3.14;
    sprite.apply(turned, sheet);
    EXPECT_EQ(sprite.body()->transform(), before);
}

TEST_F(SpriteInsectLayerTest, ScalesForAltitudeCrumbleAndCapture) {
    InsectPose flying = pose();
    flying.altitude = 1;
    flying.wingBeat = 1;
    // Flying at altitude 1 selects the fly clip, which was baked at that altitude, so the body
    // keeps scale 1.
    sprite.apply(flying, sheet);
    EXPECT_NEAR(sprite.body()->transform().a, 1, 1e-12) << "the fly clip was drawn at altitude 1";
    // At altitude the shadow moves further away, grows to 1.35 and fades to 0.14.
    EXPECT_NEAR(sprite.shadow()->position().x, 117.4, 1e-12);
    EXPECT_NEAR(sprite.shadow()->position().y, 71.8, 1e-12);
    EXPECT_NEAR(sprite.shadow()->transform().a, 1.35, 1e-12);
    EXPECT_FLOAT_EQ(sprite.shadow()->opacity(), 0.14f);

    InsectPose crumbled = pose();
    crumbled.demise.crumble = 1;
    // Full crumble and a half-size capture together shrink the body to 0.35.
    crumbled.capture = CapturePose{.scale = 0.5};
    sprite.apply(crumbled, sheet);
    EXPECT_NEAR(sprite.body()->transform().a, 0.35, 1e-12);
    EXPECT_NEAR(sprite.shadow()->transform().a, 0.5, 1e-12) << "the shadow keeps its size but for the capture";
}

TEST_F(SpriteInsectLayerTest, CharOverlayFollowsTheAmount) {
    InsectPose burning = pose();
    // Charring of 0.01 shows no overlay; 0.011 starts building the charred atlas in the
    // background, so no overlay appears yet.
    burning.demise = {.cause = Extermination::fire, .charring = 0.01};
    sprite.apply(burning, sheet);
    EXPECT_FALSE(sprite.charOverlay());
    burning.demise.charring = 0.011;
    sprite.apply(burning, sheet);
    EXPECT_FALSE(sprite.charOverlay()) << "the charred atlas is being made";
    // Polls until the sheet's charred atlas exists; the next apply then attaches the overlay.
    ASSERT_TRUE(testing::eventually([&] { return sheet->charredAtlas() != nullptr; }));
    sprite.apply(burning, sheet);
    ASSERT_TRUE(sprite.charOverlay());
    // Opacity is 0.30682 at charring 0.011 and reaches only 0.92 at full charring.
    EXPECT_FLOAT_EQ(sprite.charOverlay()->opacity(), 0.30682f);
    EXPECT_EQ(sprite.charOverlay()->superlayer(), sprite.body().get());
    burning.demise.charring = 0.99;
    sprite.apply(burning, sheet);
    burning.demise.charring = 1.0;
    sprite.apply(burning, sheet);
    EXPECT_FLOAT_EQ(sprite.charOverlay()->opacity(), 0.92f);

    // Another sheet drops the overlay and builds it again once that sheet's copy is ready.
    const auto other = tinySheet(40);
    // The other sheet is baked at length 40, so the 20-long pose draws at scale 0.5, and the old
    // overlay is dropped until this sheet's charred atlas is ready.
    sprite.apply(burning, other);
    EXPECT_FALSE(sprite.charOverlay());
    EXPECT_EQ(sprite.body()->contents(), other->atlas());
    EXPECT_NEAR(sprite.body()->transform().a, 0.5, 1e-12);
    ASSERT_TRUE(testing::eventually([&] { return other->charredAtlas() != nullptr; }));
    sprite.apply(burning, other);
    ASSERT_TRUE(sprite.charOverlay());

    // reset removes the overlay and detaches both layers from the stage.
    sprite.reset();
    EXPECT_FALSE(sprite.charOverlay());
    EXPECT_EQ(sprite.body()->superlayer(), nullptr);
    EXPECT_EQ(sprite.shadow()->superlayer(), nullptr);
}

/// A sheet whose one standing frame paints a small off-centre blot, soft at its rim.
std::shared_ptr<SpriteSheet> blotSheet() {
    // One 40 by 30 stand frame holding a semi-transparent ellipse off to one side.
    auto image = Bitmap::make(40, 30);
    {
        Context context(*image);
        context.setFillColor({0.8, 0.3, 0.1, 0.9});
        context.fillEllipse(Rect(24.3, 5.6, 9.5, 6.2));
    }
    std::vector<SpriteFrameList> lists{{{SpriteClip::stand, {}}, {std::move(*image).share()}}};
    return std::make_shared<SpriteSheet>(InsectSpecies::ladybug, 20, 1, Size{40, 30}, Point{20, 15},
                                         SpriteClipSet{SpriteClip::stand},
                                         SpriteSheet::Shadow{nullptr, Rect(-2, -2, 4, 4), {0.5, 0.5}},
                                         SpriteAtlas::pack(lists));
}

TEST(SpriteInsectLayerPicture, ThePaintedPartPutsThePixelsTheWholeCellWould) {
    const auto sheet = blotSheet();
    // For each heading and scale, the sprite's trimmed layer is compared with a reference layer
    // that shows the whole 40 by 30 cell at the same position and transform.
    for (const double heading : {0.0, 0.7, 2.9, -1.3}) {
        for (const double scale : {1.0, 2.0}) {
            const InsectPose pose = SpecimenRenderer::restingPose(InsectSpecies::ladybug, 20, {61.3, 58.7}, heading);
            SpriteInsectLayer sprite;
            const auto stage = std::make_shared<Layer>();
            stage->setBounds(Rect(0, 0, 120, 120));
            stage->addSublayer(sprite.body());
            const auto shown = LayerRenderer::make(240, 240, scale, stage);
            sprite.apply(pose, sheet);
            // A body narrower than 20 shows the layer was cut down to the blot rather than the
            // 40-wide cell.
            ASSERT_LT(sprite.body()->bounds().width(), 20) << "only the blot's part is shown";

            const auto whole = std::make_shared<Layer>();
            whole->setContents(sheet->atlas());
            whole->setContentsRect(sheet->frame(pose)->contentsRect);
            whole->setBounds(Rect(0, 0, 40, 30));
            whole->setPosition(sprite.body()->position());
            whole->setTransform(sprite.body()->transform());
            const auto reference = std::make_shared<Layer>();
            reference->setBounds(Rect(0, 0, 120, 120));
            reference->addSublayer(whole);
            const auto expected = LayerRenderer::make(240, 240, scale, reference);
            shown->render();
            expected->render();
            // A turned part is sampled from its own first column, so the rounding of the
            // sampling steps may move a channel by one level; nothing moves and nothing is cut.
            const Bitmap& a = shown->bitmap();
            const Bitmap& b = expected->bitmap();
            int painted = 0;
            for (int row = 0; row < a.height(); ++row) {
                // Compares every byte, four per pixel; a channel may differ by one level, but zero
                // and non-zero must match so the coverage is identical.
                for (int x = 0; x < a.width() * 4; ++x) {
                    const int p = a.data()[row * a.stride() + x];
                    const int q = b.data()[row * b.stride() + x];
                    ASSERT_LE(std::abs(p - q), 1) << heading << " at " << scale << ": " << x / 4 << ", " << row;
                    ASSERT_EQ(p == 0, q == 0) << heading << " at " << scale << ": " << x / 4 << ", " << row;
                    painted += p != 0;
                }
            }
            // Guards against both pictures being empty, which would pass the comparison trivially.
            EXPECT_GT(painted, 100) << heading << " at " << scale;
        }
    }
}

TEST_F(SpriteInsectLayerTest, APoseWithoutACellChangesNothing) {
    // An empty clip set and atlas have no cell for any pose.
    const auto empty = std::make_shared<SpriteSheet>(InsectSpecies::ladybug, 20, 1, Size{8, 6}, Point{4, 3},
                                                     SpriteClipSet{}, SpriteSheet::Shadow{}, SpriteAtlas{});
    sprite.apply(pose(), empty);
    // The body stays at its default position at the origin.
    EXPECT_EQ(sprite.body()->position(), (Point{0, 0}));
}

} // namespace
} // namespace grubin
