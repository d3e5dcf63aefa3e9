/*
 * Places, shows, resizes and hides the menu-bar popup. `show` picks an anchor (the tray icon, or a
 * zero-size point at the top of the visible frame under the pointer), builds a fresh
 * MenuBarPanelRoot and asks `placePanel` where its fitting height goes. It then either fades the
 * window in through the shared AnimatedValue or shows it at full opacity, masked to its outline.
 * Layout requests from the root are merged by `scheduleFit` into one posted `fitToContent`. Every
 * callback first checks its weak copy of `alive_`, and any hide, whatever its cause, reaches
 * `dropContent` through `onHidden`.
 */
#include "UI/MenuBar/MenuBarPanelController.hpp"

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegion>

#include <cmath>

#include "Model/AppModel.hpp"
#include "Platform/Display/ScreenLayout.hpp"
#include "UI/MenuBar/MenuBarPanelRoot.hpp"

namespace grubin {
namespace {

/// Calls `handler` for every layout request of the watched widget.
class PanelLayoutRequestWatch : public QObject {
public:
    explicit PanelLayoutRequestWatch(std::function<void()> handler) : handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The base result is returned, so the event still reaches the root and its layout runs;
        // the handler only schedules work.
        if (event->type() == QEvent::LayoutRequest) handler_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

// Converts a y-up rectangle to Qt's logical pixels; toAlignedRect rounds outward, so the window
// covers every partly covered pixel.
QRect panelLogicalRect(const ScreenLayout& layout, const Rect& rect) {
    const DesktopRect logical = layout.logicalFromRect(rect);
    return QRectF(logical.x, logical.y, logical.width, logical.height).toAlignedRect();
}

/// The screen holding `point`, else the one nearest to it; none without screens.
std::optional<ScreenRegion> panelScreenAt(const ScreenLayout& layout, const Rect& rect) {
    return regionHolding(rect, layout.regions());
}

} // namespace

std::function<Point()> qtPointer(const ScreenSource& screens) {
    // `screens` is captured by reference and must outlive the returned function; the cursor
    // becomes a zero-size rectangle so that only its origin is converted.
    return [&screens] {
        const QPoint cursor = QCursor::pos();
        return screens.layout().rectFromLogical({double(cursor.x()), double(cursor.y()), 0, 0}).origin;
    };
}

// Qt::Popup makes a click outside close the window, and that close also goes through hideEvent.
MenuBarPanel::MenuBarPanel() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
}

void MenuBarPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (onCancel) onCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MenuBarPanel::mousePressEvent(QMouseEvent* event) {
    const bool outside = !rect().contains(event->position().toPoint());
    if (outside && tapThroughExclusion.contains(event->globalPosition().toPoint())) {
        // Keeps Qt from replaying this press to whatever lies beneath, so the click on the icon
        // that closes the panel is not delivered again.
        setAttribute(Qt::WA_NoMouseReplay);
    }
    QWidget::mousePressEvent(event);
}

void MenuBarPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Runs after the base handler on every hide, including the popup closing itself, so the
    // content is dropped whichever way the panel went.
    if (onHidden) onHidden();
}

struct MenuBarPanelController::Fade {
    explicit Fade(AnimationDriver& animations) : opacity(animations, 0) {}
    AnimatedValue opacity;
};

MenuBarPanelController::MenuBarPanelController(Dependencies dependencies)
    : dependencies_(std::move(dependencies)), panel_(std::make_unique<MenuBarPanel>()),
      fade_(std::make_unique<Fade>(*dependencies_.services.animations)) {
    // Each closure holds a weak copy; once the destructor resets `alive_`, late callbacks find it
    // expired and do nothing.
    std::weak_ptr<bool> alive = alive_;
    panel_->onCancel = [this, alive] {
        if (!alive.expired()) close();
    };
    panel_->onHidden = [this, alive] {
        if (!alive.expired()) dropContent();
    };
    fade_->opacity.setOnChange([this, alive] {
        if (alive.expired()) return;
        panel_->setWindowOpacity(fade_->opacity.value());
        // The fade-out is over: the window goes.
        if (fade_->opacity.value() <= 0 && fade_->opacity.target() <= 0 && !fade_->opacity.isMoving()) panel_->hide();
    });
    layoutWatch_ = std::make_unique<PanelLayoutRequestWatch>([this, alive] {
        if (!alive.expired()) scheduleFit();
    });
    // Without an injected pointer source, Qt's cursor converted through the same screens is used.
    if (!dependencies_.pointer) dependencies_.pointer = qtPointer(*dependencies_.screens);
}

MenuBarPanelController::~MenuBarPanelController() {
    // Expiring the weak copies first means a posted fit or an animation step still pending cannot
    // touch the destroyed controller.
    alive_.reset();
    panel_->onHidden = nullptr;
    panel_->onCancel = nullptr;
}

MenuBarPanelRoot* MenuBarPanelController::root() const { return root_.data(); }

bool MenuBarPanelController::isShown() const { return panel_->isVisible(); }

void MenuBarPanelController::toggle(const std::optional<Rect>& icon) {
    if (isShown()) {
        close();
    } else {
        show(icon);
    }
}

void MenuBarPanelController::show(const std::optional<Rect>& icon) {
    const ScreenLayout layout = dependencies_.screens->layout();
    Rect button;
    // A zero-width icon counts as unknown. Example: the pointer at x 500 on a screen whose visible
    // frame tops out at 1050 gives the anchor (500, 1050, 0, 0), so the panel hangs from the top
    // of the usable area.
    if (icon && icon->width() > 0) {
        button = *icon;
    } else {
        const Point pointer = dependencies_.pointer();
        const auto screen = panelScreenAt(layout, Rect(pointer.x, pointer.y, 0, 0));
        if (!screen) return;
        button = Rect(pointer.x, screen->visibleFrame.maxY(), 0, 0);
    }
    const auto screen = panelScreenAt(layout, button);
    // With no screens at all, nothing is shown.
    if (!screen) return;

    std::weak_ptr<bool> alive = alive_;
    // The previous content is discarded so that every opening starts from a freshly built card.
    dropContent();
    root_ = new MenuBarPanelRoot(dependencies_.model, dependencies_.services, 0,
                                 [this, alive] {
                                     if (!alive.expired()) close();
                                 },
                                 panel_.get());
    // The height is measured before placing so `placePanel` can fit it to the screen; the arrow
    // then points at the x it chose.
    const double height = root_->fittingHeight();
    placement_ = placePanel(button, screen->visibleFrame, height);
    root_->setArrowX(placement_.arrowX);
    root_->setGeometry(0, 0, int(PanelMetrics::width), int(height));
    root_->installEventFilter(layoutWatch_.get());
    // Only a known icon excludes presses; the empty QRect contains no point, so otherwise every
    // outside press is replayed.
    panel_->tapThroughExclusion = icon && icon->width() > 0 ? panelLogicalRect(layout, *icon) : QRect();
    // Clears the flag an earlier outside press on the icon may have set.
    panel_->setAttribute(Qt::WA_NoMouseReplay, false);
    setFrame(placement_.frame);

    const bool fades = dependencies_.hasCompositor && dependencies_.hasCompositor();
    if (fades) {
        // Under a compositor the window's translucency draws the outline, so no mask; opacity
        // starts at 0 so the first frame is invisible.
        panel_->clearMask();
        fade_->opacity.jump(0);
        panel_->setWindowOpacity(0);
    } else {
        fade_->opacity.jump(1);
        panel_->setWindowOpacity(1);
    }
    panel_->show();
    panel_->raise();
    panel_->activateWindow();
    root_->setFocus();
    // The fade starts only after the window is shown, so its onChange steps act on a visible
    // window.
    if (fades) fade_->opacity.animate(1, EasedMotion::easeOut(fadeIn));

    if (dependencies_.refreshPermissions) dependencies_.refreshPermissions();
    dependencies_.model.refreshDesktopTrashRetention();
}

void MenuBarPanelController::close() {
    if (!isShown()) return;
    const bool fades = dependencies_.hasCompositor && dependencies_.hasCompositor();
    if (!fades) {
        panel_->hide();
        return;
    }
    // The window is not hidden here; the opacity callback hides it when the fade reaches 0 and
    // stops moving.
    fade_->opacity.animate(0, EasedMotion::easeIn(fadeOut));
}

void MenuBarPanelController::dropContent() {
    // Clearing the flag cancels a fit already posted, since the posted closure checks it.
    isFitScheduled_ = false;
    if (!root_) return;
    root_->removeEventFilter(layoutWatch_.get());
    root_->hide();
    // The content may be the sender of the dismiss that got here.
    root_->deleteLater();
    root_ = nullptr;
}

void MenuBarPanelController::scheduleFit() {
    // Several layout requests in one turn lead to a single fit.
    if (isFitScheduled_) return;
    isFitScheduled_ = true;
    std::weak_ptr<bool> alive = alive_;
    // Posting lets the pending layouts settle before the height is measured.
    dependencies_.services.mainLoop->post([this, alive] {
        if (alive.expired() || !isFitScheduled_) return;
        isFitScheduled_ = false;
        fitToContent();
    });
}

void MenuBarPanelController::fitToContent() {
    if (!isShown() || !root_) return;
    const ScreenLayout layout = dependencies_.screens->layout();
    const auto screen = panelScreenAt(layout, placement_.frame);
    const std::optional<Rect> visible = screen ? std::optional<Rect>(screen->visibleFrame) : std::nullopt;
    const auto resized = resizedPanel(placement_.frame, root_->fittingHeight(), visible);
    // An empty result leaves the frame as it is.
    if (!resized) return;
    placement_.frame = *resized;
    root_->setGeometry(0, 0, int(PanelMetrics::width), int(std::lround(resized->height())));
    setFrame(*resized);
}

void MenuBarPanelController::setFrame(const Rect& frame) {
    const ScreenLayout layout = dependencies_.screens->layout();
    panel_->setGeometry(panelLogicalRect(layout, frame));
    const bool fades = dependencies_.hasCompositor && dependencies_.hasCompositor();
    // With a compositor, or with no content to take the shape from, no new mask is set.
    if (fades || !root_) return;
    // Without a compositor a translucent window shows black round its outline; the outline cuts it.
    const QPainterPath outline = root_->shape().path(QRectF(0, 0, frame.width(), frame.height()));
    // The outline is flattened to a polygon because QRegion holds whole pixels, not curves.
    panel_->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

} // namespace grubin
