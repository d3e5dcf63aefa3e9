/*
 * Builds Qt mouse, enter, leave and wheel events at widget-local positions and maps them to global
 * ones with mapToGlobal. Each is delivered with QApplication::sendEvent, so the widget's handlers
 * have run by the time each helper returns.
 */
#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPointF>
#include <QWidget>

namespace grubin::testing {

/// Synthetic pointer input delivered straight to a widget, positions in its own coordinates.
inline void sendMouse(QWidget& widget, QEvent::Type type, QPointF position, Qt::MouseButtons buttons) {
    const QPointF global = widget.mapToGlobal(position);
    // The event's button is always the left one; `buttons` is the state after the event, which is
    // why a press passes LeftButton and a release passes NoButton.
    QMouseEvent event(type, position, position, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

inline void pressMouse(QWidget& widget, QPointF position) {
    sendMouse(widget, QEvent::MouseButtonPress, position, Qt::LeftButton);
}

inline void moveMouse(QWidget& widget, QPointF position) {
    const QPointF global = widget.mapToGlobal(position);
    // A move changes no button but reports the left one held, so between pressMouse and
    // releaseMouse it reads as a drag.
    QMouseEvent event(QEvent::MouseMove, position, position, global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

inline void releaseMouse(QWidget& widget, QPointF position) {
    sendMouse(widget, QEvent::MouseButtonRelease, position, Qt::NoButton);
}

inline void click(QWidget& widget, QPointF position) {
    pressMouse(widget, position);
    releaseMouse(widget, position);
}

inline void enterWidget(QWidget& widget, QPointF position) {
    QEnterEvent event(position, position, widget.mapToGlobal(position));
    QApplication::sendEvent(&widget, &event);
}

/// A mouse wheel turned over the widget's middle: positive notches away from the user.
inline void turnWheel(QWidget& widget, int notches) {
    const QPointF middle = QRectF(widget.rect()).center();
    // One notch is QWheelEvent::DefaultDeltasPerStep (120) of vertical angle delta, so 2 notches
    // send 240 and -1 sends -120; the pixel delta is left empty.
    QWheelEvent event(middle, widget.mapToGlobal(middle), QPoint(), QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

inline void leaveWidget(QWidget& widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

} // namespace grubin::testing
