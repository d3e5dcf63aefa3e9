#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QString>

#include <functional>

#include "Models/TrashSnapshot.hpp"
#include "UI/Theme/Animation.hpp"

namespace grubin {

/// A Trash item's name made safe to show: bytes that are not UTF-8 decoded as the file system
/// names them, and control characters (line breaks, escapes, directional marks) replaced by
/// U+FFFD so one name stays one harmless line.
QString trashItemDisplayName(const TrashItem& item);

/// The content type an item's icon shows, chosen from its name's extension alone, never from
/// its content: a folder without an extension is "inode/directory"; otherwise the type of the
/// extension; when the extension gives none, the folder or the generic data type.
QString trashItemContentType(const TrashItem& item);

/// The icon of `trashItemContentType` from the icon theme, with the generic data icon behind it.
QIcon trashItemIcon(const TrashItem& item);

/// One row of the Trash contents: the item's icon, its name cut in the middle and, whole at the
/// right, its detail (a size or an age). A click anywhere on the row runs `reveal`; under the
/// pointer a faint dark background fades in.
class TrashItemRow : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr double rowHeight = 22;
    static constexpr double sidePadding = 6;
    static constexpr double iconSize = 16;
    static constexpr double spacing = 7;
    static constexpr double minimumGap = 6;
    static constexpr double cornerRadius = 5;
    static constexpr TimeInterval hoverFade = 0.12;

    TrashItemRow(AnimationDriver& animations, TrashItem item, QString detail, std::function<void()> reveal,
                 QWidget* parent = nullptr);

    /// Shows another state of the same item; the hover stays.
    void setEntry(TrashItem item, QString detail, std::function<void()> reveal);

    const TrashItem& item() const { return item_; }
    const QString& detail() const { return detail_; }
    QString name() const { return name_; }
    /// The name as drawn at the current width.
    QString shownName() const;
    bool isHovered() const { return hovered_; }
    /// The background's opacity now: 0 away, 0.07 under the pointer.
    double hoverOpacity() const { return hover_.value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    void setHovered(bool hovered);
    /// The tooltip, the accessible name ("name, detail") and the hint.
    void describe();
    double detailWidth() const;

    TrashItem item_;
    QString name_;
    QString detail_;
    /// Looked up anew whenever the row is given an item, never cached across items.
    QIcon icon_;
    std::function<void()> reveal_;
    AnimatedValue hover_;
    bool hovered_ = false;
};

} // namespace grubin
