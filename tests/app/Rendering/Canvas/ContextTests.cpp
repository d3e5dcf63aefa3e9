/*
 * Checks how `Context` paints onto a `Bitmap`. It covers the y-up origin, the default stroke,
 * dashes and other state kept by save and restore, fill rules, gradient extensions and shadows
 * measured in device pixels. It also covers blend modes limited to the shape, transparency layers,
 * image drawing with source rectangles in unit coordinates, turned cells checked against the Cairo
 * path under a clip, black shades, the kept area, and absurd or non-finite input. Each test paints
 * a fresh blank bitmap. Pixels are read only after the context's scope has ended or `flush()` has
 * been called. `pixel` indexes storage rows from the top and `pixelYUp` indexes rows from the
 * bottom.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "Rendering/Canvas/Context.hpp"

namespace grubin {
namespace {

constexpr Color red{1, 0, 0, 1};
constexpr Color green{0, 1, 0, 1};
constexpr Color blue{0, 0, 1, 1};
constexpr Color white{1, 1, 1, 1};
constexpr Color black{0, 0, 0, 1};

// Records a failed `Bitmap::make` as a test failure and hands back the bitmap it made.
Bitmap blank(int width, int height) {
    auto bitmap = Bitmap::make(width, height);
    EXPECT_TRUE(bitmap);
    return std::move(*bitmap);
}

/// The alpha at the pixel whose centre is (x + 0.5, y + 0.5) in y-up space.
int alphaAt(const Bitmap& bitmap, int x, int y) { return bitmap.pixelYUp(x, y).alpha; }

Pixel opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }

TEST(Context, OriginIsTheBottomLeftCorner) {
    Bitmap bitmap = blank(10, 10);
    {
        Context context(bitmap);
        context.setFillColor(red);
        context.fillRect(Rect(0, 0, 4, 2));
    }
    // In a 10-row bitmap, y-up row 0 is storage row 9.
    EXPECT_EQ(bitmap.pixel(0, 9), opaque(255, 0, 0)); // the bottom storage row
    EXPECT_EQ(bitmap.pixelYUp(3, 1), opaque(255, 0, 0));
    EXPECT_EQ(alphaAt(bitmap, 0, 2), 0);
    EXPECT_EQ(bitmap.pixel(0, 0).alpha, 0);
}

TEST(Context, FreshStateStrokesOnePixelButtCappedMitered) {
    Bitmap bitmap = blank(12, 12);
    {
        Context context(bitmap);
        // A line at y = 5.5 with width 1 covers exactly pixel row 5, from 5 to 6, so no row is
        // partly covered.
        context.moveTo({2, 5.5});
        context.lineTo({8, 5.5});
        context.strokePath();
        // A right angle, wide: a miter fills the outer corner square.
        context.setLineWidth(2);
        // With width 2 the horizontal arm covers y 9–11 and ends at x = 10, and the vertical arm
        // covers x 9–11 and ends at y = 10. Pixel (10, 10) therefore lies beyond both butt ends
        // and only the miter fills it.
        context.moveTo({2, 10});
        context.lineTo({10, 10});
        context.lineTo({10, 7});
        context.strokePath();
    }
    EXPECT_EQ(bitmap.pixelYUp(2, 5), opaque(0, 0, 0));
    EXPECT_EQ(bitmap.pixelYUp(7, 5), opaque(0, 0, 0));
    EXPECT_EQ(alphaAt(bitmap, 1, 5), 0); // butt: no cap beyond the ends
    EXPECT_EQ(alphaAt(bitmap, 8, 5), 0);
    EXPECT_EQ(alphaAt(bitmap, 5, 6), 0); // width 1
    EXPECT_EQ(alphaAt(bitmap, 5, 4), 0);
    EXPECT_EQ(alphaAt(bitmap, 10, 10), 255); // the mitred outer corner
}

TEST(Context, DashesAreUserSpaceLengthsAndLiveInTheStateStack) {
    Bitmap bitmap = blank(40, 12);
    {
        Context context(bitmap);
        // The scale of 2 puts the dashed line at device y = 9 with width 2. The dash period is 10
        // pixels: on over x 0–5, off over 6–9, on again from 10.
        context.scale(2, 2);
        context.save();
        // At twice the pixels, a 3-on 2-off dash covers 6 pixels and skips 4.
        context.setLineDash(0, {3, 2});
        context.setLineWidth(1);
        context.moveTo({0, 4.5});
        context.lineTo({20, 4.5});
        context.strokePath();
        context.restore();
        // The restore dropped the dash but kept the scale of 2, so this line lands on device row
        // 3.
        context.moveTo({0, 1.5});
        context.lineTo({20, 1.5});
        context.strokePath();
    }
    for (const int x : {0, 5, 10, 15, 20}) EXPECT_EQ(alphaAt(bitmap, x, 9), 255) << x;
    for (const int x : {6, 9, 16, 19}) EXPECT_EQ(alphaAt(bitmap, x, 9), 0) << x;
    // Restored: solid again.
    for (const int x : {6, 9, 16, 19}) EXPECT_EQ(alphaAt(bitmap, x, 3), 255) << x;
}

TEST(Context, UnusableDashesStrokeSolidLines) {
    for (const std::vector<double>& lengths :
         {std::vector<double>{}, {0, 0}, {-1, 2}, {NAN, 2}, {INFINITY, 1}}) {
        Bitmap bitmap = blank(20, 4);
        {
            Context context(bitmap);
            context.setLineDash(0, lengths);
            context.setLineWidth(2);
            context.moveTo({0, 2});
            context.lineTo({20, 2});
            context.strokePath();
        }
        // Width 2 about y = 2 covers rows 1–3, and row 1 is checked at every x.
        for (int x = 0; x < 20; ++x) ASSERT_EQ(alphaAt(bitmap, x, 1), 255) << x;
    }
}

TEST(Context, ColoursAndShadowLiveInTheStateStack) {
    Bitmap bitmap = blank(20, 10);
    {
        Context context(bitmap);
        context.setFillColor(red);
        context.save();
        context.setFillColor(blue);
        context.setShadow({4, 0}, 0, black);
        context.restore();
        context.fillRect(Rect(0, 0, 4, 4));
    }
    EXPECT_EQ(bitmap.pixelYUp(2, 2), opaque(255, 0, 0));
    // The square spans x 0–4, so a shadow offset by 4 would have painted pixel 6. It is empty
    // because the restore removed the shadow.
    EXPECT_EQ(alphaAt(bitmap, 6, 2), 0);
}

TEST(Context, FillRules) {
    // Two nested squares wound the same way: nonzero fills the middle, even-odd leaves a hole.
    struct Case {
        FillRule rule;
        int centreAlpha;
    };
    for (const Case c : {Case{FillRule::nonZero, 255}, Case{FillRule::evenOdd, 0}}) {
        Bitmap bitmap = blank(10, 10);
        {
            Context context(bitmap);
            // Both rectangles go into one path, and the same rule is then used once for filling
            // and once for clipping.
            context.addRect(Rect(0, 0, 10, 10));
            context.addRect(Rect(3, 3, 4, 4));
            context.fillPath(c.rule);
        }
        EXPECT_EQ(alphaAt(bitmap, 5, 5), c.centreAlpha);
        EXPECT_EQ(alphaAt(bitmap, 1, 1), 255);

        Bitmap clipped = blank(10, 10);
        {
            Context context(clipped);
            context.addRect(Rect(0, 0, 10, 10));
            context.addRect(Rect(3, 3, 4, 4));
            context.clip(c.rule);
            context.fillRect(Rect(0, 0, 10, 10));
        }
        EXPECT_EQ(alphaAt(clipped, 5, 5), c.centreAlpha);
    }
}

TEST(Context, OverlappingEllipsesDoNotCancel) {
    Bitmap bitmap = blank(20, 10);
    {
        Context context(bitmap);
        // The two ellipses share one path and overlap over x 8–12. Under the default rule the
        // overlap stays filled.
        context.addEllipse(Rect(0, 0, 12, 10));
        context.addEllipse(Rect(8, 0, 12, 10));
        context.fillPath();
    }
    EXPECT_EQ(alphaAt(bitmap, 10, 5), 255);
}

TEST(Context, LinearGradientExtensionsAreSeparate) {
    struct Case {
        GradientExtension extension;
        int alphaBefore;
        int alphaAfter;
    };
    // A custom extension is given as {before start, after end}, so {true, false} paints only left
    // of x = 5.
    const Case cases[] = {{GradientExtension::none(), 0, 0},
                          {GradientExtension::both(), 255, 255},
                          {{true, false}, 255, 0},
                          {{false, true}, 0, 255}};
    const Gradient gradient{{{0, red}, {1, blue}}};
    for (const Case& c : cases) {
        Bitmap bitmap = blank(20, 4);
        {
            Context context(bitmap);
            context.drawLinearGradient(gradient, {5, 2}, {15, 2}, c.extension);
        }
        EXPECT_EQ(alphaAt(bitmap, 1, 1), c.alphaBefore);
        EXPECT_EQ(alphaAt(bitmap, 18, 1), c.alphaAfter);
        EXPECT_EQ(alphaAt(bitmap, 10, 1), 255);
        if (c.alphaBefore) {
            // Extended regions take exactly the end colours: red before the start, blue after the
            // end.
            EXPECT_EQ(bitmap.pixelYUp(1, 1), opaque(255, 0, 0));
        }
        if (c.alphaAfter) {
            EXPECT_EQ(bitmap.pixelYUp(18, 1), opaque(0, 0, 255));
        }
        // Just inside the ends the gradient is nearly its end colours.
        EXPECT_GT(bitmap.pixelYUp(5, 1).red, 200);
        EXPECT_GT(bitmap.pixelYUp(14, 1).blue, 200);
    }
}

TEST(Context, RadialGradientExtensionsAreSeparate) {
    // Concentric circles from radius 3 to 6: before the start is the inner disc, after the end
    // everything outside the outer circle.
    struct Case {
        GradientExtension extension;
        int centreAlpha;
        int cornerAlpha;
    };
    const Case cases[] = {{GradientExtension::none(), 0, 0},
                          {GradientExtension::both(), 255, 255},
                          {{true, false}, 255, 0},
                          {{false, true}, 0, 255}};
    const Gradient gradient{{{0, red}, {1, blue}}};
    for (const Case& c : cases) {
        Bitmap bitmap = blank(20, 20);
        {
            Context context(bitmap);
            context.drawRadialGradient(gradient, {10, 10}, 3, {10, 10}, 6, c.extension);
        }
        // Pixel (10, 10) has its centre 0.7 from the centre, inside the start radius of 3. Pixel
        // (0, 0) lies far outside the end radius of 6.
        EXPECT_EQ(alphaAt(bitmap, 10, 10), c.centreAlpha);
        EXPECT_EQ(alphaAt(bitmap, 0, 0), c.cornerAlpha);
        EXPECT_EQ(alphaAt(bitmap, 14, 10), 255); // radius 4.5: inside the ring
    }

    // The usual highlight: from a point outward, extended after its end only.
    Bitmap highlight = blank(20, 20);
    {
        Context context(highlight);
        // The start radius is 0, so only the after-end extension matters, and it paints the corner
        // the end colour, blue.
        context.drawRadialGradient(gradient, {10, 10}, 0, {10, 10}, 5, {false, true});
    }
    EXPECT_EQ(highlight.pixelYUp(10, 10).alpha, 255);
    EXPECT_EQ(highlight.pixelYUp(0, 0), opaque(0, 0, 255));
}

TEST(Context, ShadowsUseDevicePixelsWhateverTheTransform) {
    // A 2 × 2 square with a hard shadow 4 px right and 4 px down (y-up offset (4, −4)), drawn
    // plainly and under a mirror flip: the shadow goes the same way in both.
    for (const bool mirrored : {false, true}) {
        Bitmap bitmap = blank(20, 20);
        {
            Context context(bitmap);
            if (mirrored) {
                context.translate(20, 0);
                context.scale(-1, 1);
                // Under this transform x maps to 20 − 3x, so the rectangle starting at x = 14/3
                // lands on device x 4–6 and y 10–12, just like the plain one.
                context.scale(3, 3); // scales the shape, never the shadow offset
            }
            context.setShadow({4, -4}, 0, blue);
            context.setFillColor(red);
            context.fillRect(mirrored ? Rect(14.0 / 3, 10.0 / 3, 2.0 / 3, 2.0 / 3) : Rect(4, 10, 2, 2));
        }
        EXPECT_EQ(bitmap.pixelYUp(4, 10), opaque(255, 0, 0)) << mirrored;
        // Both ways the shadow sits 4 pixels right and 4 down, at (8, 6), and nothing lands up and
        // to the right.
        EXPECT_EQ(bitmap.pixelYUp(8, 6), opaque(0, 0, 255)) << mirrored;
        EXPECT_EQ(alphaAt(bitmap, 0, 14), 0) << mirrored;
        EXPECT_EQ(alphaAt(bitmap, 8, 14), 0) << mirrored;
    }
}

TEST(Context, AShapeOutsideTheBitmapStillCastsItsShadowIntoIt) {
    // The ground shadow trick: the shape is drawn four heights above, its blurred shadow
    // moved back into the bitmap.
    const int size = 40;
    Bitmap bitmap = blank(size, size);
    {
        Context context(bitmap);
        // The shape is moved 160 up, far outside the 40-pixel bitmap, and the shadow offset brings
        // it exactly back.
        context.setShadow({0, -4.0 * size}, 6, black);
        context.translate(0, 4.0 * size);
        context.fillEllipse(Rect(8, 8, 24, 24));
    }
    EXPECT_GT(alphaAt(bitmap, 20, 20), 240);
    const int edge = alphaAt(bitmap, 20, 8);
    // Pixel row 8 is on the blurred rim of the shadow, so its alpha lies between the two bounds.
    EXPECT_GT(edge, 40);
    EXPECT_LT(edge, 220); // blurred, not hard
    EXPECT_EQ(alphaAt(bitmap, 0, 0), 0);
}

TEST(Context, ShadowOfAnUnclippedShapeFallsThroughTheClip) {
    // An inner shadow: clip to a disc, fill the frame around it with the even-odd rule; only the
    // frame's blurred shadow shows, darkest along the inside of the edge.
    Bitmap bitmap = blank(40, 40);
    const Rect disc(8, 8, 24, 24);
    {
        Context context(bitmap);
        context.addEllipse(disc);
        // The frame of the even-odd path lies entirely outside the clipped disc, so only the
        // frame's blurred shadow enters the disc.
        context.clip();
        context.setShadow({0, 0}, 8, black);
        context.addRect(Rect(-20, -20, 80, 80));
        context.addEllipse(disc);
        context.fillPath(FillRule::evenOdd);
    }
    EXPECT_EQ(alphaAt(bitmap, 2, 2), 0);
    const int nearEdge = alphaAt(bitmap, 20, 9);
    const int centre = alphaAt(bitmap, 20, 20);
    EXPECT_GT(nearEdge, 60);
    // Darkness falls off inward: at the centre the alpha is under a quarter of its value near the
    // edge.
    EXPECT_LT(centre, nearEdge / 4);
}

TEST(Context, BlendModesAreBoundedToTheShape) {
    struct Case {
        BlendMode mode;
        Color paint;
        Pixel inside;
    };
    // Red is painted at full alpha first, so pixel (4, 4) shows each mode's result over red.
    // Half-transparent blue in normal mode gives red 127, blue 128 and alpha 255.
    const Case cases[] = {
        {BlendMode::sourceIn, blue, opaque(0, 0, 255)},
        {BlendMode::destinationIn, Color{0, 0, 1, 0.5}, Pixel{128, 0, 0, 128}},
        {BlendMode::clear, blue, Pixel{0, 0, 0, 0}},
        {BlendMode::normal, Color{0, 0, 1, 0.5}, Pixel{127, 0, 128, 255}},
    };
    for (const Case& c : cases) {
        Bitmap bitmap = blank(10, 10);
        {
            Context context(bitmap);
            context.setFillColor(red);
            context.fillRect(Rect(0, 0, 6, 10));
            context.setBlendMode(c.mode);
            context.setFillColor(c.paint);
            context.fillRect(Rect(2, 2, 6, 6));
        }
        const Pixel inside = bitmap.pixelYUp(4, 4);
        EXPECT_NEAR(inside.red, c.inside.red, 1);
        EXPECT_NEAR(inside.blue, c.inside.blue, 1);
        EXPECT_NEAR(inside.alpha, c.inside.alpha, 1);
        // The painted shape spans y 2–8, so pixels (1, 1) and (4, 9) lie outside it and must keep
        // their red.
        EXPECT_EQ(bitmap.pixelYUp(1, 1), opaque(255, 0, 0)); // outside the shape: untouched
        EXPECT_EQ(bitmap.pixelYUp(4, 9), opaque(255, 0, 0));
        if (c.mode == BlendMode::sourceIn || c.mode == BlendMode::destinationIn || c.mode == BlendMode::clear) {
            // Where nothing was, these leave nothing.
            EXPECT_EQ(alphaAt(bitmap, 7, 4), 0);
        }
    }
}

TEST(Context, BoundedBlendingInsideATransparencyLayer) {
    Bitmap bitmap = blank(10, 10);
    {
        Context context(bitmap);
        context.setFillColor(green);
        context.fillRect(Rect(0, 0, 10, 10));
        // Inside the layer, `sourceIn` is measured against the layer's own contents, not the green
        // beneath. The layer then composites normally over the green.
        context.beginTransparencyLayer();
        context.setFillColor(red);
        context.fillRect(Rect(0, 0, 6, 10));
        context.setBlendMode(BlendMode::sourceIn);
        context.setFillColor(blue);
        context.fillRect(Rect(2, 1, 6, 3));
        context.endTransparencyLayer();
    }
    EXPECT_EQ(bitmap.pixelYUp(4, 2), opaque(0, 0, 255));
    EXPECT_EQ(bitmap.pixelYUp(4, 7), opaque(255, 0, 0));
    EXPECT_EQ(bitmap.pixelYUp(1, 1), opaque(255, 0, 0));
    EXPECT_EQ(bitmap.pixelYUp(7, 4), opaque(0, 255, 0)); // the layer had nothing there
}

TEST(Context, TransparencyLayerCompositesAsOne) {
    // Two overlapping opaque squares at alpha one half: as one layer the overlap is no darker.
    struct Case {
        bool layered;
        int overlapAlpha;
    };
    // At alpha one half, the unlayered overlap gets 0.5 + 0.5 × 0.5 = 0.75, which is 191. The
    // layered overlap stays at 128.
    for (const Case c : {Case{true, 128}, Case{false, 191}}) {
        Bitmap bitmap = blank(10, 10);
        {
            Context context(bitmap);
            context.setAlpha(0.5);
            if (c.layered) context.beginTransparencyLayer();
            context.fillRect(Rect(0, 0, 6, 6));
            context.fillRect(Rect(4, 4, 6, 6));
            if (c.layered) context.endTransparencyLayer();
        }
        EXPECT_NEAR(alphaAt(bitmap, 5, 5), c.overlapAlpha, 1);
        EXPECT_NEAR(alphaAt(bitmap, 1, 1), 128, 1);
        EXPECT_EQ(alphaAt(bitmap, 1, 8), 0);
        EXPECT_EQ(alphaAt(bitmap, 8, 1), 0);
    }
}

/// A 2 × 2 atlas of square cells whose storage reads, top row first: red green / blue white.
Bitmap fourColours(int cell = 1) {
    // The fills run in y-up order: blue bottom-left, white bottom-right, red top-left, green
    // top-right. Read in storage, the top row is therefore red then green.
    Bitmap image = blank(2 * cell, 2 * cell);
    {
        Context context(image);
        context.scale(cell, cell);
        context.setFillColor(blue);
        context.fillRect(Rect(0, 0, 1, 1));
        context.setFillColor(white);
        context.fillRect(Rect(1, 0, 1, 1));
        context.setFillColor(red);
        context.fillRect(Rect(0, 1, 1, 1));
        context.setFillColor(green);
        context.fillRect(Rect(1, 1, 1, 1));
    }
    EXPECT_EQ(image.pixel(0, 0), opaque(255, 0, 0));
    EXPECT_EQ(image.pixel(2 * cell - 1, 2 * cell - 1), opaque(255, 255, 255));
    return image;
}

TEST(Context, ImagesStandUprightAndMirrorWithTheTransform) {
    const Bitmap image = fourColours();
    for (const bool mirrored : {false, true}) {
        Bitmap bitmap = blank(4, 4);
        {
            Context context(bitmap);
            if (mirrored) {
                context.translate(4, 0);
                context.scale(-1, 1);
            }
            context.drawImage(image, Rect(0, 0, 4, 4));
        }
        // The mirror swaps the columns: the storage top-left becomes green, and the y-up
        // bottom-left becomes white.
        const Pixel left = mirrored ? opaque(0, 255, 0) : opaque(255, 0, 0);
        EXPECT_EQ(bitmap.pixel(0, 0), left) << mirrored;
        EXPECT_EQ(bitmap.pixelYUp(0, 0), mirrored ? opaque(255, 255, 255) : opaque(0, 0, 255)) << mirrored;
    }
}

TEST(Context, SourceRectanglesPickCellsFromTheBottomLeft) {
    const Bitmap image = fourColours(4);
    struct Case {
        Rect source;
        Pixel expected;
    };
    // A source rectangle is a fraction of the image measured from its bottom-left, so (0, 0, 0.5,
    // 0.5) picks the blue cell.
    const Case cases[] = {
        {Rect(0, 0, 0.5, 0.5), opaque(0, 0, 255)},
        {Rect(0.5, 0, 0.5, 0.5), opaque(255, 255, 255)},
        {Rect(0, 0.5, 0.5, 0.5), opaque(255, 0, 0)},
        {Rect(0.5, 0.5, 0.5, 0.5), opaque(0, 255, 0)},
    };
    for (const Case& c : cases) {
        Bitmap bitmap = blank(6, 6);
        {
            Context context(bitmap);
            // The image is 8 pixels wide, so a half cell is 4 pixels, the same size as the 4 × 4
            // destination.
            context.drawImage(image, Rect(1, 1, 4, 4), c.source);
        }
        // Drawn at its own size the cell arrives exactly; filtering may blend at its rim only.
        for (int y = 1; y < 5; ++y) {
            for (int x = 1; x < 5; ++x) EXPECT_EQ(bitmap.pixelYUp(x, y), c.expected) << x << "," << y;
        }
        Bitmap enlarged = blank(12, 12);
        {
            Context context(enlarged);
            context.drawImage(image, Rect(2, 2, 8, 8), c.source);
        }
        EXPECT_EQ(enlarged.pixelYUp(5, 5), c.expected);
        EXPECT_EQ(enlarged.pixelYUp(6, 6), c.expected);
        // These two checks look at `bitmap`, not `enlarged`. Pixels (0, 0) and (5, 5) lie outside
        // its destination, which spans 1–5.
        EXPECT_EQ(alphaAt(bitmap, 0, 0), 0);
        EXPECT_EQ(alphaAt(bitmap, 5, 5), 0);
    }
}

TEST(Context, ATurnedCellSamplesNothingBeyondItself) {
    const Bitmap image = fourColours(4);
    Bitmap bitmap = blank(12, 12);
    {
        Context context(bitmap);
        context.translate(6, 6);
        context.rotate(0.3);
        context.drawImage(image, Rect(-3, -3, 6, 6), Rect(0, 0, 0.5, 0.5));
    }
    // Every neighbouring cell holds red or green, white included. Any red or green anywhere would
    // therefore mean the filter has read beyond the blue cell.
    EXPECT_EQ(bitmap.pixelYUp(6, 6), opaque(0, 0, 255));
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const Pixel p = bitmap.pixelYUp(x, y);
            ASSERT_EQ(p.red, 0) << x << "," << y;
            ASSERT_EQ(p.green, 0) << x << "," << y;
        }
    }
    EXPECT_EQ(alphaAt(bitmap, 0, 0), 0);
}

/// A sprite-like atlas: soft-edged blobs of several colours in cells of 16 x 16, some pixels
/// half transparent.
Bitmap blobAtlas() {
    Bitmap atlas = blank(48, 32);
    Context context(atlas);
    const Color colours[] = {red, green, blue, Color{0.8, 0.5, 0.1, 0.7}, white, Color{0.2, 0.1, 0.6, 0.45}};
    for (int cell = 0; cell < 6; ++cell) {
        context.setFillColor(colours[cell]);
        // Cell i sits in column i % 3 and y-up row i / 3. Each cell gets an off-centre ellipse of
        // its colour and a black vertical bar, so edges are both soft and hard.
        context.fillEllipse(Rect(16.0 * (cell % 3) + 2.5, 16.0 * (cell / 3) + 3.2, 10.7, 8.9));
        context.setFillColor(black);
        context.fillRect(Rect(16.0 * (cell % 3) + 6, 16.0 * (cell / 3) + 1, 3, 14));
    }
    return atlas;
}

/// Where and how a cell is drawn turned: about (x, y) of a 40 x 40 bitmap.
struct TurnedCase {
    double angle;
    double scale;
    double x;
    double y;
    double alpha;
};
// The cases take in a near-zero angle, a near quarter turn, alphas below one, scales either side
// of one, and a centre near the corner at (2.2, 37.6), where the bitmap's edge cuts the cell.
constexpr TurnedCase turnedCases[] = {
    {0.3, 1, 20.25, 17.5, 1},     {-1.1, 1.2, 19.7, 22.1, 1},  {2.5, 0.8, 21.33, 20.9, 0.36},  {0.01, 1, 20, 20, 1},
    {3.9, 1.05, 18.61, 19.07, 0.5}, {-0.7, 0.76, 23.4, 17.8, 0.9}, {1.5707, 1.3, 20.5, 20.5, 0.28}, {5.2, 0.95, 2.2, 37.6, 1}};

TEST(Context, TurnedCellsPaintAsCairosBilinearFilterPaintsThem) {
    // Straight onto the bitmap turned cells take their own painting; under a clip Cairo paints
    // them. Both must give the same picture, whatever the angle, scale, offset and alpha.
    const Bitmap atlas = blobAtlas();
    for (const TurnedCase& c : turnedCases) {
        for (int cell = 0; cell < 6; ++cell) {
            // Cells 0–2 take the upper half of the source, from y = 0.5, and cells 3–5 take the
            // lower half. For example, cell 4 gives (1/3, 0, 1/3, 0.5).
            const Rect source(cell % 3 / 3.0, (1 - cell / 3) / 2.0, 1 / 3.0, 0.5);
            const auto paint = [&](bool clipped) {
                Bitmap bitmap = blank(40, 40);
                Context context(bitmap);
                // The lower half is translucent blue, so the cell is blended over both empty and
                // painted pixels.
                context.setFillColor(Color{0.3, 0.6, 0.9, 0.5});
                context.fillRect(Rect(0, 0, 40, 20));
                if (clipped) {
                    // The clip covers the whole bitmap and more, so it limits nothing. Its only
                    // effect is to send the drawing down the other path.
                    context.addRect(Rect(-10, -10, 60, 60));
                    context.clip();
                }
                context.translate(c.x, c.y);
                context.rotate(c.angle);
                context.scale(c.scale, c.scale);
                context.setAlpha(c.alpha);
                context.drawImage(atlas, Rect(-8, -8, 16, 16), source);
                context.flush();
                return bitmap;
            };
            const Bitmap own = paint(false);
            const Bitmap cairo = paint(true);
            int differing = 0;
            for (int row = 0; row < 40; ++row) {
                for (int x = 0; x < 40; ++x) {
                    const Pixel a = own.pixel(x, row);
                    const Pixel b = cairo.pixel(x, row);
                    // Every channel may differ by at most 1.
                    for (const auto& [p, q] : {std::pair{a.red, b.red}, {a.green, b.green}, {a.blue, b.blue}, {a.alpha, b.alpha}}) {
                        ASSERT_LE(std::abs(p - q), 1) << "angle " << c.angle << " cell " << cell << " at " << x << "," << row;
                    }
                    differing += a == b ? 0 : 1;
                }
            }
            // At most 8 pixels may differ in any way.
            EXPECT_LE(differing, 8) << "angle " << c.angle << " cell " << cell;
        }
    }
}

TEST(Context, ABlackShadeTurnedPaintsAsAnyPictureWould) {
    // Soft black blobs, as a ground shadow is: shared, the picture is known to be black and
    // painted from its alpha alone; its unshared copy takes the painting for any picture.
    Bitmap shade = blank(16, 16);
    {
        Context context(shade);
        context.setFillColor(Color{0, 0, 0, 0.45});
        context.fillEllipse(Rect(1.3, 2.6, 13.1, 9.4));
        context.setFillColor(black);
        context.fillEllipse(Rect(5.2, 4.1, 4.7, 7.3));
    }
    auto copy = shade.copy();
    ASSERT_TRUE(copy);
    // Only the shared, all-black shade reports `isBlackShade`. The coloured atlas reports false
    // whether copied or shared.
    const auto shared = std::move(shade).share();
    ASSERT_TRUE(shared->isBlackShade());
    ASSERT_FALSE(blobAtlas().copy()->isBlackShade());
    ASSERT_FALSE(std::move(*blobAtlas().copy()).share()->isBlackShade());
    for (const TurnedCase& c : turnedCases) {
        const auto paint = [&](const Bitmap& image) {
            Bitmap bitmap = blank(40, 40);
            Context context(bitmap);
            context.setFillColor(Color{0.3, 0.6, 0.9, 0.5});
            context.fillRect(Rect(0, 0, 40, 20));
            context.setFillColor(Color{0.9, 0.2, 0.1, 1});
            context.fillRect(Rect(0, 20, 20, 20));
            context.translate(c.x, c.y);
            context.rotate(c.angle);
            context.scale(c.scale, c.scale);
            context.setAlpha(c.alpha);
            context.drawImage(image, Rect(-8, -8, 16, 16), Rect(0, 0, 1, 1));
            context.flush();
            return bitmap;
        };
        // The two paintings must match pixel for pixel, not merely within one level.
        EXPECT_TRUE(paint(*shared).samePixels(paint(*copy))) << "angle " << c.angle;
    }
}

TEST(Context, ATurnedCellPaintsTheKeptAreaAsItPaintsTheWholeAndLeavesTheRest) {
    const Bitmap atlas = blobAtlas();
    const Rect kept(13, 9, 11, 15);
    // The first cell drawn with the kept area given, if any; the second always whole.
    const auto paint = [&](std::optional<Rect> keptArea) {
        Bitmap bitmap = blank(40, 40);
        Context context(bitmap);
        context.setFillColor(Color{0.3, 0.6, 0.9, 0.5});
        context.fillRect(Rect(0, 0, 40, 20));
        context.save();
        // The kept area is set after `save()`, so the restore below drops it before the second
        // cell.
        if (keptArea) context.setKeptArea(*keptArea);
        context.translate(20.3, 19.6);
        context.rotate(0.7);
        context.setAlpha(0.8);
        context.drawImage(atlas, Rect(-8, -8, 16, 16), Rect(1 / 3.0, 0.5, 1 / 3.0, 0.5));
        context.restore();
        // The kept area is part of the saved state: after the restore every pixel is painted.
        context.translate(30, 30);
        context.rotate(0.2);
        context.drawImage(atlas, Rect(-8, -8, 16, 16), Rect(0, 0, 1 / 3.0, 0.5));
        context.flush();
        return bitmap;
    };
    const Bitmap whole = paint(std::nullopt);
    const Bitmap keptOnly = paint(kept);
    // Kept far away from it, the first cell paints nothing.
    const Bitmap background = paint(Rect(100, 100, 1, 1));
    int paintedOutside = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Pixels are classed by their centres: pixel (x, y) is inside when (x + 0.5, y + 0.5)
            // lies within the kept rectangle.
            const bool inside = kept.contains({x + 0.5, y + 0.5});
            const Pixel expected = inside ? whole.pixelYUp(x, y) : background.pixelYUp(x, y);
            ASSERT_EQ(keptOnly.pixelYUp(x, y), expected) << x << "," << y;
            paintedOutside += !inside && whole.pixelYUp(x, y) != background.pixelYUp(x, y) ? 1 : 0;
        }
    }
    // The cell reaches beyond the kept area, so leaving those pixels out is seen.
    EXPECT_GT(paintedOutside, 20);
}

TEST(Context, AnImageStretchedBeyondAnyBitmapIsLeftOut) {
    // Finite but absurd sizes, as a layer of a huge effect can carry: nothing to see, no failure.
    Bitmap bitmap = blank(8, 8);
    {
        Context context(bitmap);
        // Each of these draws gives a huge rectangle or a huge scale, and each must paint nothing
        // and fail nothing.
        context.drawImage(fourColours(), Rect(-1e300, -1e300, 2e300, 2e300));
        context.drawImage(fourColours(), Rect(0, 0, 1e300, 4));
        context.save();
        context.scale(1e200, 1e200);
        context.drawImage(fourColours(), Rect(0, 0, 1, 1));
        context.restore();
        context.drawImage(fourColours(), Rect(0, 0, 8, 8));
    }
    // The final ordinary draw still lands, which shows the context survived the absurd draws.
    EXPECT_EQ(bitmap.pixelYUp(1, 1).alpha, 255);
}

TEST(Context, NonFiniteInputDrawsNothingAndLeavesTheContextWorking) {
    Bitmap bitmap = blank(8, 8);
    {
        Context context(bitmap);
        context.save();
        // A NaN scale inside a save makes the fill, the image and the gradient draw nothing. The
        // restore then brings back a usable transform.
        context.scale(NAN, 1);
        context.fillRect(Rect(0, 0, 8, 8));
        context.drawImage(fourColours(), Rect(0, 0, 8, 8));
        context.drawLinearGradient({{{0, red}, {1, blue}}}, {0, 0}, {8, 0}, GradientExtension::both());
        context.restore();
        // This singular scale is never restored, so the stroke and the image that follow also draw
        // nothing. The later NaN alpha and shadow must simply be accepted.
        context.scale(0, 1); // singular
        context.moveTo({0, 0});
        context.lineTo({8, 8});
        context.strokePath();
        context.drawImage(fourColours(), Rect(0, 0, 8, 8));
        context.scale(0, 0);
        context.setAlpha(NAN);
        context.setShadow({NAN, 0}, INFINITY, black);
    }
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) ASSERT_EQ(alphaAt(bitmap, x, y), 0);
    }
    Bitmap after = blank(8, 8);
    {
        Context context(after);
        // A NaN shadow offset and a NaN-sized rectangle leave the context working, so the next
        // ordinary fill is still fully opaque at (1, 1).
        context.setShadow({NAN, 1}, 2, black);
        context.fillRect(Rect(0, 0, NAN, 3));
        context.fillRect(Rect(0, 0, 2, 2));
    }
    EXPECT_EQ(alphaAt(after, 1, 1), 255);
}

} // namespace
} // namespace grubin
