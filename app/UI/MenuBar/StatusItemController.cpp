/*
 * Connects the tray icon to the model and the panel. The constructor wires clicks, gives the model
 * an anchor callback and subscribes to throttled model changes. Each of these is guarded by a weak
 * copy of `alive_`, so calls that arrive after destruction do nothing. `refresh` applies only what
 * `takeWrites` reports as changed. A click records an InvokedAnchor before it opens the menu or
 * toggles the panel, and `anchor` combines that record with the icon's current rectangle.
 */
#include "UI/MenuBar/StatusItemController.hpp"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>

#include "Model/AppModel.hpp"
#include "Foundation/SignalStream.hpp"
#include "Platform/Display/ScreenLayout.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/MenuBar/StatusMenu.hpp"

namespace grubin {
namespace {

// Fills in a missing pointer source with Qt's. This must happen before `panel_`, declared after
// `dependencies_`, is built from `dependencies_.panel`.
StatusItemController::Dependencies withPointer(StatusItemController::Dependencies dependencies) {
    if (!dependencies.panel.pointer) dependencies.panel.pointer = qtPointer(*dependencies.panel.screens);
    return dependencies;
}

} // namespace

StatusItemController::StatusItemController(Dependencies dependencies)
    : dependencies_(withPointer(std::move(dependencies))), model_(dependencies_.panel.model),
      panel_(std::make_unique<MenuBarPanelController>(dependencies_.panel)),
      icon_(std::make_unique<QSystemTrayIcon>(StatusIcon::image(StatusIcon::State::quiet))) {
    std::weak_ptr<bool> alive = alive_;
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                     [this, alive](QSystemTrayIcon::ActivationReason reason) {
                         if (alive.expired()) return;
                         // A Context activation always opens the menu, and a Trigger opens it when
                         // Ctrl is held. Other reasons are ignored.
                         if (reason == QSystemTrayIcon::Context) {
                             clicked(true);
                         } else if (reason == QSystemTrayIcon::Trigger) {
                             const bool control = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
                             clicked(control);
                         }
                     });
    // The model pulls its anchor through this callback until the destructor replaces it.
    model_.menuBarAnchor = [this, alive]() -> std::optional<Point> {
        if (alive.expired()) return std::nullopt;
        return anchor();
    };
    modelChanges_ = stream(model_.willChange())
                        .throttle(*dependencies_.panel.services.mainLoop, refreshInterval)
                        .sink([this, alive](const Notice&) {
                            if (!alive.expired()) refresh();
                        });
    // The first refresh sets visibility, picture and tooltip before any model change arrives.
    refresh();
}

StatusItemController::~StatusItemController() {
    // Resetting `alive_` first expires every weak copy before the subscription and the anchor
    // callback are dropped.
    alive_.reset();
    modelChanges_.reset();
    model_.menuBarAnchor = [] { return std::optional<Point>(); };
    // The menu belongs to the bar, so it is hidden rather than deleted; the QPointer is null if
    // the bar already deleted it.
    if (offeredMenu_) offeredMenu_->menuAction()->setVisible(false);
}

bool StatusItemController::isTrayAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool StatusItemController::hasTrayHost() const {
    return dependencies_.hasTrayHost ? dependencies_.hasTrayHost() : isTrayAvailable();
}

// Before the first refresh `visibility` is unset, which reads as not shown.
bool StatusItemController::isShown() const { return shown_.visibility.value_or(false); }

void StatusItemController::refresh() {
    const bool trayHost = hasTrayHost();
    const StatusItemLook look = statusItemLook(model_, trayHost);
    const StatusItemWrites writes = takeWrites(shown_, look);
    if (writes.visibility) {
        icon_->setVisible(*writes.visibility);
        // Hiding forgets the last click, so an old anchor is not reused when the icon comes back.
        if (!*writes.visibility) invokedAnchor_.reset();
    }
    // The offered menu is visible exactly while there is no tray host.
    if (offeredMenu_) offeredMenu_->menuAction()->setVisible(!trayHost);
    // With the icon gone, a panel left open would have nothing to close it from.
    if (!look.isVisible && panel_->isShown()) panel_->close();
    if (writes.state) icon_->setIcon(StatusIcon::image(*writes.state));
    if (writes.toolTip) icon_->setToolTip(QString::fromStdString(*writes.toolTip));
}

std::optional<Rect> StatusItemController::iconRect() const {
    if (!isShown()) return std::nullopt;
    const QRect geometry = icon_->geometry();
    // Trays that draw the icon themselves tell no place.
    if (geometry.isEmpty()) return std::nullopt;
    // Qt's logical geometry is converted into the screen layout's points, the space the anchor
    // works in.
    return dependencies_.panel.screens->layout().rectFromLogical(
        {double(geometry.x()), double(geometry.y()), double(geometry.width()), double(geometry.height())});
}

std::vector<AnchorScreen> StatusItemController::anchorScreens() const {
    std::vector<AnchorScreen> screens;
    for (const ScreenRegion& region : dependencies_.panel.screens->layout().regions()) {
        screens.push_back({region.frame, region.visibleFrame});
    }
    return screens;
}

void StatusItemController::clicked(bool wantsMenu) {
    const Point mouse = dependencies_.panel.pointer();
    const std::optional<Rect> icon = iconRect();
    // A click on no screen keeps the previous record.
    if (auto recorded = MenuBarToolAnchor::invoked(mouse, icon, anchorScreens())) invokedAnchor_ = *recorded;
    if (wantsMenu) {
        showMenu();
        return;
    }
    // The icon's rectangle, possibly none, goes to the panel for placing it.
    panel_->toggle(icon);
}

QMenu* StatusItemController::showMenu() {
    // The panel is closed first, so the panel and the menu are never open together.
    panel_->close();
    // The menu has no parent; WA_DeleteOnClose frees it.
    auto* menu = new QMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fillStatusMenu(*menu, model_, model_.appNow());
    menu->popup(QCursor::pos());
    return menu;
}

void StatusItemController::offerMenuIn(QMenuBar& bar) {
    QMenu* menu = bar.addMenu(QString::fromStdString(L10n::Menu::house()));
    // The menu belongs to the bar, which may outlive the model.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, weakModel = model_.weakRef()] {
        AppModel* model = weakModel.lock();
        if (!model) return;
        // Each opening shows the commands as the model stands then; the old items go.
        menu->clear();
        fillStatusMenu(*menu, *model, model->appNow(), StatusMenuHost::windowMenuBar);
    });
    // The starting visibility follows the tray host; `refresh` keeps it in step afterwards.
    menu->menuAction()->setVisible(!hasTrayHost());
    offeredMenu_ = menu;
}

std::optional<Point> StatusItemController::anchor() const {
    if (!isShown()) return std::nullopt;
    // The pointer is read at the time of asking, for use when neither the icon nor the recorded
    // click settles the point.
    return MenuBarToolAnchor::current(iconRect(), invokedAnchor_, dependencies_.panel.pointer(), anchorScreens());
}

} // namespace grubin
