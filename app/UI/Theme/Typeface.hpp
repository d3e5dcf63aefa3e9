#pragma once

#include <QFont>
#include <QString>

#include "Models/AppLanguage.hpp"

namespace grubin {

/// One installed face: a family and the weight asked of it.
struct FontFace {
    QString family;
    QFont::Weight weight;

    friend bool operator==(const FontFace&, const FontFace&) = default;
};

/// The serif faces for titles and body text in an interface language.
struct SerifFaces {
    FontFace bold;
    FontFace regular;

    friend bool operator==(const SerifFaces&, const SerifFaces&) = default;
};

/// Noto Serif for the Latin and Cyrillic languages; Noto Serif CJK in the variant of each East
/// Asian language, Korean with its one regular face for both weights.
SerifFaces serifFaces(AppLanguage language);

/// The interface's fonts. Sizes are in points of the interface (one point is one logical pixel).
/// The serif faces follow the interface language at each call.
namespace Typeface {

/// Titles and headings: the bold serif of the interface language.
QFont title(double size);
/// Subtitles and body text set in the serif.
QFont serif(double size);
/// Scientific names: the italic Latin serif in every language.
QFont latin(double size);
/// Interface text in the sans-serif system face.
QFont label(double size, QFont::Weight weight = QFont::Normal);
/// Numbers and readouts: a face whose figures all have one width.
QFont digits(double size, QFont::Weight weight = QFont::Normal);

} // namespace Typeface
} // namespace grubin
