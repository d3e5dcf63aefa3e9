/*
 * Builds and paints one clickable row of the Trash contents. Free functions turn a TrashItem into
 * what the row shows: the name is decoded from its file-system bytes with unsafe characters
 * swapped out, and the content type is guessed from the extension alone and then mapped to a theme
 * icon. The constructor and setEntry both run that same path and then call describe, so the
 * tooltip and accessible text always match the item on screen. Painting puts the icon at the left
 * and the detail flush right at full width, and elides the name in the middle to fit what is left;
 * hover drives an animated background opacity.
 */
#include "UI/TrashViews/TrashItemRow.hpp"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Theme/FittedText.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {
namespace {

constexpr double rowHoverOpacity = 0.07;
const QString folderContentType = QStringLiteral("inode/directory");
const QString dataContentType = QStringLiteral("application/octet-stream");

QFont rowNameFont() { return Typeface::label(11.5, QFont::Normal); }
QFont rowDetailFont() { return Typeface::digits(11, QFont::DemiBold); }

// U+2028 and U+2029, the line and paragraph separators, are in neither category tested here, so
// they need their own check.
bool isUnsafeCharacter(QChar character) {
    const char16_t code = character.unicode();
    // C0 and C1 controls, and the marks that reorder the text around them.
    return character.category() == QChar::Other_Control || character.category() == QChar::Other_Format ||
           code == 0x2028 || code == 0x2029 || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

} // namespace

QString trashItemDisplayName(const TrashItem& item) {
    const std::string raw = item.name();
    // Built from pointer and size, so the whole byte name is kept, including any NUL bytes.
    QString name = QFile::decodeName(QByteArray(raw.data(), qsizetype(raw.size())));
    for (QChar& character : name) {
        if (isUnsafeCharacter(character)) character = QChar::ReplacementCharacter;
    }
    return name;
}

QString trashItemContentType(const TrashItem& item) {
    // Decoded again without replacement, because only the suffix is read from it.
    const QString name = QFile::decodeName(QByteArray::fromStdString(item.name()));
    const QString extension = QFileInfo(name).suffix();
    if (item.isFolder && extension.isEmpty()) return folderContentType;
    // By the name alone: reading the item could hang on a FIFO or a dead mount.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // A type counts only when it is specific and comes from a real extension: a folder named
    // "photos.jpg" gets image/jpeg, while "notes" or an unknown suffix falls through.
    if (type.isValid() && !type.isDefault() && !extension.isEmpty()) return type.name();
    return item.isFolder ? folderContentType : dataContentType;
}

QIcon trashItemIcon(const TrashItem& item) {
    // Fallback chain: the type's own icon, then its generic icon, then application-octet-stream,
    // then text-x-generic; an invalid type goes straight to the last two.
    const QMimeType type = QMimeDatabase().mimeTypeForName(trashItemContentType(item));
    const QIcon generic = QIcon::fromTheme(QStringLiteral("application-octet-stream"),
                                           QIcon::fromTheme(QStringLiteral("text-x-generic")));
    if (!type.isValid()) return generic;
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), generic));
}

// hover_ starts at 0 and repaints the row on each animation step.
TrashItemRow::TrashItemRow(AnimationDriver& animations, TrashItem item, QString detail, std::function<void()> reveal,
                           QWidget* parent)
    : QAbstractButton(parent),
      item_(std::move(item)),
      name_(trashItemDisplayName(item_)),
      detail_(std::move(detail)),
      icon_(trashItemIcon(item_)),
      reveal_(std::move(reveal)),
      hover_(animations, 0, [this] { update(); }) {
    // Width expands to the column while height stays fixed, so shownName has to elide to fit.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
    // Without these, enterEvent and leaveEvent would not drive the hover fade.
    setAttribute(Qt::WA_Hover);
    describe();
    // An empty reveal is skipped, so a click does nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (reveal_) reveal_();
    });
}

// hovered_ and hover_ are left alone, so a row reused after a rebuild keeps its hover.
// updateGeometry runs because sizeHint depends on the name and the detail.
void TrashItemRow::setEntry(TrashItem item, QString detail, std::function<void()> reveal) {
    item_ = std::move(item);
    name_ = trashItemDisplayName(item_);
    detail_ = std::move(detail);
    icon_ = trashItemIcon(item_);
    reveal_ = std::move(reveal);
    describe();
    updateGeometry();
    update();
}

void TrashItemRow::describe() {
    const QString hint = QString::fromStdString(L10n::Contents::reveal());
    setToolTip(hint);
    setAccessibleName(name_ + QStringLiteral(", ") + detail_);
    setAccessibleDescription(hint);
}

double TrashItemRow::detailWidth() const { return std::ceil(naturalWidth(detail_, rowDetailFont())); }

// At width 300 with a 40-point detail: 300 − 12 − 16 − 21 − 6 − 40 = 205 points for the name.
QString TrashItemRow::shownName() const {
    // Icon, name, gap of at least 6 points and detail, 7 points apart.
    const double available = width() - 2 * sidePadding - iconSize - 3 * spacing - minimumGap - detailWidth();
    // With no room the name is left out entirely rather than drawn as a lone ellipsis.
    if (available <= 0) return {};
    return QFontMetricsF(rowNameFont()).elidedText(name_, Qt::ElideMiddle, available);
}

// Asks for the full name's width, so a layout with room shows the name uncut.
QSize TrashItemRow::sizeHint() const {
    const double natural = 2 * sidePadding + iconSize + 3 * spacing + minimumGap + naturalWidth(name_, rowNameFont()) +
                           detailWidth();
    return {int(std::ceil(natural)), int(rowHeight)};
}

QSize TrashItemRow::minimumSizeHint() const {
    // The detail is never cut; the name gives way.
    return {int(std::ceil(2 * sidePadding + iconSize + 3 * spacing + minimumGap + detailWidth())), int(rowHeight)};
}

void TrashItemRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Uses rowHeight rather than height(), because the size policy keeps the row at that height.
    const QRectF frame(0, 0, width(), rowHeight);
    if (hover_.value() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(frame, cornerRadius, cornerRadius);
        painter.fillPath(shape, black(hover_.value()));
    }
    const QRectF iconFrame(sidePadding, (rowHeight - iconSize) / 2, iconSize, iconSize);
    // Fetched at the device pixel ratio and drawn into the 16-point frame, so the icon stays sharp
    // on dense screens.
    const qreal scale = painter.device()->devicePixelRatioF();
    const QPixmap pixmap = icon_.pixmap(QSize(int(iconSize), int(iconSize)), scale);
    if (!pixmap.isNull()) painter.drawPixmap(iconFrame, pixmap, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));

    // The detail is anchored to the right edge, whatever the name's length.
    const double detailLeft = width() - sidePadding - detailWidth();
    drawLine(painter, QRectF(detailLeft, 0, detailWidth() + 1, rowHeight), Qt::AlignLeft,
             {detail_, rowDetailFont(), Palette::inkSecondary, std::nullopt, 1});
    const double nameLeft = iconFrame.right() + spacing;
    const QString shown = shownName();
    if (!shown.isEmpty()) {
        drawLine(painter, QRectF(nameLeft, 0, naturalWidth(shown, rowNameFont()) + 1, rowHeight), Qt::AlignLeft,
                 {shown, rowNameFont(), Palette::ink, std::nullopt, 1});
    }
}

void TrashItemRow::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void TrashItemRow::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

// Repeated enter or leave events do not restart the fade.
void TrashItemRow::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    hover_.animate(hovered ? rowHoverOpacity : 0, EasedMotion::easeOut(hoverFade));
}

// Any point inside the row's rectangle counts as a click on it.
bool TrashItemRow::hitButton(const QPoint& position) const { return rect().contains(position); }

} // namespace grubin
