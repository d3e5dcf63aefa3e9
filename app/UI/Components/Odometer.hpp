#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "UI/Theme/Animation.hpp"

namespace grubin {

/// The most drums an odometer has: 10^18 is the highest power of ten a 64-bit integer holds.
inline constexpr int maximumOdometerDigits = 19;

/// The digits an odometer of `digits` drums shows for `value`, left to right: the lowest digits,
/// with leading zeros. The drum count is held within 0 to 19; a negative value shows the digits
/// of its magnitude.
std::vector<int> odometerDigits(std::int64_t value, int digits);

/// One drum of an odometer: the digit texts in its window and how far each has rolled. A new
/// digit rolls in from below while the old one leaves through the top, always upward and
/// straight to the new digit.
class DigitDrum {
public:
    /// A drum's roll: mass 1, stiffness 280, damping 15.
    static constexpr SpringParameters roll{1, 280, 15};

    /// A new drum shows its digit at once.
    DigitDrum(AnimationDriver& animations, int digit, std::function<void()> onChange);

    int digit() const { return digit_; }
    void setDigit(int digit);
    bool isRolling() const;

    /// A digit text in the window: offset 0 is in place, 1 a full drum below, −1 a full drum above.
    struct Face {
        int digit;
        double offset;
    };
    std::vector<Face> faces() const;

private:
    struct Slide {
        int digit;
        std::unique_ptr<AnimatedValue> offset;
    };

    AnimationDriver& animations_;
    std::function<void()> onChange_;
    int digit_;
    std::vector<Slide> slides_;
};

/// A small mechanical counter: a dark glass-fronted plate of digit drums that roll to each new
/// value, every drum on its own. The widget's frame holds the plate's light lower lip.
class Odometer : public QWidget {
    Q_OBJECT

public:
    static constexpr double drumWidth = 13;
    static constexpr double drumHeight = 19;
    static constexpr double drumSpacing = 1.5;
    static constexpr double padding = 2.5;
    static constexpr double lipHeight = 1;

    Odometer(AnimationDriver& animations, std::int64_t value, int digits, QWidget* parent = nullptr);

    std::int64_t value() const { return value_; }
    void setValue(std::int64_t value);
    int digitCount() const { return static_cast<int>(drums_.size()); }
    const DigitDrum& drum(int position) const { return *drums_[static_cast<std::size_t>(position)]; }

    /// The plate's size for a number of drums.
    static QSizeF plateSize(int digits);
    /// Where the drum at `position` shows its digit.
    static QRectF drumWindow(int position);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AnimationDriver& animations_;
    std::int64_t value_;
    std::vector<std::unique_ptr<DigitDrum>> drums_;
};

} // namespace grubin
