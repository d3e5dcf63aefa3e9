#pragma once

#include <QString>
#include <QWidget>

#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Components/StinkMeterGeometry.hpp"
#include "UI/Theme/Animation.hpp"

class QPainter;

namespace grubin {

/// The scale's numerals: 0, 50 and 100 %.
struct StinkMeterNumerals {
    QString empty;
    QString half;
    QString full;

    /// The numerals as the interface language writes numbers and percentages now (`Formatters`),
    /// as the readouts beside the meter are.
    static StinkMeterNumerals current();
    friend bool operator==(const StinkMeterNumerals&, const StinkMeterNumerals&) = default;
};

/// The analog gauge of the rules' intensity: a brushed-steel housing with four screws, a cream
/// dial with a scale from 0 to 100 % and a red over-range zone, a red needle, a glass sheen, a
/// caption and a peak lamp that lights red while the house is triggered. Everything is measured
/// from the one width. The needle swings to a new reading on an underdamped spring.
class StinkMeter : public QWidget {
    Q_OBJECT

public:
    static constexpr SpringParameters needleSpring{1, 38, 5.5};

    /// The needle law.
    static double degrees(double intensity) { return stinkMeterDegrees(intensity); }

    /// A new meter shows its reading at once, without motion.
    StinkMeter(AnimationDriver& animations, double intensity, bool isTriggered, const QString& caption, double width,
               QWidget* parent = nullptr);

    /// A changed reading swings the needle from where it is; the same reading changes nothing.
    void setIntensity(double intensity);
    void setTriggered(bool isTriggered);
    /// Shown as is, on one line.
    void setCaption(const QString& caption);
    void setMeterWidth(double width);

    double intensity() const { return intensity_; }
    bool isTriggered() const { return isTriggered_; }
    double needleDegrees() const { return needle_.value(); }
    const StinkMeterGeometry& geometry() const { return geometry_; }
    const IndicatorLamp& peakLamp() const { return *lamp_; }

    /// Paints the meter with the needle at `needleDegrees` and the lamp left out; `cached` keeps
    /// the layers under and over the needle as pictures.
    void paintMeter(QPainter& painter, double needleDegrees, bool cached) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void placeLamp();

    AnimationDriver& animations_;
    StinkMeterGeometry geometry_;
    double intensity_;
    bool isTriggered_;
    QString caption_;
    AnimatedValue needle_;
    IndicatorLamp* lamp_;
};

} // namespace grubin
