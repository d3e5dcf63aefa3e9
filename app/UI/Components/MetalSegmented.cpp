/*
 * Lays out, animates and paints a one-of-several selector, and turns left clicks into proposals to
 * the owner. Titles are measured and widened by segmentWidths, and layoutSegments turns the widths
 * into frames placed left to right with a divider between each pair. Each segment owns a press
 * animation and an "on" animation, while the key's left and right edges are two separate animated
 * values, so the key can slide and resize at once. setSelection records the owner's choice and
 * showSelection moves shown_ to it. Segments and frames share indices, so rebuildSegments must run
 * before layoutSegments whenever the titles change.
 */
#include "UI/Components/MetalSegmented.hpp"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "Foundation/NumericCast.hpp"
#include "UI/Theme/ControlSpring.hpp"
#include "UI/Theme/FittedText.hpp"
#include "UI/Theme/Gradients.hpp"
#include "UI/Theme/LayerCache.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shadows.hpp"
#include "UI/Theme/Shapes.hpp"
#include "UI/Theme/Texture.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {
namespace {

constexpr double stripCornerRadius = 5;
// Key edges are in points; a hundredth of one is out of sight.
constexpr double keyTolerance = 0.01;

QFont segmentTitleFont() { return Typeface::label(11, QFont::Bold); }

} // namespace

std::vector<double> segmentWidths(const std::vector<double>& titleWidths, bool compact) {
    const double padding = compact ? 6 : 8;
    const double least = compact ? 22 : 26;
    std::vector<double> widths;
    widths.reserve(titleWidths.size());
    // A title 30 wide gets 30 + 2×8 = 46 points; a compact title 5 wide gets 5 + 12 = 17, raised
    // to the floor of 22.
    for (const double title : titleWidths) widths.push_back(std::max(least, title + 2 * padding));
    return widths;
}

// The key edges start at 0 and only get real positions once rebuildSegments ends in
// showSelection(false).
MetalSegmented::MetalSegmented(AnimationDriver& animations, QStringList titles, int selection, bool compact,
                               QWidget* parent)
    : QWidget(parent), animations_(animations), titles_(std::move(titles)), compact_(compact), selection_(selection),
      keyLeft_(animations, 0, [this] { update(); }, keyTolerance),
      keyRight_(animations, 0, [this] { update(); }, keyTolerance) {
    // Fixed in both directions, so the widget's size is whatever sizeHint reports after each
    // layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    rebuildSegments();
}

void MetalSegmented::setTitles(QStringList titles) {
    titles_ = std::move(titles);
    rebuildSegments();
}

void MetalSegmented::setCompact(bool compact) {
    // An unchanged mode skips the remeasure and resize.
    if (compact == compact_) return;
    compact_ = compact;
    layoutSegments();
}

void MetalSegmented::setSelection(int selection) {
    // Any integer is kept as the owner's selection; one outside the titles leaves shown_ at -1 and
    // so draws no key.
    selection_ = selection;
    showSelection(true);
}

void MetalSegmented::rebuildSegments() {
    segments_.clear();
    // A press index from the old titles must not reach the new segments.
    pressed_ = -1;
    for (int index = 0; index < titles_.size(); ++index) {
        segments_.push_back({std::make_unique<PressTravel>(animations_, [this] { update(); }),
                             std::make_unique<AnimatedValue>(animations_, 0, [this] { update(); })});
    }
    // Resetting shown_ makes showSelection act even for the same index, and makes the key jump
    // rather than slide into place.
    shown_ = -1;
    layoutSegments();
    showSelection(false);
}

void MetalSegmented::layoutSegments() {
    std::vector<double> titleWidths;
    for (const QString& title : titles_) titleWidths.push_back(naturalWidth(title, segmentTitleFont()));
    frames_.clear();
    double left = marginSide;
    // With widths 46 and 30 the frames span x 2 to 48 and 49 to 79, the one-point gap being the
    // divider.
    for (const double width : segmentWidths(titleWidths, compact_)) {
        frames_.emplace_back(left, marginTop, width, stripHeight);
        left += width + dividerWidth;
    }
    // A width change moves the key onto its segment's new edges at once, without a slide.
    if (isValid(shown_)) {
        keyLeft_.jump(frames_[static_cast<std::size_t>(shown_)].left());
        keyRight_.jump(frames_[static_cast<std::size_t>(shown_)].right());
    }
    updateGeometry();
    // The size hint changes with the widths, so the widget is resized to it here.
    resize(sizeHint());
    update();
}

void MetalSegmented::showSelection(bool animated) {
    const int next = isValid(selection_) ? selection_ : -1;
    // The "on" and key animations only restart on a real change, so repeated setSelection calls
    // with the same index cost nothing.
    if (next == shown_) return;
    for (std::size_t index = 0; index < segments_.size(); ++index) {
        // Exactly one segment heads to 1 and the rest to 0; with no valid selection, all head to
        // 0.
        const double on = static_cast<int>(index) == next ? 1 : 0;
        if (animated) segments_[index].on->animate(on, ControlSpring::travel);
        else segments_[index].on->jump(on);
    }
    if (isValid(next)) {
        const QRectF& target = frames_[static_cast<std::size_t>(next)];
        // The key travels only from a segment that had it; a key that appears stands at once.
        if (animated && isValid(shown_)) {
            keyLeft_.animate(target.left(), ControlSpring::travel);
            keyRight_.animate(target.right(), ControlSpring::travel);
        } else {
            keyLeft_.jump(target.left());
            keyRight_.jump(target.right());
        }
    }
    // shown_ changes at once, while the key's edges may still be travelling.
    shown_ = next;
    update();
}

QRectF MetalSegmented::stripFrame() const {
    // The strip runs from the first frame's left to the last frame's right, so the dividers are
    // inside it.
    const double width = frames_.empty() ? 0 : frames_.back().right() - frames_.front().left();
    return QRectF(marginSide, marginTop, width, stripHeight);
}

QRectF MetalSegmented::segmentFrame(int index) const { return frames_[static_cast<std::size_t>(index)]; }

QRectF MetalSegmented::keyFrame() const {
    if (!isValid(shown_)) return {};
    return QRectF(QPointF(keyLeft_.value(), marginTop), QPointF(keyRight_.value(), marginTop + stripHeight));
}

QSize MetalSegmented::sizeHint() const {
    const QRectF strip = stripFrame();
    // The width rounds up and saturates. The height is 22 + 1 + 3 = 26.
    return QSize(saturatingCast<int>(std::ceil(strip.width() + 2 * marginSide)),
                 static_cast<int>(stripHeight + marginTop + marginBottom));
}

int MetalSegmented::segmentAt(QPointF position) const {
    for (std::size_t index = 0; index < frames_.size(); ++index)
        if (frames_[index].contains(position)) return static_cast<int>(index);
    // A point in the margins, or outside every frame, gives -1.
    return -1;
}

bool MetalSegmented::isAtRest() const {
    if (keyLeft_.isMoving() || keyRight_.isMoving()) return false;
    return std::all_of(segments_.begin(), segments_.end(), [](const Segment& segment) {
        const double on = segment.on->value();
        // A segment counts as settled only when its press has fully returned and its "on" value
        // sits exactly at 0 or 1.
        return segment.press->travel() == 0 && (on == 0 || on == 1);
    });
}

void MetalSegmented::paintEvent(QPaintEvent*) {
    if (frames_.empty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // While anything moves, the strip is painted straight, without a cached picture for every
    // frame of the motion.
    if (!isAtRest()) return paintStrip(painter);
    // At rest, the cached picture's key names the shown segment, the compact mode and the titles
    // joined by newlines.
    LayerCache::shared().draw(painter, {"MetalSegmented", {double(shown_), double(compact_)}, titles_.join(QChar('\n'))}, rect(),
                              [this](QPainter& picture) { paintStrip(picture); });
}

void MetalSegmented::paintStrip(QPainter& painter) const {
    const QRectF strip = stripFrame();
    const RoundedBox box{strip, stripCornerRadius};
    const QPainterPath outline = box.path();
    // The steel under the keys never changes; while they move it is a picture of its own.
    LayerCache::shared().draw(painter, {"MetalSegmented.steel", {strip.width()}}, rect(), [&](QPainter& picture) {
        drawDropShadow(picture, box, {black(0.25), 1.2, QPointF(0, 1.2)});
        picture.fillPath(outline, verticalGradient(strip, {Palette::steelHighlight, Palette::steel}));
        picture.setOpacity(0.3);
        picture.setCompositionMode(QPainter::CompositionMode_Multiply);
        picture.fillPath(outline, TextureFill{TextureKind::brushedMetal}.brush(strip.topLeft()));
    });

    painter.save();
    painter.setClipPath(outline);
    // The key is filled first, so the titles and dividers are drawn over it.
    if (isValid(shown_)) {
        // The key belongs to its segment and dips with it.
        const double dip = 0.8 * segments_[static_cast<std::size_t>(shown_)].press->travel();
        const QRectF key = keyFrame().translated(0, dip);
        painter.fillRect(key, verticalGradient(key, {SrgbColor::grey(0.24), SrgbColor::grey(0.48)}));
        drawInnerShadow(painter, {key, 0}, {black(0.45), 2.5, 1.6, QPointF()});
    }
    for (int index = 0; index < static_cast<int>(frames_.size()); ++index) paintSegment(painter, index);
    // A divider stands at each frame's right edge except the last, inside the clip of the rounded
    // outline.
    for (std::size_t index = 0; index + 1 < frames_.size(); ++index)
        painter.fillRect(QRectF(frames_[index].right(), strip.top(), dividerWidth, stripHeight), black(0.28));
    painter.restore();

    // Stroked after the restore, so the outline is not cut in half by its own clip.
    painter.strokePath(outline, QPen(black(0.5), 1));
}

void MetalSegmented::paintSegment(QPainter& painter, int index) const {
    const Segment& segment = segments_[static_cast<std::size_t>(index)];
    const double travel = segment.press->travel();
    const double on = segment.on->value();
    // A pressed segment's title sinks by 0.8 of its press travel, matching the key's dip.
    const QRectF frame = frames_[static_cast<std::size_t>(index)].translated(0, 0.8 * travel);
    const HardShadow lit{black(0.5), QPointF(0, -1)};
    const HardShadow unlit{white(0.7), QPointF(0, 1)};
    const double f = std::clamp(on, 0.0, 1.0);
    // At f = 0 the relief is a white shadow one point below, at f = 1 a black one one point above;
    // halfway, the offset is 0 and the colour a mix of both.
    const HardShadow relief{mixed(unlit.color, lit.color, f), unlit.offset + (lit.offset - unlit.offset) * f};
    // A selected title also sits half a point lower, and its ink goes from dark grey to white with
    // "on".
    drawLine(painter, frame.translated(0, 0.5 * on), Qt::AlignHCenter,
             {titles_[index], segmentTitleFont(), mixed(SrgbColor::grey(0.25), Qt::white, on), relief, 1});
    // The press darkens the whole segment, up to 0.14 black at full travel.
    if (travel > 0) painter.fillRect(frame, black(0.14 * travel));
}

void MetalSegmented::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A press outside every segment sets -1, and later moves and the release then do nothing.
    pressed_ = segmentAt(event->position());
    if (pressed_ >= 0) segments_[static_cast<std::size_t>(pressed_)].press->setPressed(true);
}

void MetalSegmented::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_ < 0) return;
    // Dragging off the pressed segment lifts it, and dragging back presses it again.
    segments_[static_cast<std::size_t>(pressed_)].press->setPressed(segmentAt(event->position()) == pressed_);
}

void MetalSegmented::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pressed_ < 0) return;
    const int released = pressed_;
    pressed_ = -1;
    segments_[static_cast<std::size_t>(released)].press->setPressed(false);
    // Only a release over the segment that was pressed proposes it. The selection itself changes
    // only when the owner calls setSelection.
    if (segmentAt(event->position()) == released) Q_EMIT selected(released);
}

} // namespace grubin
