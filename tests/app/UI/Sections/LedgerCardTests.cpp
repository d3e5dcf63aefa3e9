/*
 * Tests the ledger card. ledgerColumns turns this month's tally and the all-time tally into six
 * columns of label, month count and total. LedgerCard shows them from the model's ledger. It hides
 * the table behind a note until something is booked, and splits it into two rows on narrow pages.
 * Bookings go to the bench's ledger, and the card rereads them on refresh.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Model/AppModel.hpp"
#include "Support/FixedInterfaceLanguage.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "Support/TestApplication.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/Sections/LedgerCard.hpp"
#include "app/Model/AppModelTestbed.hpp"

namespace grubin {
namespace {

// Counts use thousands separators, and bytes go through Formatters::bytes, so 2,500,000,000 bytes
// read 2.5 GB in decimal units.
TEST(LedgerColumns, SixCountsEachWithThisMonthOverAllTime) {
    testing::EnglishInterface english;
    const LedgerTally month{.emptied = 2, .bytesFreed = 0, .sprayed = 0, .burned = 1, .bottled = 12, .shooed = 3};
    const LedgerTally allTime{
        .emptied = 12'345, .bytesFreed = 2'500'000'000, .sprayed = 40, .burned = 9, .bottled = 61, .shooed = 1'000'000};
    const std::array<LedgerColumn, ledgerColumnCount> expected = {{
        {"Trash emptied", "2", "12,345"},
        {"Space freed", Formatters::bytes(0), Formatters::bytes(2'500'000'000)},
        {"Sprayed", "0", "40"},
        {"Burned", "1", "9"},
        {"Captured", "12", "61"},
        {"Shooed", "3", "1,000,000"},
    }};
    EXPECT_EQ(ledgerColumns(month, allTime), expected);
    EXPECT_EQ(Formatters::bytes(2'500'000'000), "2.5 GB") << "decimal units";
}

/// A ledger card over a model of fakes, in English.
class LedgerCardTest : public testing::WidgetTest {
protected:
    testing::EnglishInterface english_;
    testing::AppModelBench bench;
    std::unique_ptr<AppModel> model = bench.build();
};

TEST_F(LedgerCardTest, NothingBookedSaysSoWithoutATable) {
    LedgerCard card(*model);
    EXPECT_FALSE(card.emptyNote().isHidden());
    EXPECT_TRUE(card.table().isHidden());
    EXPECT_TRUE(card.since().isHidden()) << "no booking, no start date";
}

// One emptying of 2,500,000,000 bytes counts as one in trash emptied and as 2.5 GB freed. The card
// shows labels in capitals, and month equals total because both bookings fall in the current
// month.
TEST_F(LedgerCardTest, BookingsFillTheTableUnderTheStartDate) {
    LedgerCard card(*model);
    bench.ledger->book(LedgerEntry::emptied(2'500'000'000));
    bench.ledger->book(LedgerEntry::bottled(12));
    // Pending loop work runs before the refresh, so the card reads the ledger after the bookings
    // have settled.
    bench.loop.runPending();
    card.refresh();
    EXPECT_TRUE(card.emptyNote().isHidden());
    EXPECT_FALSE(card.table().isHidden());
    EXPECT_EQ(card.since().text().toStdString(), L10n::Ledger::since(Formatters::day(bench.now())));
    EXPECT_EQ(card.shownColumn(0), (LedgerColumn{"TRASH EMPTIED", "1", "1"}));
    EXPECT_EQ(card.shownColumn(1), (LedgerColumn{"SPACE FREED", "2.5 GB", "2.5 GB"}));
    EXPECT_EQ(card.shownColumn(4), (LedgerColumn{"CAPTURED", "12", "12"}));
}

TEST_F(LedgerCardTest, AMonthWithoutBookingsReadsZeroBesideTheTotals) {
    bench.ledger->book(LedgerEntry::emptied(1'000'000));
    bench.start = bench.start + 40 * 86400; // into the next month, without forty days of timers
    // The card is built after the jump, so the booking falls in an earlier month. This month reads
    // 0 while the total keeps 1, and 1,000,000 bytes read 1 MB.
    LedgerCard card(*model);
    EXPECT_EQ(card.shownColumn(0), (LedgerColumn{"TRASH EMPTIED", "0", "1"}));
    EXPECT_EQ(card.shownColumn(1).month, Formatters::bytes(0));
    EXPECT_EQ(card.shownColumn(1).total, "1 MB");
}

// Below 620 the last three columns, indexes 3 to 5, move to the second row; 619.9 splits and 620
// does not. Each width is also rendered to a file named in tenths of a pixel, so 619.9 gives
// ledger-6199.png.
TEST_F(LedgerCardTest, ANarrowPageSplitsTheTableIntoTwoRowsOfThree) {
    bench.ledger->book(LedgerEntry::shooed());
    // The card starts at 780, and each width in the loop is set on this same card.
    LedgerCard card(*model, 780);
    for (const double width : {619.9, 620.0, 500.0, 780.0}) {
        card.setPageWidth(width);
        for (std::size_t index = 0; index < ledgerColumnCount; ++index)
            EXPECT_EQ(card.rowOf(index), width < 620 && index >= 3 ? 1 : 0) << width << " column " << index;
        card.resize(static_cast<int>(width), card.heightForWidth(static_cast<int>(width)));
        card.layout()->activate();
        const std::string name = "ledger-" + std::to_string(static_cast<int>(width * 10)) + ".png";
        ASSERT_TRUE(testing::renderWidget(card).save(QString::fromStdString((testing::testOutputFolder("Overview") / name).string())));
    }
}

} // namespace
} // namespace grubin
