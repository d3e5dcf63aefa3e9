#pragma once

#include <QIcon>
#include <QMessageBox>

#include <functional>
#include <memory>

#include "Model/AlertPresenter.hpp"

namespace grubin {

/// The application's alerts as Qt message boxes: modal to the whole application but shown
/// without a nested event loop, raised in front and given the focus. Every text is set as plain
/// text, so a file name such as "<b>a</b>" shows as written. Each box is framed as a dialog (no
/// minimise or maximise) and as wide as its texts up to a reading line. Main thread only.
class QtAlertPresenter final : public AlertPresenter {
public:
    /// The theme's icon of a full Trash, shown by the question.
    static constexpr const char* trashFullIconName = "user-trash-full";

    /// `applicationIcon` stands in when the icon theme has no icon of a full Trash; without one,
    /// the application's window icon.
    explicit QtAlertPresenter(QIcon applicationIcon = {});

    void confirm(const ConfirmationAlert& alert, std::function<void(const ConfirmationAnswer&)> answer) override;
    void notify(const NoticeAlert& alert) override;

    /// The longest line of an alert's text, in average characters, before it wraps.
    static constexpr int lineCharacters = 60;
    /// The width a text of `naturalWidth` on one line is given: all of it, up to a line.
    static int textWidth(int naturalWidth, int averageCharacterWidth);

    /// The question, built but not shown: a warning with the Trash's icon, the destructive
    /// confirm button first, the cancel button the default (Enter and Escape both cancel), the
    /// unticked suppression box.
    static std::unique_ptr<QMessageBox> makeConfirmation(const ConfirmationAlert& alert, const QIcon& fallbackIcon);
    /// A notice, built but not shown: no icon, one OK button.
    static std::unique_ptr<QMessageBox> makeNotice(const NoticeAlert& alert);
    /// What a closed question answered.
    static ConfirmationAnswer answerOf(const QMessageBox& box);

private:
    QIcon applicationIcon_;
};

} // namespace grubin
