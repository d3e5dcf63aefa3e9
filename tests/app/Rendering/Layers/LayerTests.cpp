/*
 * Covers Layer geometry and tree editing, and what LayerRenderer draws: contentsRect cells in a
 * y-up atlas, order by z and then insertion, multiplied opacity, masks, skipping of hidden or
 * non-finite layers, which pixels are reported as changed, and placement by scale and root origin.
 * renderLayer is also checked to draw a layer in its own space. Stage gives a root that fills the
 * renderer's bitmap and renders before each pixel read, so every check sees the latest writes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Rendering/Layers/LayerPainting.hpp"
#include "Rendering/Layers/LayerRenderer.hpp"

namespace grubin {
namespace {

// Fills the whole bitmap with one colour and returns it shared.
std::shared_ptr<const Bitmap> solid(int width, int height, Color color) {
    auto bitmap = Bitmap::make(width, height);
    EXPECT_TRUE(bitmap);
    {
        Context context(*bitmap);
        context.setFillColor(color);
        context.fillRect(Rect(0, 0, width, height));
    }
    return std::move(*bitmap).share();
}

/// A 2 × 2 atlas of 4-pixel cells, as an atlas builder writes it (y-up): blue white along the
/// bottom, red green along the top.
std::shared_ptr<const Bitmap> atlas() {
    auto bitmap = Bitmap::make(8, 8);
    EXPECT_TRUE(bitmap);
    {
        Context context(*bitmap);
        // Blue, white, red, green; cell i is at column i % 2, row i / 2. Because y is up, cells 0
        // and 1 form the bottom row.
        const Color cells[] = {{0, 0, 1, 1}, {1, 1, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
        for (int i = 0; i < 4; ++i) {
            context.setFillColor(cells[i]);
            context.fillRect(Rect((i % 2) * 4, (i / 2) * 4, 4, 4));
        }
    }
    return std::move(*bitmap).share();
}

std::shared_ptr<Layer> layerWith(std::shared_ptr<const Bitmap> contents, const Rect& bounds, Point position) {
    auto layer = std::make_shared<Layer>();
    layer->setContents(std::move(contents));
    layer->setBounds(bounds);
    layer->setPosition(position);
    return layer;
}

struct Stage {
    std::shared_ptr<Layer> root = std::make_shared<Layer>();
    std::unique_ptr<LayerRenderer> renderer;

    Stage(int width, int height, double scale = 1) {
        // Bounds in points, so the root covers all width × height pixels whatever the scale.
        root->setBounds(Rect(0, 0, width / scale, height / scale));
        renderer = LayerRenderer::make(width, height, scale, root);
        EXPECT_TRUE(renderer);
    }
    // Renders first, so pending writes are shown. pixelYUp counts y from the bottom.
    Pixel at(int x, int y) {
        renderer->render();
        return renderer->bitmap().pixelYUp(x, y);
    }
};

Pixel opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }

TEST(Layer, AnchorPointSitsOnThePosition) {
    // A part whose canvas is (−1, −6, 12, 4) turns about its local origin.
    Layer part;
    part.setBounds(Rect(-1, -6, 12, 4));
    // The anchor is chosen so it falls on local (0, 0): x = −1 + 12 × (1/12) = 0 and y = −6 + 1.5
    // × 4 = 0. That point therefore lands on the position.
    part.setAnchorPoint({1.0 / 12, 1.5});
    part.setPosition({30, 40});
    const AffineTransform map = part.transformToSuperlayer();
    const Point origin = map.apply(Point{0, 0});
    EXPECT_NEAR(origin.x, 30, 1e-12);
    EXPECT_NEAR(origin.y, 40, 1e-12);
    part.setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    // A quarter turn takes local (10, 0) to (0, 10) from the anchor, which gives (30, 50).
    const Point tip = part.transformToSuperlayer().apply(Point{10, 0});
    EXPECT_NEAR(tip.x, 30, 1e-9);
    EXPECT_NEAR(tip.y, 50, 1e-9);
}

TEST(Layer, TreeEditsKeepOwnershipAndRefuseCycles) {
    auto parent = std::make_shared<Layer>();
    auto child = std::make_shared<Layer>();
    auto grandchild = std::make_shared<Layer>();
    parent->addSublayer(child);
    child->addSublayer(grandchild);
    // Both edits would make a cycle and are refused: parent stays a root, and child keeps only
    // grandchild.
    grandchild->addSublayer(parent); // a cycle: refused
    child->addSublayer(child);
    EXPECT_EQ(parent->superlayer(), nullptr);
    EXPECT_EQ(child->sublayers().size(), 1u);

    auto other = std::make_shared<Layer>();
    parent->insertSublayer(other, 0);
    // Adding grandchild to parent takes it out of child, so parent's sublayers are other, child
    // and grandchild in that order.
    parent->addSublayer(grandchild); // moves it
    EXPECT_TRUE(child->sublayers().empty());
    ASSERT_EQ(parent->sublayers().size(), 3u);
    EXPECT_EQ(parent->sublayers()[0], other);
    EXPECT_EQ(grandchild->superlayer(), parent.get());

    std::weak_ptr<Layer> watched = other;
    other.reset();
    // parent held the last reference to other, so removing it from parent frees it.
    parent->sublayers()[0]->removeFromSuperlayer();
    EXPECT_TRUE(watched.expired());
    parent.reset();
    // child is still held by its local pointer. Once its superlayer is freed, superlayer() reports
    // null.
    EXPECT_EQ(child->superlayer(), nullptr); // outlives its superlayer without dangling
}

TEST(LayerRenderer, ContentsRectShowsTheCellTheAtlasBuilderWrote) {
    struct Case {
        Rect cell;
        Pixel expected;
    };
    // The contentsRect origin is in unit coordinates with y up, so (0, 0) is the bottom-left blue
    // cell and (0.5, 0.5) the top-right green one.
    const Case cases[] = {
        {Rect(0, 0, 0.5, 0.5), opaque(0, 0, 255)},
        {Rect(0.5, 0, 0.5, 0.5), opaque(255, 255, 255)},
        {Rect(0, 0.5, 0.5, 0.5), opaque(255, 0, 0)},
        {Rect(0.5, 0.5, 0.5, 0.5), opaque(0, 255, 0)},
    };
    for (const Case& c : cases) {
        Stage stage(12, 12);
        auto sprite = layerWith(atlas(), Rect(0, 0, 4, 4), {6, 6});
        sprite->setContentsRect(c.cell);
        stage.root->addSublayer(sprite);
        EXPECT_EQ(stage.at(5, 5), c.expected);
        EXPECT_EQ(stage.at(4, 7), c.expected);
        // Outside the sprite nothing is drawn.
        EXPECT_EQ(stage.at(3, 3).alpha, 0);
    }
}

TEST(LayerRenderer, DrawingOrderFollowsZThenInsertion) {
    Stage stage(10, 10);
    auto low = layerWith(solid(2, 2, {1, 0, 0, 1}), Rect(0, 0, 6, 6), {5, 5});
    auto high = layerWith(solid(2, 2, {0, 1, 0, 1}), Rect(0, 0, 6, 6), {5, 5});
    auto tie = layerWith(solid(2, 2, {0, 0, 1, 1}), Rect(0, 0, 6, 6), {5, 5});
    // high has z 1 and is added before low, which has z 0. Green showing means z wins over
    // insertion order.
    high->setZPosition(1);
    stage.root->addSublayer(high);
    stage.root->addSublayer(low);
    EXPECT_EQ(stage.at(5, 5), opaque(0, 255, 0));
    stage.root->addSublayer(tie);
    tie->setZPosition(1); // ties with high: added later, so above
    EXPECT_EQ(stage.at(5, 5), opaque(0, 0, 255));
    // A sublayer is drawn above its superlayer's contents whatever its z.
    auto child = layerWith(solid(2, 2, {1, 1, 1, 1}), Rect(0, 0, 2, 2), {3, 3});
    child->setZPosition(-5);
    tie->addSublayer(child);
    // The white child at z −5 still covers tie, because a sublayer is drawn above its superlayer's
    // contents.
    EXPECT_EQ(stage.at(5, 5), opaque(255, 255, 255));
}

TEST(LayerRenderer, OpacityMultipliesAndMasksClip) {
    Stage stage(20, 10);
    auto parent = layerWith(nullptr, Rect(0, 0, 10, 10), {5, 5});
    parent->setOpacity(0.5f);
    auto child = layerWith(solid(2, 2, {0, 0, 0, 1}), Rect(0, 0, 4, 4), {5, 5});
    child->setOpacity(0.5f);
    parent->addSublayer(child);
    stage.root->addSublayer(parent);
    // The opacities multiply: 255 × 0.5 × 0.5 ≈ 64. parent has no contents, so only the black
    // child shows.
    EXPECT_NEAR(stage.at(5, 5).alpha, 64, 1);

    auto window = layerWith(nullptr, Rect(0, 0, 4, 10), {16, 5});
    window->setMasksToBounds(true);
    // The 10-point-wide child reaches past the 4-point-wide window, so part of it falls outside
    // the mask.
    window->addSublayer(layerWith(solid(2, 2, {1, 0, 0, 1}), Rect(0, 0, 10, 4), {2, 5}));
    stage.root->addSublayer(window);
    EXPECT_EQ(stage.at(15, 5), opaque(255, 0, 0));
    EXPECT_EQ(stage.at(13, 5).alpha, 0); // outside the mask
}

TEST(LayerRenderer, NonFiniteOrHiddenLayersAreSkippedWithTheirSublayers) {
    const auto red = solid(2, 2, {1, 0, 0, 1});
    struct Case {
        const char* name;
        // Captureless lambdas convert to this plain function pointer.
        void (*spoil)(Layer&);
    };
    const Case cases[] = {
        {"hidden", [](Layer& l) { l.setHidden(true); }},
        {"NaN position", [](Layer& l) { l.setPosition({NAN, 2}); }},
        {"infinite bounds", [](Layer& l) { l.setBounds(Rect(0, 0, INFINITY, 4)); }},
        {"NaN transform", [](Layer& l) { l.setTransform(AffineTransform::scale(NAN, 1)); }},
        {"collapsed transform", [](Layer& l) { l.setTransform(AffineTransform::scale(0, 1)); }},
        {"NaN opacity", [](Layer& l) { l.setOpacity(NAN); }},
        {"NaN anchor", [](Layer& l) { l.setAnchorPoint({0.5, NAN}); }},
        {"huge position", [](Layer& l) { l.setPosition({1e300, -1e300}); }},
    };
    for (const Case& c : cases) {
        Stage stage(10, 10);
        auto spoiled = layerWith(red, Rect(0, 0, 4, 4), {3, 3});
        spoiled->addSublayer(layerWith(red, Rect(0, 0, 2, 2), {2, 2}));
        stage.root->addSublayer(spoiled);
        // This untouched layer must still be drawn, so only the spoiled subtree is skipped.
        stage.root->addSublayer(layerWith(red, Rect(0, 0, 2, 2), {8, 8}));
        // Rendering before spoiling puts red at (3, 3) first. The later check then shows the old
        // pixels were cleared, not merely left undrawn.
        stage.renderer->render();
        c.spoil(*spoiled);
        EXPECT_EQ(stage.at(3, 3).alpha, 0) << c.name;
        EXPECT_EQ(stage.at(8, 8), opaque(255, 0, 0)) << c.name;
    }
}

TEST(LayerRenderer, OnlyChangedPixelsAreShownAgain) {
    Stage stage(40, 40);
    auto sprite = layerWith(solid(4, 4, {1, 0, 0, 1}), Rect(0, 0, 6, 6), {10, 10});
    stage.root->addSublayer(sprite);
    stage.renderer->render();
    EXPECT_FALSE(stage.renderer->needsRender());

    // Each write sets the value already held, the same contents pointer included. None of them
    // marks damage.
    sprite->setPosition({10, 10});
    sprite->setOpacity(1);
    sprite->setContents(sprite->contents());
    sprite->setContentsRect(Rect(0, 0, 1, 1));
    EXPECT_FALSE(stage.renderer->needsRender());
    EXPECT_TRUE(stage.renderer->render().empty());

    // The same pixels from another picture repaint the box but change nothing to show.
    int repaints = 0;
    const Connection counting = stage.renderer->repainted.connect([&](const std::vector<PixelRect>&) { ++repaints; });
    // A different bitmap with identical pixels marks damage. render() reports no changed
    // rectangles, and repainted is not emitted.
    sprite->setContents(solid(4, 4, {1, 0, 0, 1}));
    EXPECT_TRUE(stage.renderer->needsRender());
    EXPECT_TRUE(stage.renderer->render().empty());
    EXPECT_EQ(repaints, 0);

    // A move repaints the old and the new box with their rim, merged as they overlap, and shows
    // the pixels that changed: the rim stayed clear.
    sprite->setPosition({12, 10});
    const std::vector<PixelRect> changed = stage.renderer->render();
    ASSERT_EQ(changed.size(), 1u);
    // The old box spans x 7 to 13 and the new one 9 to 15. Merged they make one rectangle 8 wide
    // and 6 high.
    EXPECT_EQ(changed[0], (PixelRect{7, 27, 8, 6})); // x 7...15, y 7...13
    EXPECT_EQ(repaints, 1);
}

TEST(LayerRenderer, ScaleAndRootOriginPlaceTheScene) {
    // 20 × 20 pixels at scale 2 give a 10 × 10-point root, whose origin is then moved to (100,
    // 200).
    Stage stage(20, 20, 2);
    stage.root->setBounds(Rect(100, 200, 10, 10));
    stage.root->addSublayer(layerWith(solid(2, 2, {0, 1, 0, 1}), Rect(0, 0, 2, 2), {102, 203}));
    EXPECT_EQ(stage.at(3, 5), opaque(0, 255, 0)); // (102, 203) − origin, twice
    EXPECT_EQ(stage.at(5, 5), opaque(0, 255, 0));
    EXPECT_EQ(stage.at(6, 5).alpha, 0);
}

TEST(RenderLayer, DrawsTheLayerInItsOwnSpace) {
    // Position (1000, 1000) and the rotation would move the drawing off the bitmap if renderLayer
    // applied them. The red pixels at (0, 0) show it draws in the root's own space.
    auto root = layerWith(nullptr, Rect(-5, -5, 10, 10), {1000, 1000});
    root->setTransform(AffineTransform::rotation(1));
    root->addSublayer(layerWith(solid(2, 2, {1, 0, 0, 1}), Rect(0, 0, 2, 2), {-4, -4}));
    auto bitmap = Bitmap::make(10, 10);
    ASSERT_TRUE(bitmap);
    {
        Context context(*bitmap);
        // Shifts the bounds origin (−5, −5) to pixel (0, 0), so the 2 × 2 sublayer at (−4, −4)
        // covers pixels 0 and 1.
        context.translate(5, 5);
        renderLayer(context, *root);
    }
    EXPECT_EQ(bitmap->pixelYUp(0, 0), opaque(255, 0, 0));
    EXPECT_EQ(bitmap->pixelYUp(1, 1), opaque(255, 0, 0));
    EXPECT_EQ(bitmap->pixelYUp(2, 2).alpha, 0);
}

} // namespace
} // namespace grubin
