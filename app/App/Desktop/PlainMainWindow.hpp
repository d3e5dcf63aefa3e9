#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "App/MainMenu.hpp"
#include "App/MainSection.hpp"

class QLabel;
class QListWidget;
class QMainWindow;
class QMenuBar;

namespace grubin {

/// A plain main window until the real one exists: the main menu as its menu bar, the pages'
/// names in a list and the chosen page's name. Main thread only.
class PlainMainWindow {
public:
    /// `refreshStates` re-reads the permissions and the start-at-login state each time the
    /// window is shown. The window is made hidden.
    explicit PlainMainWindow(std::function<void()> refreshStates);
    ~PlainMainWindow();
    PlainMainWindow(const PlainMainWindow&) = delete;
    PlainMainWindow& operator=(const PlainMainWindow&) = delete;

    /// Refreshes the states, selects the page, shows the window in front and activates it.
    void show(MainSection section);
    /// Replaces the menu bar, and names the pages in the language in force.
    void setMainMenu(const std::vector<MainMenu::Menu>& menus, const std::function<void(MenuAction)>& perform,
                     const std::function<bool(MenuAction)>& isEnabled);

    bool isVisible() const;
    /// The bar `setMainMenu` made; none before.
    QMenuBar* menuBar() const;
    MainSection section() const { return section_; }

private:
    void select(MainSection section);
    void nameSections();

    std::function<void()> refreshStates_;
    std::unique_ptr<QMainWindow> window_;
    QListWidget* sections_ = nullptr;
    QLabel* heading_ = nullptr;
    MainSection section_ = MainSection::overview;
};

} // namespace grubin
