#include "Rendering/Canvas/Context.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "Rendering/Canvas/PixelBox.hpp"
#include "Rendering/Canvas/ShadowBlur.hpp"
#include "Rendering/Canvas/TurnedImage.hpp"

namespace grubin {

namespace {

/// Whole pixels are enough for any picture; this also keeps every cast in range.
constexpr double pixelLimit = 1 << 24;

int toPixel(double value, bool roundUp) {
    const double bounded = std::fmax(-pixelLimit, std::fmin(pixelLimit, value));
    return static_cast<int>(roundUp ? std::ceil(bounded) : std::floor(bounded));
}

/// The whole pixels touched by a y-up rectangle of a bitmap `height` pixels tall.
PixelBox pixelBoxOf(const Rect& rect, double height) {
    if (rect.isNull() || !std::isfinite(rect.minX()) || !std::isfinite(rect.maxX()) || !std::isfinite(rect.minY()) ||
        !std::isfinite(rect.maxY())) {
        return {};
    }
    return {toPixel(rect.minX(), false), toPixel(height - rect.maxY(), false), toPixel(rect.maxX(), true),
            toPixel(height - rect.minY(), true)};
}

PixelBox everywhere() {
    const int limit = static_cast<int>(pixelLimit);
    return {-limit, -limit, limit, limit};
}

cairo_operator_t operatorFor(BlendMode mode) {
    switch (mode) {
    case BlendMode::normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::sourceIn: return CAIRO_OPERATOR_IN;
    case BlendMode::destinationIn: return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::clear: return CAIRO_OPERATOR_CLEAR;
    }
    return CAIRO_OPERATOR_OVER;
}

double unitInterval(double value) {
    if (std::isnan(value)) return 0;
    return std::fmax(0.0, std::fmin(1.0, value));
}

bool isUsable(const AffineTransform& transform) {
    // Cairo refuses a matrix whose determinant overflows, and its refusal stops the whole context.
    const double determinant = transform.determinant();
    return transform.isFinite() && std::isfinite(determinant) && std::abs(determinant) > 1e-12;
}

bool isFinitePoint(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

/// Each gradient stop at its location, clamped to 0...1 and kept in order.
std::vector<Gradient::Stop> orderedStops(const Gradient& gradient) {
    std::vector<Gradient::Stop> stops;
    double floor = 0;
    for (Gradient::Stop stop : gradient.stops) {
        stop.location = std::fmax(floor, unitInterval(stop.location));
        floor = stop.location;
        stops.push_back(stop);
    }
    return stops;
}

void addStop(cairo_pattern_t* pattern, double offset, Color color) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, color.red, color.green, color.blue, unitInterval(color.alpha));
}

/// The parameter range a gradient pattern spans so that one missing extension can be cut off
/// with a transparent stop: the gradient's own 0...1 sits at [lead, lead + 1] of a pattern that
/// runs over 0...span.
struct StopLayout {
    double lead = 0;
    double span = 1;
};

void addStops(cairo_pattern_t* pattern, const std::vector<Gradient::Stop>& stops, const StopLayout& layout,
              GradientExtension extension) {
    auto offset = [&](double location) { return (layout.lead + location) / layout.span; };
    if (layout.lead > 0 && !extension.beforeStart) {
        addStop(pattern, offset(0), stops.front().color.withAlpha(0));
        addStop(pattern, offset(0), stops.front().color);
    }
    for (const Gradient::Stop& stop : stops) addStop(pattern, offset(stop.location), stop.color);
    if (layout.span > layout.lead + 1 && !extension.afterEnd) {
        addStop(pattern, offset(1), stops.back().color);
        addStop(pattern, offset(1), stops.back().color.withAlpha(0));
    }
}

struct Shadow {
    Vector offset;
    double blur = 0;
    Color color;
};

struct GraphicsState {
    AffineTransform transform;
    Color fillColor{0, 0, 0, 1};
    Color strokeColor{0, 0, 0, 1};
    double lineWidth = 1;
    LineCap lineCap = LineCap::butt;
    LineJoin lineJoin = LineJoin::miter;
    /// Empty for solid lines.
    std::vector<double> dashLengths;
    double dashPhase = 0;
    double alpha = 1;
    BlendMode blendMode = BlendMode::normal;
    std::optional<Shadow> shadow;
    bool isClipped = false;
    /// The only pixels the caller keeps (rows down); everywhere by default.
    PixelBox keptArea = everywhere();
};

/// What one drawing operation paints: a shape and a source.
struct Drawing {
    enum class Shape { fill, stroke, clipArea };
    Shape shape = Shape::fill;
    FillRule rule = FillRule::nonZero;
    /// The outline, in y-up pixel space: what is filled or stroked, or for a pattern the area it
    /// is limited to (none: the whole clip).
    const Path* path = nullptr;
    /// A solid colour, alpha not yet multiplied by the state's.
    Color color;
    /// Sets a pattern as the source instead of the colour; the transform is already in place.
    std::function<void(cairo_t*)> setPattern;
    /// The pattern is transparent outside the path already, so drawing needs no clip to it (the
    /// path still gives the shape's coverage).
    bool patternFitsPath = false;
    PixelBox extent = everywhere();
};

/// How much of a drawing to render: all of it, only its shape's coverage, or its source over
/// the whole clip.
enum class Rendition { drawing, coverage, sourceEverywhere };

/// The storage pixels of a unit source rectangle (origin bottom-left) when it covers whole
/// pixels of the image, as atlas cells do.
std::optional<PixelBox> wholePixelCell(const Rect& source, int width, int height) {
    const double left = source.origin.x * width;
    const double top = (1 - source.origin.y - source.size.height) * height;
    const double right = left + source.size.width * width;
    const double bottom = top + source.size.height * height;
    constexpr double tolerance = 1e-6;
    for (const double edge : {left, top, right, bottom}) {
        if (std::abs(edge - std::round(edge)) > tolerance) return std::nullopt;
    }
    if (std::round(left) < 0 || std::round(top) < 0 || std::round(right) > width || std::round(bottom) > height) {
        return std::nullopt;
    }
    const PixelBox box{static_cast<int>(std::round(left)), static_cast<int>(std::round(top)),
                       static_cast<int>(std::round(right)), static_cast<int>(std::round(bottom))};
    if (box.isEmpty()) return std::nullopt;
    return box;
}

cairo_matrix_t cairoMatrix(const AffineTransform& t, double height) {
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, t.a, -t.b, t.c, -t.d, t.tx, height - t.ty);
    return matrix;
}

} // namespace

struct Context::Implementation {
    Bitmap& target;
    cairo_surface_t* surface = nullptr;
    cairo_t* cairo = nullptr;
    double height = 0;
    GraphicsState state;
    std::vector<GraphicsState> saved;
    /// The depth of `saved` at each open transparency layer.
    std::vector<std::size_t> layerLevels;
    /// The current path, already in y-up pixel space.
    Path path;

    explicit Implementation(Bitmap& bitmap) : target(bitmap), height(bitmap.height()) {
        surface = cairo_image_surface_create_for_data(bitmap.data(), CAIRO_FORMAT_ARGB32, bitmap.width(),
                                                      bitmap.height(), bitmap.stride());
        cairo = cairo_create(surface);
    }
    ~Implementation() {
        while (!layerLevels.empty()) endLayer();
        cairo_destroy(cairo);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
    }

    bool usable() const { return cairo_status(cairo) == CAIRO_STATUS_SUCCESS; }

    /// Where target pixels sample an image that `toImage` places, when a turned atlas cell is
    /// painted by our own bilinear source-over instead of Cairo's general pipeline: straight onto
    /// the target, unclipped, unshadowed, and not shrunk so far that Cairo would filter with a
    /// wider kernel than bilinear. None otherwise.
    std::optional<AffineTransform> ownSampling(const cairo_matrix_t& toImage) const {
        if (!usable() || !layerLevels.empty() || state.isClipped || state.shadow || state.blendMode != BlendMode::normal) {
            return std::nullopt;
        }
        cairo_matrix_t toUser = cairoMatrix(state.transform, height);
        if (cairo_matrix_invert(&toUser) != CAIRO_STATUS_SUCCESS) return std::nullopt;
        cairo_matrix_t m;
        cairo_matrix_multiply(&m, &toUser, &toImage);
        constexpr double bilinearUpTo = 1 / 0.75;
        if (!(std::hypot(m.xx, m.xy) < bilinearUpTo && std::hypot(m.yx, m.yy) < bilinearUpTo)) return std::nullopt;
        return AffineTransform{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
    }

    void setPixelSpace(cairo_t* cr) const {
        const cairo_matrix_t matrix = cairoMatrix({}, height);
        cairo_set_matrix(cr, &matrix);
    }
    void setUserSpace(cairo_t* cr) const {
        const cairo_matrix_t matrix = cairoMatrix(state.transform, height);
        cairo_set_matrix(cr, &matrix);
    }

    void appendPath(cairo_t* cr, const Path& outline) const {
        setPixelSpace(cr);
        for (const Path::Element& element : outline.elements()) {
            const Point* p = element.points;
            switch (element.verb) {
            case Path::Verb::move: cairo_move_to(cr, p[0].x, p[0].y); break;
            case Path::Verb::line: cairo_line_to(cr, p[0].x, p[0].y); break;
            case Path::Verb::cubic: cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y); break;
            case Path::Verb::close: cairo_close_path(cr); break;
            }
        }
    }

    void applyLineSettings(cairo_t* cr) const {
        cairo_set_line_width(cr, std::isfinite(state.lineWidth) ? std::fmax(0.0, state.lineWidth) : 0.0);
        switch (state.lineCap) {
        case LineCap::butt: cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT); break;
        case LineCap::round: cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND); break;
        case LineCap::square: cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE); break;
        }
        switch (state.lineJoin) {
        case LineJoin::miter: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
        case LineJoin::round: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
        case LineJoin::bevel: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
        }
        cairo_set_dash(cr, state.dashLengths.data(), static_cast<int>(state.dashLengths.size()), state.dashPhase);
    }

    /// Paints `drawing` on `cr` with the operator already set there.
    void render(cairo_t* cr, const Drawing& drawing, Rendition rendition) const {
        cairo_new_path(cr);
        const double alpha = state.alpha;
        if (drawing.shape == Drawing::Shape::clipArea) {
            cairo_save(cr);
            const bool clipsToPath = rendition == Rendition::coverage ||
                                     (rendition == Rendition::drawing && !drawing.patternFitsPath);
            if (drawing.path && clipsToPath) {
                appendPath(cr, *drawing.path);
                cairo_clip(cr);
            }
            if (rendition == Rendition::coverage) {
                cairo_set_source_rgba(cr, 0, 0, 0, 1);
                cairo_paint(cr);
            } else {
                setUserSpace(cr);
                drawing.setPattern(cr);
                cairo_paint_with_alpha(cr, alpha);
            }
            cairo_restore(cr);
            return;
        }
        if (rendition == Rendition::coverage) {
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
        } else {
            const Color& c = drawing.color;
            cairo_set_source_rgba(cr, c.red, c.green, c.blue, unitInterval(c.alpha) * alpha);
        }
        if (rendition == Rendition::sourceEverywhere) {
            cairo_paint(cr);
            return;
        }
        appendPath(cr, *drawing.path);
        if (drawing.shape == Drawing::Shape::fill) {
            cairo_set_fill_rule(cr, drawing.rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            cairo_fill(cr);
            return;
        }
        setUserSpace(cr);
        applyLineSettings(cr);
        cairo_stroke(cr);
    }

    /// The clip's whole-pixel extent within the bitmap (or the open layer).
    PixelBox clipBox() const {
        cairo_save(cairo);
        cairo_identity_matrix(cairo);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(cairo, &x1, &y1, &x2, &y2);
        cairo_restore(cairo);
        const PixelBox clip{toPixel(x1, false), toPixel(y1, false), toPixel(x2, true), toPixel(y2, true)};
        return clip.intersected({0, 0, target.width(), target.height()});
    }

    /// An 8-bit alpha picture of `box` (storage pixels) holding `drawing` rendered as asked.
    cairo_surface_t* renderMask(const Drawing& drawing, Rendition rendition, const PixelBox& box) const {
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, box.width(), box.height());
        cairo_surface_set_device_offset(mask, -box.left, -box.top);
        cairo_t* cr = cairo_create(mask);
        render(cr, drawing, rendition);
        cairo_destroy(cr);
        cairo_surface_flush(mask);
        cairo_surface_set_device_offset(mask, 0, 0);
        return mask;
    }

    void castShadow(const Drawing& drawing, const Shadow& shadow) const {
        const int reach = shadowBlurReach(shadow.blur) + 1;
        const PixelBox clip = clipBox();
        if (clip.isEmpty() || !std::isfinite(shadow.offset.dx) || !std::isfinite(shadow.offset.dy)) return;
        // Storage rows grow downward, so a y-up offset moves rows by its negation.
        const int dx = toPixel(shadow.offset.dx, false);
        const int dy = toPixel(-shadow.offset.dy, false);
        const double fractionX = shadow.offset.dx - dx;
        const double fractionY = -shadow.offset.dy - dy;
        const PixelBox needed = clip.shifted(-dx, -dy).grown(reach + 1).intersected(drawing.extent.grown(reach));
        if (needed.isEmpty()) return;
        cairo_surface_t* mask = renderMask(drawing, Rendition::drawing, needed);
        if (cairo_surface_status(mask) == CAIRO_STATUS_SUCCESS) {
            blurAlphaMask(cairo_image_surface_get_data(mask), needed.width(), needed.height(),
                          cairo_image_surface_get_stride(mask), shadow.blur);
            cairo_surface_mark_dirty(mask);
            cairo_save(cairo);
            cairo_identity_matrix(cairo);
            cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
            const Color& c = shadow.color;
            cairo_set_source_rgba(cairo, c.red, c.green, c.blue, unitInterval(c.alpha));
            cairo_mask_surface(cairo, mask, needed.left + dx + fractionX, needed.top + dy + fractionY);
            cairo_restore(cairo);
        }
        cairo_surface_destroy(mask);
    }

    /// Source-in and destination-in limited to the drawing's shape: inside it the operator's
    /// result, outside it what was there.
    void compositeWithinShape(const Drawing& drawing, cairo_operator_t op) const {
        const PixelBox box = clipBox().intersected(drawing.extent);
        if (box.isEmpty()) return;
        cairo_surface_t* coverage = renderMask(drawing, Rendition::coverage, box);
        cairo_surface_t* below = cairo_get_group_target(cairo);
        cairo_save(cairo);
        cairo_identity_matrix(cairo);
        cairo_rectangle(cairo, box.left, box.top, box.width(), box.height());
        cairo_clip(cairo);
        cairo_push_group(cairo);
        cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cairo, below, 0, 0);
        cairo_paint(cairo);
        cairo_set_operator(cairo, op);
        render(cairo, drawing, Rendition::sourceEverywhere);
        cairo_identity_matrix(cairo);
        cairo_pop_group_to_source(cairo);
        cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
        cairo_mask_surface(cairo, coverage, box.left, box.top);
        cairo_restore(cairo);
        cairo_surface_destroy(coverage);
    }

    void draw(const Drawing& drawing) {
        if (!usable()) return;
        if (state.shadow && state.blendMode != BlendMode::clear) castShadow(drawing, *state.shadow);
        switch (state.blendMode) {
        case BlendMode::normal:
            cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
            render(cairo, drawing, Rendition::drawing);
            break;
        case BlendMode::clear:
            cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
            render(cairo, drawing, Rendition::coverage);
            break;
        case BlendMode::sourceIn:
        case BlendMode::destinationIn: compositeWithinShape(drawing, operatorFor(state.blendMode)); break;
        }
        cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
        cairo_new_path(cairo);
        // Drops the source, which may refer to pixels its owner is about to free.
        cairo_set_source_rgba(cairo, 0, 0, 0, 1);
    }

    /// The path's pixels, or none when it has no finite extent.
    std::optional<PixelBox> extentOf(const Path& outline, double grow) const {
        const Rect bounds = outline.bounds();
        if (bounds.isNull()) return std::nullopt;
        if (!std::isfinite(bounds.minX()) || !std::isfinite(bounds.maxX()) || !std::isfinite(bounds.minY()) ||
            !std::isfinite(bounds.maxY())) {
            return std::nullopt;
        }
        return pixelBoxOf(bounds, height).grown(toPixel(grow, true) + 1);
    }

    void save() {
        saved.push_back(state);
        cairo_save(cairo);
    }
    void restore() {
        const std::size_t floor = layerLevels.empty() ? 0 : layerLevels.back();
        if (saved.size() <= floor) return;
        state = saved.back();
        saved.pop_back();
        cairo_restore(cairo);
    }

    void beginLayer() {
        save();
        layerLevels.push_back(saved.size());
        // The group's pattern takes the matrix of this moment; device space keeps it in place.
        cairo_identity_matrix(cairo);
        cairo_push_group(cairo);
        state.alpha = 1;
        state.blendMode = BlendMode::normal;
        state.shadow.reset();
    }
    void endLayer() {
        if (layerLevels.empty()) return;
        const std::size_t level = layerLevels.back();
        while (saved.size() > level) restore();
        layerLevels.pop_back();
        cairo_identity_matrix(cairo);
        cairo_pattern_t* layer = cairo_pop_group(cairo);
        restore();
        Drawing drawing;
        drawing.shape = Drawing::Shape::clipArea;
        drawing.setPattern = [layer](cairo_t* cr) {
            cairo_identity_matrix(cr);
            cairo_set_source(cr, layer);
        };
        draw(drawing);
        cairo_pattern_destroy(layer);
    }
};

Context::Context(Bitmap& target) : implementation_(std::make_unique<Implementation>(target)) {}

Context::~Context() = default;

int Context::width() const { return implementation_->target.width(); }
int Context::height() const { return implementation_->target.height(); }

void Context::flush() { cairo_surface_flush(implementation_->surface); }

void Context::save() { implementation_->save(); }
void Context::restore() { implementation_->restore(); }

void Context::translate(double dx, double dy) {
    implementation_->state.transform = implementation_->state.transform.translated(dx, dy);
}
void Context::rotate(double angle) { implementation_->state.transform = implementation_->state.transform.rotated(angle); }
void Context::scale(double sx, double sy) {
    implementation_->state.transform = implementation_->state.transform.scaled(sx, sy);
}
void Context::concatenate(const AffineTransform& transform) {
    implementation_->state.transform = transform.concatenating(implementation_->state.transform);
}
AffineTransform Context::transform() const { return implementation_->state.transform; }

void Context::beginPath() { implementation_->path = Path(); }
void Context::moveTo(Point p) { implementation_->path.moveTo(implementation_->state.transform.apply(p)); }
void Context::lineTo(Point p) { implementation_->path.lineTo(implementation_->state.transform.apply(p)); }
void Context::quadTo(Point control, Point to) {
    const AffineTransform& t = implementation_->state.transform;
    implementation_->path.quadTo(t.apply(control), t.apply(to));
}
void Context::curveTo(Point control1, Point control2, Point to) {
    const AffineTransform& t = implementation_->state.transform;
    implementation_->path.curveTo(t.apply(control1), t.apply(control2), t.apply(to));
}
void Context::closePath() { implementation_->path.close(); }
void Context::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    Path arc;
    arc.addArc(center, radius, startAngle, endAngle, clockwise);
    Path& path = implementation_->path;
    const AffineTransform& t = implementation_->state.transform;
    const bool joins = path.currentPoint().has_value();
    for (const Path::Element& element : arc.elements()) {
        switch (element.verb) {
        case Path::Verb::move:
            // An arc continues an open subpath with a line to its start.
            if (joins) {
                path.lineTo(t.apply(element.points[0]));
            } else {
                path.moveTo(t.apply(element.points[0]));
            }
            break;
        case Path::Verb::line: path.lineTo(t.apply(element.points[0])); break;
        case Path::Verb::cubic:
            path.curveTo(t.apply(element.points[0]), t.apply(element.points[1]), t.apply(element.points[2]));
            break;
        case Path::Verb::close: path.close(); break;
        }
    }
}
void Context::addRect(const Rect& rect) {
    Path shape;
    shape.addRect(rect);
    addPath(shape);
}
void Context::addEllipse(const Rect& rect) {
    Path shape;
    shape.addEllipse(rect);
    addPath(shape);
}
void Context::addPath(const Path& path) { implementation_->path.addPath(path, &implementation_->state.transform); }
bool Context::isPathEmpty() const { return implementation_->path.isEmpty(); }

void Context::fillPath(FillRule rule) {
    Implementation& self = *implementation_;
    const Path outline = std::move(self.path);
    self.path = Path();
    const auto extent = self.extentOf(outline, 0);
    if (!extent) return;
    Drawing drawing;
    drawing.shape = Drawing::Shape::fill;
    drawing.rule = rule;
    drawing.path = &outline;
    drawing.color = self.state.fillColor;
    drawing.extent = *extent;
    self.draw(drawing);
}

void Context::strokePath() {
    Implementation& self = *implementation_;
    const Path outline = std::move(self.path);
    self.path = Path();
    const AffineTransform& t = self.state.transform;
    if (!isUsable(t) || !std::isfinite(self.state.lineWidth)) return;
    // A miter may reach out ten half-widths (the miter limit) from a corner.
    const double spread = std::abs(t.a) + std::abs(t.b) + std::abs(t.c) + std::abs(t.d);
    const double reach = std::fmax(0.0, self.state.lineWidth) / 2 * spread *
                         (self.state.lineJoin == LineJoin::miter ? 10 : 1.5);
    const auto extent = self.extentOf(outline, reach);
    if (!extent) return;
    Drawing drawing;
    drawing.shape = Drawing::Shape::stroke;
    drawing.path = &outline;
    drawing.color = self.state.strokeColor;
    drawing.extent = *extent;
    self.draw(drawing);
}

void Context::clip(FillRule rule) {
    Implementation& self = *implementation_;
    const Path outline = std::move(self.path);
    self.path = Path();
    cairo_t* cr = self.cairo;
    cairo_new_path(cr);
    if (!outline.isEmpty() && !self.extentOf(outline, 0)) {
        // A path without a finite extent clips everything away.
        self.setPixelSpace(cr);
        cairo_rectangle(cr, 0, 0, 0, 0);
    } else {
        self.appendPath(cr, outline);
    }
    cairo_set_fill_rule(cr, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
    self.state.isClipped = true;
}

void Context::fillRect(const Rect& rect) {
    beginPath();
    addRect(rect);
    fillPath();
}

void Context::fillEllipse(const Rect& rect) {
    beginPath();
    addEllipse(rect);
    fillPath();
}

void Context::setFillColor(Color color) { implementation_->state.fillColor = color; }
void Context::setStrokeColor(Color color) { implementation_->state.strokeColor = color; }
void Context::setLineWidth(double width) { implementation_->state.lineWidth = width; }
void Context::setLineCap(LineCap cap) { implementation_->state.lineCap = cap; }
void Context::setLineJoin(LineJoin join) { implementation_->state.lineJoin = join; }
void Context::setLineDash(double phase, std::vector<double> lengths) {
    GraphicsState& state = implementation_->state;
    const bool usable = std::isfinite(phase) &&
                        std::all_of(lengths.begin(), lengths.end(), [](double l) { return std::isfinite(l) && l >= 0; }) &&
                        std::any_of(lengths.begin(), lengths.end(), [](double l) { return l > 0; });
    state.dashLengths = usable ? std::move(lengths) : std::vector<double>();
    state.dashPhase = usable ? phase : 0;
}
void Context::setAlpha(double alpha) { implementation_->state.alpha = unitInterval(alpha); }
void Context::setBlendMode(BlendMode mode) { implementation_->state.blendMode = mode; }
void Context::setKeptArea(const Rect& deviceRect) {
    implementation_->state.keptArea = deviceRect.isNull() ? everywhere() : pixelBoxOf(deviceRect, height());
}
void Context::setShadow(Vector offset, double blur, Color color) {
    implementation_->state.shadow = Shadow{offset, std::isfinite(blur) ? std::fmax(0.0, blur) : 0.0, color};
}
void Context::clearShadow() { implementation_->state.shadow.reset(); }

void Context::drawLinearGradient(const Gradient& gradient, Point start, Point end, GradientExtension extension) {
    Implementation& self = *implementation_;
    if (gradient.stops.empty() || !isUsable(self.state.transform) || !isFinitePoint(start) || !isFinitePoint(end)) {
        return;
    }
    const std::vector<Gradient::Stop> stops = orderedStops(gradient);
    // One missing extension is cut off by a transparent stop one gradient length beyond.
    StopLayout layout;
    if (extension.beforeStart != extension.afterEnd) {
        layout.lead = extension.beforeStart ? 0 : 1;
        layout.span = 2;
    }
    const Vector along = end - start;
    const Point patternStart = start - along * layout.lead;
    const Point patternEnd = patternStart + along * layout.span;
    const bool extend = extension.beforeStart || extension.afterEnd;
    Drawing drawing;
    drawing.shape = Drawing::Shape::clipArea;
    drawing.setPattern = [&](cairo_t* cr) {
        cairo_pattern_t* pattern = cairo_pattern_create_linear(patternStart.x, patternStart.y, patternEnd.x, patternEnd.y);
        addStops(pattern, stops, layout, extension);
        cairo_pattern_set_extend(pattern, extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
        cairo_set_source(cr, pattern);
        cairo_pattern_destroy(pattern);
    };
    self.draw(drawing);
}

void Context::drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
                                 double endRadius, GradientExtension extension) {
    Implementation& self = *implementation_;
    if (gradient.stops.empty() || !isUsable(self.state.transform) || !isFinitePoint(startCenter) ||
        !isFinitePoint(endCenter) || !std::isfinite(startRadius) || !std::isfinite(endRadius) || startRadius < 0 ||
        endRadius < 0) {
        return;
    }
    const std::vector<Gradient::Stop> stops = orderedStops(gradient);
    // Circles only paint where their radius is not negative, so a missing extension is cut off
    // by a transparent stop a little beyond, as far as radii stay non-negative; where no circle
    // beyond exists there is nothing to cut.
    StopLayout layout;
    const double growth = endRadius - startRadius;
    if (extension.afterEnd && !extension.beforeStart && !(startRadius == 0 && growth >= 0)) {
        layout.lead = growth > 0 ? std::fmin(1.0, startRadius / growth) : 1.0;
        layout.span = 1 + layout.lead;
    } else if (extension.beforeStart && !extension.afterEnd && !(endRadius == 0 && growth <= 0)) {
        layout.span = 1 + (growth < 0 ? std::fmin(1.0, endRadius / -growth) : 1.0);
    }
    const Vector shift = endCenter - startCenter;
    const Point center0 = startCenter - shift * layout.lead;
    const double radius0 = std::fmax(0.0, startRadius - growth * layout.lead);
    const Point center1 = center0 + shift * layout.span;
    const double radius1 = std::fmax(0.0, radius0 + growth * layout.span);
    const bool extend = extension.beforeStart || extension.afterEnd;
    Drawing drawing;
    drawing.shape = Drawing::Shape::clipArea;
    drawing.setPattern = [&](cairo_t* cr) {
        cairo_pattern_t* pattern =
            cairo_pattern_create_radial(center0.x, center0.y, radius0, center1.x, center1.y, radius1);
        addStops(pattern, stops, layout, extension);
        cairo_pattern_set_extend(pattern, extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
        cairo_set_source(cr, pattern);
        cairo_pattern_destroy(pattern);
    };
    self.draw(drawing);
}

void Context::beginTransparencyLayer() { implementation_->beginLayer(); }
void Context::endTransparencyLayer() { implementation_->endLayer(); }

void Context::drawImage(const Bitmap& image, const Rect& destination, const Rect& source) {
    Implementation& self = *implementation_;
    const AffineTransform& t = self.state.transform;
    const double dw = destination.size.width;
    const double dh = destination.size.height;
    const double sw = source.size.width;
    const double sh = source.size.height;
    const double values[] = {destination.origin.x, destination.origin.y, dw, dh, source.origin.x, source.origin.y, sw, sh};
    for (double value : values) {
        if (!std::isfinite(value)) return;
    }
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0 || !isUsable(t)) return;
    Path area;
    area.addRect(destination);
    const Path placed = area.transformed(t);
    const auto extent = self.extentOf(placed, 0);
    if (!extent) return;
    // Stretched over more pixels than any bitmap has, the picture cannot be drawn, and Cairo
    // could not invert its pattern matrix (a refusal that would stop the whole context).
    const Rect device = placed.bounds();
    if (!(device.width() <= pixelLimit && device.height() <= pixelLimit)) return;
    const double w = image.width();
    const double h = image.height();
    if (!std::isnormal((w * sw / dw) * (h * sh / dh))) return;
    // User space to image pixels (rows from the top): the unit source rectangle has its origin
    // at the image's bottom-left corner.
    cairo_matrix_t toImage;
    cairo_matrix_init(&toImage, w * sw / dw, 0, 0, -h * sh / dh, w * (source.origin.x - sw * destination.origin.x / dw),
                      h * (1 - source.origin.y + sh * destination.origin.y / dh));
    // Turned images are sampled from their cell alone, transparent beyond it, so one unclipped
    // paint draws them with soft edges: Cairo's clipped path is many times slower there. Upright
    // ones are clipped to their rectangle and keep crisp edges.
    const bool upright = (t.b == 0 && t.c == 0) || (t.a == 0 && t.d == 0);
    const std::optional<PixelBox> cell = upright ? std::nullopt : wholePixelCell(source, image.width(), image.height());
    if (const auto sampling = cell ? self.ownSampling(toImage) : std::nullopt) {
        const PixelBox whole = extent->intersected({0, 0, self.target.width(), self.target.height()});
        const PixelBox area = whole.intersected(self.state.keptArea);
        if (!area.isEmpty()) {
            cairo_surface_flush(self.surface);
            paintTurnedImage(self.target, area, whole.left, image, *cell, *sampling, self.state.alpha);
            cairo_surface_mark_dirty_rectangle(self.surface, area.left, area.top, area.width(), area.height());
        }
        return;
    }
    Drawing drawing;
    drawing.shape = Drawing::Shape::clipArea;
    drawing.path = &placed;
    drawing.extent = *extent;
    drawing.patternFitsPath = cell.has_value();
    drawing.setPattern = [&](cairo_t* cr) {
        // Cairo only reads a source surface, so the shared pixels stay untouched.
        cairo_surface_t* pixels = cairo_image_surface_create_for_data(
            const_cast<std::uint8_t*>(image.data()), CAIRO_FORMAT_ARGB32, image.width(), image.height(), image.stride());
        cairo_matrix_t matrix = toImage;
        cairo_surface_t* sampled = pixels;
        if (cell) {
            sampled = cairo_surface_create_for_rectangle(pixels, cell->left, cell->top, cell->width(), cell->height());
            matrix.x0 -= cell->left;
            matrix.y0 -= cell->top;
        }
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(sampled);
        cairo_pattern_set_matrix(pattern, &matrix);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(pattern, cell ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_PAD);
        cairo_set_source(cr, pattern);
        cairo_pattern_destroy(pattern);
        if (sampled != pixels) cairo_surface_destroy(sampled);
        cairo_surface_destroy(pixels);
    };
    self.draw(drawing);
}

} // namespace grubin
