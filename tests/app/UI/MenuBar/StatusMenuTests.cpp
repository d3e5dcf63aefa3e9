/*
 * Tests the status menu as plain entries and as a filled QMenu. statusMenuEntries builds titles,
 * enabling and submenus from the model at a given moment; perform runs a command on the model;
 * fillStatusMenu turns the entries into QActions. The fixture rebuilds the entries for each
 * lookup, so every check sees the model as it is at that point.
 */
#include <gtest/gtest.h>

#include <QMenu>

#include <string>
#include <vector>

#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/MenuBar/StatusMenu.hpp"
#include "app/UI/MenuBar/MenuBarTestbed.hpp"

namespace grubin {
namespace {

class StatusMenuTest : public testing::MenuBarTest {
public:
    std::vector<StatusMenuEntry> entries() const { return statusMenuEntries(*model, bench.now()); }
    const StatusMenuEntry& entry(StatusMenuCommand command) const {
        // Static so the returned reference outlives the call. Each later call refills it with
        // fresh entries.
        static std::vector<StatusMenuEntry> kept;
        kept = entries();
        for (const StatusMenuEntry& candidate : kept) {
            if (candidate.command == command) return candidate;
        }
        // The front entry is returned only so the test can continue after reporting the failure.
        ADD_FAILURE() << "no entry for command " << int(command);
        return kept.front();
    }
    TrashSnapshot itemsOlderThan(double days) {
        TrashSnapshot snapshot;
        snapshot.itemCount = 4;
        snapshot.totalBytes = 1000;
        // days × 86400 seconds before now: 400 days makes the oldest item 34,560,000 seconds old.
        snapshot.oldestItemDate = bench.now() - days * 86400;
        return snapshot;
    }
};

TEST_F(StatusMenuTest, TheCommandsInOrderWithTheirTitles) {
    bench.changeSettings([](AppSettings& settings) { settings.rules.oldestItemAge.threshold = 30; });
    std::vector<std::string> titles;
    for (const StatusMenuEntry& e : entries()) titles.push_back(e.isSeparator ? "-" : e.title);
    std::string olderTitle = L10n::EmptyTrash::olderTitle(30);
    while (!olderTitle.empty() && olderTitle.back() == '?') olderTitle.pop_back();
    EXPECT_EQ(titles, (std::vector<std::string>{
                          L10n::Action::openApp(), "-", L10n::Action::preview(), L10n::Action::shoo(),
                          L10n::Action::spray(), L10n::Action::torch(), L10n::Gourd::title(), L10n::Action::pause(),
                          "-", L10n::Action::emptyTrashMenu() + "\u2026", olderTitle + "\u2026",
                          L10n::Action::openTrashMenu(), "-", L10n::Action::quit()}));
    // Counting from 0 with separators included, index 7 is the pause entry.
    const StatusMenuEntry pause = entries()[7];
    // The pause entry runs no command of its own; its three submenu entries do.
    EXPECT_FALSE(pause.command);
    ASSERT_EQ(pause.submenu.size(), 3u);
    EXPECT_EQ(pause.submenu[0].command, StatusMenuCommand::pauseOneHour);
    EXPECT_EQ(pause.submenu[2].command, StatusMenuCommand::pauseIndefinitely);
    EXPECT_TRUE(entry(StatusMenuCommand::quit).showsQuitShortcut);
    EXPECT_FALSE(entry(StatusMenuCommand::openTrash).showsQuitShortcut);
}

TEST_F(StatusMenuTest, AFullWidthQuestionMarkGoesBeforeTheEllipsis) {
    testing::useInterfaceLanguage(AppLanguage::japanese, "ja_JP");
    const std::string title = entry(StatusMenuCommand::emptyOlderItems).title;
    const std::string question = L10n::EmptyTrash::olderTitle(model->olderItemsDays());
    ASSERT_GE(question.size(), 3u);
    // The full-width question mark is three bytes in UTF-8, so three bytes are cut before the
    // ellipsis is appended.
    EXPECT_EQ(question.substr(question.size() - 3), "\uFF1F");
    EXPECT_EQ(title, question.substr(0, question.size() - 3) + "\u2026");
}

TEST_F(StatusMenuTest, EnablingFollowsTheModelWhenBuilt) {
    struct Case {
        const char* name;
        std::function<void(StatusMenuTest&)> arrange;
        StatusMenuCommand command;
        bool enabled;
    };
    const Case cases[] = {
        {"no guests: no shoo", [](StatusMenuTest&) {}, StatusMenuCommand::shoo, false},
        {"guests: shoo", [](StatusMenuTest& t) { t.bench.overlay->onVisibleCountChange(4); }, StatusMenuCommand::shoo,
         true},
        {"a busy tool stops the others",
         [](StatusMenuTest& t) {
             t.bench.overlay->onVisibleCountChange(4);
             t.bench.overlay->onShooChange(true);
         },
         StatusMenuCommand::spray, false},
        {"no snapshot: no emptying", [](StatusMenuTest&) {}, StatusMenuCommand::emptyTrash, false},
        {"items: emptying", [](StatusMenuTest& t) { t.publish(t.itemsOlderThan(1)); }, StatusMenuCommand::emptyTrash,
         true},
        {"nothing old enough", [](StatusMenuTest& t) { t.publish(t.itemsOlderThan(1)); },
         StatusMenuCommand::emptyOlderItems, false},
        {"old items", [](StatusMenuTest& t) { t.publish(t.itemsOlderThan(400)); }, StatusMenuCommand::emptyOlderItems,
         true},
        {"opening the Trash, always", [](StatusMenuTest&) {}, StatusMenuCommand::openTrash, true},
    };
    for (const Case& c : cases) {
        StatusMenuTest& self = *this;
        // Every case starts from no snapshot, no shooing and no visible guests, so earlier cases
        // leave no trace.
        publish(std::nullopt);
        bench.overlay->onShooChange(false);
        bench.overlay->onVisibleCountChange(0);
        c.arrange(self);
        EXPECT_EQ(entry(c.command).isEnabled, c.enabled) << c.name;
    }
}

TEST_F(StatusMenuTest, ARechargingToolShowsItsCountdownAndPausedOffersResume) {
    bench.overlay->onVisibleCountChange(4);
    model->exterminate(Extermination::spray);
    // Ends the spray so only its recharge remains. After 60 more seconds the cooldown is still
    // running.
    bench.overlay->onExterminatingChange(false);
    bench.loop.advance(60);
    const auto end = model->cooldownEnd(Extermination::spray);
    ASSERT_TRUE(end);
    EXPECT_EQ(entry(StatusMenuCommand::spray).title,
              L10n::Action::spray() + " (" + L10n::PestControl::recharging(Formatters::countdown(*end, bench.now())) + ")");
    EXPECT_FALSE(entry(StatusMenuCommand::spray).isEnabled);
    // The torch is untouched by the spray's recharge.
    EXPECT_EQ(entry(StatusMenuCommand::fire).title, L10n::Action::torch());

    model->pause(PauseOption::indefinitely);
    // While paused, a resume entry is offered.
    EXPECT_EQ(entry(StatusMenuCommand::resume).title, L10n::Action::resume());
    perform(*model, StatusMenuCommand::resume);
    EXPECT_FALSE(model->isPaused());
    perform(*model, StatusMenuCommand::togglePreview);
    // After preview is turned on, the same command is labelled as ending it.
    EXPECT_EQ(entry(StatusMenuCommand::togglePreview).title, L10n::Action::endPreview());
}

TEST_F(StatusMenuTest, InTheWindowsMenuBarTheCommandsEndAtOpenTrashWithoutASecondQuit) {
    const std::vector<StatusMenuEntry> inTray = entries();
    const std::vector<StatusMenuEntry> inBar = statusMenuEntries(*model, bench.now(), StatusMenuHost::windowMenuBar);
    ASSERT_FALSE(inBar.empty());
    EXPECT_EQ(inBar.back().command, StatusMenuCommand::openTrash);
    ASSERT_LT(inBar.size(), inTray.size());
    // The menu-bar list is exactly the first part of the tray list, ending at openTrash before the
    // closing separator and Quit.
    EXPECT_EQ(std::vector<StatusMenuEntry>(inTray.begin(), inTray.begin() + std::ptrdiff_t(inBar.size())), inBar);
    EXPECT_EQ(inTray.back().command, StatusMenuCommand::quit);
}

TEST_F(StatusMenuTest, AFilledMenuHoldsTheModelWeaklyAndQuitShowsCtrlQ) {
    QMenu menu;
    fillStatusMenu(menu, *model, bench.now());
    const QList<QAction*> actions = menu.actions();
    QAction* quit = actions.back();
    // Quit carries the platform's standard Quit shortcut. WidgetShortcut limits it to the menu, so
    // it does not clash with the main menu bar's Quit.
    EXPECT_EQ(quit->shortcut(), QKeySequence(QKeySequence::Quit));
    EXPECT_EQ(quit->shortcutContext(), Qt::WidgetShortcut);
    // actions[4] is the spray, counting the separator at index 1.
    EXPECT_FALSE(actions[4]->isEnabled()) << "the spray, with no guests";
    const AppModel::WeakRef weak = model->weakRef();
    // Destroying the model while the menu still exists shows the actions do not own it.
    model.reset();
    EXPECT_TRUE(weak.expired()) << "the items do not keep the model";
    for (QAction* action : actions) {
        // Triggers every plain item after the model is gone, exercising the weak hold. Submenu
        // holders and separators are skipped.
        if (!action->isSeparator() && action->menu() == nullptr) action->trigger();
    }
}

} // namespace
} // namespace grubin
