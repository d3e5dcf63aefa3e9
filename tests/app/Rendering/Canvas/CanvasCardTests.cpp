#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>

#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Canvas/Png.hpp"

namespace grubin {
namespace {

/// A card of what the canvas does, to be looked at: gradients with each extension, shadows
/// plain and mirrored, blend modes, a transparency layer and an image with its cells.
Bitmap canvasCard() {
    auto bitmap = Bitmap::make(480, 320);
    EXPECT_TRUE(bitmap);
    Context context(*bitmap);
    context.setFillColor({0.96, 0.95, 0.9, 1});
    context.fillRect(Rect(0, 0, 480, 320));

    const Gradient sunset{{{0, {0.98, 0.62, 0.15, 1}}, {0.5, {0.85, 0.2, 0.4, 1}}, {1, {0.2, 0.2, 0.6, 1}}}};
    const GradientExtension extensions[] = {GradientExtension::none(), {true, false}, {false, true},
                                            GradientExtension::both()};
    for (int i = 0; i < 4; ++i) {
        const double top = 310 - i * 22;
        context.save();
        context.addRect(Rect(10, top - 18, 220, 18));
        context.clip();
        context.drawLinearGradient(sunset, {70, 0}, {170, 0}, extensions[i]);
        context.restore();
        context.save();
        context.addRect(Rect(240, top - 18, 230, 18));
        context.clip();
        context.drawRadialGradient(sunset, {355, top - 9}, 10, {355, top - 9}, 50, extensions[i]);
        context.restore();
    }

    // A lacquered shell: radial shading, inner shadow, highlight, rim.
    Path shell;
    shell.addEllipse(Rect(20, 110, 100, 70));
    context.save();
    context.addPath(shell);
    context.clip();
    context.drawRadialGradient({{{0, {0.9, 0.4, 0.3, 1}}, {0.55, {0.7, 0.1, 0.1, 1}}, {1, {0.3, 0, 0, 1}}}},
                               {80, 155}, 0, {80, 155}, 60, {false, true});
    context.setShadow({0, 0}, 10, {0.2, 0, 0, 0.95});
    context.addRect(shell.bounds().insetBy(-40, -40));
    context.addPath(shell);
    context.fillPath(FillRule::evenOdd);
    context.restore();
    context.setStrokeColor({0.3, 0, 0, 0.55});
    context.setLineWidth(2);
    context.addPath(shell);
    context.strokePath();

    // Drop shadows, plain and under a mirror: both fall down and to the right.
    for (const bool mirrored : {false, true}) {
        context.save();
        if (mirrored) {
            context.translate(460, 0);
            context.scale(-1, 1);
        }
        context.setShadow({6, -6}, 6, {0, 0, 0, 0.6});
        context.setFillColor({0.2, 0.6, 0.3, 1});
        context.beginPath();
        context.moveTo({150, 110});
        context.addArc({180, 145}, 35, std::numbers::pi, 0, true);
        context.closePath();
        context.fillPath();
        context.restore();
    }

    // Blend modes over a striped square.
    const BlendMode modes[] = {BlendMode::normal, BlendMode::sourceIn, BlendMode::destinationIn, BlendMode::clear};
    for (int i = 0; i < 4; ++i) {
        const double left = 20 + i * 110;
        context.save();
        context.beginTransparencyLayer();
        context.setFillColor({0.1, 0.3, 0.8, 1});
        context.fillRect(Rect(left, 10, 45, 80));
        context.setFillColor({0.9, 0.8, 0.1, 1});
        context.fillRect(Rect(left + 45, 10, 45, 80));
        context.setBlendMode(modes[i]);
        context.setFillColor({0.9, 0.1, 0.2, 0.6});
        context.fillEllipse(Rect(left + 15, 20, 60, 60));
        context.endTransparencyLayer();
        context.restore();
    }
    return std::move(*bitmap);
}

TEST(CanvasCard, IsWrittenForLooking) {
    const Bitmap card = canvasCard();
    std::filesystem::create_directories(GRUBIN_TEST_OUTPUT_DIR);
    EXPECT_FALSE(writePng(card, std::filesystem::path(GRUBIN_TEST_OUTPUT_DIR) / "canvas-card.png"));
    // The clear ellipse cuts through its layer's stripes down to the card.
    EXPECT_EQ(card.pixelYUp(350 + 45, 50), card.pixelYUp(470, 200));
    EXPECT_NE(card.pixelYUp(20 + 45, 50), card.pixelYUp(470, 200));
}

} // namespace
} // namespace grubin
