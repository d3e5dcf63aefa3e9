#pragma once

#include <QWidget>

#include <cstdint>

#include "UI/Theme/Animation.hpp"

namespace grubin {

class MetalKey;
class Odometer;

/// A two-drum odometer between a minus key and a plus key. It holds no value of its own: a key
/// proposes the next value by `changeRequested`, and the odometer rolls only when the owner passes
/// a new value back. A key the owner disables proposes nothing.
class CounterStepper : public QWidget {
    Q_OBJECT

public:
    static constexpr double spacing = 5;
    static constexpr int odometerDigitCount = 2;

    CounterStepper(AnimationDriver& animations, std::int64_t value, bool canDecrement, bool canIncrement,
                   QWidget* parent = nullptr);

    std::int64_t value() const { return value_; }
    void setValue(std::int64_t value);
    void setCanDecrement(bool canDecrement);
    void setCanIncrement(bool canIncrement);

    MetalKey& minusKey() const { return *minus_; }
    MetalKey& plusKey() const { return *plus_; }
    Odometer& odometer() const { return *odometer_; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void changeRequested(qint64 proposed);

private:
    void propose(std::int64_t step);

    std::int64_t value_;
    MetalKey* minus_;
    Odometer* odometer_;
    MetalKey* plus_;
};

} // namespace grubin
