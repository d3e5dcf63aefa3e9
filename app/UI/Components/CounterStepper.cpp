#include "UI/Components/CounterStepper.hpp"

#include <cmath>

#include "Foundation/NumericCast.hpp"
#include "UI/Components/MetalKey.hpp"
#include "UI/Components/Odometer.hpp"

namespace grubin {
namespace {

KeyLabelPainter sign(bool isPlus) {
    return [isPlus](QPainter& painter, const QRectF& frame) { SignGlyph{isPlus}.paint(painter, frame.center()); };
}

} // namespace

CounterStepper::CounterStepper(AnimationDriver& animations, std::int64_t value, bool canDecrement, bool canIncrement,
                               QWidget* parent)
    : QWidget(parent), value_(value), minus_(new MetalKey(animations, sign(false), this)),
      odometer_(new Odometer(animations, value, odometerDigitCount, this)),
      plus_(new MetalKey(animations, sign(true), this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    minus_->setEnabled(canDecrement);
    plus_->setEnabled(canIncrement);
    connect(minus_, &MetalKey::clicked, this, [this] { propose(-1); });
    connect(plus_, &MetalKey::clicked, this, [this] { propose(1); });

    // The keys' wells and shadows overhang their squares; the row is laid out by the squares and
    // the plate, centred on one line.
    const QSize key = minus_->sizeHint();
    const QSize plate = odometer_->sizeHint();
    const double plateHeight = Odometer::plateSize(odometerDigitCount).height();
    const double keyTop = (plateHeight - MetalKeyFace::size) / 2;
    const int originX = static_cast<int>(MetalKey::marginSide);
    const int originY = saturatingCast<int>(std::ceil(MetalKey::marginTop - keyTop));
    minus_->setGeometry(0, originY + saturatingCast<int>(std::round(keyTop - MetalKey::marginTop)), key.width(), key.height());
    const double plateLeft = MetalKeyFace::size + spacing;
    odometer_->setGeometry(originX + saturatingCast<int>(std::round(plateLeft)), originY, plate.width(), plate.height());
    const double plusLeft = plateLeft + Odometer::plateSize(odometerDigitCount).width() + spacing;
    plus_->setGeometry(originX + saturatingCast<int>(std::round(plusLeft)) - static_cast<int>(MetalKey::marginSide),
                       minus_->y(), key.width(), key.height());
    resize(sizeHint());
}

void CounterStepper::setValue(std::int64_t value) {
    value_ = value;
    odometer_->setValue(value);
}

void CounterStepper::setCanDecrement(bool canDecrement) { minus_->setEnabled(canDecrement); }

void CounterStepper::setCanIncrement(bool canIncrement) { plus_->setEnabled(canIncrement); }

// The owner keeps the value inside its range by disabling a key at either end; a value at the
// very end of the integers proposes nothing rather than wrapping.
void CounterStepper::propose(std::int64_t step) {
    std::int64_t proposed = 0;
    if (__builtin_add_overflow(value_, step, &proposed)) return;
    Q_EMIT changeRequested(proposed);
}

QSize CounterStepper::sizeHint() const {
    return QSize(plus_->geometry().right() + 1, std::max(minus_->geometry().bottom(), odometer_->geometry().bottom()) + 1);
}

} // namespace grubin
