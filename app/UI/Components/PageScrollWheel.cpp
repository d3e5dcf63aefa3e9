#include "UI/Components/PageScrollWheel.hpp"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

namespace grubin {

namespace {

QAbstractScrollArea* enclosingScrollArea(const QWidget& widget) {
    for (QWidget* above = widget.parentWidget(); above != nullptr; above = above->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(above)) return area;
    }
    return nullptr;
}

/// Qt gives a control whose policy includes the wheel the focus before the wheel reaches it.
void refuseFocusByWheel(QWidget& control) {
    if ((control.focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) control.setFocusPolicy(Qt::StrongFocus);
}

} // namespace

bool isValueControl(const QWidget& widget) {
    if (qobject_cast<const QScrollBar*>(&widget) != nullptr) return false;
    return qobject_cast<const QAbstractSlider*>(&widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
           qobject_cast<const QComboBox*>(&widget) != nullptr;
}

PageScrollWheel::PageScrollWheel(QWidget& root) : QObject(&root), root_(root) {
    // On the application, so controls a page makes later are covered too.
    QCoreApplication::instance()->installEventFilter(this);
}

bool PageScrollWheel::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Wheel && type != QEvent::Polish) return false;
    auto* control = qobject_cast<QWidget*>(watched);
    if (control == nullptr || !isValueControl(*control) || !root_.isAncestorOf(control)) return false;
    if (type == QEvent::Polish) {
        refuseFocusByWheel(*control);
        return false;
    }
    if (control->hasFocus()) return false;
    QAbstractScrollArea* page = enclosingScrollArea(*control);
    if (page == nullptr) {
        // Passed on to the parents, as over a label.
        event->ignore();
        return true;
    }
    QCoreApplication::sendEvent(page->viewport(), event);
    event->accept();
    return true;
}

} // namespace grubin
