#pragma once

#include <QObject>

class QWidget;

namespace grubin {

/// Whether `widget` turns the mouse wheel into a new value: a slider, a spin box or a combo box
/// (a scroll bar only scrolls).
bool isValueControl(const QWidget& widget);

/// The mouse wheel over a window's pages scrolls the page: a value control takes the wheel only
/// once it has the keyboard focus, clicked or tabbed to, and the wheel never gives it the focus.
/// Watches every widget inside `root`, made now or later, for as long as `root` lives.
class PageScrollWheel : public QObject {
public:
    explicit PageScrollWheel(QWidget& root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& root_;
};

} // namespace grubin
