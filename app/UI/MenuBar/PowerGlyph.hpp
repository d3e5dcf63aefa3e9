#pragma once

#include <QPointF>
#include <QWidget>

#include "UI/Components/GelButton.hpp"

class QPainter;

namespace grubin {

/// The power symbol of the quit button: a white ring open at the top, 10 points across, and a
/// white bar through the gap, in a 12 × 12 frame.
struct PowerGlyph {
    static constexpr double side = 12;
    static constexpr double ringDiameter = 10;
    static constexpr double lineWidth = 1.6;
    static constexpr double barHeight = 6;
    static constexpr double barLift = 3.5;

    /// Draws the glyph with its frame centred on `centre`.
    static void paint(QPainter& painter, QPointF centre);
};

/// A compact graphite gel button that shows the power glyph in place of a label.
class PowerButton : public GelButton {
    Q_OBJECT

public:
    explicit PowerButton(AnimationDriver& animations, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace grubin
