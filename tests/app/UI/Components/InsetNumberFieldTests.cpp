/*
 * Checks how typed text becomes a committed number, first through the pure commitNumberField
 * function and then through InsetNumberField. The function reads the digits, clamps them to the
 * range and returns the text to show, plus a number only when it differs from the current value.
 * The widget calls it on Return, on focus-out and on hiding, and emits committed with each number
 * handed over. setValue replaces both the shown text and the value that later commits are compared
 * against.
 */
#include <gtest/gtest.h>

#include <QFocusEvent>

#include <vector>

#include "Support/TestApplication.hpp"
#include "UI/Components/InsetNumberField.hpp"
#include "UI/Components/NumberFieldCommit.hpp"

namespace grubin {
namespace {

// Every commit is clamped to 1..100000.
constexpr ClosedRange<std::int64_t> thresholds{1, 100000};

TEST(NumberFieldCommit, ReadsClampsAndHandsOverOnlyANewNumber) {
    struct Case {
        const char* typed;
        const char* shown;
        std::optional<std::int64_t> handedOver;
    };
    // Commas, spaces and a minus sign are dropped, and non-ASCII decimal digits are read as their
    // values. Text with no digits reverts to the current 500 and hands nothing over. 500 and 00500
    // both equal the current value, so only the shown text changes. An overlong number clamps to
    // 100000.
    for (const Case& c : {Case{"750", "750", 750}, Case{"0", "1", 1}, Case{"250000", "100000", 100000},
                          Case{"abc", "500", std::nullopt}, Case{"", "500", std::nullopt},
                          Case{"1,200", "1200", 1200}, Case{"1 200", "1200", 1200}, Case{"-30", "30", 30},
                          Case{"\u0661\u0662\u0663", "123", 123}, Case{"\uff14\uff15", "45", 45},
                          Case{"500", "500", std::nullopt}, Case{"00500", "500", std::nullopt},
                          Case{"99999999999999999999999", "100000", 100000}}) {
        EXPECT_EQ(commitNumberField(c.typed, 500, thresholds), (NumberFieldCommit{c.shown, c.handedOver})) << c.typed;
    }
}

class InsetNumberFieldTest : public testing::WidgetTest {
protected:
    void SetUp() override {
        // Each emitted committed value is recorded in order.
        QObject::connect(&field, &InsetNumberField::committed, [this](qint64 entered) { commits.push_back(entered); });
    }

    // type sets the text directly, pressReturn emits the signal itself and leave sends a tab
    // focus-out, so no real focus or keyboard is needed.
    void type(const QString& text) { field.setText(text); }
    void pressReturn() { Q_EMIT field.returnPressed(); }
    void leave() {
        QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&field, &event);
    }

    InsetNumberField field{500, thresholds};
    std::vector<qint64> commits;
};

TEST_F(InsetNumberFieldTest, ShowsTheOwnersNumberAndCommitsOnReturn) {
    EXPECT_EQ(field.text(), QStringLiteral("500"));
    // The field has a fixed size of 54 by 22.
    EXPECT_EQ(field.size(), QSize(54, 22));
    type(QStringLiteral("750"));
    pressReturn();
    EXPECT_EQ(field.text(), QStringLiteral("750"));
    EXPECT_EQ(commits, std::vector<qint64>{750});
}

TEST_F(InsetNumberFieldTest, LeavingCommitsAndTextWithoutDigitsRevertsSilently) {
    type(QStringLiteral("0"));
    leave();
    EXPECT_EQ(field.text(), QStringLiteral("1"));
    EXPECT_EQ(commits, std::vector<qint64>{1});
    type(QStringLiteral("none"));
    pressReturn();
    EXPECT_EQ(field.text(), QStringLiteral("500"));
    EXPECT_EQ(commits.size(), 1u);
}

TEST_F(InsetNumberFieldTest, ReturnThenLeavingCommitsTwiceUnlessTheOwnerAdopted) {
    type(QStringLiteral("750"));
    // Return commits 750, but the owner's value is still 500. Leaving therefore finds the same
    // difference and commits 750 again.
    pressReturn();
    leave();
    EXPECT_EQ(commits, (std::vector<qint64>{750, 750}));

    type(QStringLiteral("800"));
    pressReturn();
    // Once the owner adopts 800, leaving sees no change and commits nothing.
    field.setValue(800);
    leave();
    EXPECT_EQ(commits, (std::vector<qint64>{750, 750, 800}));
}

TEST_F(InsetNumberFieldTest, ANewOwnerNumberReplacesTypingAndHidingCommits) {
    field.show();
    type(QStringLiteral("12"));
    // A new owner value overwrites the 12 that was typed but never committed.
    field.setValue(640);
    EXPECT_EQ(field.text(), QStringLiteral("640"));
    type(QStringLiteral("41"));
    // Hiding a shown field commits the typed 41.
    field.hide();
    EXPECT_EQ(commits, std::vector<qint64>{41});
    // Shown again, it shows the owner's number.
    field.show();
    EXPECT_EQ(field.text(), QStringLiteral("640"));
}

} // namespace
} // namespace grubin
