/*
 * Builds a Qt menu bar from the main menu's table and carries out the desktop's standard actions
 * on the focused field or the active window. `make` links each item to `perform`. It asks
 * `isEnabled` for each item's state once when the bar is built and again each time a menu is about
 * to open. `performStandardAction` is what a caller falls back on for actions it does not handle
 * itself.
 */
#include "Shell/MainMenuBar.hpp"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <utility>

namespace grubin::MainMenuBar {

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

/// The slot of Qt's text fields that does an editing action.
const char* editingSlot(MenuAction action) {
    // Only the six editing actions have a slot name. Every other action gives null, which sends
    // `performStandardAction` on to the window actions.
    switch (action) {
    case MenuAction::undo: return "undo";
    case MenuAction::redo: return "redo";
    case MenuAction::cut: return "cut";
    case MenuAction::copy: return "copy";
    case MenuAction::paste: return "paste";
    case MenuAction::selectAll: return "selectAll";
    default: return nullptr;
    }
}

} // namespace

// Every shortcut starts with Ctrl, then Shift, then Alt, then the key in upper case. With shift
// and option set and key 'z', the text is "Ctrl+Shift+Alt+Z". PortableText reads the English
// modifier names whatever the locale.
QKeySequence keySequence(const MainMenu::Shortcut& shortcut) {
    QString text = QStringLiteral("Ctrl+");
    if (shortcut.shift) text += QStringLiteral("Shift+");
    if (shortcut.option) text += QStringLiteral("Alt+");
    text += QChar(shortcut.key).toUpper();
    return QKeySequence(text, QKeySequence::PortableText);
}

QMenuBar* make(const std::vector<MainMenu::Menu>& menus, const std::function<void(MenuAction)>& perform,
               const std::function<bool(MenuAction)>& isEnabled, QWidget* parent) {
    auto* bar = new QMenuBar(parent);
    for (const auto& menu : menus) {
        QMenu* shown = bar->addMenu(qt(menu.title));
        // Pairs each real action with what it does, leaving out separators. The menu's aboutToShow
        // handler keeps a copy, so it can ask for every item's state again each time the menu
        // opens.
        std::vector<std::pair<QAction*, MenuAction>> actions;
        for (const auto& item : menu.items) {
            if (item.isSeparator()) {
                shown->addSeparator();
                continue;
            }
            QAction* action = shown->addAction(qt(item.title));
            if (item.shortcut) action->setShortcut(keySequence(*item.shortcut));
            // Quitting is the program's, not a window's: Ctrl+Q also works while a menu is open.
            if (*item.action == MenuAction::terminate) action->setShortcutContext(Qt::ApplicationShortcut);
            action->setEnabled(isEnabled(*item.action));
            // The action itself is the connection's context, so the connection goes away with the
            // action. The chosen MenuAction is copied into the lambda.
            QObject::connect(action, &QAction::triggered, action,
                             [perform, chosen = *item.action] { perform(chosen); });
            actions.emplace_back(action, *item.action);
        }
        QObject::connect(shown, &QMenu::aboutToShow, shown, [actions, isEnabled] {
            for (const auto& [action, what] : actions) action->setEnabled(isEnabled(what));
        });
    }
    return bar;
}

bool performStandardAction(MenuAction action) {
    // An editing action goes to the focused widget by slot name, and only when its class has a
    // slot of that name with no arguments, such as "copy()". It counts as done even when no widget
    // takes it, so the caller never treats it as its own.
    if (const char* slot = editingSlot(action)) {
        QWidget* focused = QApplication::focusWidget();
        const QByteArray signature = QByteArray(slot) + "()";
        if (focused && focused->metaObject()->indexOfMethod(signature.constData()) >= 0) {
            QMetaObject::invokeMethod(focused, slot);
        }
        return true;
    }
    QWidget* window = QApplication::activeWindow();
    switch (action) {
    case MenuAction::hide:
        // Hides every top-level window of the program, not only the active one.
        for (QWidget* topLevel : QApplication::topLevelWidgets()) {
            if (topLevel->isWindow()) topLevel->hide();
        }
        return true;
    case MenuAction::performMiniaturize:
        if (window) window->showMinimized();
        return true;
    case MenuAction::performClose:
        if (window) window->close();
        return true;
    default: return false;
    }
}

} // namespace grubin::MainMenuBar
