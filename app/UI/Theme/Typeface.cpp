/*
 * Builds the interface's QFonts. Each font asks for a chosen family first and fallback families
 * after it, with a weight and kerning, and converts interface points into Qt point sizes.
 * serifFaces picks the serif family and weights for a language. title and serif ask the
 * localization layer for the current language on every call, so fonts made after a language change
 * follow the new language.
 */
#include "UI/Theme/Typeface.hpp"

#include <QStringList>

#include "Support/Localization/L10n.hpp"

namespace grubin {
namespace {

const QString latinSerif = QStringLiteral("Noto Serif");
const QString systemFace = QStringLiteral("Noto Sans");
// DejaVu Sans's figures are tabular, so readouts do not jitter as their digits change.
const QString digitFace = QStringLiteral("DejaVu Sans");

// Qt's point is 1/72 inch at 96 logical pixels per inch; the interface's point is one pixel.
constexpr double fontPointsPerInterfacePoint = 72.0 / 96.0;

// fallbacks is taken by value, so the primary family can be put in front of this copy.
QFont font(const FontFace& face, double size, QStringList fallbacks) {
    QFont result;
    fallbacks.prepend(face.family);
    result.setFamilies(fallbacks);
    result.setWeight(face.weight);
    // Example: 16 interface points become 12 Qt points. A size of zero or less, or NaN, falls back
    // to a 1-point font, because setPointSizeF needs a positive size.
    result.setPointSizeF(size > 0 ? size * fontPointsPerInterfacePoint : 1);
    result.setKerning(true);
    return result;
}

QFont serifFont(const FontFace& face, double size) {
    return font(face, size, {latinSerif, QStringLiteral("DejaVu Serif")});
}

} // namespace

SerifFaces serifFaces(AppLanguage language) {
    const auto cjk = [](const char* variant) {
        const QString family = QStringLiteral("Noto Serif CJK ") + QLatin1String(variant);
        return SerifFaces{{family, QFont::Bold}, {family, QFont::Normal}};
    };
    switch (language) {
    case AppLanguage::simplifiedChinese: return cjk("SC");
    case AppLanguage::traditionalChinese: return cjk("TC");
    case AppLanguage::japanese: return cjk("JP");
    case AppLanguage::korean: {
        // The single regular Korean face is used for both the bold and the regular slot.
        const FontFace single{QStringLiteral("Noto Serif CJK KR"), QFont::Normal};
        return {single, single};
    }
    // Every language not listed above gets Noto Serif in bold and regular.
    default: return {{latinSerif, QFont::Bold}, {latinSerif, QFont::Normal}};
    }
}

namespace Typeface {

QFont title(double size) { return serifFont(serifFaces(L10n::language()).bold, size); }

QFont serif(double size) { return serifFont(serifFaces(L10n::language()).regular, size); }

// Always the Latin serif, whatever the interface language is.
QFont latin(double size) {
    QFont result = serifFont({latinSerif, QFont::Normal}, size);
    result.setItalic(true);
    return result;
}

QFont label(double size, QFont::Weight weight) {
    return font({systemFace, weight}, size, {QStringLiteral("DejaVu Sans")});
}

QFont digits(double size, QFont::Weight weight) { return font({digitFace, weight}, size, {systemFace}); }

} // namespace Typeface
} // namespace grubin
