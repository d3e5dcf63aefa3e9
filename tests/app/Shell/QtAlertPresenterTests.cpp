/*
 * Tests the Qt alert presenter. The static makeConfirmation and makeNotice factories build
 * QMessageBox objects, and their texts, buttons, icon, window flags and label widths are checked
 * directly. The confirm and notify methods show a box instead; the test finds it among the
 * top-level widgets and drives it with clicks or key events. It then checks that the answer
 * callback runs exactly once and that the box deletes itself. Every test that makes widgets builds
 * its own offscreen QApplication, and several save a PNG of a box to the test output folder.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <filesystem>
#include <string>

#include "Shell/QtAlertPresenter.hpp"
#include "Support/QtTestApplication.hpp"

namespace grubin {
namespace {

// The informative text carries HTML markup so expectPlainText can show labels display it
// literally. The suppression title is what makes a checkbox expected.
const ConfirmationAlert question{
    .message = "Empty the Trash?",
    .informativeText = "<b>12 items</b> of <a href=\"x\">3 MB</a> will be gone for good.",
    .confirmTitle = "Empty",
    .cancelTitle = "Cancel",
    .suppressionTitle = "Don't ask again",
};

/// Writes the box as it looks to the test output folder.
void render(QMessageBox& box, const char* name) {
    const std::filesystem::path folder = GRUBIN_TEST_OUTPUT_DIR;
    // create_directories does nothing when the folder already exists.
    std::filesystem::create_directories(folder);
    // The box is resized to its size hint before the grab, so the image holds the whole laid-out
    // box.
    box.adjustSize();
    EXPECT_TRUE(box.grab().save(QString::fromStdString((folder / name).string()), "PNG"));
}

/// The one message box on screen, if any.
QMessageBox* shownBox() {
    // Only visible boxes count, so a box that is closed but not yet deleted is passed over. The
    // first visible one is returned.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
    }
    return nullptr;
}

/// Whether a closed box went away: it deletes itself later, when the event loop gets to it, as
/// the program's loop would.
bool deletedAfterClosing(const QPointer<QMessageBox>& box) {
    // Each round flushes posted DeferredDelete events, which carries out the later deletion. The
    // QPointer turns null once the box is destroyed.
    return testing::pumpQtUntil([&] { return box.isNull(); },
                                [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
}

// Returns the first button with that role, or null when none has it or it is not a QPushButton.
QPushButton* button(QMessageBox& box, QMessageBox::ButtonRole role) {
    for (QAbstractButton* candidate : box.buttons()) {
        if (box.buttonRole(candidate) == role) return qobject_cast<QPushButton*>(candidate);
    }
    return nullptr;
}

// Every non-empty label must use Qt::PlainText, so markup in a message shows as written instead of
// being rendered.
void expectPlainText(QMessageBox& box) {
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
}

/// The offscreen platform looks for icon themes nowhere; the desktop's platforms look here.
void useSystemIconThemes(const char* theme) {
    // Both settings are process-wide, so each test sets them before building a box.
    QIcon::setThemeSearchPaths({"/usr/share/icons"});
    QIcon::setThemeName(theme);
}

QIcon applicationIcon() {
    // A solid colour makes the fallback easy to tell apart from a themed icon when the images are
    // compared.
    QPixmap pixmap(64, 64);
    pixmap.fill(QColor(0x4a, 0x7a, 0x3c));
    return QIcon(pixmap);
}

TEST(AppModelAlerts, TheQuestionHasASafeDefaultButtonAndAnUntickedBox) {
    testing::QtTestApplication<QApplication> application("offscreen");
    useSystemIconThemes("Adwaita");
    auto box = QtAlertPresenter::makeConfirmation(question, applicationIcon());
    EXPECT_EQ(box->text().toStdString(), question.message);
    EXPECT_EQ(box->informativeText().toStdString(), question.informativeText);
    expectPlainText(*box);

    // Exactly two buttons: the destructive confirm and the rejecting cancel.
    ASSERT_EQ(box->buttons().size(), 2);
    QPushButton* confirm = button(*box, QMessageBox::DestructiveRole);
    QPushButton* cancel = button(*box, QMessageBox::RejectRole);
    ASSERT_TRUE(confirm && cancel);
    EXPECT_EQ(confirm->text().toStdString(), question.confirmTitle);
    EXPECT_EQ(cancel->text().toStdString(), question.cancelTitle);
    // Both the default and the escape button are cancel, so neither Enter nor Escape confirms.
    EXPECT_EQ(box->defaultButton(), cancel);
    EXPECT_EQ(box->escapeButton(), cancel);
    ASSERT_NE(box->checkBox(), nullptr);
    // The suppression box starts unticked, so a question is asked again unless the user opts out.
    EXPECT_FALSE(box->checkBox()->isChecked());
    EXPECT_EQ(box->checkBox()->text().toStdString(), question.suppressionTitle);
    render(*box, "alert-empty-trash.png");
}

TEST(AppModelAlerts, TheQuestionShowsTheThemesFullTrashElseTheApplicationIcon) {
    testing::QtTestApplication<QApplication> application("offscreen");
    const QIcon fallback = applicationIcon();
    for (const char* theme : {"Adwaita", "no-such-theme"}) {
        useSystemIconThemes(theme);
        // Whether this theme has the full-trash icon decides what the box must show. This keeps
        // the check valid whether or not Adwaita is installed where the test runs.
        const bool themed = !QIcon::fromTheme(QtAlertPresenter::trashFullIconName).isNull();
        auto box = QtAlertPresenter::makeConfirmation(question, fallback);
        ASSERT_FALSE(box->iconPixmap().isNull()) << theme;
        const QSize size = box->iconPixmap().size();
        // The pixmap equals the fallback drawn at the same size exactly when the theme lacks the
        // icon.
        EXPECT_EQ(box->iconPixmap().toImage() == fallback.pixmap(size).toImage(), !themed) << theme;
    }
    useSystemIconThemes("no-such-theme");
    render(*QtAlertPresenter::makeConfirmation(question, fallback), "alert-empty-trash-application-icon.png");
}

// A question with empty informative and suppression texts, checked alongside the full one.
const ConfirmationAlert resetQuestion{
    .message = "Reset all settings to their defaults?",
    .informativeText = "",
    .confirmTitle = "Reset All Settings",
    .cancelTitle = "Cancel",
    .suppressionTitle = "",
};

TEST(AppModelAlerts, NoKeyOnAQuestionDestroysAnything) {
    testing::QtTestApplication<QApplication> application("offscreen");
    QtAlertPresenter presenter(applicationIcon());
    for (const ConfirmationAlert& alert : {question, resetQuestion}) {
        // Every key is tried on both alerts, with a fresh box each time.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space}) {
            SCOPED_TRACE(alert.message + " " + std::to_string(key));
            std::vector<ConfirmationAnswer> answers;
            presenter.confirm(alert, [&](const ConfirmationAnswer& answer) { answers.push_back(answer); });
            QMessageBox* box = shownBox();
            ASSERT_NE(box, nullptr);
            // Where the window's keys go: its focus, else the box itself.
            QWidget* target = box->focusWidget() != nullptr ? box->focusWidget() : box;
            // Focus must rest on the default (cancel) button, so the keys reach it first.
            EXPECT_EQ(target, box->defaultButton());
            // Space carries its text as a real keystroke would; the other keys carry none.
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
            // Both press and release are sent because a push button clicks on the release of
            // Space.
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
            ASSERT_TRUE(deletedAfterClosing(box));
            ASSERT_EQ(answers.size(), 1u);
            // Whichever key closed it, the box answered once and did not confirm.
            EXPECT_FALSE(answers[0].confirmed);
        }
    }
}

TEST(AppModelAlerts, EveryAlertIsADialogAsWideAsItsTextUpToALine) {
    testing::QtTestApplication<QApplication> application("offscreen");
    // 400 characters is far longer than a line, so this text has to wrap.
    const std::string longText(400, 'x');
    const ConfirmationAlert longQuestion{
        .message = "Empty the Trash?",
        .informativeText = "Every one of the 1,234 items in the Trash will be gone for good: " + longText,
        .confirmTitle = "Empty",
        .cancelTitle = "Cancel",
        .suppressionTitle = "Don't ask again",
    };
    std::vector<std::unique_ptr<QMessageBox>> boxes;
    boxes.push_back(QtAlertPresenter::makeConfirmation(question, applicationIcon()));
    boxes.push_back(QtAlertPresenter::makeConfirmation(resetQuestion, applicationIcon()));
    boxes.push_back(QtAlertPresenter::makeConfirmation(longQuestion, applicationIcon()));
    // A notice goes through the same flag and width checks as the questions.
    boxes.push_back(QtAlertPresenter::makeNotice({.message = "The Trash could not be emptied.", .informativeText = "a: busy"}));
    for (const auto& box : boxes) {
        SCOPED_TRACE(box->text().toStdString());
        const Qt::WindowFlags flags = box->windowFlags();
        EXPECT_EQ(box->windowType(), Qt::Dialog);
        // The customize hint with only the close hint set leaves the close button and drops
        // minimize and maximize.
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        box->show();
        // Processing events after show lets the layout settle before the labels are measured.
        QCoreApplication::processEvents();
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().isEmpty()) continue;
            const QFontMetrics metrics(label->font());
            // One line is lineCharacters average character widths. A label may be narrower than
            // its text's natural width only when that text is longer than a line.
            const int line = QtAlertPresenter::lineCharacters * metrics.averageCharWidth();
            EXPECT_GE(label->width(), std::min(metrics.horizontalAdvance(label->text()), line)) << label->text().toStdString();
        }
        // Hidden again so only one box is visible at a time.
        box->hide();
    }
    render(*boxes.front(), "alert-empty-trash-shown.png");
}

TEST(AppModelAlerts, ATextTakesItsWidthUpToALine) {
    struct Case {
        int natural;
        int averageCharacter;
        int given;
    };
    // The rows imply a line of 60 average characters: 421 at 7 becomes 60 × 7 = 420, and 2000 at 8
    // becomes 480. Text shorter than a line, such as 120, keeps its natural width, and 0 stays 0.
    for (const Case& c : {Case{120, 7, 120}, Case{420, 7, 420}, Case{421, 7, 420}, Case{2000, 8, 480}, Case{0, 7, 0}})
        EXPECT_EQ(QtAlertPresenter::textWidth(c.natural, c.averageCharacter), c.given) << c.natural;
}

TEST(AppModelAlerts, TheFailureNoticeShowsFileNamesAsWritten) {
    testing::QtTestApplication<QApplication> application("offscreen");
    // Markup in a file name and newline-separated lines must be shown exactly as given.
    const NoticeAlert notice{
        .message = "The Trash could not be emptied.",
        .informativeText = "<img src=\"/etc/passwd\">.txt: Permission denied\n<i>b</i>: Device or resource busy",
    };
    auto box = QtAlertPresenter::makeNotice(notice);
    // A notice has no icon and a single OK button.
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->standardButton(box->buttons().front()), QMessageBox::Ok);
    EXPECT_EQ(box->informativeText().toStdString(), notice.informativeText);
    expectPlainText(*box);
    render(*box, "alert-empty-failed.png");
}

TEST(AppModelAlerts, TheQuestionAnswersOnceWhenItCloses) {
    testing::QtTestApplication<QApplication> application("offscreen");
    QtAlertPresenter presenter(applicationIcon());
    struct Case {
        bool tick;
        QMessageBox::ButtonRole press;
        ConfirmationAnswer expected;
    };
    // Each row ticks or leaves the checkbox, presses a role, and expects {confirmed, ticked}. The
    // first field follows the pressed button and the second follows the checkbox.
    const Case cases[] = {
        {false, QMessageBox::DestructiveRole, {true, false}},
        {true, QMessageBox::RejectRole, {false, true}},
        {true, QMessageBox::DestructiveRole, {true, true}},
        {false, QMessageBox::RejectRole, {false, false}},
    };
    for (const Case& testCase : cases) {
        std::vector<ConfirmationAnswer> answers;
        presenter.confirm(question, [&](const ConfirmationAnswer& answer) { answers.push_back(answer); });
        QMessageBox* box = shownBox();
        ASSERT_NE(box, nullptr);
        // The box blocks the whole application, yet confirm has already returned to the test.
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        // The callback runs only once the box closes, never while it is still open.
        EXPECT_TRUE(answers.empty());
        box->checkBox()->setChecked(testCase.tick);
        // The click closes the box; the answer must then arrive once and the box must delete
        // itself.
        button(*box, testCase.press)->click();
        ASSERT_TRUE(deletedAfterClosing(box));
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], testCase.expected);
    }
}

TEST(AppModelAlerts, ANoticeIsShownWithoutWaiting) {
    testing::QtTestApplication<QApplication> application("offscreen");
    QtAlertPresenter presenter;
    // notify returns without waiting for an answer, so the box is already visible right after the
    // call.
    presenter.notify({.message = "Failed", .informativeText = "a: busy"});
    QMessageBox* box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->informativeText().toStdString(), "a: busy");
    box->buttons().front()->click();
    EXPECT_TRUE(deletedAfterClosing(box));
}

} // namespace
} // namespace grubin
