#pragma once

#include <optional>
#include <string>
#include <vector>

namespace grubin {

/// What a main-menu item does. The first three reach the application delegate; the others are
/// the desktop's standard actions on the program, its windows or the focused text field.
enum class MenuAction {
    showAbout,
    checkForUpdates,
    showSettings,
    hide,
    terminate,
    undo,
    redo,
    cut,
    copy,
    paste,
    selectAll,
    performMiniaturize,
    performClose,
};

/// The main menu as data: the application, Edit and Window menus with their items, texts in the
/// interface language in force when it is made. A view shows it as a menu bar; a new table is
/// made whenever the language changes.
namespace MainMenu {

/// The Command key stands for Ctrl here, Option for Alt.
struct Shortcut {
    char key = 0;
    bool shift = false;
    bool option = false;

    friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

struct Item {
    /// None for a separator.
    std::optional<MenuAction> action;
    std::string title;
    std::optional<Shortcut> shortcut;

    bool isSeparator() const { return !action.has_value(); }
    friend bool operator==(const Item&, const Item&) = default;
};

struct Menu {
    enum class Role { application, edit, window };

    Role role;
    std::string title;
    std::vector<Item> items;

    friend bool operator==(const Menu&, const Menu&) = default;
};

/// The application menu's title: the program's name, which is not translated.
inline constexpr const char* applicationTitle = "Grubin";

/// The three menus, in order.
std::vector<Menu> make();

/// Whether an item can be chosen: checking for updates only while the update service can;
/// everything else always. Hiding the other programs and showing them all again are left out:
/// no program can do that on this desktop.
bool isEnabled(MenuAction action, bool canCheckForUpdates);

} // namespace MainMenu

} // namespace grubin
