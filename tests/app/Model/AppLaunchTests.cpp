/*
 * Checks the start-up decisions made from the command line and from incoming links. It covers
 * whether the start was at login, whether the main window opens at once, how an ignored link is
 * written to the log, and how a batch of links is split. All are static calls on AppLaunch given
 * plain values, so each test compares results with a table.
 */
#include <gtest/gtest.h>

#include "Model/AppLaunch.hpp"

namespace grubin {
namespace {

TEST(AppLaunch, OnlyTheExactLoginArgumentAnywhereMarksAStartAtLogin) {
    EXPECT_TRUE(AppLaunch::wasLaunchedAtLogin({"grubin", "--launched-at-login"}));
    // Only the exact argument counts, at any position; the suffixed and upper-case forms below do
    // not.
    EXPECT_TRUE(AppLaunch::wasLaunchedAtLogin({"grubin", "grubin:resume", "--launched-at-login", "x"}));
    EXPECT_FALSE(AppLaunch::wasLaunchedAtLogin({"grubin"}));
    EXPECT_FALSE(AppLaunch::wasLaunchedAtLogin({"grubin", "--launched-at-login=1", "--LAUNCHED-AT-LOGIN"}));
}

TEST(AppLaunch, TheMainWindowOpensAtStartBeforeOnboardingOrWithoutAVisibleIcon) {
    struct Case {
        bool onboarded;
        bool atLogin;
        bool showIcon;
        bool hasTrayHost;
        bool shown;
    };
    // By these rows: before onboarding the window always opens. After onboarding it never opens at
    // a login start. Otherwise it opens only when the icon is hidden or there is no tray host.
    const Case cases[] = {
        {false, false, true, true, true},   {false, true, true, true, true},    {false, true, false, false, true},
        {true, false, false, true, true},   {true, false, true, true, false},   {true, true, false, true, false},
        {true, true, true, false, false},
        // Without a tray host the icon counts as hidden.
        {true, false, true, false, true},
    };
    for (const auto& c : cases) {
        AppSettings settings;
        settings.general.hasCompletedOnboarding = c.onboarded;
        settings.general.showMenuBarIcon = c.showIcon;
        EXPECT_EQ(AppLaunch::showsMainWindowAtStart(settings, c.atLogin, c.hasTrayHost), c.shown)
            << c.onboarded << c.atLogin << c.showIcon << c.hasTrayHost;
    }
}

TEST(AppLaunch, AnIgnoredLinkIsLoggedOnOneBoundedLine) {
    struct Case {
        std::string link;
        std::string line;
    };
    // Control bytes become upper-case \xHH, so CR LF cannot start a new log line. Format markers
    // stay as text, valid UTF-8 passes through and each invalid byte is escaped. The NUL row gives
    // an explicit length of 13 so that the embedded zero is kept.
    const Case cases[] = {
        {"grubin:fly-away", "Grubin: ignored link grubin:fly-away"},
        {"grubin:x\r\nFAKE ENTRY %s %n", "Grubin: ignored link grubin:x\\x0D\\x0AFAKE ENTRY %s %n"},
        {std::string("grubin:\0\x1B[2J\x7F", 13), "Grubin: ignored link grubin:\\x00\\x1B[2J\\x7F"},
        {"grubin:caf\xC3\xA9", "Grubin: ignored link grubin:caf\xC3\xA9"},
        {"grubin:\xC3(\xFF", "Grubin: ignored link grubin:\\xC3(\\xFF"},
    };
    for (const auto& [link, line] : cases) EXPECT_EQ(AppLaunch::ignoredLinkLine(link), line);

    const std::string prefix = "Grubin: ignored link ";
    const std::string longLink = "grubin:" + std::string(2000, 'a');
    // The limit counts bytes of the link only, not of the prefix.
    EXPECT_EQ(AppLaunch::ignoredLinkLine(longLink), prefix + longLink.substr(0, AppLaunch::loggedLinkLimit));
    // A character cut by the limit is escaped, never left half.
    const std::string cutInside = std::string(AppLaunch::loggedLinkLimit - 1, 'a') + "\xC3\xA9";
    // The lead byte of the two-byte é fits under the limit but its trail byte does not, so the
    // lead byte is escaped and the trail byte dropped.
    EXPECT_EQ(AppLaunch::ignoredLinkLine(cutInside),
              prefix + std::string(AppLaunch::loggedLinkLimit - 1, 'a') + "\\xC3");
}

TEST(AppLaunch, LinksArePerformedInOrderAndTheOthersLoggedOneLineEach) {
    std::vector<AutomationCommand> performed;
    std::vector<std::string> logged;
    // Links that parse as commands run in their given order. The web link and the unknown word
    // each produce one log line.
    AppLaunch::handleLinks({"grubin:resume", "https://example.com", "grubin:shoo", "grubin:nonsense"},
                           [&](const AutomationCommand& command) { performed.push_back(command); },
                           [&](const std::string& line) { logged.push_back(line); });
    ASSERT_EQ(performed.size(), 2u);
    EXPECT_EQ(performed[0], *AutomationCommand::parse("grubin:resume"));
    EXPECT_EQ(performed[1], *AutomationCommand::parse("grubin:shoo"));
    EXPECT_EQ(logged, (std::vector<std::string>{"Grubin: ignored link https://example.com",
                                                "Grubin: ignored link grubin:nonsense"}));
}

} // namespace
} // namespace grubin
