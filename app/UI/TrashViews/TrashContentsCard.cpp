/*
 * Shows the Trash's largest and oldest items as two headed columns of rows, under a header and a
 * groove. trashContentsLists turns the model's snapshot into entries, each with a size or an age
 * as its detail. rebuild runs at construction and through the follower after model changes; it
 * reads the texts again and refills both columns. fillColumn reuses the row already shown for an
 * item path and makes or discards the others. arrangeColumns places the lists side by side or
 * stacked as stacksLists says, and setPageWidth reruns it when the width changes.
 */
#include "UI/TrashViews/TrashContentsCard.hpp"

#include <QBoxLayout>

#include <algorithm>
#include <map>

#include "Model/AppModel.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Theme/Engraving.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"
#include "UI/TrashViews/TextLineView.hpp"
#include "UI/TrashViews/TrashItemRow.hpp"

namespace grubin {
namespace {

QString contentsText(const std::string& text) { return QString::fromStdString(text); }

} // namespace

TrashContentsLists trashContentsLists(const std::optional<TrashSnapshot>& snapshot, Date now) {
    TrashContentsLists lists;
    // No snapshot gives two empty lists, so both columns are emptied.
    if (!snapshot) return lists;
    for (const TrashItem& item : snapshot->largestItems) {
        lists.largest.push_back({item, contentsText(Formatters::bytes(item.bytes))});
    }
    for (const TrashItem& item : snapshot->oldestItems) {
        // An item with no added time shows the localized none text instead of an age.
        const QString detail = item.addedAt ? contentsText(Formatters::age(now - *item.addedAt))
                                            : contentsText(L10n::Stats::none());
        lists.oldest.push_back({item, detail});
    }
    return lists;
}

TrashContentsCard::TrashContentsCard(AppModel& model, MainLoop& loop, AnimationDriver& animations,
                                     double pageWidth, QWidget* parent)
    : QWidget(parent),
      model_(model),
      animations_(animations),
      pageWidth_(pageWidth),
      title_(new TextLineView({QString(), Typeface::title(15), Palette::ink, engraved(false), 1}, Qt::AlignLeft, this)),
      hint_(new TextLineView({QString(), Typeface::label(10.5, QFont::Normal), Palette::inkFaint, std::nullopt, 0.8},
                             Qt::AlignRight, this)),
      listsLayout_(new QBoxLayout(QBoxLayout::LeftToRight)),
      follower_(model_, loop, [this] { rebuild(); }) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(spacing));
    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    title_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    header->addWidget(title_, 0, Qt::AlignBottom);
    header->addStretch(1);
    hint_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The hint takes what the fixed-width title leaves, aligned right. Its line shrinks down to
    // 0.8 and is then cut.
    header->addWidget(hint_, 1, Qt::AlignBottom);
    layout->addLayout(header);
    layout->addWidget(new GrooveDivider(false, this));
    layout->addLayout(listsLayout_);
    // The closing stretch keeps the content at the top when the card gets extra height.
    layout->addStretch(1);

    for (int column = 0; column < 2; ++column) {
        columns_[column] = new QWidget(this);
        columnLayouts_[column] = new QVBoxLayout(columns_[column]);
        columnLayouts_[column]->setContentsMargins(0, 0, 0, 0);
        columnLayouts_[column]->setSpacing(int(columnSpacing));
        // The heading, the spacing and the stretch fill layout slots 0, 1 and 2, and fillColumn's
        // insert position relies on that.
        headings_[column] = new TextLineView(
            {QString(), withKerning(Typeface::label(8.5, QFont::Bold), 0.6), Palette::inkFaint, std::nullopt, 1},
            Qt::AlignLeft, columns_[column]);
        columnLayouts_[column]->addWidget(headings_[column]);
        // The heading's 2 points of padding below it.
        columnLayouts_[column]->addSpacing(2);
        columnLayouts_[column]->addStretch(1);
        // The ignored horizontal policy makes the two columns split the width by their equal
        // stretch rather than by their content.
        columns_[column]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        listsLayout_->addWidget(columns_[column], 1, Qt::AlignTop);
    }
    // The direction is set before the first rebuild.
    arrangeColumns();
    rebuild();
}

void TrashContentsCard::setPageWidth(double pageWidth) {
    // The same width skips the re-arrangement.
    if (pageWidth == pageWidth_) return;
    pageWidth_ = pageWidth;
    arrangeColumns();
}

void TrashContentsCard::arrangeColumns() {
    if (stacksLists()) {
        listsLayout_->setDirection(QBoxLayout::TopToBottom);
        // The gap constants are doubles, truncated to whole pixels.
        listsLayout_->setSpacing(int(stackedGap));
    } else {
        listsLayout_->setDirection(QBoxLayout::LeftToRight);
        listsLayout_->setSpacing(int(sideBySideGap));
    }
}

// Returns a copy of the pointers; the rows belong to their column widget.
std::vector<TrashItemRow*> TrashContentsCard::rows(int column) const { return rows_[column]; }

QString TrashContentsCard::heading(int column) const { return headings_[column]->line().text; }

void TrashContentsCard::rebuild() {
    title_->setText(contentsText(L10n::Contents::title()));
    hint_->setText(contentsText(L10n::Contents::hint()));
    const TrashContentsLists lists = trashContentsLists(model_.snapshot(), model_.appNow());
    fillColumn(0, contentsText(L10n::Contents::largest()), lists.largest);
    fillColumn(1, contentsText(L10n::Contents::oldest()), lists.oldest);
}

void TrashContentsCard::fillColumn(int column, const QString& title,
                                   const std::vector<TrashContentsEntry>& entries) {
    headings_[column]->setText(title.toUpper());
    // Rows whose item stays listed keep their hover; the rest are made anew.
    std::map<std::filesystem::path, TrashItemRow*> kept;
    for (TrashItemRow* row : rows_[column]) {
        // Every old row leaves the layout first, so the kept rows can be put back in the new
        // order.
        columnLayouts_[column]->removeWidget(row);
        // Keyed by item path, which decides whether a row is reused.
        kept.emplace(row->item().path, row);
    }
    std::vector<TrashItemRow*> rows;
    for (const TrashContentsEntry& entry : entries) {
        // Captures the model by reference and a copy of the item, so the callback does not depend
        // on entries staying alive.
        auto reveal = [&model = model_, item = entry.item] { model.reveal(item); };
        const auto found = kept.find(entry.item.path);
        TrashItemRow* row = nullptr;
        if (found != kept.end()) {
            row = found->second;
            kept.erase(found);
            row->setEntry(entry.item, entry.detail, std::move(reveal));
        } else {
            row = new TrashItemRow(animations_, entry.item, entry.detail, std::move(reveal), columns_[column]);
        }
        // After the heading and its 2-point spacing, before the closing stretch.
        columnLayouts_[column]->insertWidget(int(rows.size()) + 2, row);
        // A child made after its parent is shown stays hidden until it is shown itself, so every
        // row is shown here.
        row->show();
        rows.push_back(row);
    }
    for (auto& [path, row] : kept) {
        // Rows no longer listed are hidden now and deleted later by the event loop.
        row->hide();
        row->deleteLater();
    }
    // Replaces the list with the rows in display order.
    rows_[column] = std::move(rows);
}

} // namespace grubin
