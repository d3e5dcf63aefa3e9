/*
 * Draws the application icon at a requested pixel size by scaling one context so every part is
 * drawn in a fixed square of design units. The layers go in order: a shadowed base tile, its
 * leather face with gradients, a light rim, a dashed stitch line, the desktop bin's artwork and
 * the fruit flies. The simplified flag, used for the small sizes, coarsens the stitches, lowers
 * the bin's fill level and leaves out the grooming fly.
 */
#include <algorithm>
#include <cmath>

#include "Shell/AssetRenderer.hpp"
#include "Shell/AssetTextures.hpp"
#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Canvas/Path.hpp"
#include "Rendering/Sprites/SpecimenRenderer.hpp"
#include "UI/DesktopBin/DesktopBinArtwork.hpp"

namespace grubin::AssetRenderer {

namespace {

// The icon is drawn in a square of 1024 units, y up.
constexpr double designSide = 1024;
// The tile spans 100 to 924 on both axes, leaving a margin of 100 units on each side of the design
// square.
const Rect tile(100, 100, 824, 824);
constexpr double tileCornerRadius = 186;
constexpr double leatherTile = 256;
/// The bin is drawn at the window's size and scaled up onto the tile.
constexpr Point binOrigin{261.2, 168};
// Scaling the 76 × 92 bin by 6.6 gives 501.6 × 607.2 units, and an x of 261.2 centres it, since
// (1024 − 501.6) / 2 = 261.2.
constexpr double binScale = 6.6;
constexpr Size binSize{76, 92};
/// Insects are never rendered at fewer than 256 pixels across the icon.
constexpr double smallestInsectScale = 0.25;

Path roundedRect(const Rect& rect, double radius) {
    Path path;
    path.addRoundedRect(rect, radius);
    return path;
}

// The shadow's offset and blur are multiplied by s by hand, while the paths go through the
// context's scale; at 1024 pixels the shadow is offset 14 below the tile.
void drawBase(Context& context, double s) {
    context.save();
    context.setShadow({0, -14 * s}, 30 * s, Ink::black(0.45));
    context.setFillColor(Ink::hex(0x3A2415));
    context.addPath(roundedRect(tile, tileCornerRadius));
    context.fillPath();
    context.restore();
}

/// Leather, sheen and glow, all inside the tile.
void drawTileFace(Context& context) {
    context.save();
    context.addPath(roundedRect(tile, tileCornerRadius));
    context.clip();
    if (const Bitmap* leather = textureBitmap(TextureKind::leather)) {
        // Leather squares are laid from the tile's corner in steps of 256 units, at 100, 356, 612
        // and 868; the last square runs past 924 and the clip trims it. Without the texture, the
        // gradients are still drawn.
        for (double x = tile.minX(); x < tile.maxX(); x += leatherTile) {
            for (double y = tile.minY(); y < tile.maxY(); y += leatherTile) {
                context.drawImage(*leather, Rect(x, y, leatherTile, leatherTile));
            }
        }
    }
    // Since y points up, this gradient runs from the top edge, which is lightened, to the bottom
    // edge, which is darkened.
    context.drawLinearGradient({{{0, Ink::white(0.16)}, {0.45, Ink::white(0)}, {1, Ink::black(0.35)}}},
                               {0, tile.maxY()}, {0, tile.minY()}, GradientExtension::none());
    const Point glowCenter{512, 560};
    context.drawRadialGradient({{{0, Ink::hex(0xFFE2A8, 0.32)}, {1, Ink::hex(0xFFE2A8, 0)}}}, glowCenter, 0,
                               glowCenter, 430, GradientExtension::none());
    context.restore();
}

void drawRim(Context& context) {
    context.save();
    context.setStrokeColor(Ink::white(0.18));
    context.setLineWidth(6);
    // The path is inset by 3 and the line is 6 units wide, so the stroke's outer edge lies on the
    // tile's own edge.
    context.addPath(roundedRect(tile.insetBy(3, 3), tileCornerRadius - 3));
    context.strokePath();
    context.restore();
}

void drawStitches(Context& context, double s, bool simplified) {
    context.save();
    // The small icon takes longer dashes, wider gaps and a thicker line than the full icon.
    if (simplified) {
        context.setLineDash(0, {40, 26});
        context.setLineWidth(12);
    } else {
        context.setLineDash(0, {26, 17});
        context.setLineWidth(8);
    }
    context.setLineCap(LineCap::round);
    context.setShadow({0, -4 * s}, 2 * s, Ink::black(0.7));
    context.setStrokeColor(Ink::hex(0xF2DDB0, 0.9));
    context.addPath(roundedRect(tile.insetBy(40, 40), 150));
    context.strokePath();
    context.restore();
}

/// The desktop bin, overflowing (one level less in the small icon), standing on the tile.
void drawBin(Context& context, bool simplified) {
    context.save();
    context.translate(binOrigin.x, binOrigin.y);
    context.scale(binScale, binScale);
    DesktopBinArtwork::draw(context, binSize, simplified ? 2 : DesktopBinArtwork::overflowingLevel);
    context.restore();
}

InsectPose flyPose(double bodyLength, Point position, double heading) {
    InsectPose pose = SpecimenRenderer::restingPose(InsectSpecies::fruitFly, bodyLength, position, heading);
    pose.mouthExtension = 0.3;
    return pose;
}

/// The grooming fly (full icon only) and the flying fly, each rendered alone at no less than a
/// quarter of the design's size and laid over the whole icon.
void drawFlies(Context& context, double s, bool simplified) {
    std::vector<InsectPose> poses;
    if (!simplified) {
        InsectPose grooming = flyPose(200, {356, 700}, -0.35);
        grooming.grooming = GroomingAction::frontLegs;
        grooming.groomingPhase = 1.3;
        poses.push_back(grooming);
    }
    InsectPose flying = flyPose(simplified ? 230 : 180, {690, 780}, -2.3);
    flying.altitude = 0.55;
    flying.wingSpread = 1;
    flying.wingBeat = 1;
    flying.wingPhase = 0.9;
    poses.push_back(flying);

    // Each fly gets its own image of the design square at scale q and is then laid over the whole
    // icon. At 32 pixels s is 0.03125, so q is 0.25 and the fly is drawn at 256 pixels before
    // being reduced.
    const double q = std::max(smallestInsectScale, s);
    for (const InsectPose& pose : poses) {
        const auto picture = SpecimenRenderer::image(pose, Size{designSide, designSide}, q, true);
        // A fly whose image cannot be made is left out without an error.
        if (picture) context.drawImage(*picture, Rect(0, 0, designSide, designSide));
    }
}

} // namespace

std::optional<Bitmap> renderIcon(int pixels, bool simplified) {
    auto bitmap = Bitmap::make(pixels, pixels);
    if (!bitmap) return std::nullopt;
    const double s = pixels / designSide;
    {
        // The context lives in its own block so that it ends before the bitmap is returned.
        Context context(*bitmap);
        context.scale(s, s);
        drawBase(context, s);
        drawTileFace(context);
        drawRim(context);
        drawStitches(context, s, simplified);
        drawBin(context, simplified);
        drawFlies(context, s, simplified);
    }
    return bitmap;
}

} // namespace grubin::AssetRenderer
