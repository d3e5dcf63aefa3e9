/*
 * Tests `MainMenu::make`, which builds the menu table (titles, items, separators, shortcuts and
 * actions) in the language in force, and `MainMenu::isEnabled`. `outline` flattens the table into
 * one string per menu so the whole layout can be compared at once. The fixture resets the language
 * to English after each test, so a language set by one test does not reach the next.
 */
#include <gtest/gtest.h>

#include "Model/MainMenu.hpp"
#include "Support/Localization/L10n.hpp"

namespace grubin {
namespace {

using MainMenu::Menu;
using MainMenu::Shortcut;

class MainMenuTests : public ::testing::Test {
protected:
    // Runs after each test.
    void TearDown() override { L10n::setLanguage(AppLanguage::english); }
};

/// The menus as "title: item (key), item, -, ...", to compare whole.
std::vector<std::string> outline(const std::vector<Menu>& menus) {
    std::vector<std::string> lines;
    for (const auto& menu : menus) {
        std::string line = menu.title + ":";
        for (const auto& item : menu.items) {
            // A separator shows as `-` and adds no title or key.
            if (item.isSeparator()) {
                line += " -";
                continue;
            }
            line += " " + item.title;
            if (item.shortcut) {
                // The option and shift flags become `Alt+` and `Shift+` prefixes before the key,
                // for example `Redo (Shift+z)`.
                line += std::string(" (") + (item.shortcut->option ? "Alt+" : "") + (item.shortcut->shift ? "Shift+" : "") +
                        item.shortcut->key + ")";
            }
        }
        lines.push_back(line);
    }
    return lines;
}

TEST_F(MainMenuTests, TheApplicationEditAndWindowMenusInTheirOrder) {
    L10n::setLanguage(AppLanguage::english);
    const auto menus = MainMenu::make();
    EXPECT_EQ(outline(menus),
              (std::vector<std::string>{
                  "Grubin: About Grubin Check for Updates… - Settings… (,) - Hide Grubin (h) - Quit Grubin (q)",
                  "Edit: Undo (z) Redo (Shift+z) - Cut (x) Copy (c) Paste (v) Select All (a)",
                  "Window: Minimize (m) Close (w)",
              }));
    ASSERT_EQ(menus.size(), 3u);
    EXPECT_EQ(menus[0].items[0].action, MenuAction::showAbout);
    // Index 3 is Settings because the separator after Check for Updates counts as an item.
    EXPECT_EQ(menus[0].items[3].action, MenuAction::showSettings);
    EXPECT_EQ(menus[0].items.back().action, MenuAction::terminate);
    // The third menu is the one marked with the window role.
    EXPECT_EQ(menus[2].role, Menu::Role::window);
}

TEST_F(MainMenuTests, EachTableIsMadeInTheLanguageInForce) {
    L10n::setLanguage(AppLanguage::german);
    const auto german = MainMenu::make();
    L10n::setLanguage(AppLanguage::english);
    const auto english = MainMenu::make();
    // The Edit menu title changes with the language, while the application menu keeps the program
    // name.
    EXPECT_NE(german[1].title, english[1].title);
    EXPECT_EQ(german[0].title, "Grubin");
    // Across languages, the menus have the same shape: each item keeps its action and shortcut, so
    // only titles are translated.
    for (std::size_t menu = 0; menu < german.size(); ++menu) {
        ASSERT_EQ(german[menu].items.size(), english[menu].items.size());
        for (std::size_t item = 0; item < german[menu].items.size(); ++item) {
            EXPECT_EQ(german[menu].items[item].action, english[menu].items[item].action);
            EXPECT_EQ(german[menu].items[item].shortcut, english[menu].items[item].shortcut);
        }
    }
}

TEST_F(MainMenuTests, UpdatesFollowTheService) {
    for (const bool canCheck : {false, true}) {
        // Only `checkForUpdates` follows the flag; every other listed action is enabled either
        // way.
        EXPECT_EQ(MainMenu::isEnabled(MenuAction::checkForUpdates, canCheck), canCheck);
        for (MenuAction action : {MenuAction::showAbout, MenuAction::showSettings, MenuAction::hide, MenuAction::terminate,
                                  MenuAction::paste, MenuAction::performClose}) {
            EXPECT_TRUE(MainMenu::isEnabled(action, canCheck));
        }
    }
}

} // namespace
} // namespace grubin
