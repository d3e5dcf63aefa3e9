/*
 * Draws the tray picture through a Context in a 23 × 18 y-up frame and turns it into QIcons.
 * `draw` lays down the basket and then the state's badge, each inside its own save/restore.
 * `render` scales that into a square bitmap, centres it vertically and recolours every drawn pixel
 * with the tint. `makeIcon` repeats this for each of pixelSizes, and `image` caches one icon per
 * state. Areas drawn with the clear blend mode stay transparent after tinting.
 */
#include "UI/MenuBar/StatusIcon.hpp"

#include <QColorSpace>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <array>
#include <numbers>

#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Canvas/Path.hpp"

namespace grubin::StatusIcon {
namespace {

// Only this colour's alpha matters, because the sourceIn tint in `render` replaces its colour.
constexpr Color ink{0, 0, 0, 1};
/// The quiet basket has no badge and stands in the middle of the frame.
constexpr double quietShift = 3;

// The save/restore keeps the clear blend mode from reaching later drawing.
void fillClearedEllipse(Context& context, const Rect& rect) {
    context.save();
    context.setBlendMode(BlendMode::clear);
    context.fillEllipse(rect);
    context.restore();
}

void drawBasket(Context& context) {
    // The rim ellipse is filled at 30% opacity and then stroked at full ink.
    const Rect rim(2.4, 12.3, 12.2, 4.2);
    context.setFillColor(ink.withAlpha(0.3));
    context.fillEllipse(rim);
    context.beginPath();
    context.addEllipse(rim);
    context.setStrokeColor(ink);
    context.setLineWidth(1.1);
    context.strokePath();

    context.beginPath();
    context.moveTo({3.2, 11.97});
    context.quadTo({8.5, 9.83}, {13.8, 11.97});
    context.lineTo({12.5, 2.3});
    context.quadTo({8.5, 0.5}, {4.5, 2.3});
    context.closePath();
    context.setFillColor(ink);
    context.fillPath(FillRule::nonZero);

    // The weave: four rows of holes, alternately three and four wide.
    struct HoleRow {
        double y;
        std::array<double, 4> offsets;
        int count;
    };
    // Offsets are measured from x 8.5, and `count` says how many of the four are used, so the
    // trailing 0 of the three-wide rows is never read.
    constexpr HoleRow rows[] = {
        {3.5, {-2, 0, 2, 0}, 3}, {5.5, {-3, -1, 1, 3}, 4}, {7.5, {-2, 0, 2, 0}, 3}, {9.5, {-3, -1, 1, 3}, 4}};
    context.save();
    context.setBlendMode(BlendMode::clear);
    for (const HoleRow& row : rows) {
        for (int index = 0; index < row.count; ++index) {
            // Each hole is a 1 × 1 circle centred on (8.5 + offset, row y).
            context.fillEllipse(Rect(8.5 + row.offsets[size_t(index)] - 0.5, row.y - 0.5, 1, 1));
        }
    }
    context.restore();
}

// Traces the top edge from left to right, then the diagonal down to `origin`, which is the
// lower-left in y-up, then the bottom edge.
void strokeZ(Context& context, Point origin, double size) {
    context.beginPath();
    context.moveTo({origin.x, origin.y + size});
    context.lineTo({origin.x + size, origin.y + size});
    context.lineTo(origin);
    context.lineTo({origin.x + size, origin.y});
    context.strokePath();
}

void drawFly(Context& context, Point center, double heading, double scale) {
    context.save();
    context.translate(center.x, center.y);
    // Rotation and scale apply about `center` because the translate comes first.
    context.rotate(heading);
    context.scale(scale, scale);
    // The two wings mirror each other through `side`, both in offset and in tilt.
    for (const double side : {-1.0, 1.0}) {
        context.save();
        context.translate(0.55 * side, 0.3);
        context.rotate(0.49 * side);
        const Rect wing(-1.0, -3.6, 2.0, 3.8);
        context.setFillColor(ink.withAlpha(0.25));
        context.fillEllipse(wing);
        context.beginPath();
        context.addEllipse(wing);
        context.setStrokeColor(ink);
        context.setLineWidth(0.65 / scale);
        // The width is divided by scale so the stroke stays 0.65 points after the scale above.
        context.strokePath();
        context.restore();
    }
    // The three body ellipses are filled after the wings, so they cover the wings' inner ends.
    context.setFillColor(ink);
    context.fillEllipse(Rect(-1.05, -2.9, 2.1, 3.0));
    context.fillEllipse(Rect(-1.0, -0.2, 2.0, 2.0));
    context.fillEllipse(Rect(-0.8, 1.5, 1.6, 1.4));
    context.restore();
}

void drawBadge(Context& context, State state) {
    switch (state) {
    case State::quiet: return;
    case State::paused:
        context.setStrokeColor(ink);
        context.setLineJoin(LineJoin::round);
        context.setLineCap(LineCap::round);
        context.setLineWidth(1.0);
        strokeZ(context, {18.3, 13.0}, 3.4);
        context.setLineWidth(0.85);
        strokeZ(context, {16.6, 8.6}, 2.4);
        return;
    case State::attention: {
        // The cleared circle is 0.8 wider on each side than the disc, which leaves a transparent
        // ring between the badge and the basket.
        fillClearedEllipse(context, Rect(14.8, 9.4, 8.4, 8.4));
        context.setFillColor(ink);
        context.fillEllipse(Rect(15.6, 10.2, 6.8, 6.8));
        context.save();
        context.setBlendMode(BlendMode::clear);
        // The bar and the dot are filled in clear mode, so they are cut out of the disc.
        Path bar;
        bar.addRoundedRect(Rect(18.4, 13.1, 1.2, 2.8), 0.6);
        context.beginPath();
        context.addPath(bar);
        context.fillPath(FillRule::nonZero);
        context.fillEllipse(Rect(18.35, 11.3, 1.3, 1.3));
        context.restore();
        return;
    }
    case State::infested: drawFly(context, {18.7, 12.7}, 3 * std::numbers::pi / 4, 1.05); return;
    }
}

QIcon makeIcon(State state) {
    QIcon icon;
    const QColor tint = trayInk();
    const Color canvasTint{tint.redF(), tint.greenF(), tint.blueF(), tint.alphaF()};
    // Sizes for which `render` gives no bitmap are skipped, so the icon may hold fewer than six
    // pixmaps.
    for (const int side : pixelSizes) {
        const std::optional<Bitmap> bitmap = render(state, side, canvasTint);
        if (!bitmap) continue;
        // A QImage built over external data does not own it, so `copy()` takes the pixels before
        // the bitmap goes out of scope.
        QImage image = QImage(bitmap->data(), bitmap->width(), bitmap->height(), bitmap->stride(),
                              QImage::Format_ARGB32_Premultiplied)
                           .copy();
        image.setColorSpace(QColorSpace::SRgb);
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    return icon;
}

} // namespace

void draw(Context& context, State state) {
    context.save();
    // Only the quiet picture is shifted, because it has no badge.
    if (state == State::quiet) context.translate(quietShift, 0);
    drawBasket(context);
    context.restore();
    context.save();
    drawBadge(context, state);
    context.restore();
}

std::optional<Bitmap> render(State state, int side, Color tint) {
    std::optional<Bitmap> bitmap = Bitmap::make(side, side);
    if (!bitmap) return std::nullopt;
    {
        Context context(*bitmap);
        // For example, at side 16: scale = 16 / 23 ≈ 0.696, the picture is 18 × 0.696 ≈ 12.5 tall,
        // and the offset is (16 − 12.5) / 2 ≈ 1.74.
        const double scale = side / width;
        context.save();
        context.translate(0, (side - height * scale) / 2);
        context.scale(scale, scale);
        draw(context, state);
        context.restore();
        // Tinting keeps each pixel's opacity and gives it the tint's colour.
        context.setBlendMode(BlendMode::sourceIn);
        context.setFillColor(tint);
        // The fill runs after the restore, so it covers the square in unscaled pixels.
        context.fillRect(Rect(0, 0, side, side));
    }
    return bitmap;
}

QColor trayInk() {
    // Without a QGuiApplication there is no palette to ask, so black is used.
    if (qGuiApp == nullptr) return Qt::black;
    return QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

const QIcon& image(State state) {
    // There is one slot per enum value. The tint is read only when a slot is first filled, so
    // later palette changes do not reach cached icons.
    static std::array<std::optional<QIcon>, 4> cache;
    std::optional<QIcon>& kept = cache[static_cast<std::size_t>(state)];
    if (!kept) kept = makeIcon(state);
    return *kept;
}

} // namespace grubin::StatusIcon
