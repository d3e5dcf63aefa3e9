/*
 * Shows a system-tray icon with a two-entry menu and keeps it in step with the model. The
 * constructor installs the model's menuBarAnchor, subscribes to willChange and refreshes once;
 * refresh shows or hides the icon and rebuilds the menu when the language setting differs from the
 * one the menu was made in. Model changes are gathered into one posted refresh, and the weak
 * lifetime token stops a posted refresh that runs after the item is gone. The destructor drops the
 * subscription and leaves the model an anchor that returns none.
 */
#include "App/Desktop/TrayStatusItem.hpp"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "App/AppModel.hpp"
#include "Platform/Display/QtScreenSource.hpp"
#include "Support/Localization/LocalizedTexts.hpp"

namespace grubin {

namespace {

constexpr int iconPixels = 64;

/// The desktop theme's Trash, else a plain bin drawn here.
QIcon trayIcon() {
    // The full-trash theme icon first, the plain trash one as its fallback, and the drawn bin only
    // when the theme has neither.
    QIcon themed = QIcon::fromTheme(QStringLiteral("user-trash-full"), QIcon::fromTheme(QStringLiteral("user-trash")));
    if (!themed.isNull()) return themed;
    // A 64-pixel square: a rounded body, a lid line and a shorter handle line above it.
    QPixmap pixmap(iconPixels, iconPixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x3a, 0x3a, 0x3a), 4));
    painter.setBrush(QColor(0x8c, 0x9a, 0x6b));
    painter.drawRoundedRect(QRectF(14, 18, 36, 40), 4, 4);
    painter.drawLine(QPointF(8, 14), QPointF(56, 14));
    painter.drawLine(QPointF(26, 8), QPointF(38, 8));
    return QIcon(pixmap);
}

} // namespace

TrayStatusItem::TrayStatusItem(std::shared_ptr<AppModel> model, MainLoop& mainLoop)
    : model_(model), mainLoop_(mainLoop), menu_(std::make_unique<QMenu>()),
      icon_(std::make_unique<QSystemTrayIcon>(trayIcon())) {
    icon_->setToolTip(QStringLiteral("Grubin"));
    icon_->setContextMenu(menu_.get());
    retitleMenu();
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         // Other activation reasons, such as the context-menu request, are left to
                         // Qt.
                         if (reason != QSystemTrayIcon::Trigger) return;
                         if (auto model = model_.lock()) model->openMainWindow(MainSection::overview);
                     });
    // The icon's centre is converted from Qt's logical coordinates into the desktop layout's;
    // there is none while the icon is hidden.
    model->menuBarAnchor = [this]() -> std::optional<Point> {
        if (!isShown()) return std::nullopt;
        const QRect geometry = icon_->geometry();
        // Trays that draw the icon themselves (StatusNotifierItem) tell no place.
        if (geometry.isEmpty()) return std::nullopt;
        const DesktopRect logical{double(geometry.x()), double(geometry.y()), double(geometry.width()),
                                  double(geometry.height())};
        return QtScreenSource().layout().rectFromLogical(logical).center();
    };
    // Changes are gathered and acted on once, after the change that announced them.
    modelChanges_ = model->willChange().connect([this] {
        // Any number of notifications before the posted task runs give one refresh; the task
        // clears the flag, so later changes post again.
        if (isRefreshPending_) return;
        isRefreshPending_ = true;
        mainLoop_.post([alive = std::weak_ptr<int>(lifetime_), this] {
            if (alive.expired()) return;
            isRefreshPending_ = false;
            refresh();
        });
    });
    refresh();
}

TrayStatusItem::~TrayStatusItem() {
    // Disconnecting first means nothing new is posted during teardown; tasks already posted are
    // skipped because lifetime_ dies with the item.
    modelChanges_.reset();
    // The stored anchor captures this, so the model gets one that no longer reaches the destroyed
    // item.
    if (auto model = model_.lock()) model->menuBarAnchor = [] { return std::optional<Point>(); };
}

bool TrayStatusItem::isTrayAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool TrayStatusItem::isShown() const { return icon_->isVisible(); }

void TrayStatusItem::refresh() {
    auto model = model_.lock();
    if (!model) return;
    // The menu is rebuilt only when the language setting changed since menuLanguage_ was recorded.
    if (model->settings().general.language != menuLanguage_) retitleMenu();
    // The icon is hidden when the setting is off or no tray exists, which also makes the anchor
    // return none.
    icon_->setVisible(model->settings().general.showMenuBarIcon && isTrayAvailable());
}

void TrayStatusItem::retitleMenu() {
    if (auto model = model_.lock()) menuLanguage_ = model->settings().general.language;
    // Each action's handler looks the model up when triggered, so a click after the model is gone
    // does nothing.
    menu_->clear();
    QAction* settings = menu_->addAction(QString::fromStdString(L10n::Menu::settings()));
    QObject::connect(settings, &QAction::triggered, settings, [this] {
        if (auto model = model_.lock()) model->openMainWindow(MainSection::general);
    });
    menu_->addSeparator();
    QAction* quit = menu_->addAction(QString::fromStdString(L10n::Action::quit()));
    QObject::connect(quit, &QAction::triggered, quit, [this] {
        if (auto model = model_.lock()) model->quit();
    });
}

} // namespace grubin
