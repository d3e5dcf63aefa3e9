#pragma once

#include <QWidget>

#include <array>
#include <memory>
#include <string>

#include "Infestation/LedgerTally.hpp"

class QHBoxLayout;
class QStackedLayout;
class QVBoxLayout;

namespace grubin {

class AppModel;
class EngravedLabel;
class TextLineView;

/// One count of the ledger table: its name, this month's value and the all-time value, written.
struct LedgerColumn {
    std::string title;
    std::string month;
    std::string total;

    friend bool operator==(const LedgerColumn&, const LedgerColumn&) = default;
};

inline constexpr std::size_t ledgerColumnCount = 6;

/// The six counts in table order: emptied, freed (a size), sprayed, burned, bottled, shooed.
std::array<LedgerColumn, ledgerColumnCount> ledgerColumns(const LedgerTally& thisMonth, const LedgerTally& allTime);

/// The house ledger on the overview page: the start date, then each count with this month's
/// value over the all-time value, in one row of six or, on a narrow page, two rows of three. A
/// ledger with nothing booked says so instead. It only shows.
class LedgerCard : public QWidget {
    Q_OBJECT

public:
    /// Below this page width the table splits into two rows.
    static constexpr double oneRowWidth = 620;

    static bool stacksRows(double pageWidth) { return pageWidth < oneRowWidth; }

    /// The model outlives the view.
    explicit LedgerCard(AppModel& model, double pageWidth = 780, QWidget* parent = nullptr);

    void setPageWidth(double pageWidth);
    bool stacksRows() const { return stacksRows(pageWidth_); }
    void refresh();

    /// The start date line; hidden before the first booking.
    const EngravedLabel& since() const { return *since_; }
    /// The empty ledger's note; hidden once anything is booked.
    const EngravedLabel& emptyNote() const { return *emptyNote_; }
    /// The table; hidden while the ledger is empty.
    const QWidget& table() const { return *table_; }
    /// The columns as drawn: title, month and total of column `index`.
    LedgerColumn shownColumn(std::size_t index) const;
    /// Which table row (0 or 1) holds column `index`.
    int rowOf(std::size_t index) const;

private:
    struct ValueColumn {
        QWidget* widget = nullptr;
        TextLineView* title = nullptr;
        TextLineView* month = nullptr;
        TextLineView* total = nullptr;
    };

    void arrangeRows();

    AppModel& model_;
    double pageWidth_;
    EngravedLabel* since_;
    EngravedLabel* emptyNote_;
    QWidget* table_;
    std::array<QWidget*, 2> rows_{};
    std::array<QHBoxLayout*, 2> rowLayouts_{};
    std::array<ValueColumn, ledgerColumnCount> columns_{};
    bool arrangedStacked_ = false;
    bool isArranged_ = false;
};

} // namespace grubin
