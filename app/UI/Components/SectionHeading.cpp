/*
 * Paints a section heading as a stack: the capitalised title line, an optional word-wrapped
 * subtitle, then a groove divider, each followed by `spacing`. heightForWidth and paintEvent use
 * the same height arithmetic, so the height the layout reserves matches what is drawn. The
 * subtitle's wrapped height depends on the width, so the widget reports height-for-width under a
 * fixed vertical policy. Each setter changes its text, then asks for a new layout and a repaint.
 */
#include "UI/Components/SectionHeading.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "Foundation/NumericCast.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Theme/FittedText.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {
namespace {

constexpr double titleKerning = 1.2;
// Wide enough for a heading's subtitle before the layout sets a width.
constexpr int preferredWidth = 320;

QFont headingFont() { return withKerning(Typeface::label(11, QFont::Bold), titleKerning); }
QFont subtitleFont() { return Typeface::label(11.5, QFont::Normal); }

constexpr int subtitleFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

} // namespace

SectionHeading::SectionHeading(QString title, std::optional<QString> subtitle, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), subtitle_(std::move(subtitle)) {
    // A fixed vertical policy with height-for-width: the layout gives the widget exactly
    // heightForWidth(width) in height and never stretches it.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SectionHeading::setTitle(QString title) {
    title_ = std::move(title);
    updateGeometry();
    update();
}

void SectionHeading::setSubtitle(std::optional<QString> subtitle) {
    subtitle_ = std::move(subtitle);
    updateGeometry();
    update();
}

double SectionHeading::titleHeight() const { return QFontMetricsF(headingFont()).height(); }

double SectionHeading::subtitleHeight(double width) const {
    if (!subtitle_) return 0;
    // Measures the wrapped block in a box as wide as the widget and practically unbounded in
    // height, with the same flags paintEvent draws with, so the measured lines are the drawn
    // lines.
    return QFontMetricsF(subtitleFont()).boundingRect(QRectF(0, 0, width, 1e6), subtitleFlags, *subtitle_).height();
}

int SectionHeading::heightForWidth(int width) const {
    // Example: a 14-point title and a subtitle wrapping to 30 points give 14 + 3 + 30 + 3 plus the
    // groove's thickness, rounded up to whole pixels; saturatingCast keeps a huge result within
    // int.
    double height = titleHeight() + spacing;
    if (subtitle_) height += subtitleHeight(width) + spacing;
    return saturatingCast<int>(std::ceil(height + GrooveDivider::thickness));
}

QSize SectionHeading::sizeHint() const { return QSize(preferredWidth, heightForWidth(preferredWidth)); }

// Only the minimum height matters, taken at the preferred width; a narrower widget would wrap to
// more lines and ask for more through heightForWidth.
QSize SectionHeading::minimumSizeHint() const { return QSize(0, heightForWidth(preferredWidth)); }

void SectionHeading::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = this->width();
    double top = 0;
    drawLine(painter, QRectF(0, top, width, titleHeight()), Qt::AlignLeft,
             {shownTitle(), headingFont(), Palette::inkSecondary, engraved(), 1});
    // Advances by the same amount heightForWidth counts, so the groove lands at the bottom of the
    // reserved height.
    top += titleHeight() + spacing;
    if (subtitle_) {
        const double height = subtitleHeight(width);
        painter.setFont(subtitleFont());
        painter.setPen(QColor(Palette::inkFaint));
        painter.drawText(QRectF(0, top, width, height), subtitleFlags, *subtitle_);
        top += height + spacing;
    }
    GrooveDivider::paint(painter, QRectF(0, top, width, GrooveDivider::thickness), false);
}

} // namespace grubin
