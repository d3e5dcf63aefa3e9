#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include "Model/PestToolReadout.hpp"

class QPainter;

namespace grubin {

/// One tool's drawing and its input: the shoo's `gust`, the spray's or the flame's `burst`, the
/// gourd uncorked when the value is not 0.
struct ToolGlyph {
    PestToolKind kind = PestToolKind::shoo;
    double value = 0;

    /// The tool's glyph at rest.
    static ToolGlyph atRest(PestToolKind kind) { return {kind, 0}; }
    friend bool operator==(const ToolGlyph&, const ToolGlyph&) = default;
};

/// Glyph images are drawn on the art canvas with this much room round the frame, as a share of
/// its shorter side, for shadows, glows and parts that swing out.
inline constexpr double glyphImageMargin = 0.3;

/// The glyph drawn into a frame of `size` points at `pixelRatio`, with the margin on every side;
/// the image's device pixel ratio is `pixelRatio`. Made once per glyph, size and ratio and kept
/// among the most recently used. Empty when the size cannot be drawn. Main thread only.
QImage toolGlyphImage(const ToolGlyph& glyph, QSizeF size, double pixelRatio);
/// The same drawn afresh, without the cache.
QImage renderToolGlyph(const ToolGlyph& glyph, QSizeF size, double pixelRatio);

/// Draws the glyph's image over `frame` at the painter's device pixel ratio.
void drawToolGlyph(QPainter& painter, const ToolGlyph& glyph, const QRectF& frame);

} // namespace grubin
