/*
 * Ties a std::function to a QAction: the constructor stores the handler and connects `triggered`
 * to `fire`. `add` creates an item owned by the menu and appends it.
 */
#include "UI/MenuBar/ClosureMenuItem.hpp"

#include <QMenu>

namespace grubin {

ClosureMenuItem::ClosureMenuItem(const QString& title, const QKeySequence& keyEquivalent,
                                 std::function<void()> handler, QObject* parent)
    : QAction(title, parent), handler_(std::move(handler)) {
    setShortcut(keyEquivalent);
    connect(this, &QAction::triggered, this, &ClosureMenuItem::fire);
}

ClosureMenuItem* ClosureMenuItem::add(QMenu& menu, const QString& title, std::function<void()> handler,
                                      const QKeySequence& keyEquivalent) {
    auto* item = new ClosureMenuItem(title, keyEquivalent, std::move(handler), &menu);
    menu.addAction(item);
    return item;
}

void ClosureMenuItem::fire() {
    // An item without a handler does nothing when chosen.
    if (handler_) handler_();
}

} // namespace grubin
