#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <functional>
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

/// `text` with a word joiner between neighbouring katakana, so a wrapping label never breaks a
/// katakana word (a species name) across lines; it draws nothing.
QString keepKatakanaWordsWhole(const QString& text);

/// Told of every line `drawLine` had to cut with an ellipsis, with the frame it was given.
using CutLineWatcher = std::function<void(const TextLine& line, const QRectF& frame)>;

/// Puts `watcher` in place of the one before (none: lines are cut silently) and returns that one.
/// A check of the interface in every language listens here; main thread only.
CutLineWatcher watchCutLines(CutLineWatcher watcher);

/// Draws `line` fitted into `frame`, vertically centred, placed by `alignment`'s horizontal part.
/// The text is drawn as plain text, never interpreted.
void drawLine(QPainter& painter, const QRectF& frame, Qt::Alignment alignment, const TextLine& line);

} // namespace grubin
