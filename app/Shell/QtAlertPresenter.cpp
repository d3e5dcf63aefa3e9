#include "Shell/QtAlertPresenter.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace grubin {

namespace {

/// Every label of the box, the informative one included, shows its text as plain text.
void showPlainText(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    for (QLabel* label : box.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
}

/// Qt wraps a box's informative text as narrow as its longest word; each text keeps at least
/// the width of a reading line instead.
void sizeToText(QMessageBox& box) {
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        const QFontMetrics metrics(label->font());
        label->setMinimumWidth(QtAlertPresenter::textWidth(metrics.size(0, label->text()).width(), metrics.averageCharWidth()));
    }
}

/// A dialog of the desktop's: a title and a close button, no minimise or maximise.
void frameAsDialog(QMessageBox& box) {
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

/// Shows the box modal to the application without waiting for it, in front of other programs.
void present(std::unique_ptr<QMessageBox> owned) {
    QMessageBox* box = owned.release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace

int QtAlertPresenter::textWidth(int naturalWidth, int averageCharacterWidth) {
    return std::min(naturalWidth, lineCharacters * averageCharacterWidth);
}

QtAlertPresenter::QtAlertPresenter(QIcon applicationIcon) : applicationIcon_(std::move(applicationIcon)) {}

std::unique_ptr<QMessageBox> QtAlertPresenter::makeConfirmation(const ConfirmationAlert& alert,
                                                                const QIcon& fallbackIcon) {
    auto box = std::make_unique<QMessageBox>();
    // A warning; the Trash's picture, when there is one, takes the place of the warning sign.
    box->setIcon(QMessageBox::Warning);
    const QIcon trashIcon = QIcon::fromTheme(trashFullIconName);
    const QIcon& icon = trashIcon.isNull() ? fallbackIcon : trashIcon;
    if (!icon.isNull()) {
        const int side = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box.get());
        box->setIconPixmap(icon.pixmap(side, side));
    }
    box->setText(QString::fromStdString(alert.message));
    box->setInformativeText(QString::fromStdString(alert.informativeText));
    box->addButton(QString::fromStdString(alert.confirmTitle), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QString::fromStdString(alert.cancelTitle), QMessageBox::RejectRole);
    // Only a deliberate click destroys: Enter and Escape both keep everything.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // A question without a suppression title (the reset) has no box to tick.
    if (!alert.suppressionTitle.empty()) box->setCheckBox(new QCheckBox(QString::fromStdString(alert.suppressionTitle)));
    showPlainText(*box);
    sizeToText(*box);
    frameAsDialog(*box);
    return box;
}

std::unique_ptr<QMessageBox> QtAlertPresenter::makeNotice(const NoticeAlert& alert) {
    auto box = std::make_unique<QMessageBox>();
    box->setText(QString::fromStdString(alert.message));
    box->setInformativeText(QString::fromStdString(alert.informativeText));
    box->setStandardButtons(QMessageBox::Ok);
    showPlainText(*box);
    sizeToText(*box);
    frameAsDialog(*box);
    return box;
}

ConfirmationAnswer QtAlertPresenter::answerOf(const QMessageBox& box) {
    // Closing the box by its window or by Escape leaves no button or the cancel button clicked.
    const bool confirmed =
        box.clickedButton() != nullptr && box.buttonRole(box.clickedButton()) == QMessageBox::DestructiveRole;
    const bool suppress = box.checkBox() != nullptr && box.checkBox()->isChecked();
    return {confirmed, suppress};
}

void QtAlertPresenter::confirm(const ConfirmationAlert& alert, std::function<void(const ConfirmationAnswer&)> answer) {
    const QIcon fallback = applicationIcon_.isNull() ? QApplication::windowIcon() : applicationIcon_;
    auto box = makeConfirmation(alert, fallback);
    QMessageBox* shown = box.get();
    QObject::connect(shown, &QMessageBox::finished, shown,
                     [shown, answer = std::move(answer)](int) { answer(answerOf(*shown)); });
    present(std::move(box));
}

void QtAlertPresenter::notify(const NoticeAlert& alert) { present(makeNotice(alert)); }

} // namespace grubin
