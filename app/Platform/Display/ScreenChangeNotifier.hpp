#pragma once

#include <QObject>

#include "Foundation/Signal.hpp"

class QScreen;

namespace grubin {

/// Tells, once per burst, that the set of screens or a screen's geometry, scale or refresh rate
/// changed: Qt's several screen signals folded into one notice on the next turn of the event
/// loop. The work area is left out (a panel that moves is the root's `_NET_WORKAREA`). Main
/// thread only; needs a GUI application.
class ScreenChangeNotifier : public QObject {
    Q_OBJECT

public:
    explicit ScreenChangeNotifier(QObject* parent = nullptr);

    const Signal<>& changed() const { return changed_; }

private:
    void watch(QScreen* screen);
    void scheduleNotice();

    bool isNoticePending_ = false;
    Signal<> changed_;
};

} // namespace grubin
