#pragma once

#include <QImage>
#include <QWidget>

#include <numbers>
#include <optional>
#include <string>

#include "Models/InsectSpecies.hpp"

namespace grubin {

namespace SpecimenRenderer {

/// The resting specimen in a square of `side` points, at the primary screen's pixel ratio raised
/// to at least 2 (2 without a screen), carrying that ratio. Without a picture: a transparent
/// image of the same size (a null image when the size is not a picture size).
QImage widgetImage(InsectSpecies species, double side, double heading, bool shadow);

} // namespace SpecimenRenderer

/// Still specimens, each drawn once per species, whole points of side and hundredths of heading,
/// and kept for the life of the process. Main thread only.
namespace SpecimenImages {

/// "<species>-<side>-<heading × 100>", whole parts; none for a side or heading that is not finite.
std::optional<std::string> key(InsectSpecies species, double side, double heading);
/// The cached picture, with its shadow; a null image for a side or heading that is not finite.
QImage image(InsectSpecies species, double side, double heading = std::numbers::pi / 2);

} // namespace SpecimenImages

/// A still specimen: the cached picture stretched over exactly side × side points.
class SpecimenImage : public QWidget {
    Q_OBJECT

public:
    SpecimenImage(InsectSpecies species, double side, double heading = std::numbers::pi / 2,
                  QWidget* parent = nullptr);

    InsectSpecies species() const { return species_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    InsectSpecies species_;
    double side_;
    double heading_;
};

} // namespace grubin
