#pragma once

#include <functional>
#include <vector>

#include "Model/MainMenu.hpp"

class QKeySequence;
class QMenuBar;
class QWidget;

namespace grubin {

/// The main menu's table shown as a Qt menu bar. Each menu asks `isEnabled` for its items'
/// state as it opens; a chosen item goes to `perform`.
namespace MainMenuBar {

QMenuBar* make(const std::vector<MainMenu::Menu>& menus, const std::function<void(MenuAction)>& perform,
               const std::function<bool(MenuAction)>& isEnabled, QWidget* parent);

QKeySequence keySequence(const MainMenu::Shortcut& shortcut);

/// Carries out the desktop's standard actions: the editing actions on the focused text field,
/// hiding, minimising and closing on the program's active window. False for the program's own
/// actions, which the delegate carries out.
bool performStandardAction(MenuAction action);

} // namespace MainMenuBar

} // namespace grubin
