#pragma once

#include <functional>

#include <QAction>
#include <QKeySequence>
#include <QString>

class QMenu;

namespace grubin {

/// A menu item that carries its own action: choosing it runs the stored handler once. The
/// handler's captures live as long as the item, so a menu deleted on close frees them. Every
/// pop-up menu of the program is built anew from these items each time it is shown, so no
/// controller object has to answer their actions. Main thread only.
class ClosureMenuItem : public QAction {
    Q_OBJECT
public:
    /// `keyEquivalent` is empty but for the status menu's quit item.
    ClosureMenuItem(const QString& title, const QKeySequence& keyEquivalent, std::function<void()> handler,
                    QObject* parent);

    /// Adds a new item at the end of `menu`, owned by it.
    static ClosureMenuItem* add(QMenu& menu, const QString& title, std::function<void()> handler,
                                const QKeySequence& keyEquivalent = {});

private:
    void fire();

    std::function<void()> handler_;
};

} // namespace grubin
