/*
 * Shows the house ledger as a card: a title with the first day counted, then either a note for an
 * empty ledger or a table of tallies, each column giving a title, this month's value and the
 * all-time value. The texts come from ledgerColumns. The constructor builds every widget once, and
 * refresh only rewrites texts and visibility from the model. arrangeRows places the value columns
 * on two row widgets, all on the first or split over both when stacksRows says so, and
 * setPageWidth reruns it when the width changes. Each row starts with its own label column, so
 * both halves have labels level with their values.
 */
#include "UI/Sections/LedgerCard.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Model/AppModel.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/Theme/FittedText.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"
#include "UI/TrashViews/TextLineView.hpp"

namespace grubin {

namespace {

// The label column's lines stand level with the value lines of every column.
constexpr int ledgerMonthLineHeight = 17;
constexpr int ledgerTotalLineHeight = 15;
constexpr double ledgerTitleSize = 8.5;
constexpr double ledgerTitleKerning = 0.5;
// Passed as each line's minimum scale: titles 0.8 and values 0.7, while the label column's lines
// pass 1.
constexpr double ledgerTitleMinimumScale = 0.8;
constexpr double ledgerValueMinimumScale = 0.7;
constexpr int ledgerCellSpacing = 4;
constexpr int ledgerLabelTrailingPadding = 10;
constexpr int ledgerRowSpacing = 8;

// A bold 8.5-point label face with 0.5 kerning, used by the column titles and by the blank first
// line of each label column, so the two stand equally tall.
QFont ledgerTitleFont() {
    QFont font = Typeface::label(ledgerTitleSize, QFont::Bold);
    return withKerning(font, ledgerTitleKerning);
}

// A height of zero, the default, leaves the line's height to its content; a positive height is
// fixed, which lines up the month and all-time lines across columns.
TextLineView* ledgerLine(const QFont& font, const QColor& color, double minimumScale, std::optional<HardShadow> relief,
                         Qt::Alignment alignment, int height = 0) {
    auto* line = new TextLineView(TextLine{QString(), font, color, relief, minimumScale}, alignment);
    if (height > 0) line->setFixedHeight(height);
    return line;
}

/// "This month" over "All time", beneath a blank line standing opposite the column titles.
QWidget* ledgerLabelColumn() {
    auto* column = new QWidget;
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, ledgerLabelTrailingPadding, 0);
    lines->setSpacing(ledgerCellSpacing);
    // The blank line carries one space in the title font and stands opposite the column titles.
    TextLineView* blank = ledgerLine(ledgerTitleFont(), Palette::inkFaint, 1, std::nullopt, Qt::AlignLeft);
    blank->setText(QStringLiteral(" "));
    lines->addWidget(blank);
    TextLineView* month = ledgerLine(Typeface::label(10.5, QFont::Medium), Palette::inkSecondary, 1, std::nullopt,
                                     Qt::AlignLeft, ledgerMonthLineHeight);
    month->setText(QString::fromStdString(L10n::Ledger::thisMonth()));
    lines->addWidget(month);
    TextLineView* total = ledgerLine(Typeface::label(10.5, QFont::Medium), Palette::inkFaint, 1, std::nullopt,
                                     Qt::AlignLeft, ledgerTotalLineHeight);
    total->setText(QString::fromStdString(L10n::Ledger::allTime()));
    lines->addWidget(total);
    // Fixed both ways, so the label column keeps its own width and the value columns share the
    // rest.
    column->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return column;
}

} // namespace

// Builds the columns in table order, emptied first and shooed last, each pairing this month's
// tally with the all-time one; bytes freed go through Formatters::bytes and every other tally
// through Formatters::count.
std::array<LedgerColumn, ledgerColumnCount> ledgerColumns(const LedgerTally& thisMonth, const LedgerTally& allTime) {
    using Formatters::count;
    return {{
        {L10n::Ledger::emptied(), count(thisMonth.emptied), count(allTime.emptied)},
        {L10n::Ledger::freed(), Formatters::bytes(thisMonth.bytesFreed), Formatters::bytes(allTime.bytesFreed)},
        {L10n::Ledger::sprayed(), count(thisMonth.sprayed), count(allTime.sprayed)},
        {L10n::Ledger::burned(), count(thisMonth.burned), count(allTime.burned)},
        {L10n::Ledger::bottled(), count(thisMonth.bottled), count(allTime.bottled)},
        {L10n::Ledger::shooed(), count(thisMonth.shooed), count(allTime.shooed)},
    }};
}

// rows_ must hold at least two row widgets, since arrangeRows and rowOf use rows_[1]; arrangeRows
// places the columns before refresh fills their texts.
LedgerCard::LedgerCard(AppModel& model, double pageWidth, QWidget* parent)
    : QWidget(parent), model_(model), pageWidth_(pageWidth) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->addWidget(new EngravedLabel(QString::fromStdString(L10n::Ledger::title()), Typeface::title(15), Palette::ink,
                                        engraved(false)),
                      0, Qt::AlignBaseline);
    header->addStretch(1);
    header->addSpacing(8);
    since_ = new EngravedLabel(QString(), Typeface::label(10.5), Palette::inkFaint);
    header->addWidget(since_, 0, Qt::AlignBaseline);
    stack->addLayout(header);
    stack->addWidget(new GrooveDivider);

    emptyNote_ = new EngravedLabel(QString::fromStdString(L10n::Ledger::empty()), Typeface::label(11.5),
                                   Palette::inkSecondary);
    emptyNote_->setWordWrap(true);
    stack->addWidget(emptyNote_);

    table_ = new QWidget;
    auto* tableRows = new QVBoxLayout(table_);
    tableRows->setContentsMargins(0, 0, 0, 0);
    tableRows->setSpacing(ledgerRowSpacing);
    // Each row gets its own label column at the left, so a shown second row carries its own month
    // and all-time labels.
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        rows_[row] = new QWidget;
        rowLayouts_[row] = new QHBoxLayout(rows_[row]);
        rowLayouts_[row]->setContentsMargins(0, 0, 0, 0);
        rowLayouts_[row]->setSpacing(0);
        rowLayouts_[row]->addWidget(ledgerLabelColumn(), 0, Qt::AlignTop);
        tableRows->addWidget(rows_[row]);
    }
    for (ValueColumn& column : columns_) {
        column.widget = new QWidget;
        auto* lines = new QVBoxLayout(column.widget);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(ledgerCellSpacing);
        column.title = ledgerLine(ledgerTitleFont(), Palette::inkFaint, ledgerTitleMinimumScale, std::nullopt,
                                  Qt::AlignHCenter);
        column.month = ledgerLine(Typeface::digits(13.5, QFont::Bold), Palette::ink, ledgerValueMinimumScale,
                                  engraved(false), Qt::AlignHCenter, ledgerMonthLineHeight);
        column.total = ledgerLine(Typeface::digits(11, QFont::Medium), Palette::inkSecondary, ledgerValueMinimumScale,
                                  std::nullopt, Qt::AlignHCenter, ledgerTotalLineHeight);
        // The ignored horizontal policy lets the column's width, not the text's, set each line's
        // width; the fixed vertical policy keeps the heights set above.
        for (TextLineView* line : {column.title, column.month, column.total}) {
            line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            lines->addWidget(line);
        }
        // Equal shares of the width the label column leaves, whatever the texts' widths.
        column.widget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    stack->addWidget(table_);
    arrangeRows();
    refresh();
}

void LedgerCard::setPageWidth(double pageWidth) {
    // An unchanged width returns early; a changed one goes to arrangeRows, which moves nothing
    // unless the stacked choice changes.
    if (pageWidth == pageWidth_) return;
    pageWidth_ = pageWidth;
    arrangeRows();
}

void LedgerCard::arrangeRows() {
    const bool stacked = stacksRows();
    // The first call always arranges; later calls only when stacksRows changes its answer, so a
    // width change that keeps the layout moves no widgets.
    if (isArranged_ && stacked == arrangedStacked_) return;
    isArranged_ = true;
    arrangedStacked_ = stacked;
    // For example, with six columns, stacking puts columns 0 to 2 on row 0 and 3 to 5 on row 1;
    // unstacked, all six go on row 0, each with stretch 1.
    const std::size_t firstRowCount = stacked ? ledgerColumnCount / 2 : ledgerColumnCount;
    // All out first, then back in table order, so no column lands behind one that stayed.
    for (const ValueColumn& column : columns_)
        if (column.widget->parentWidget() != nullptr) column.widget->parentWidget()->layout()->removeWidget(column.widget);
    for (std::size_t index = 0; index < columns_.size(); ++index)
        rowLayouts_[index < firstRowCount ? 0 : 1]->addWidget(columns_[index].widget, 1);
    // Row 1 still holds its label column when it has no value columns, so it is shown only when
    // stacked.
    rows_[1]->setVisible(stacked);
}

void LedgerCard::refresh() {
    const HouseLedger& ledger = model_.ledger();
    const std::optional<Date>& since = ledger.record().since;
    // Without a start date the since label is emptied and hidden.
    since_->setText(since ? QString::fromStdString(L10n::Ledger::since(Formatters::day(*since))) : QString());
    since_->setVisible(since.has_value());

    // Emptiness is judged by the all-time tally alone, so a month with no entries still shows the
    // table with this month's values.
    const bool isEmpty = ledger.allTime().isEmpty();
    emptyNote_->setVisible(isEmpty);
    table_->setVisible(!isEmpty);
    const auto columns = ledgerColumns(ledger.thisMonth(), ledger.allTime());
    for (std::size_t index = 0; index < columns.size(); ++index) {
        // Titles are shown upper-cased, so shownColumn also returns them upper-cased.
        columns_[index].title->setText(QString::fromStdString(columns[index].title).toUpper());
        columns_[index].month->setText(QString::fromStdString(columns[index].month));
        columns_[index].total->setText(QString::fromStdString(columns[index].total));
    }
}

LedgerColumn LedgerCard::shownColumn(std::size_t index) const {
    // Reads back the texts the lines display; at() throws std::out_of_range for an index past the
    // columns.
    const ValueColumn& column = columns_.at(index);
    return {column.title->line().text.toStdString(), column.month->line().text.toStdString(),
            column.total->line().text.toStdString()};
}

int LedgerCard::rowOf(std::size_t index) const {
    // A column counts as row 1 only while its parent is the second row widget; any other parent,
    // none included, gives 0.
    return columns_.at(index).widget->parentWidget() == rows_[1] ? 1 : 0;
}

} // namespace grubin
