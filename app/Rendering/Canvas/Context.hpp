#pragma once

#include <memory>
#include <vector>

#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"
#include "Geometry/Vector.hpp"
#include "Rendering/Canvas/AffineTransform.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Canvas/Color.hpp"
#include "Rendering/Canvas/Gradient.hpp"
#include "Rendering/Canvas/Path.hpp"

namespace grubin {

enum class FillRule { nonZero, evenOdd };
enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

/// How drawing combines with what is there. Every mode is bounded to the drawn shape: pixels
/// outside it keep their value.
enum class BlendMode {
    normal,        ///< source over
    sourceIn,      ///< the source where there was something, with its alpha times the old alpha
    destinationIn, ///< what was there, with its alpha times the source's alpha
    clear,         ///< erases under the shape
};

/// Draws into a `Bitmap`: a current path, a graphics-state stack, gradients, shadows, blend modes,
/// transparency layers and images, in the manner of a PDF-style drawing context.
///
/// Coordinates are y-up: the user space of a fresh context is the bitmap's pixel grid with the
/// origin at the bottom-left corner and y growing upward (the bitmap's top row is y = height − 1
/// to height). Transforms then act on that space.
///
/// A fresh context: identity transform, no clip, opaque black fill and stroke colours, line width
/// 1, butt cap, miter join, alpha 1, normal blending, no shadow.
///
/// One thread at a time; contexts over different bitmaps are independent. The pixels are final
/// once the context is gone or after `flush()`.
class Context {
public:
    explicit Context(Bitmap& target);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    int width() const;
    int height() const;
    /// Makes everything drawn so far visible in the bitmap.
    void flush();

    // Graphics state: `save` and `restore` cover the transform, clip, colours, line settings,
    // alpha, blend mode, shadow and kept area. A restore with nothing saved does nothing.
    void save();
    void restore();

    // The current transform, from user space to the y-up pixel space.
    void translate(double dx, double dy);
    void rotate(double angle);
    void scale(double sx, double sy);
    void concatenate(const AffineTransform& transform);
    AffineTransform transform() const;

    // The current path. Each point is placed with the transform current when it is added;
    // filling, stroking and clipping consume the path.
    void beginPath();
    void moveTo(Point p);
    void lineTo(Point p);
    void quadTo(Point control, Point to);
    void curveTo(Point control1, Point control2, Point to);
    void closePath();
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(const Rect& rect);
    void addEllipse(const Rect& rect);
    void addPath(const Path& path);
    bool isPathEmpty() const;

    void fillPath(FillRule rule = FillRule::nonZero);
    /// Strokes with the line settings and the transform of this moment.
    void strokePath();
    /// Narrows the clip to the current path.
    void clip(FillRule rule = FillRule::nonZero);
    void fillRect(const Rect& rect);
    void fillEllipse(const Rect& rect);

    void setFillColor(Color color);
    void setStrokeColor(Color color);
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    /// Strokes dashed: `lengths` alternate drawn and skipped, in user-space lengths at the moment
    /// of stroking, starting `phase` into the pattern. No lengths (or lengths that are negative,
    /// not finite or all zero) stroke solid lines again.
    void setLineDash(double phase, std::vector<double> lengths);
    /// Multiplies everything drawn, shadows included; clamped to 0...1.
    void setAlpha(double alpha);
    void setBlendMode(BlendMode mode);
    /// Says that only the pixels touching `deviceRect` (y-up device pixels) are kept, so drawing
    /// may leave the others as they were; turned images do. A null rectangle keeps every pixel, as
    /// in a fresh context. Part of the graphics state.
    void setKeptArea(const Rect& deviceRect);

    /// Everything drawn while a shadow is set casts it first: the drawing's own alpha, blurred by
    /// `blur` (a Gaussian's blur radius, about two standard deviations) and tinted with `color`,
    /// moved by `offset`. Offset and blur are y-up device pixels: the transform never touches
    /// them, a mirror included. The shadow is cast by the whole, unclipped drawing, even a part
    /// lying outside the bitmap, and then passes through the clip.
    void setShadow(Vector offset, double blur, Color color);
    void clearShadow();

    /// A linear gradient over the whole clip, from `start` (location 0) to `end` (location 1),
    /// constant along the normals.
    void drawLinearGradient(const Gradient& gradient, Point start, Point end, GradientExtension extension);
    /// A gradient between two circles over the whole clip: location t paints the circle whose
    /// centre and radius are interpolated at t; later circles cover earlier ones.
    void drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
                            double endRadius, GradientExtension extension);

    /// Starts drawing into a fresh transparent layer (saving the graphics state; inside it, alpha
    /// is 1, the blending normal and there is no shadow). `endTransparencyLayer` restores the
    /// state and composites the layer as one drawing with the alpha, blending, shadow and clip
    /// of that moment.
    void beginTransparencyLayer();
    void endTransparencyLayer();

    /// Draws the part `source` of `image` stretched over `destination` (user space), upright in
    /// y-up space: the image's top row lies along the destination's max-y edge. `source` is a
    /// unit rectangle of the image with its origin at the image's bottom-left corner, as a
    /// layer's contents rectangle is; the whole image by default. Sampling is smooth. Upright,
    /// the picture is cut at the destination's edges (antialiased); turned, and with a source of
    /// whole pixels (an atlas cell), its edges fade over a pixel and nothing beyond the cell is
    /// sampled, which is many times faster in Cairo.
    void drawImage(const Bitmap& image, const Rect& destination, const Rect& source = Rect(0, 0, 1, 1));

private:
    struct Implementation;
    std::unique_ptr<Implementation> implementation_;
};

} // namespace grubin
