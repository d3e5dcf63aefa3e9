/*
 * Builds the menu bar as plain data, looking texts up at call time, so calling make again after a
 * language change gives the new titles. Also decides which items can be chosen. Small helpers keep
 * the table short: item pairs an action with a title and optional shortcut, and separator is an
 * item with no action.
 */
#include "Model/MainMenu.hpp"

#include "Support/Localization/LocalizedTexts.hpp"

namespace grubin::MainMenu {

namespace {

Item item(MenuAction action, std::string title, std::optional<Shortcut> shortcut = std::nullopt) {
    return {action, std::move(title), shortcut};
}

Item separator() { return {}; }

// The key alone, with neither Shift nor Option, which the Shortcut type maps to Ctrl on this
// desktop.
Shortcut command(char key) { return {key, false, false}; }
Shortcut shiftCommand(char key) { return {key, true, false}; }

} // namespace

std::vector<Menu> make() {
    // The order of items here, separators included, is the order shown; the title stays
    // untranslated.
    Menu application{Menu::Role::application, applicationTitle, {
        item(MenuAction::showAbout, L10n::Menu::about()),
        item(MenuAction::checkForUpdates, L10n::Menu::checkForUpdates()),
        separator(),
        item(MenuAction::showSettings, L10n::Menu::settings(), command(',')),
        separator(),
        item(MenuAction::hide, L10n::Menu::hide(), command('h')),
        separator(),
        item(MenuAction::terminate, L10n::Action::quit(), command('q')),
    }};
    // Redo uses the undo key with Shift added.
    Menu edit{Menu::Role::edit, L10n::Menu::edit(), {
        item(MenuAction::undo, L10n::Menu::undo(), command('z')),
        item(MenuAction::redo, L10n::Menu::redo(), shiftCommand('z')),
        separator(),
        item(MenuAction::cut, L10n::Menu::cut(), command('x')),
        item(MenuAction::copy, L10n::Menu::copy(), command('c')),
        item(MenuAction::paste, L10n::Menu::paste(), command('v')),
        item(MenuAction::selectAll, L10n::Menu::selectAll(), command('a')),
    }};
    Menu window{Menu::Role::window, L10n::Menu::window(), {
        item(MenuAction::performMiniaturize, L10n::Menu::minimize(), command('m')),
        item(MenuAction::performClose, L10n::Menu::close(), command('w')),
    }};
    // Application, Edit, Window: the order the header promises.
    return {std::move(application), std::move(edit), std::move(window)};
}

// Only checkForUpdates depends on state; an action that must be disabled at times needs its own
// case here.
bool isEnabled(MenuAction action, bool canCheckForUpdates) {
    switch (action) {
    case MenuAction::checkForUpdates: return canCheckForUpdates;
    default: return true;
    }
}

} // namespace grubin::MainMenu
