#pragma once

#include <QColor>
#include <QWidget>

#include "UI/Theme/Animation.hpp"

class QPainter;

namespace grubin {

/// The small signal lamp: a steel bezel holding a lens that glows green, amber or red, or stays
/// dark. Switching on changes the colour at once and brightens over 0.22 s; switching off keeps the
/// last colour and fades it over 0.35 s; one lit colour to another jumps without a fade. The
/// widget's frame holds the glow round the lamp.
class IndicatorLamp : public QWidget {
    Q_OBJECT

public:
    enum class Glow { off, green, amber, red };

    /// The lens colour of a glow.
    static QColor lensColor(Glow glow);
    /// The room the glow takes round a lamp of `size` points.
    static double glowMargin(double size);
    /// Draws a lamp of `size` centred on `centre`, lens `shown` at `brightness`.
    static void paintLamp(QPainter& painter, QPointF centre, double size, Glow shown, double brightness);

    /// A lamp created dark shows nothing lit; one created lit is lit at once.
    IndicatorLamp(AnimationDriver& animations, Glow glow, double size = 14, QWidget* parent = nullptr);

    Glow glow() const { return glow_; }
    void setGlow(Glow glow);
    /// The glow whose colour the lens shows; never `off`.
    Glow shownColor() const { return shownColor_; }
    double brightness() const { return brightness_.value(); }
    double lampSize() const { return size_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glow glow_;
    Glow shownColor_;
    double size_;
    AnimatedValue brightness_;
};

} // namespace grubin
