/*
 * Checks that the renderer's damage-based repainting gives exactly the pixels of painting the
 * whole layer tree from nothing. A seeded RandomScene builds a tree of layers that share a few
 * small pictures, then applies random property writes and tree edits. Each batch of edits sits
 * inside a Transaction, and once it ends the renderer's bitmap is compared with fullRepaint. Two
 * smaller tests cover transactions: nested ones paint only when the outermost ends, writes outside
 * any transaction are announced once and painted on render(), and a renderer destroyed while a
 * transaction is open is left alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Foundation/RandomSource.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Rendering/Layers/LayerPainting.hpp"
#include "Rendering/Layers/LayerRenderer.hpp"
#include "Rendering/Layers/Transaction.hpp"

namespace grubin {
namespace {

// Stage size in pixels; the root's bounds are these divided by the scale, so the root always
// covers the whole bitmap.
constexpr int stageWidth = 64;
constexpr int stageHeight = 48;

/// A small picture with a soft edge and an asymmetric mark, so turns and cells show.
std::shared_ptr<const Bitmap> picture(RandomSource& random, int size) {
    // Fill colours are random but alpha stays in 0.5 to 1, so every picture leaves a visible mark.
    auto bitmap = Bitmap::make(size, size);
    EXPECT_TRUE(bitmap);
    {
        Context context(*bitmap);
        context.setFillColor({random.unit(), random.unit(), random.unit(), 0.5 + random.unit() / 2});
        context.fillEllipse(Rect(0.5, 0.5, size - 1, size - 1));
        context.setFillColor({1, 1, 1, 1});
        // An opaque white strip half the width and a quarter of the height in one corner breaks
        // the symmetry, so a wrong rotation or contentsRect changes pixels.
        context.fillRect(Rect(0, 0, size / 2.0, size / 4.0));
    }
    // Called on an rvalue, so the local bitmap is not used again; the shared, immutable result can
    // be held by several layers at once.
    return std::move(*bitmap).share();
}

/// The renderer's picture painted afresh, from nothing, without any damage bookkeeping.
Bitmap fullRepaint(const Layer& root, double scale) {
    // Same pixel size as the renderer's bitmap, so samePixels compares like with like.
    auto bitmap = Bitmap::make(stageWidth, stageHeight);
    EXPECT_TRUE(bitmap);
    {
        Context context(*bitmap);
        context.scale(scale, scale);
        // Scale first, then shift by the root's origin, so the root's bounds origin lands on pixel
        // (0, 0). For example, bounds origin (−2, 3) at scale 1.5 maps (−2, 3) to (0, 0) and (0,
        // 3) to (3, 0).
        context.translate(-root.bounds().origin.x, -root.bounds().origin.y);
        renderLayer(context, root);
    }
    return std::move(*bitmap);
}

// layers_ keeps every layer ever made, with the root first. A removed layer stays in it, so later
// changes can edit it while it is detached or attach it again. That exercises damage for layers
// that leave and rejoin the tree.
class RandomScene {
public:
    RandomScene(std::uint64_t seed, std::shared_ptr<Layer> root) : random_(seed), root_(std::move(root)) {
        // Pictures of 4, 8, 12 and 16 pixels.
        for (int i = 0; i < 4; ++i) pictures_.push_back(picture(random_, 4 + 4 * i));
        layers_.push_back(root_);
        // Each of the 12 starting layers goes under a randomly chosen existing layer, so the tree
        // grows deeper than one level.
        for (int i = 0; i < 12; ++i) addLayer();
    }

    /// One random write, or a tree edit, anywhere in the scene.
    void change() {
        // The index starts at 1, so the root is never moved, edited or removed.
        const auto layer = layers_[static_cast<std::size_t>(random_.intIn(1, static_cast<std::int64_t>(layers_.size()) - 1))];
        // Cases 0 to 10 write one property; 11 to 13 edit the tree.
        switch (random_.intIn(0, 13)) {
        case 0: layer->setPosition({random_.range(-10, 70), random_.range(-10, 60)}); break;
        // A nudge of at most one point on each axis gives small, overlapping old and new boxes.
        case 1: layer->setPosition(layer->position() + Vector{random_.range(-1, 1), random_.range(-1, 1)}); break;
        case 2: layer->setTransform(AffineTransform::rotation(random_.angle()).scaled(random_.range(0.5, 1.5), random_.range(0.5, 1.5))); break;
        case 3: layer->setOpacity(static_cast<float>(random_.unit())); break;
        case 4: layer->setHidden(!layer->isHidden()); break;
        case 5: layer->setZPosition(static_cast<double>(random_.intIn(-2, 2))); break;
        // About one write in five clears the contents, so layers without a picture are covered.
        case 6: layer->setContents(random_.chance(0.2) ? nullptr : *random_.element(pictures_)); break;
        // The 0.5 × 0.5 cell starts within [0, 0.5] on each axis, so it stays inside the picture.
        case 7: layer->setContentsRect(Rect(random_.range(0, 0.5), random_.range(0, 0.5), 0.5, 0.5)); break;
        // The bounds origin may be negative, which moves the drawing relative to the anchor.
        case 8: layer->setBounds(Rect(random_.range(-4, 4), random_.range(-4, 4), random_.range(2, 20), random_.range(2, 20))); break;
        // Anchors outside [0, 1] place the layer away from its own box.
        case 9: layer->setAnchorPoint({random_.range(-0.5, 1.5), random_.range(-0.5, 1.5)}); break;
        case 10: layer->setMasksToBounds(!layer->masksToBounds()); break;
        case 11: addLayer(); break;
        case 12: layer->removeFromSuperlayer(); break;
        case 13: {
            // Moves the layer under another (refused when that would make a cycle).
            const auto other = *random_.element(layers_);
            other->addSublayer(layer);
            break;
        }
        }
    }

private:
    void addLayer() {
        auto layer = std::make_shared<Layer>();
        layer->setBounds(Rect(0, 0, random_.range(2, 16), random_.range(2, 16)));
        layer->setPosition({random_.range(0, 64), random_.range(0, 48)});
        // About four in five new layers get a picture.
        if (random_.chance(0.8)) layer->setContents(*random_.element(pictures_));
        // The parent can be a detached layer, so some new layers start outside the rendered tree.
        const auto parent = *random_.element(layers_);
        parent->addSublayer(layer);
        layers_.push_back(layer);
    }

    // The seed fixes random_, which drives both construction and change(), so a failing seed
    // replays exactly.
    RandomSource random_;
    std::shared_ptr<Layer> root_;
    std::vector<std::shared_ptr<const Bitmap>> pictures_;
    std::vector<std::shared_ptr<Layer>> layers_;
};

TEST(LayerDamage, RepaintingOnlyTheDamageEqualsAFullRepaint) {
    for (const double scale : {1.0, 1.5}) {
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            auto root = std::make_shared<Layer>();
            // The root's origin is not zero, so the origin shift is tested too. At scale 1.5 the
            // root is 42.67 × 32 points.
            root->setBounds(Rect(-2, 3, stageWidth / scale, stageHeight / scale));
            auto renderer = LayerRenderer::make(stageWidth, stageHeight, scale, root);
            ASSERT_TRUE(renderer);
            RandomScene scene(seed, root);
            // Paints the starting scene, so later frames go through damage only.
            renderer->render();
            // Batch sizes come from a separate source, so the scene's random sequence stays fixed
            // per seed. seed × 977 gives each seed its own batch pattern.
            RandomSource batches(seed * 977);
            for (int frame = 0; frame < 40; ++frame) {
                {
                    // One to four changes share a transaction. When it ends the renderer repaints,
                    // so no render() call comes before the comparison.
                    Transaction transaction;
                    const auto changes = batches.intIn(1, 4);
                    for (std::int64_t i = 0; i < changes; ++i) scene.change();
                }
                // Stops at the first mismatch; the message names the scale, seed and frame to
                // replay.
                ASSERT_TRUE(renderer->bitmap().samePixels(fullRepaint(*root, scale)))
                    << "scale " << scale << ", seed " << seed << ", frame " << frame;
            }
        }
    }
}

TEST(Transaction, WritesShowTogetherWhenTheOutermostEnds) {
    auto root = std::make_shared<Layer>();
    root->setBounds(Rect(0, 0, 10, 10));
    auto renderer = LayerRenderer::make(10, 10, 1, root);
    ASSERT_TRUE(renderer);
    renderer->render();
    auto image = Bitmap::make(2, 2);
    {
        Context context(*image);
        // The fill uses the context's default colour. The final check, alpha 255, shows it is
        // opaque.
        context.fillRect(Rect(0, 0, 2, 2));
    }
    auto layer = std::make_shared<Layer>();
    layer->setContents(std::move(*image).share());
    layer->setBounds(Rect(0, 0, 4, 4));
    layer->setPosition({5, 5});

    int repaints = 0;
    // The Connection is kept in a local so the counting slot stays connected while the test runs.
    const Connection counting = renderer->repainted.connect([&](const std::vector<PixelRect>&) { ++repaints; });
    {
        Transaction outer;
        root->addSublayer(layer);
        {
            Transaction inner;
            layer->setPosition({4, 4});
        }
        // The inner transaction has ended, but the outer one is still open, so nothing is painted
        // yet.
        EXPECT_EQ(repaints, 0);
        EXPECT_EQ(renderer->bitmap().pixelYUp(4, 4).alpha, 0);
        layer->setOpacity(0.5f);
    }
    // The insertion, both moves and the opacity write are painted in one repaint. 128 is 255 ×
    // 0.5, within one for rounding.
    EXPECT_EQ(repaints, 1);
    EXPECT_NEAR(renderer->bitmap().pixelYUp(4, 4).alpha, 128, 1);
    // The commit left nothing pending.
    EXPECT_FALSE(renderer->needsRender());

    // Outside a transaction a write is announced once and shown on the next render.
    int announcements = 0;
    const Connection announcing = renderer->changedOutsideTransaction.connect([&] { ++announcements; });
    layer->setOpacity(1);
    layer->setPosition({6, 6});
    // Two writes outside a transaction bring a single announcement.
    EXPECT_EQ(announcements, 1);
    // An announcement paints nothing; pixels change only on render().
    EXPECT_EQ(repaints, 1);
    renderer->render();
    EXPECT_EQ(repaints, 2);
    EXPECT_EQ(renderer->bitmap().pixelYUp(6, 6).alpha, 255);
}

// The transaction is still open when the renderer is freed. The write after reset and the
// transaction's end at scope exit must then complete without reaching the renderer; there are no
// expectations beyond that.
TEST(Transaction, ARendererDestroyedBeforeTheCommitIsNotRepainted) {
    auto root = std::make_shared<Layer>();
    auto renderer = LayerRenderer::make(4, 4, 1, root);
    ASSERT_TRUE(renderer);
    Transaction transaction;
    root->setOpacity(0.5f);
    renderer.reset();
    root->setOpacity(0.25f); // no renderer any more
}

} // namespace
} // namespace grubin
