#pragma once

#include <functional>
#include <string>

namespace grubin {

/// The question asked before the Trash is emptied. Every text is shown as plain text.
struct ConfirmationAlert {
    std::string message;
    std::string informativeText;
    /// The first, destructive button.
    std::string confirmTitle;
    std::string cancelTitle;
    /// The unticked box that stops the question from being asked again.
    std::string suppressionTitle;

    friend bool operator==(const ConfirmationAlert&, const ConfirmationAlert&) = default;
};

struct ConfirmationAnswer {
    /// The first button closed the alert.
    bool confirmed = false;
    /// The suppression box was ticked, whichever button closed the alert.
    bool suppress = false;

    friend bool operator==(const ConfirmationAnswer&, const ConfirmationAnswer&) = default;
};

/// A notice with a single OK button. Every text is shown as plain text.
struct NoticeAlert {
    std::string message;
    std::string informativeText;

    friend bool operator==(const NoticeAlert&, const NoticeAlert&) = default;
};

/// Shows the application's modal alerts in front of every other program. Alerts belong to no
/// window; the main loop keeps running while one is up. Main thread only.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;

    /// A warning with the Trash's icon; `answer` is told once, when the alert closes.
    virtual void confirm(const ConfirmationAlert& alert, std::function<void(const ConfirmationAnswer&)> answer) = 0;
    /// An alert of the default style with one OK button; returns at once.
    virtual void notify(const NoticeAlert& alert) = 0;
};

} // namespace grubin
