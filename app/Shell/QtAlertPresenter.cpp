#include "Shell/QtAlertPresenter.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace grubin {

namespace {

/// Every label of the box, the informative one included, shows its text as plain text.
void showPlainText(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    for (QLabel* label : box.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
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
    QPushButton* confirm = box->addButton(QString::fromStdString(alert.confirmTitle), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QString::fromStdString(alert.cancelTitle), QMessageBox::RejectRole);
    box->setDefaultButton(confirm);
    box->setEscapeButton(cancel);
    // A question without a suppression title (the reset) has no box to tick.
    if (!alert.suppressionTitle.empty()) box->setCheckBox(new QCheckBox(QString::fromStdString(alert.suppressionTitle)));
    showPlainText(*box);
    return box;
}

std::unique_ptr<QMessageBox> QtAlertPresenter::makeNotice(const NoticeAlert& alert) {
    auto box = std::make_unique<QMessageBox>();
    box->setText(QString::fromStdString(alert.message));
    box->setInformativeText(QString::fromStdString(alert.informativeText));
    box->setStandardButtons(QMessageBox::Ok);
    showPlainText(*box);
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
