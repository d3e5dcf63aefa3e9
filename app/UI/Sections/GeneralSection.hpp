#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/AppLanguage.hpp"
#include "UI/Components/PageView.hpp"
#include "UI/Sections/GeneralServices.hpp"
#include "UI/Sections/LabeledSwitch.hpp"

class QMenu;
class QVBoxLayout;

namespace grubin {

class AnimationDriver;
class AppModel;
class GelButton;
class HotKeyRow;
class LaunchAtLoginRow;
class MainLoop;
class PermissionRow;
class UpdateStatusRow;
struct AppSettings;

/// The alert button's text: the page button's title without its ellipsis.
std::string resetButtonTitle(const std::string& pageTitle);

/// The language control: a button showing the chosen language that pops up the menu of every
/// interface language, the current one checked.
class LanguagePicker : public QWidget {
    Q_OBJECT

public:
    /// The model outlives the view.
    LanguagePicker(AppModel& model, AnimationDriver& animations, QWidget* parent = nullptr);
    /// A new menu: the system entry, a separator, then the named languages; choosing one writes it.
    QMenu* makeMenu(QWidget* parent) const;
    void refresh();
    GelButton& face() const { return *face_; }

private:
    void showMenu();

    AppModel& model_;
    GelButton* face_;
};

/// The general page: behaviour, permissions, privacy and updates, and the reset of every setting.
class GeneralSection : public PageView {
    Q_OBJECT

public:
    /// The model outlives the view.
    GeneralSection(AppModel& model, GeneralServices services, MainLoop& mainLoop,
                   AnimationDriver& animations, QWidget* parent = nullptr);
    void refresh() override;
    /// Asks before putting every setting back to its default.
    void confirmReset();
    /// The switch rows, in page order.
    const std::vector<LabeledSwitch*>& switches() const { return switches_; }
    LabeledSwitch* switchTitled(const std::string& key) const;
    LanguagePicker& languagePicker() const { return *languagePicker_; }
    GelButton& resetButton() const { return *resetButton_; }
    LaunchAtLoginRow& launchAtLogin() const { return *launchAtLogin_; }
    /// Trash access, window reading, file-manager automation.
    const std::vector<PermissionRow*>& permissionRows() const { return permissionRows_; }
    UpdateStatusRow& updateStatus() const { return *updateStatus_; }
    HotKeyRow& hotKeyRow() const { return *hotKeyRow_; }

private:
    /// A switch showing and writing the setting that `member` reaches.
    LabeledSwitch* addSwitch(QVBoxLayout& rows, AnimationDriver& animations, std::string_view key,
                             std::optional<std::string_view> detail, bool& (*member)(AppSettings&),
                             SwitchAvailability availability = SwitchAvailability::available);
    void makeBehaviourCard(QVBoxLayout& page, AnimationDriver& animations);
    void makeLanguageRow(QVBoxLayout& card, AnimationDriver& animations);
    void makePermissionsCard(QVBoxLayout& page, AnimationDriver& animations);
    void makePrivacyCard(QVBoxLayout& page, AnimationDriver& animations);
    void makeUpdatesCard(QVBoxLayout& page, MainLoop& mainLoop, AnimationDriver& animations);
    void makeResetRow(QVBoxLayout& page, AnimationDriver& animations);

    AppModel& model_;
    GeneralServices services_;
    std::vector<LabeledSwitch*> switches_;
    LaunchAtLoginRow* launchAtLogin_ = nullptr;
    std::vector<PermissionRow*> permissionRows_;
    UpdateStatusRow* updateStatus_ = nullptr;
    HotKeyRow* hotKeyRow_ = nullptr;
    LanguagePicker* languagePicker_ = nullptr;
    LabeledSwitch* trashSizeSwitch_ = nullptr;
    LabeledSwitch* truckSoundSwitch_ = nullptr;
    GelButton* resetButton_ = nullptr;
};

} // namespace grubin
