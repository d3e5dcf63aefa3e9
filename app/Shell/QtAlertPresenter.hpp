#pragma once

#include <QIcon>
#include <QMessageBox>

#include <functional>
#include <memory>

#include "Model/AlertPresenter.hpp"

namespace grubin {

/// The application's alerts as Qt message boxes: modal to the whole application but shown
/// without a nested event loop, raised in front and given the focus. Every text is set as plain
/// text, so a file name such as "<b>a</b>" shows as written. Main thread only.
class QtAlertPresenter final : public AlertPresenter {
public:
    /// The theme's icon of a full Trash, shown by the question.
    static constexpr const char* trashFullIconName = "user-trash-full";

    /// `applicationIcon` stands in when the icon theme has no icon of a full Trash; without one,
    /// the application's window icon.
    explicit QtAlertPresenter(QIcon applicationIcon = {});

    void confirm(const ConfirmationAlert& alert, std::function<void(const ConfirmationAnswer&)> answer) override;
    void notify(const NoticeAlert& alert) override;

    /// The question, built but not shown: a warning with the Trash's icon, the destructive
    /// confirm button first and the default, the cancel button, the unticked suppression box.
    static std::unique_ptr<QMessageBox> makeConfirmation(const ConfirmationAlert& alert, const QIcon& fallbackIcon);
    /// A notice, built but not shown: no icon, one OK button.
    static std::unique_ptr<QMessageBox> makeNotice(const NoticeAlert& alert);
    /// What a closed question answered.
    static ConfirmationAnswer answerOf(const QMessageBox& box);

private:
    QIcon applicationIcon_;
};

} // namespace grubin
