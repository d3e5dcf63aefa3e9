/*
 * Keeps the one main window's frame on screen and saved, opens it on a page, and ends text editing
 * at the right moments. MainWindowFrame forwards close, move, resize, deactivation, show and
 * activation to the controller. Once construction has finished, each move or resize of the visible
 * window saves the frame to the stored document, after refitting if the window manager's
 * decorations have changed. Frames are kept and fitted in y-up coordinates measured against the
 * primary screen's height, and turned into Qt's y-down rectangles only where they meet Qt. An
 * application-wide event filter, installed on show and removed on close, drops the focus from a
 * text field when a press lands elsewhere. Closing posts the root view's deletion to a later
 * main-loop turn.
 */
#include "UI/MainWindow/MainWindowController.hpp"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

#include "Model/AppModel.hpp"
#include "Foundation/MainLoop.hpp"
#include "Settings/KeyValueStoring.hpp"
#include "Support/Localization/L10n.hpp"
#include "UI/MainWindow/MainView.hpp"

namespace grubin {

namespace {

/// The screen the window lies on, else the primary one; none on a display without screens.
QScreen* windowScreen(const QWidget& window) {
    QScreen* screen = window.screen();
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

/// The primary screen's height, against which y-up frames turn into Qt's y-down ones.
double primaryHeight() {
    QScreen* primary = QGuiApplication::primaryScreen();
    return primary != nullptr ? primary->geometry().height() : 0;
}

// Flips y about the primary screen: with a primary height of 1080, a 700-high rect whose top is at
// y=100 becomes y = 1080 - (100 + 700) = 280, the distance of its bottom edge from the screen's
// bottom.
WindowFrame yUpFrame(const QRect& rect) {
    return {double(rect.x()), primaryHeight() - (rect.y() + rect.height()), double(rect.width()), double(rect.height())};
}

QRect qtRect(const WindowFrame& frame) {
    // Inverse of yUpFrame, so an integer rect survives the round trip unchanged; toRect rounds
    // fractional frames to whole pixels.
    return QRectF(frame.x, primaryHeight() - (frame.y + frame.height), frame.width, frame.height).toRect();
}

/// The title bar and borders the window manager put around `window`; none before it has.
FrameMargins decorations(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    // Before the native window exists there are no margins to read; followDecorations refits once
    // real ones appear.
    if (handle == nullptr) return {};
    const QMargins margins = handle->frameMargins();
    return {double(margins.left()), double(margins.top()), double(margins.right()), double(margins.bottom())};
}

int menuBarHeight(const QWidget& window) {
    // The bar given to setMenuBar sits in the layout above the view; fitToScreen takes its hinted
    // height off the view's minimum.
    const QWidget* bar = window.layout() != nullptr ? window.layout()->menuBar() : nullptr;
    return bar != nullptr ? bar->sizeHint().height() : 0;
}

/// A text field takes typing: a line edit or a spin box's.
bool isTextField(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) != nullptr || qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

} // namespace

MainWindowFrame::MainWindowFrame(MainWindowController& controller) : controller_(controller) {}

void MainWindowFrame::closeEvent(QCloseEvent* event) {
    // Commit and save run before the close is accepted, while the window still has its geometry
    // and views.
    controller_.windowWillClose();
    event->accept();
}

void MainWindowFrame::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    controller_.frameChanged();
}

void MainWindowFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    controller_.frameChanged();
}

void MainWindowFrame::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only the loss of activation is reported here; a gain reaches followDecorations through
    // event().
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) controller_.windowDidResignKey();
}

bool MainWindowFrame::event(QEvent* event) {
    // The base handling runs first and its result is returned unchanged, so the decoration check
    // never swallows an event.
    const bool handled = QWidget::event(event);
    // The window manager's frame becomes known some time after the window is shown.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) controller_.followDecorations();
    return handled;
}

MainWindowController::MainWindowController(Dependencies dependencies)
    : dependencies_(std::move(dependencies)), frameDocument_(*dependencies_.frameStore, mainWindowFrameKey) {
    window_ = std::make_unique<MainWindowFrame>(*this);
    window_->setWindowTitle(QString::fromStdString(L10n::tr("app.name")));
    window_->setMinimumSize(int(minimumSize.width), int(minimumSize.height));
    // Closing only hides the window, so window_ stays its sole owner and show() can reopen it.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->setLayout(new QVBoxLayout);
    window_->layout()->setContentsMargins(0, 0, 0, 0);

    // restoring_ stays true until both branches have applied their frame, so the move and resize
    // events they cause are not saved back.
    const std::optional<WindowFrame> saved = savedFrame(frameDocument_);
    if (saved) {
        setFrame(*saved);
    } else {
        window_->resize(int(defaultSize.width), int(defaultSize.height));
        if (QScreen* screen = windowScreen(*window_)) {
            // Centres on the screen's available area: a 940x700 window on an available 1920x1040
            // at the origin gets its top-left at (490, 170).
            QRect centred(QPoint(), window_->size());
            centred.moveCenter(screen->availableGeometry().center());
            window_->move(centred.topLeft());
        }
    }
    restoring_ = false;
    // A saved frame may belong to a screen that is now smaller or gone, so it is fitted after
    // restoring.
    fitToScreen();
}

MainWindowController::~MainWindowController() {
    if (clickFilterInstalled_ && qApp != nullptr) qApp->removeEventFilter(this);
    window_.reset();
}

void MainWindowController::show(MainSection section) {
    // For an open window this set alone switches the page; a new view below is handed navigation
    // already on this section.
    navigation_.section.set(section);
    // view_ is a QPointer, so it reads null again after the posted delete in windowWillClose and
    // the next show builds a fresh view.
    if (view_ == nullptr) {
        view_ = new MainView({dependencies_.model, &navigation_, dependencies_.mainLoop, dependencies_.animations,
                              dependencies_.services},
                             MainView::pageColumnWidth);
        window_->layout()->addWidget(view_);
    }
    // windowWillClose removes the filter and clears the flag, so each reopening installs it once
    // again.
    if (!clickFilterInstalled_ && qApp != nullptr) {
        qApp->installEventFilter(this);
        clickFilterInstalled_ = true;
    }
    fitToScreen();
    // A minimised window comes back as it was.
    if (window_->isMinimized()) {
        window_->showNormal();
    } else {
        window_->show();
    }
    window_->raise();
    window_->activateWindow();
    // Some window managers put their frame on without an event Qt passes on: look again shortly.
    for (const int delay : {250, 1000}) QTimer::singleShot(delay, window_.get(), [this] { followDecorations(); });
    if (dependencies_.refreshPermissions) dependencies_.refreshPermissions();
    dependencies_.model.autostart().refresh();
}

void MainWindowController::setMenuBar(QWidget* menuBar) {
    QWidget* old = window_->layout()->menuBar();
    window_->layout()->setMenuBar(menuBar);
    // The layout releases the old bar without deleting it; deleteLater removes it on a later turn,
    // and setting the same bar again keeps it.
    if (old != nullptr && old != menuBar) old->deleteLater();
}

WindowFrame MainWindowController::frame() const { return yUpFrame(window_->geometry()); }

void MainWindowController::setFrame(const WindowFrame& frame) { window_->setGeometry(qtRect(frame)); }

void MainWindowController::fitToScreen() {
    QScreen* screen = windowScreen(*window_);
    if (screen == nullptr) return;
    // Recorded before fitting so followDecorations refits only when the margins change again.
    fittedDecorations_ = decorations(*window_);
    const WindowFrame current = frame();
    const WindowPlacement fitted =
        grubin::fitToScreen(current, yUpFrame(screen->availableGeometry()), minimumSize, fittedDecorations_);
    // Flooring keeps the integer minimum at or below the fitted one, e.g. 859.6 becomes 859.
    const QSize least(int(std::floor(fitted.minimum.width)), int(std::floor(fitted.minimum.height)));
    window_->setMinimumSize(least);
    // The content gives way too, or it would stand out of the window; its page scrolls.
    if (view_ != nullptr) view_->setMinimumSize(least.shrunkBy(QMargins(0, menuBarHeight(*window_), 0, 0)));
    // A change here comes back through frameChanged, which finds the decorations unchanged and
    // only saves the fitted frame.
    if (fitted.frame != current) setFrame(fitted.frame);
}

void MainWindowController::followDecorations() {
    if (window_->isVisible() && decorations(*window_) != fittedDecorations_) fitToScreen();
}

void MainWindowController::frameChanged() {
    if (restoring_ || !window_->isVisible()) return;
    followDecorations();
    saveFrame(frameDocument_, frame());
}

void MainWindowController::endEditingIfOutsideField(QObject* target) {
    QWidget* field = QApplication::focusWidget();
    // Only a text field in this window is ended; focus on another window or on a non-text widget
    // is left alone.
    if (field == nullptr || !isTextField(field) || field->window() != window_.get()) return;
    auto* hit = qobject_cast<QWidget*>(target);
    // A click in the field (or its spin box's parts) keeps the caret there.
    if (hit != nullptr && (hit == field || field->isAncestorOf(hit) || hit->isAncestorOf(field))) return;
    field->clearFocus();
}

bool MainWindowController::eventFilter(QObject* watched, QEvent* event) {
    // The event is never consumed: the base returns false, so the press still reaches its target.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) endEditingIfOutsideField(watched);
    return QObject::eventFilter(watched, event);
}

void MainWindowController::windowDidResignKey() {
    if (view_ != nullptr) view_->commitEditing();
}

void MainWindowController::windowWillClose() {
    if (view_ != nullptr) view_->commitEditing();
    saveFrame(frameDocument_, frame());
    if (clickFilterInstalled_) {
        qApp->removeEventFilter(this);
        clickFilterInstalled_ = false;
    }
    // The onboarding flag is written on the first close only, so later closes don't update the
    // settings.
    if (!dependencies_.model.settings().general.hasCompletedOnboarding)
        dependencies_.model.update([](AppSettings& settings) { settings.general.hasCompletedOnboarding = true; });
    // The window's views go on a later turn, after the close has finished with them.
    std::weak_ptr<bool> alive = alive_;
    dependencies_.mainLoop->post([this, alive] {
        if (alive.expired() || view_ == nullptr) return;
        // A window reopened before the task runs keeps its view.
        if (window_->isVisible()) return;
        delete view_.data();
    });
}

} // namespace grubin
