#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "UI/Sections/GeneralServices.hpp"
#include "UI/Theme/Animation.hpp"

namespace grubin {

class AppModel;
class EngravedLabel;
class GelButton;
class IndicatorLamp;
class LabeledSwitch;
class RelativeTimeText;

/// The note the launch-at-login row shows, if any: approval wins over failure.
std::optional<std::string> launchAtLoginNoteKey(bool needsApproval, bool didFail);

/// The switch that starts the program at login, with a note and a way to the login items when
/// the desktop wants approval or the change failed.
class LaunchAtLoginRow : public QWidget {
    Q_OBJECT

public:
    /// The model outlives the view.
    LaunchAtLoginRow(AppModel& model, AutostartService* service, AnimationDriver& animations,
                     std::optional<QString> detail = std::nullopt, QWidget* parent = nullptr);
    void refresh();
    LabeledSwitch& toggle() const { return *switch_; }
    /// The note's text, empty without one.
    QString note() const;

private:
    AutostartService* service_;
    LabeledSwitch* switch_;
    QWidget* noteRow_;
    EngravedLabel* noteText_;
};

/// One permission: a lamp, its name and why it is wanted, and either "granted" or a grant button.
class PermissionRow : public QWidget {
    Q_OBJECT

public:
    PermissionRow(AnimationDriver& animations, const QString& title, const QString& detail, bool isRequired,
                  std::function<void()> grant, QWidget* parent = nullptr);
    void setGranted(bool isGranted);
    bool isGranted() const { return granted_; }
    IndicatorLamp& lamp() const { return *lamp_; }
    GelButton& grantButton() const { return *grantButton_; }

private:
    bool isRequired_;
    bool granted_ = false;
    IndicatorLamp* lamp_;
    EngravedLabel* grantedLabel_;
    GelButton* grantButton_;
};

/// The running version, a waiting update and the last check, with the one update action.
class UpdateStatusRow : public QWidget {
    Q_OBJECT

public:
    /// The model outlives the view.
    UpdateStatusRow(AppModel& model, UpdateService* service, MainLoop& mainLoop, Clock clock,
                    AnimationDriver& animations, QWidget* parent = nullptr);
    void refresh();
    QString headline() const;
    QString statusLine() const;
    GelButton& button() const { return *button_; }

private:
    AppModel& model_;
    UpdateService* service_;
    MainLoop& mainLoop_;
    Clock clock_;
    IndicatorLamp* lamp_;
    EngravedLabel* headline_;
    EngravedLabel* status_;
    RelativeTimeText* lastChecked_;
    GelButton* button_;
};

} // namespace grubin
