#pragma once

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

#include "Foundation/Signal.hpp"
#include "UI/MenuBar/MenuBarPanelController.hpp"
#include "UI/MenuBar/MenuBarToolAnchor.hpp"
#include "UI/MenuBar/StatusItemLook.hpp"

class QMenu;
class QMenuBar;
class QSystemTrayIcon;

namespace grubin {

class AppModel;

/// The program's icon in the desktop's tray: its picture tells the house's state, its tooltip
/// the program's name, the status line and (when asked for) the Trash's size. A left click drops
/// the panel down or closes it; a right click, or a left click with Ctrl held, pops up the status
/// menu. It gives the model the point the tools act from. Without a tray host it acts as with the
/// icon switched off, and the status menu is offered in the main window's menu bar instead.
/// Follows the model at most once per 500 ms, the latest change kept. Main thread only.
class StatusItemController {
public:
    static constexpr TimeInterval refreshInterval = 0.5;

    struct Dependencies {
        MenuBarPanelController::Dependencies panel;
        /// Whether the desktop has a tray now; by default Qt's answer.
        std::function<bool()> hasTrayHost;
    };

    explicit StatusItemController(Dependencies dependencies);
    ~StatusItemController();
    StatusItemController(const StatusItemController&) = delete;
    StatusItemController& operator=(const StatusItemController&) = delete;

    static bool isTrayAvailable();

    MenuBarPanelController& panel() const { return *panel_; }
    QSystemTrayIcon& trayIcon() const { return *icon_; }
    /// The icon is up in a tray.
    bool isShown() const;
    const StatusItemShown& shown() const { return shown_; }
    const std::optional<InvokedAnchor>& invokedAnchor() const { return invokedAnchor_; }

    /// Brings the icon and its tooltip in line with the model, writing only what changed.
    void refresh();
    /// A click on the icon: records where, then opens the menu or toggles the panel.
    void clicked(bool wantsMenu);
    /// Builds the status menu afresh and pops it up at the pointer; it is deleted on close.
    QMenu* showMenu();
    /// Adds a menu holding the status menu's commands to `bar` (titled for the house, since the
    /// application menu beside it bears the program's name and its Quit), filled afresh each time
    /// it opens and shown only while there is no tray host.
    void offerMenuIn(QMenuBar& bar);
    /// The point the tools act from, as the model asks for it.
    std::optional<Point> anchor() const;

private:
    std::optional<Rect> iconRect() const;
    std::vector<AnchorScreen> anchorScreens() const;
    bool hasTrayHost() const;

    Dependencies dependencies_;
    AppModel& model_;
    std::unique_ptr<MenuBarPanelController> panel_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    StatusItemShown shown_;
    std::optional<InvokedAnchor> invokedAnchor_;
    QPointer<QMenu> offeredMenu_;
    Connection modelChanges_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace grubin
