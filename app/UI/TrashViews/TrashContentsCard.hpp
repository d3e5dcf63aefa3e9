#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Foundation/MainLoop.hpp"
#include "Models/TrashSnapshot.hpp"
#include "UI/Theme/Animation.hpp"
#include "UI/Components/ModelRefresh.hpp"

class QBoxLayout;
class QVBoxLayout;

namespace grubin {

class AppModel;
class TextLineView;
class TrashItemRow;

/// One row as the card lists it.
struct TrashContentsEntry {
    TrashItem item;
    QString detail;
};

/// The card's two lists: the largest items with their sizes, the oldest with their ages, in the
/// snapshot's order. Every age is measured against `now`, read once for the whole build; an item
/// without a date shows "stats.none". Without a snapshot both lists are empty.
struct TrashContentsLists {
    std::vector<TrashContentsEntry> largest;
    std::vector<TrashContentsEntry> oldest;
};
TrashContentsLists trashContentsLists(const std::optional<TrashSnapshot>& snapshot, Date now);

/// What fills the Trash: a header with a hint, a groove, and the largest and the oldest items
/// side by side from a page 560 points wide, else the largest above the oldest. A click on a row
/// shows that item in the file manager through the model. Rebuilt a turn after every change of
/// the model and whenever the page width changes; a row keeps its hover while it stays listed.
class TrashContentsCard : public QWidget {
    Q_OBJECT

public:
    static constexpr double spacing = 8;
    static constexpr double sideBySideWidth = 560;
    static constexpr double stackedGap = 12;
    static constexpr double sideBySideGap = 22;
    static constexpr double columnSpacing = 3;

    /// `loop` and `animations` must outlive the card.
    /// The model outlives the view.
    TrashContentsCard(AppModel& model, MainLoop& loop, AnimationDriver& animations,
                      double pageWidth = 780, QWidget* parent = nullptr);

    void setPageWidth(double pageWidth);
    bool stacksLists() const { return pageWidth_ < sideBySideWidth; }

    QWidget& largestColumn() const { return *columns_[0]; }
    QWidget& oldestColumn() const { return *columns_[1]; }
    /// The rows of the largest (0) or oldest (1) list, in order.
    std::vector<TrashItemRow*> rows(int column) const;
    const TextLineView& hint() const { return *hint_; }
    /// The column headings as drawn.
    QString heading(int column) const;

    void rebuild();

private:
    void fillColumn(int column, const QString& title, const std::vector<TrashContentsEntry>& entries);
    void arrangeColumns();

    AppModel& model_;
    AnimationDriver& animations_;
    double pageWidth_;
    TextLineView* title_;
    TextLineView* hint_;
    QBoxLayout* listsLayout_;
    QWidget* columns_[2];
    QVBoxLayout* columnLayouts_[2];
    TextLineView* headings_[2];
    std::vector<TrashItemRow*> rows_[2];
    ModelRefresh follower_;
};

} // namespace grubin
