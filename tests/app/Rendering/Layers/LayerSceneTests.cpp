/*
 * Builds a scene of seven beetle sprites cut from one atlas, including a half-transparent one and
 * one partly clipped by a masking window, and moves them through five transactions. The renderer's
 * incrementally damaged bitmap must then equal a full repaint made with renderLayer. The result is
 * also written as a PNG to the test output directory for looking at.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>

#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Canvas/Png.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Rendering/Layers/LayerPainting.hpp"
#include "Rendering/Layers/LayerRenderer.hpp"
#include "Rendering/Layers/Transaction.hpp"

namespace grubin {
namespace {

/// Four beetle-ish cells in a 2 × 2 atlas with gutters, each a little different.
std::shared_ptr<const Bitmap> beetleAtlas() {
    // Four 40-pixel cells make an 80 × 80 atlas.
    constexpr int cell = 40;
    auto bitmap = Bitmap::make(2 * cell, 2 * cell);
    EXPECT_TRUE(bitmap);
    {
        Context context(*bitmap);
        for (int i = 0; i < 4; ++i) {
            context.save();
            // Moves to the centre of cell i: column i % 2, row i / 2. For example, i = 3 gives
            // (60, 60).
            context.translate((i % 2) * cell + cell / 2.0, (i / 2) * cell + cell / 2.0);
            // Each cell is turned a little more, so the cells differ and a wrong contentsRect
            // shows.
            context.rotate(i * 0.2);
            // The shadow applies to the body only and is cleared before the head and legs.
            context.setShadow({1, -2}, 3, {0, 0, 0, 0.4});
            context.setFillColor({0.25 + 0.2 * i, 0.1, 0.05, 1});
            context.fillEllipse(Rect(-14, -9, 28, 18));
            context.clearShadow();
            context.setFillColor({0.1, 0.05, 0, 1});
            context.fillEllipse(Rect(9, -5, 9, 10));
            context.setStrokeColor({0.1, 0.05, 0, 1});
            context.setLineWidth(1.5);
            context.setLineCap(LineCap::round);
            // side mirrors each leg pair across the body axis. The rear leg tip's y depends on i,
            // another per-cell difference.
            for (int side : {-1, 1}) {
                context.moveTo({-6, side * 8.0});
                context.lineTo({-12, side * (15.0 - i)});
                context.moveTo({4, side * 8.0});
                context.lineTo({10, side * 16.0});
            }
            // All eight leg segments are stroked together in one call.
            context.strokePath();
            context.restore();
        }
    }
    return std::move(*bitmap).share();
}

TEST(LayerScene, IsWrittenForLookingAndMatchesAFullRepaintAfterMoves) {
    auto root = std::make_shared<Layer>();
    root->setBounds(Rect(0, 0, 200, 120));
    // 400 × 240 pixels at scale 2 cover the 200 × 120-point root.
    auto renderer = LayerRenderer::make(400, 240, 2, root);
    ASSERT_TRUE(renderer);
    const auto atlas = beetleAtlas();

    auto shadows = std::make_shared<Layer>();
    auto bodies = std::make_shared<Layer>();
    auto window = std::make_shared<Layer>();
    window->setBounds(Rect(0, 0, 60, 50));
    window->setPosition({160, 90});
    // Sublayers of window are clipped to its 60 × 50 bounds.
    window->setMasksToBounds(true);
    std::vector<std::shared_ptr<Layer>> beetles;
    {
        Transaction transaction;
        root->addSublayer(shadows);
        root->addSublayer(bodies);
        root->addSublayer(window);
        for (int i = 0; i < 7; ++i) {
            auto beetle = std::make_shared<Layer>();
            beetle->setContents(atlas);
            beetle->setBounds(Rect(0, 0, 20, 20));
            // The cell column is i % 2 and the row is (i / 2) % 2. For example, i = 5 gives origin
            // (0.5, 0).
            beetle->setContentsRect(Rect((i % 2) * 0.5, ((i / 2) % 2) * 0.5, 0.5, 0.5));
            beetle->setPosition({20.0 + i * 22, 30.0 + (i % 3) * 20});
            beetle->setTransform(AffineTransform::rotation(i * 0.7).scaled(1 + 0.1 * i, 1 + 0.1 * i));
            beetle->setOpacity(i == 6 ? 0.5f : 1.0f);
            (i == 5 ? window : bodies)->addSublayer(beetle);
            beetles.push_back(beetle);
        }
        beetles[5]->setPosition({55, 25}); // half outside the masking window
    }
    // Each step is its own transaction, so the renderer repaints damage five times before the
    // comparison.
    for (int step = 1; step <= 5; ++step) {
        Transaction transaction;
        for (std::size_t i = 0; i < beetles.size(); ++i) {
            const double angle = step * 0.15 + static_cast<double>(i);
            // Each beetle moves 3 points along a direction that differs per beetle and per step.
            beetles[i]->setPosition(beetles[i]->position() + Vector::fromAngle(angle, 3));
            beetles[i]->setTransform(AffineTransform::rotation(angle).scaled(1.2, 1.2));
        }
    }

    auto full = Bitmap::make(400, 240);
    ASSERT_TRUE(full);
    {
        Context context(*full);
        // No translation is needed because the root's origin is (0, 0).
        context.scale(2, 2);
        renderLayer(context, *root);
    }
    EXPECT_TRUE(renderer->bitmap().samePixels(*full));
    std::filesystem::create_directories(GRUBIN_TEST_OUTPUT_DIR);
    // The picture is for looking at; only writePng's false result is checked.
    EXPECT_FALSE(writePng(renderer->bitmap(), std::filesystem::path(GRUBIN_TEST_OUTPUT_DIR) / "layer-scene.png"));
}

} // namespace
} // namespace grubin
