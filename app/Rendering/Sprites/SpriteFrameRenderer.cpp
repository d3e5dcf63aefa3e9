/*
 * Turns poses into bitmaps of one fixed size. The constructor builds a stage layer as large as the
 * canvas in points and hangs the rig's root under it. Each render rewrites the pose to a fixed
 * length, position and heading, applies it to the rig, and paints the stage into a fresh bitmap
 * scaled to pixels.
 */
#include "Rendering/Sprites/SpriteFrameRenderer.hpp"

#include <cmath>

#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Layers/LayerPainting.hpp"

namespace grubin {

namespace {

/// Part bitmaps are this much finer than the frame's pixels, so scaling them down stays sharp.
constexpr double artworkOversampling = 1.2;

/// The pixel count covering `points` at `scale`; none outside 1...maximumFrameSide − 1.
std::optional<int> frameSide(double points, double scale) {
    // ceil gives a fractional side a whole pixel: 99.2 points at scale 2 is 198.4, so 199 pixels.
    const double side = std::ceil(points * scale);
    // The negated range test also rejects a NaN side, which fails every comparison.
    if (!(side >= 1 && side < SpriteFrameRenderer::maximumFrameSide)) return std::nullopt;
    return static_cast<int>(side);
}

std::shared_ptr<Layer> makeStage(const Rect& canvas, double pointsPerUnit) {
    auto stage = std::make_shared<Layer>();
    stage->setBounds(Rect(0, 0, canvas.width() * pointsPerUnit, canvas.height() * pointsPerUnit));
    return stage;
}

} // namespace

SpriteFrameRenderer::SpriteFrameRenderer(const InsectDesign& design, const Rect& canvas, double pointsPerUnit,
                                         double scale, ArtworkCache& cache)
    : canvas_(canvas),
      pointsPerUnit_(pointsPerUnit),
      scale_(scale),
      stage_(makeStage(canvas, pointsPerUnit)),
      rig_(design, ArtworkCache::bucket(pointsPerUnit * scale * artworkOversampling), cache) {
    // Painting the stage paints the rig, since its root is the stage's only sublayer here.
    stage_->addSublayer(rig_.root());
}

// The design origin's place in the frame: a canvas (-60, -60, 120, 120) at 0.5 points per unit
// puts it at (30, 30).
Point SpriteFrameRenderer::anchor() const { return {-canvas_.minX() * pointsPerUnit_, -canvas_.minY() * pointsPerUnit_}; }

std::shared_ptr<const Bitmap> SpriteFrameRenderer::render(const InsectPose& pose) {
    const Size size = pointSize();
    const auto width = frameSide(size.width, scale_);
    const auto height = frameSide(size.height, scale_);
    if (!width || !height) return nullptr;
    auto bitmap = Bitmap::make(*width, *height);
    if (!bitmap) return nullptr;

    InsectPose framed = pose;
    // The length the canvas was scaled for, whatever the pose's own length.
    framed.bodyLength = 100 * pointsPerUnit_;
    framed.position = anchor();
    framed.heading = 0;
    rig_.apply(framed);
    {
        // The context is scoped so it is gone before the bitmap is moved out and shared.
        Context context(*bitmap);
        context.scale(scale_, scale_);
        renderLayer(context, *stage_);
    }
    return std::move(*bitmap).share();
}

} // namespace grubin
