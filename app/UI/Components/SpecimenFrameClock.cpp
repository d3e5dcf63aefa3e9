/*
 * Runs one shared frame timer for live specimen views and starts or stops it from the visibility
 * of a host widget and its window. An event filter on the host, its top-level window and that
 * window's native handle re-runs update on show, hide, expose, state and parent changes. update
 * first moves those filters to the current window and handle, then starts or stops the timer by
 * specimensMayAnimate. tick drops destroyed views and advances those with a visible region,
 * counting the frames.
 */
#include "UI/Components/SpecimenFrameClock.hpp"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "UI/Components/LiveSpecimenView.hpp"

namespace grubin {

bool specimensMayAnimate(bool hostVisible, bool windowExposed, bool windowMinimized) {
    return hostVisible && windowExposed && !windowMinimized;
}

// Parented to the host, so the clock is deleted with it.
SpecimenFrameClock::SpecimenFrameClock(QWidget& host) : QObject(&host), host_(host) {
    timer_.setInterval(frameInterval);
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &SpecimenFrameClock::tick);
    host_.installEventFilter(this);
    // Reads the state at once, so a clock made on an already shown host starts without waiting for
    // an event.
    update();
}

SpecimenFrameClock::~SpecimenFrameClock() = default;

void SpecimenFrameClock::drive(LiveSpecimenView& view) {
    view.followClock(this);
    views_.emplace_back(&view);
}

void SpecimenFrameClock::tick() {
    // A QPointer turns null when its view is destroyed, so dead views are erased before the loop
    // dereferences any.
    std::erase_if(views_, [](const QPointer<LiveSpecimenView>& view) { return view.isNull(); });
    for (const QPointer<LiveSpecimenView>& view : views_) {
        // A specimen scrolled out of sight waits where it is.
        if (view->visibleRegion().isEmpty()) continue;
        view->tick();
        framesDrawn_ += 1;
    }
}

void SpecimenFrameClock::watchWindow() {
    // The window and its native handle exist only once the host is in a shown window.
    QWidget* window = host_.window();
    // A host that is its own window is already watched; on a move to another window the old filter
    // is removed before the new one goes in.
    if (window != &host_ && watchedWindow_ != window) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        window->installEventFilter(this);
        watchedWindow_ = window;
    }
    QWindow* handle = window->windowHandle();
    if (handle != nullptr && watchedHandle_ != handle) {
        if (watchedHandle_) watchedHandle_->removeEventFilter(this);
        handle->installEventFilter(this);
        watchedHandle_ = handle;
    }
}

void SpecimenFrameClock::update() {
    watchWindow();
    const QWidget* window = host_.window();
    const QWindow* handle = window->windowHandle();
    // A window with no native handle yet counts as not exposed.
    const bool mayAnimate = specimensMayAnimate(host_.isVisible(), handle != nullptr && handle->isExposed(),
                                                window->isMinimized());
    // Started only when inactive, since starting a running QTimer restarts its interval.
    if (mayAnimate && !timer_.isActive()) timer_.start();
    if (!mayAnimate) timer_.stop();
}

bool SpecimenFrameClock::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Expose:
    case QEvent::WindowStateChange:
    case QEvent::ParentChange:
        // Each of these is sent once its change has taken effect.
        update();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace grubin
