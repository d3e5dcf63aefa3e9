/*
 * A QLineEdit that holds only the text of a whole number owned elsewhere, drawn over a cached
 * white well with an inner shadow. The constructor styles the edit and shows the owner's number.
 * Return, focus-out and hide each call commit, which passes the text, the owner's number and the
 * range to commitNumberField and shows whatever text comes back. setValue and showEvent both write
 * the owner's number over the text.
 */
#include "UI/Components/InsetNumberField.hpp"

#include <QPainter>
#include <QPalette>

#include <cmath>

#include "Foundation/NumericCast.hpp"
#include "UI/Components/NumberFieldCommit.hpp"
#include "UI/Theme/LayerCache.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shadows.hpp"
#include "UI/Theme/Shapes.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {
namespace {

constexpr double cornerRadius = 4;
constexpr double textPadding = 6;
// QLineEdit keeps this much between its margins and the text on its own.
constexpr int lineEditInnerMargin = 2;

} // namespace

InsetNumberField::InsetNumberField(std::int64_t value, ClosedRange<std::int64_t> range, double width, QWidget* parent)
    : QLineEdit(parent), value_(value), range_(range) {
    setFrame(false);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFont(Typeface::digits(12, QFont::DemiBold));
    // 6 − 2 = 4, so with QLineEdit's own 2 the text sits the full 6 points inside the well.
    const int margin = static_cast<int>(textPadding) - lineEditInnerMargin;
    setTextMargins(margin, 0, margin, 0);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Palette::ink);
    setPalette(colours);
    // The width is rounded to whole points before it becomes an int; 54.6 gives 55.
    setFixedSize(saturatingCast<int>(std::round(width)), static_cast<int>(fieldHeight));
    showValue();
    // Return commits; so do leaving the field and hiding it, each on its own event, never through
    // editingFinished, whose repeats differ between Qt versions.
    connect(this, &QLineEdit::returnPressed, this, &InsetNumberField::commit);
}

void InsetNumberField::setValue(std::int64_t value) {
    // An unchanged number returns early, leaving whatever is being typed in place.
    if (value == value_) return;
    value_ = value;
    showValue();
}

void InsetNumberField::showValue() { setText(QString::number(value_)); }

void InsetNumberField::commit() {
    // The returned text is always shown, even when nothing is handed over, so rejected or
    // out-of-range text is replaced; committed fires only when the outcome carries a number.
    const NumberFieldCommit outcome = commitNumberField(text().toStdString(), value_, range_);
    setText(QString::fromStdString(outcome.text));
    if (outcome.handedOver) Q_EMIT committed(*outcome.handedOver);
}

void InsetNumberField::paintEvent(QPaintEvent* event) {
    {
        // The painter lives in its own scope so it is finished before QLineEdit::paintEvent opens
        // its own painter on the same widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        LayerCache::shared().draw(painter, {"InsetNumberField"}, rect(), [this](QPainter& picture) {
            const RoundedBox well{QRectF(rect()), cornerRadius};
            picture.fillPath(well.path(), Qt::white);
            drawInnerShadow(picture, well, {black(0.35), 2, 1.2, QPointF(0, 1)});
            picture.strokePath(well.insetBy(0.5).path(), QPen(black(0.35), 1));
        });
    }
    QLineEdit::paintEvent(event);
}

void InsetNumberField::focusOutEvent(QFocusEvent* event) {
    // Committing before the base handler settles the text as focus leaves.
    commit();
    QLineEdit::focusOutEvent(event);
}

void InsetNumberField::showEvent(QShowEvent* event) {
    // Showing refreshes the text from the owner's number, dropping anything left over from before
    // the hide.
    showValue();
    QLineEdit::showEvent(event);
}

void InsetNumberField::hideEvent(QHideEvent* event) {
    commit();
    QLineEdit::hideEvent(event);
}

} // namespace grubin
