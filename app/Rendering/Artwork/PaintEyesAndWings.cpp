/*
 * Paints compound eyes, wing membranes and wing-beat blurs. compoundEye clips to the eye's
 * ellipse, lays a shaded radial gradient and strokes a hexagonal facet lattice sized by
 * facetLattice. It then darkens the rim with an inner shadow and adds two glint sheens once the
 * clip is dropped. membrane fills the outline, overlays an iridescent diagonal gradient and a
 * sheen inside it, then strokes the veins and the outline. wingBlur clips to a fan-shaped wedge,
 * fills it with a radial fade and strokes one line per streak from wingBlurStreaks.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Foundation/NumericCast.hpp"
#include "Rendering/Artwork/ArtShape.hpp"
#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/Paint.hpp"

namespace grubin::Paint {

namespace {

/// Rows of a hexagonal lattice lie this many facets apart (√3 / 2).
constexpr double facetRowSpacing = 0.866;

} // namespace

FacetLattice facetLattice(double rx, double ry, double facet) {
    // Zero, negative, NaN or infinite facets and non-finite radii give the empty lattice, so no
    // facets are drawn.
    if (!(facet > 0) || !std::isfinite(facet) || !std::isfinite(rx) || !std::isfinite(ry)) return {};
    // Evaluated as written: (2·rx) / facet gives exactly 16 for rx 7.6 and facet 0.95.
    const double rowSpan = 2 * ry / (facetRowSpacing * facet);
    const double columnSpan = (2 * rx) / facet;
    // The two extra rows and columns cover the partial span at the far edge and the half-facet
    // shift of odd rows. The addition is done in 64 bits, so it cannot overflow even at the int32
    // maximum. Example: the 16 columns above become 18.
    return {.rows = std::int64_t{saturatingCast<std::int32_t>(rowSpan)} + 2,
            .columns = std::int64_t{saturatingCast<std::int32_t>(columnSpan)} + 2};
}

void compoundEye(ArtCanvas& canvas, const CompoundEye& eye) {
    Context& context = canvas.context;
    const Path outline = ArtShape::ellipse(eye.center, eye.rx, eye.ry, eye.rotation);
    context.save();
    context.addPath(outline);
    context.clip(FillRule::nonZero);
    // The gradient is offset 0.15·rx toward +x and is 1.15 times the eye's size, so it is lightest
    // off-centre and reaches its darkest colour only toward the rim.
    radial(canvas, {.center = {eye.center.x + 0.15 * eye.rx, eye.center.y},
                    .rx = 1.15 * eye.rx,
                    .ry = 1.15 * eye.ry,
                    .colors = {eye.light, eye.base, eye.dark},
                    .locations = {0, 0.5, 1},
                    .rotation = eye.rotation});

    // The lattice is not turned with the eye: the clip confines it.
    context.setStrokeColor(Ink::black(0.22));
    // Lines are 0.14 of a facet wide but never thinner than 0.08 units.
    context.setLineWidth(std::max(0.08, 0.14 * eye.facet));
    const FacetLattice lattice = facetLattice(eye.rx, eye.ry, eye.facet);
    const double diameter = 0.9 * eye.facet;
    for (std::int64_t row = 0; row < lattice.rows; ++row) {
        // Odd rows shift by half a facet, which with the 0.866 row spacing gives the hexagonal
        // packing.
        const double rowShift = row % 2 == 1 ? eye.facet / 2 : 0;
        const double y = eye.center.y - eye.ry + static_cast<double>(row) * facetRowSpacing * eye.facet;
        for (std::int64_t column = 0; column < lattice.columns; ++column) {
            const double x = eye.center.x - eye.rx + static_cast<double>(column) * eye.facet + rowShift;
            // Each facet is a circle 0.9·facet across, leaving a gap to its neighbours. All of
            // them go into one path, which the single strokePath below strokes.
            context.addEllipse(Rect(x - diameter / 2, y - diameter / 2, diameter, diameter));
        }
    }
    context.strokePath();

    // Drawn while the eye's clip still holds; innerShadow's own save and restore nest inside it.
    innerShadow(canvas, outline, {.color = Ink::alpha(eye.dark, 1), .blur = 0.35 * eye.rx, .offset = {0, 0}});
    context.restore();

    // The glints come after the restore, so they are not clipped to the eye.
    const Point glint{eye.center.x + 0.1 * eye.rx, eye.center.y + 0.25 * eye.ry};
    sheen(canvas, {.center = glint, .rx = 0.45 * eye.rx, .ry = 0.28 * eye.ry, .color = Ink::white(0.35), .rotation = eye.rotation});
    sheen(canvas, {.center = glint, .rx = 0.14 * eye.rx, .ry = 0.1 * eye.ry, .color = Ink::white(0.9), .rotation = eye.rotation});
}

void membrane(ArtCanvas& canvas, const Membrane& membrane) {
    Context& context = canvas.context;
    const Rect box = membrane.outline.bounds();
    fill(canvas, membrane.outline, membrane.tint);

    context.save();
    context.addPath(membrane.outline);
    context.clip(FillRule::nonZero);
    // The gradient runs corner to corner across the outline's box; its alphas of 0.08 to 0.13 only
    // faintly tint over the fill.
    linear(canvas, {.from = {box.minX(), box.minY()},
                    .to = {box.maxX(), box.maxY()},
                    .colors = {Ink::hex(0x9FD8FF, 0.1), Ink::hex(0xFF9FE0, 0.13), Ink::hex(0xFFF09A, 0.1),
                               Ink::hex(0x9FFFD0, 0.1), Ink::hex(0xB5A0FF, 0.08)},
                    .locations = {0, 0.3, 0.55, 0.8, 1}});
    sheen(canvas, {.center = {box.midX() - 0.1 * box.width(), box.midY() + 0.1 * box.height()},
                   .rx = 0.35 * box.width(),
                   .ry = 0.3 * box.height(),
                   .color = Ink::white(0.22),
                   .rotation = 0});
    context.restore();

    // Veins are stroked after the restore, so they are not clipped. The outline is stroked last,
    // fainter and 0.8 times a vein's width.
    for (const Path& vein : membrane.veins) stroke(canvas, vein, membrane.veinColor, membrane.veinWidth);
    stroke(canvas, membrane.outline, Ink::alpha(membrane.veinColor, 0.45), 0.8 * membrane.veinWidth);
}

std::vector<BlurStreak> wingBlurStreaks(double halfAngle, int streaks) {
    std::vector<BlurStreak> result;
    // max(streaks, 2) keeps the divisor at least 1: a single streak gets t = 0, which puts it at
    // −halfAngle with alpha 0.11.
    const double last = std::max(streaks, 2) - 1;
    for (int i = 0; i < streaks; ++i) {
        const double t = i / last;
        // Example, 5 streaks: t = 0, 0.25, 0.5, 0.75 and 1 give angles −h, −h/2, 0, h/2 and h,
        // with alphas 0.11, 0.07, 0.03, 0.07 and 0.11. Zero or fewer streaks give none.
        result.push_back({.angle = halfAngle * (2 * t - 1), .alpha = 0.03 + 0.16 * std::abs(t - 0.5)});
    }
    return result;
}

void wingBlur(ArtCanvas& canvas, const WingBlur& blur) {
    Context& context = canvas.context;
    const double length = blur.length;
    Path wedge;
    wedge.moveTo({0, 0});
    // The arc runs from −halfAngle to +halfAngle at radius length, and close() returns to the
    // origin, making a pie-slice wedge.
    wedge.addArc({0, 0}, length, -blur.halfAngle, blur.halfAngle, false);
    wedge.close();

    context.save();
    context.addPath(wedge);
    context.clip(FillRule::nonZero);
    // With no extension the fade stops at radius length. Alpha rises from 0.02 at the root to 0.2
    // at 45% of the length and falls to 0 at the tip.
    context.drawRadialGradient(gradient({Ink::alpha(blur.color, 0.02), Ink::alpha(blur.color, 0.2),
                                         Ink::alpha(blur.color, 0.12), Ink::alpha(blur.color, 0)},
                                        {0, 0.45, 0.85, 1}),
                               {0, 0}, 0, {0, 0}, length, GradientExtension::none());
    context.setStrokeColor(Ink::alpha(blur.color, 0.07));
    context.setLineWidth(0.05 * length);
    context.setLineCap(LineCap::round);
    // Each streak is stroked on its own so it keeps its own alpha, running from 0.2 to 0.92 of the
    // length along its angle.
    for (const BlurStreak& streak : wingBlurStreaks(blur.halfAngle, blur.streaks)) {
        context.setStrokeColor(Ink::alpha(blur.color, streak.alpha));
        context.moveTo({0.2 * length * std::cos(streak.angle), 0.2 * length * std::sin(streak.angle)});
        context.lineTo({0.92 * length * std::cos(streak.angle), 0.92 * length * std::sin(streak.angle)});
        context.strokePath();
    }
    context.restore();
}

} // namespace grubin::Paint
