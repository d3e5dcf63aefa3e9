/*
 * Checks ClosureMenuItem::add: the returned item runs only its own handler when triggered, takes
 * an optional shortcut, and keeps its handler's captures alive until the menu is deleted.
 */
#include <gtest/gtest.h>

#include <QMenu>

#include <memory>

#include "Support/TestApplication.hpp"
#include "UI/MenuBar/ClosureMenuItem.hpp"

namespace grubin {
namespace {

using ClosureMenuItemTest = testing::WidgetTest;

TEST_F(ClosureMenuItemTest, ChoosingAnItemRunsItsHandlerOnceAndNoOtherItemRuns) {
    QMenu menu;
    int chosen = 0;
    int other = 0;
    ClosureMenuItem* item = ClosureMenuItem::add(menu, QStringLiteral("Pause"), [&] { ++chosen; });
    ClosureMenuItem::add(menu, QStringLiteral("Resume"), [&] { ++other; });

    item->trigger();

    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(menu.actions().size(), 2);
}

TEST_F(ClosureMenuItemTest, KeyEquivalentIsTheShortcut) {
    QMenu menu;
    ClosureMenuItem* quit = ClosureMenuItem::add(menu, QStringLiteral("Quit"), [] {}, QKeySequence(QStringLiteral("Ctrl+Q")));
    ClosureMenuItem* plain = ClosureMenuItem::add(menu, QStringLiteral("Open"), [] {});
    EXPECT_EQ(quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_TRUE(plain->shortcut().isEmpty());
}

TEST_F(ClosureMenuItemTest, DeletingTheMenuFreesWhatTheHandlersCaptured) {
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    {
        auto menu = std::make_unique<QMenu>();
        ClosureMenuItem::add(*menu, QStringLiteral("Spray"), [captured] { ++*captured; });
        // From here only the handler's copy holds the int, so it lives on until the menu is
        // deleted at the end of the block.
        captured.reset();
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

} // namespace
} // namespace grubin
