#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>

#include "UI/Theme/Engraving.hpp"

class QPainter;

namespace grubin {

/// One line of text as the kit sets it: never wrapped; when it does not fit, first drawn smaller
/// down to `minimumScale` of its size, then cut with an ellipsis.
struct TextLine {
    QString text;
    QFont font;
    QColor color;
    std::optional<HardShadow> relief;
    double minimumScale = 1;
};

/// How a line fits a width: the text shown (elided if need be), the scale it is drawn at, and the
/// width it then takes.
struct FittedLine {
    QString text;
    double scale = 1;
    double width = 0;
};

/// `font` with `kerning` points added after every character.
QFont withKerning(QFont font, double kerning);

/// The natural width of `text` in `font`, in points.
double naturalWidth(const QString& text, const QFont& font);

FittedLine fitLine(const QString& text, const QFont& font, double availableWidth, double minimumScale);

/// Draws `line` fitted into `frame`, vertically centred, placed by `alignment`'s horizontal part.
/// The text is drawn as plain text, never interpreted.
void drawLine(QPainter& painter, const QRectF& frame, Qt::Alignment alignment, const TextLine& line);

} // namespace grubin
