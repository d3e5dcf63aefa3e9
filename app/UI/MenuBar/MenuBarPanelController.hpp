#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "Geometry/Rect.hpp"
#include "UI/MenuBar/MenuBarContentView.hpp"
#include "UI/MenuBar/PanelShape.hpp"

namespace grubin {

class AppModel;
class MenuBarPanelRoot;
class ScreenSource;

/// Qt's cursor position in y-up points.
std::function<Point()> qtPointer(const ScreenSource& screens);

/// The panel's window: a frameless popup, so a click outside it closes it and a menu opened from
/// it stacks above it without closing it. Escape asks to close it.
class MenuBarPanel : public QWidget {
    Q_OBJECT

public:
    MenuBarPanel();

    /// Escape was pressed in the panel.
    std::function<void()> onCancel;
    /// The window was hidden, by the controller or by a click outside it.
    std::function<void()> onHidden;
    /// A press here outside the panel closes it and is not handed on: the tray icon's own
    /// click closes the panel once, without opening it again. Logical pixels.
    QRect tapThroughExclusion;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

/// Drops the panel under the tray icon, or from the top edge of the screen under the pointer
/// when the tray tells no place; fills it with a fresh card each time, follows the content's
/// height, fades it in and out under a compositing manager (without one it appears and goes at
/// once, cut to its outline), and closes it on Escape, on a click outside and when the content
/// asks. Everything it hands out holds it weakly. Main thread only.
class MenuBarPanelController {
public:
    static constexpr TimeInterval fadeIn = 0.14;
    static constexpr TimeInterval fadeOut = 0.1;

    struct Dependencies {
        /// The model outlives the controller.
        AppModel& model;
        MenuBarPanelServices services;
        /// Where screen geometry is converted; must outlive the controller.
        const ScreenSource* screens = nullptr;
        /// Asks the permission centre to read the permissions again; may be empty.
        std::function<void()> refreshPermissions;
        /// Whether a compositing manager runs now; none counts as no.
        std::function<bool()> hasCompositor;
        /// The pointer, in y-up points; by default Qt's cursor position.
        std::function<Point()> pointer;
    };

    explicit MenuBarPanelController(Dependencies dependencies);
    ~MenuBarPanelController();
    MenuBarPanelController(const MenuBarPanelController&) = delete;
    MenuBarPanelController& operator=(const MenuBarPanelController&) = delete;

    bool isShown() const;
    /// `icon` is the tray icon's rectangle in y-up points, none when unknown.
    void toggle(const std::optional<Rect>& icon);
    void show(const std::optional<Rect>& icon);
    void close();

    MenuBarPanel& window() const { return *panel_; }
    /// The card while the panel is shown.
    MenuBarPanelRoot* root() const;
    /// Where the panel was placed last, in y-up points.
    const PanelPlacement& placement() const { return placement_; }
    /// Resizes the open panel to its content's height now.
    void fitToContent();

private:
    struct Fade;

    void dropContent();
    void scheduleFit();
    void setFrame(const Rect& frame);

    Dependencies dependencies_;
    std::unique_ptr<MenuBarPanel> panel_;
    QPointer<MenuBarPanelRoot> root_;
    PanelPlacement placement_;
    std::unique_ptr<Fade> fade_;
    std::unique_ptr<QObject> layoutWatch_;
    bool isFitScheduled_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace grubin
