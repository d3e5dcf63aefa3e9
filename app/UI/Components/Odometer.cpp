/*
 * Splits a value into per-drum digits and animates each drum as vertical slides of digit texts.
 * Every drum keeps a list of slides, each with an animated offset in drum heights. On a new digit,
 * every slide heads up to -1 and a new one rises from 1 to 0. The painter draws a cached plate,
 * then the faces clipped to each drum's window, then a cached glass layer on top.
 */
#include "UI/Components/Odometer.hpp"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "Foundation/NumericCast.hpp"
#include "UI/Theme/Gradients.hpp"
#include "UI/Theme/LayerCache.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shapes.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {
namespace {

constexpr double plateCornerRadius = 4;
// Offsets are in drum heights; a hundredth of one is out of sight.
constexpr double rollTolerance = 0.001;

} // namespace

std::vector<int> odometerDigits(std::int64_t value, int digits) {
    const int count = std::clamp(digits, 0, maximumOdometerDigits);
    // The magnitude as unsigned, so the lowest value has one too.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::vector<int> shown(static_cast<std::size_t>(count));
    // Filled from the right, so high digits that do not fit are dropped and unfilled places stay
    // 0: 12345 on three drums shows 3, 4, 5, and 7 shows 0, 0, 7.
    for (int position = count - 1; position >= 0; --position) {
        shown[static_cast<std::size_t>(position)] = static_cast<int>(magnitude % 10);
        magnitude /= 10;
    }
    return shown;
}

DigitDrum::DigitDrum(AnimationDriver& animations, int digit, std::function<void()> onChange)
    : animations_(animations), onChange_(std::move(onChange)), digit_(digit) {
    // The first slide sits at offset 0, so the digit shows without rolling.
    slides_.push_back({digit, std::make_unique<AnimatedValue>(animations_, 0, onChange_, rollTolerance)});
}

void DigitDrum::setDigit(int digit) {
    if (digit == digit_) return;
    digit_ = digit;
    // Texts that have already left the window go for good.
    std::erase_if(slides_, [](const Slide& slide) { return slide.offset->target() < 0 && !slide.offset->isMoving(); });
    // Every remaining slide, including one still arriving, heads to -1, which keeps the roll
    // upward.
    for (Slide& slide : slides_) slide.offset->animate(-1, roll);
    // The new text starts a full drum below, at 1.
    auto entering = std::make_unique<AnimatedValue>(animations_, 1, onChange_, rollTolerance);
    entering->animate(0, roll);
    slides_.push_back({digit, std::move(entering)});
    // Redraws at once, before the animation's first tick.
    if (onChange_) onChange_();
}

bool DigitDrum::isRolling() const {
    return std::any_of(slides_.begin(), slides_.end(), [](const Slide& slide) { return slide.offset->isMoving(); });
}

std::vector<DigitDrum::Face> DigitDrum::faces() const {
    std::vector<Face> shown;
    for (const Slide& slide : slides_) {
        const double offset = slide.offset->value();
        // Offsets of exactly ±1 lie wholly outside the window, so they are left out.
        if (offset > -1 && offset < 1) shown.push_back({slide.digit, offset});
    }
    return shown;
}

Odometer::Odometer(AnimationDriver& animations, std::int64_t value, int digits, QWidget* parent)
    : QWidget(parent), animations_(animations), value_(value) {
    for (const int digit : odometerDigits(value, digits))
        drums_.push_back(std::make_unique<DigitDrum>(animations_, digit, [this] { update(); }));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Odometer::setValue(std::int64_t value) {
    if (value == value_) return;
    value_ = value;
    // The drum count set in the constructor never changes, so a new value is cut to the same
    // number of digits.
    const std::vector<int> digits = odometerDigits(value, digitCount());
    for (std::size_t position = 0; position < drums_.size(); ++position) drums_[position]->setDigit(digits[position]);
}

QSizeF Odometer::plateSize(int digits) {
    const int count = std::clamp(digits, 0, maximumOdometerDigits);
    // For three drums: 3×13 + 2×1.5 = 42, plus 5 of padding, gives 47 wide, and 19 + 5 = 24 tall;
    // zero drums leave only the padding.
    const double row = count * drumWidth + std::max(count - 1, 0) * drumSpacing;
    return QSizeF(row + 2 * padding, (count > 0 ? drumHeight : 0) + 2 * padding);
}

QSize Odometer::sizeHint() const {
    const QSizeF plate = plateSize(digitCount());
    // The hint adds the lip below the plate, here 24 + 1 = 25.
    return QSize(saturatingCast<int>(std::ceil(plate.width())), saturatingCast<int>(std::ceil(plate.height() + lipHeight)));
}

QRectF Odometer::drumWindow(int position) {
    // Drum 1 starts at 2.5 + 14.5 = 17.
    return QRectF(padding + position * (drumWidth + drumSpacing), padding, drumWidth, drumHeight);
}

void Odometer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int count = digitCount();
    const QRectF plate(QPointF(0, 0), plateSize(count));
    const QPainterPath outline = RoundedBox{plate, plateCornerRadius}.path();

    // The plate and glass depend only on the drum count, so the cached pictures are named by it.
    LayerCache::shared().draw(painter, {"Odometer.plate", {double(count)}}, rect(), [&](QPainter& picture) {
        picture.fillPath(outline.translated(0, lipHeight), white(0.55));
        picture.fillPath(outline, QColor(SrgbColor::grey(0.06)));
        for (int position = 0; position < count; ++position) {
            const QRectF window = drumWindow(position);
            picture.fillRect(window, verticalGradient(window, {SrgbColor::grey(0.12), SrgbColor::grey(0.30), SrgbColor::grey(0.12)}));
        }
    });

    const QFont font = Typeface::digits(13, QFont::Bold);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(0.97f, 0.94f, 0.86f));
    for (int position = 0; position < count; ++position) {
        const QRectF window = drumWindow(position);
        // A rolling digit shows only through its drum's window.
        painter.save();
        painter.setClipRect(window, Qt::IntersectClip);
        for (const DigitDrum::Face& face : drum(position).faces()) {
            const QString text = QString::number(face.digit);
            const double x = window.center().x() - metrics.horizontalAdvance(text) / 2;
            // The baseline centres the glyph's ink height in the window, and an offset of 1 lowers
            // it by the full 19 points.
            const double baseline = window.center().y() + (metrics.ascent() - metrics.descent()) / 2 + face.offset * drumHeight;
            painter.drawText(QPointF(x, baseline), text);
        }
        painter.restore();
    }

    // The glass gloss fades from the plate's top to its middle and is painted over the digits,
    // with the black rim on top.
    LayerCache::shared().draw(painter, {"Odometer.glass", {double(count)}}, rect(), [&](QPainter& picture) {
        picture.fillPath(outline, verticalGradient(plate.top(), plate.center().y(), {white(0.22), white(0)}));
        picture.strokePath(outline, QPen(Qt::black, 1));
    });
}

} // namespace grubin
