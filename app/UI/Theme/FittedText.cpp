/*
 * Sets single lines of text: fitLine measures the text in its font and, when it is too wide,
 * shrinks it toward a floor scale, then elides what still overflows. drawLine uses that fit to
 * place, shrink and draw the line with its relief, and reports each cut line to one watcher held
 * for the whole process, which watchCutLines swaps. keepKatakanaWordsWhole only rewrites text, for
 * wrapping done elsewhere.
 */
#include "UI/Theme/FittedText.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace grubin {

namespace {

// A function-local static made on first use; drawLine reads it and watchCutLines replaces it.
CutLineWatcher& cutLineWatcher() {
    static CutLineWatcher watcher;
    return watcher;
}

} // namespace

QString keepKatakanaWordsWhole(const QString& text) {
    const auto isKatakana = [](QChar character) { return character.unicode() >= 0x30A0 && character.unicode() <= 0x30FF; };
    QString joined;
    joined.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        // A joiner goes only between two neighbouring katakana, so three in a row become five
        // characters and other text is copied unchanged.
        if (index > 0 && isKatakana(text[index - 1]) && isKatakana(text[index])) joined.append(QChar(0x2060));
        joined.append(text[index]);
    }
    return joined;
}

CutLineWatcher watchCutLines(CutLineWatcher watcher) { return std::exchange(cutLineWatcher(), std::move(watcher)); }

QFont withKerning(QFont font, double kerning) {
    font.setLetterSpacing(QFont::AbsoluteSpacing, kerning);
    return font;
}

double naturalWidth(const QString& text, const QFont& font) { return QFontMetricsF(font).horizontalAdvance(text); }

FittedLine fitLine(const QString& text, const QFont& font, double availableWidth, double minimumScale) {
    const double natural = naturalWidth(text, font);
    // A minimumScale of zero or less means no shrinking. Example: natural 120, available 100,
    // minimumScale 0.9: the scale 0.9 still gives 108, so the text is elided to 100 / 0.9 unscaled
    // points and its width scaled back down; with minimumScale 0.8 the scale 0.833 fits the whole
    // text.
    const double floor = std::clamp(minimumScale > 0 ? minimumScale : 1.0, 0.0, 1.0);
    if (!(availableWidth > 0)) return {QString(), floor, 0};
    if (natural <= availableWidth) return {text, 1, natural};
    const double scale = std::max(availableWidth / natural, floor);
    if (natural * scale <= availableWidth) return {text, scale, natural * scale};
    const QFontMetricsF metrics(font);
    const QString elided = metrics.elidedText(text, Qt::ElideRight, availableWidth / scale);
    return {elided, scale, metrics.horizontalAdvance(elided) * scale};
}

void drawLine(QPainter& painter, const QRectF& frame, Qt::Alignment alignment, const TextLine& line) {
    const FittedLine fitted = fitLine(line.text, line.font, frame.width(), line.minimumScale);
    // An empty fit of non-empty text, when there is no width to draw in, is reported as cut too.
    if (fitted.text != line.text && cutLineWatcher()) cutLineWatcher()(line, frame);
    if (fitted.text.isEmpty()) return;
    const QFontMetricsF metrics(line.font);
    double x = frame.left();
    if (alignment & Qt::AlignHCenter) x = frame.center().x() - fitted.width / 2;
    else if (alignment & Qt::AlignRight) x = frame.right() - fitted.width;
    // Centres the scaled glyph box: with ascent 12, descent 4 and scale 1 the baseline lies 4
    // points below the frame's centre.
    const double baseline = frame.center().y() + (metrics.ascent() - metrics.descent()) * fitted.scale / 2;

    painter.save();
    painter.setFont(line.font);
    painter.translate(x, baseline);
    painter.scale(fitted.scale, fitted.scale);
    if (line.relief) {
        painter.setPen(line.relief->color);
        // Dividing by the scale keeps the relief's offset in unscaled points under the painter's
        // scale; it is drawn first so the text covers it.
        painter.drawText(line.relief->offset / fitted.scale, fitted.text);
    }
    painter.setPen(line.color);
    painter.drawText(QPointF(0, 0), fitted.text);
    painter.restore();
}

} // namespace grubin
