#pragma once

#include <memory>

#include "Foundation/MainLoop.hpp"
#include "Foundation/Signal.hpp"
#include "Models/AppLanguage.hpp"

class QMenu;
class QSystemTrayIcon;

namespace grubin {

class AppModel;

/// The program's icon in the desktop's system tray until the real status item exists: shown
/// while `general.showMenuBarIcon` is on and a tray host is there; a click opens the main window
/// on the overview page, its menu offers the settings and quitting. It gives the model the
/// anchor the tools are aimed from. Main thread only.
class TrayStatusItem {
public:
    /// Replaces the model's `menuBarAnchor`, follows its changes and shows or hides the icon
    /// once. The model and the main loop must outlive the item.
    TrayStatusItem(std::shared_ptr<AppModel> model, MainLoop& mainLoop);
    ~TrayStatusItem();
    TrayStatusItem(const TrayStatusItem&) = delete;
    TrayStatusItem& operator=(const TrayStatusItem&) = delete;

    /// Whether the desktop has a tray to show the icon in.
    static bool isTrayAvailable();
    bool isShown() const;

private:
    void refresh();
    void retitleMenu();

    std::weak_ptr<AppModel> model_;
    MainLoop& mainLoop_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    Connection modelChanges_;
    bool isRefreshPending_ = false;
    /// The setting the menu's texts were made in.
    AppLanguage menuLanguage_ = AppLanguage::system;
    /// Tasks posted to the main loop run only while this lives.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>();
};

} // namespace grubin
