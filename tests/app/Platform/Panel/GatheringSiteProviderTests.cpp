/*
 * Drives GatheringSiteProvider with a scripted panel locator, two fixed 1440 x 900 screens, a fake
 * pointer and a ManualMainLoop whose advance moves time forward so timers can be checked. The
 * provider publishes two values. One is a site, the rectangle to gather into plus the direction it
 * opens toward. The other is a source saying where that rectangle came from. Tests count notices
 * from both subscriptions to see when each is republished, and count locator calls to see which
 * triggers reach the locator: start, setTracking, setPlace, the two change signals, the timer and
 * refresh. The static helpers site, isCursorOnPanel and source are checked directly on plain
 * values.
 */
#include <gtest/gtest.h>

#include "Foundation/ManualMainLoop.hpp"
#include "Platform/Panel/GatheringSiteProvider.hpp"
#include "Support/PlatformFakes.hpp"

namespace grubin {
namespace {

using testing::screen;
using Source = GatheringSiteProvider::Source;

/// Answers what the test sets; counts the questions.
class FakeLocator final : public PanelTrashLocating {
public:
    std::optional<PanelTrashLocation> answer;
    int calls = 0;
    // Each call is counted so tests can tell whether a refresh reached the locator.
    std::optional<PanelTrashLocation> locate() override {
        ++calls;
        return answer;
    }
};

class GatheringSiteProviderTest : public ::testing::Test {
protected:
    GatheringSiteProviderTest() {
        auto fake = std::make_unique<FakeLocator>();
        locator = fake.get();
        // A 48-point icon at 900, 10 on the bottom edge, not measured precisely, which yields the
        // panelEstimate source.
        locator->answer = PanelTrashLocation{Rect(900, 10, 48, 48), PanelEdge::bottom, false};
        provider = GatheringSiteProvider::make(std::move(fake), screens, pointer, loop,
                                               {&screenParametersChanged, &panelPreferencesChanged});
        // The connections are kept as fields so the subscriptions last as long as the fixture
        // does.
        siteChanges = provider->site().subscribe([this](const auto&) { ++siteNotices; });
        sourceChanges = provider->source().subscribe([this](const auto&) { ++sourceNotices; });
        // Zeroed after subscribing, so the counts cover only what the tests themselves cause.
        siteNotices = sourceNotices = 0;
        // Far from the bottom edge, so the pointer counts as off the panel until a test moves it.
        pointer.position = Point{700, 500};
    }

    ManualMainLoop loop;
    FixedScreenSource screens{ScreenLayout({screen({0, 0, 1440, 900}, "A"), screen({1440, 0, 1440, 900}, "B")})};
    testing::FakePointer pointer;
    Signal<> screenParametersChanged;
    Signal<> panelPreferencesChanged;
    FakeLocator* locator = nullptr;
    std::shared_ptr<GatheringSiteProvider> provider;
    int siteNotices = 0;
    int sourceNotices = 0;
    Connection siteChanges;
    Connection sourceChanges;
};

TEST_F(GatheringSiteProviderTest, StartPublishesTheDockSite) {
    provider->start();
    ASSERT_TRUE(provider->site().value());
    EXPECT_EQ(provider->site().value()->frame(), Rect(900, 10, 48, 48));
    // A bottom panel opens upward, toward positive y.
    EXPECT_EQ(provider->site().value()->openDirection(), (Vector{0, 1}));
    EXPECT_EQ(provider->source().value(), Source::panelEstimate);
}

TEST_F(GatheringSiteProviderTest, TheBinsSiteIsItsOpening) {
    provider->setDesktopBinFrame([] { return Rect(100, 100, 76, 92); });
    provider->setPlace(GatheringPlace::desktopBin);
    ASSERT_TRUE(provider->site().value());
    const Rect frame = provider->site().value()->frame();
    // The opening is taken from the 76 x 92 bin frame: x starts 0.12 x 76 = 9.12 in and spans 0.76
    // x 76 = 57.76, while y starts 0.45 x 92 = 41.4 up and spans half of 92.
    EXPECT_NEAR(frame.minX(), 109.12, 1e-9);
    EXPECT_NEAR(frame.minY(), 141.4, 1e-9);
    EXPECT_NEAR(frame.width(), 57.76, 1e-9);
    EXPECT_NEAR(frame.height(), 46, 1e-9);
    EXPECT_EQ(provider->site().value()->openDirection(), (Vector{0, 1}));
    EXPECT_EQ(provider->source().value(), Source::desktopBin);

    // Without a bin frame, the desktop bin has no site.
    provider->setDesktopBinFrame([] { return std::nullopt; });
    provider->refresh(true);
    EXPECT_FALSE(provider->site().value());
    EXPECT_EQ(provider->source().value(), Source::unavailable);
}

TEST_F(GatheringSiteProviderTest, NoLocationIsUnavailable) {
    // An empty answer from the locator leaves no site at all.
    locator->answer.reset();
    provider->refresh(true);
    EXPECT_FALSE(provider->site().value());
    EXPECT_EQ(provider->source().value(), Source::unavailable);
}

struct SiteCase {
    const char* name;
    PanelTrashLocation location;
    Rect frame;
    Vector openDirection;
};

class GatheringSiteForLocation : public ::testing::TestWithParam<SiteCase> {};

TEST_P(GatheringSiteForLocation, MovesOntoTheScreenAndOpensAwayFromTheEdge) {
    const auto& c = GetParam();
    // Each region gives an id, a frame and a visible frame, which are equal here.
    const std::vector<ScreenRegion> screens{{1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 900)},
                                            {2, Rect(1440, 0, 1440, 900), Rect(1440, 0, 1440, 900)}};
    const auto site = GatheringSiteProvider::site(c.location, screens);
    EXPECT_EQ(site.frame(), c.frame) << c.name;
    EXPECT_EQ(site.openDirection(), c.openDirection) << c.name;
}

// In the second case the icon at x 2842 would end at 2890, past screen B's right edge at 2880, so
// it is pulled back to 2832. The third case lies on no screen and lands at the origin. Right
// panels open toward -x and left ones toward +x.
INSTANTIATE_TEST_SUITE_P(
    Cases, GatheringSiteForLocation,
    ::testing::Values(
        SiteCase{"on screen", {Rect(900, 10, 48, 48), PanelEdge::bottom, true}, Rect(900, 10, 48, 48), {0, 1}},
        SiteCase{"hanging past the right edge",
                 {Rect(2880 - 38, 400, 48, 48), PanelEdge::right, true},
                 Rect(2880 - 48, 400, 48, 48),
                 {-1, 0}},
        SiteCase{"on no screen", {Rect(-200, -300, 48, 48), PanelEdge::left, false}, Rect(0, 0, 48, 48), {1, 0}}));

TEST(GatheringSiteProvider, TheCursorIsOnTheDockNearItsEdge) {
    const std::vector<ScreenRegion> screens{{1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 900)}};
    // A 48-point icon on the right edge of the single screen, opening to the left.
    const GatheringSite right(Rect(1392, 400, 48, 48), Vector{-1, 0});
    // Reach: 2.4 x 48 = 115.2 points from the right edge.
    EXPECT_TRUE(GatheringSiteProvider::isCursorOnPanel(right, {1440 - 115, 100}, screens));
    EXPECT_FALSE(GatheringSiteProvider::isCursorOnPanel(right, {1440 - 116, 100}, screens));
    // x 1500 lies beyond every screen, so it is off the panel even though it is further right.
    EXPECT_FALSE(GatheringSiteProvider::isCursorOnPanel(right, {1500, 100}, screens));
    const GatheringSite bottom(Rect(700, 10, 48, 48), Vector{0, 1});
    // For a bottom panel the distance is measured up from y 0 with the same 115.2 reach, and x
    // plays no part.
    EXPECT_TRUE(GatheringSiteProvider::isCursorOnPanel(bottom, {100, 115}, screens));
    EXPECT_FALSE(GatheringSiteProvider::isCursorOnPanel(bottom, {100, 116}, screens));
    const GatheringSite left(Rect(0, 400, 48, 48), Vector{1, 0});
    // A point far from the icon along the edge still counts, since only the distance from the edge
    // matters.
    EXPECT_TRUE(GatheringSiteProvider::isCursorOnPanel(left, {100, 800}, screens));
    const GatheringSite offScreen(Rect(-500, 400, 48, 48), Vector{1, 0});
    // A site on no screen never has the cursor on it.
    EXPECT_FALSE(GatheringSiteProvider::isCursorOnPanel(offScreen, {10, 400}, screens));
}

TEST_F(GatheringSiteProviderTest, TimerRefreshesSkipTheDockWhileTheCursorIsOnIt) {
    provider->start();
    provider->setTracking(true);
    const int calls = locator->calls;
    // This point is within reach of the bottom edge, so the cursor is on the panel.
    pointer.position = Point{900, 30};
    // Moving the located icon to 800 makes any refresh visible in the published frame.
    locator->answer->frame.origin.x = 800;
    loop.advance(3.5);
    // A 3-second tick fell inside the 3.5 seconds, but it did not ask the locator.
    EXPECT_EQ(locator->calls, calls);
    EXPECT_EQ(provider->site().value()->frame().minX(), 900);
    // The panel's own notice re-locates anyway.
    panelPreferencesChanged.emit();
    EXPECT_EQ(locator->calls, calls + 1);
    EXPECT_EQ(provider->site().value()->frame().minX(), 800);
    // The cursor gone, the timer re-locates.
    pointer.position = Point{700, 500};
    loop.advance(3.5);
    EXPECT_EQ(locator->calls, calls + 2);
}

TEST_F(GatheringSiteProviderTest, TheTimerRunsEveryThreeSecondsWhileTrackingElseEveryTwenty) {
    provider->start();
    const int calls = locator->calls;
    // When not tracking, the 20-second tick has not come by 19 seconds but has come by 20.5.
    loop.advance(19);
    EXPECT_EQ(locator->calls, calls);
    loop.advance(1.5);
    EXPECT_EQ(locator->calls, calls + 1);
    provider->setTracking(true);
    // Turning tracking on re-locates at once, and after that the timer ticks every 3 seconds.
    EXPECT_EQ(locator->calls, calls + 2);
    loop.advance(3.1);
    EXPECT_EQ(locator->calls, calls + 3);
}

TEST_F(GatheringSiteProviderTest, SmallMovesAreNotRepublished) {
    provider->refresh(true);
    ASSERT_EQ(siteNotices, 1);
    // A 0.6-point shift and a height of 53 instead of 48 publish nothing; a full point of shift
    // republishes.
    locator->answer->frame = Rect(900.6, 10, 48, 53);
    provider->refresh(true);
    EXPECT_EQ(siteNotices, 1);
    locator->answer->frame = Rect(901, 10, 48, 48);
    provider->refresh(true);
    EXPECT_EQ(siteNotices, 2);
}

TEST_F(GatheringSiteProviderTest, ASourceChangeAloneLeavesTheSite) {
    provider->refresh(true);
    ASSERT_EQ(sourceNotices, 1);
    // Only the precision changes, so the source becomes panelWindow while the frame, and with it
    // the site, stays the same.
    locator->answer->isPrecise = true;
    provider->refresh(true);
    EXPECT_EQ(provider->source().value(), Source::panelWindow);
    EXPECT_EQ(sourceNotices, 2);
    EXPECT_EQ(siteNotices, 1);
}

TEST(GatheringSiteProviderSource, AnEstimateSaysWhetherOnlyATopPanelWasFound) {
    struct Case {
        bool isPrecise;
        bool hasTopPanelOnly;
        Source source;
    };
    // A precise location gives panelWindow; an estimate gives topPanelEstimate only when
    // hasTopPanelOnly is set, and panelEstimate otherwise.
    for (const Case& c : {Case{true, false, Source::panelWindow}, Case{false, false, Source::panelEstimate},
                          Case{false, true, Source::topPanelEstimate}}) {
        const PanelTrashLocation location{Rect(0, 0, 48, 48), PanelEdge::bottom, c.isPrecise, c.hasTopPanelOnly};
        EXPECT_EQ(GatheringSiteProvider::source(location), c.source) << c.isPrecise << c.hasTopPanelOnly;
    }
}

TEST_F(GatheringSiteProviderTest, OnlyAMeasuredLocationIsPrecise) {
    provider->start();
    EXPECT_FALSE(provider->precisePanelTrash());
    // With no refresh in between, precisePanelTrash returns the locator's current answer once that
    // answer is precise.
    locator->answer->isPrecise = true;
    EXPECT_EQ(provider->precisePanelTrash(), locator->answer);
}

TEST_F(GatheringSiteProviderTest, TrackingTwiceDoesNothingAndBeforeStartSchedulesNoTimer) {
    provider->setTracking(true);
    // Before start, turning tracking on still locates once.
    EXPECT_EQ(locator->calls, 1);
    provider->setTracking(true);
    EXPECT_EQ(locator->calls, 1);
    // A second call changes nothing, and without start no timer is queued.
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(GatheringSiteProviderTest, StartTwiceObservesOnce) {
    provider->start();
    provider->start();
    EXPECT_EQ(screenParametersChanged.subscriberCount(), 1u);
    EXPECT_EQ(panelPreferencesChanged.subscriberCount(), 1u);
    // Only one timer is queued despite the two starts.
    EXPECT_EQ(loop.pendingCount(), 1u);
    screenParametersChanged.emit();
    // One call comes from start and one from the screen change.
    EXPECT_EQ(locator->calls, 2);
    provider->stop();
    EXPECT_EQ(screenParametersChanged.subscriberCount(), 0u);
    // Stop drops the subscriptions and the queued timer.
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(GatheringSiteProviderTest, AProviderGoneLeavesItsTimerIdle) {
    provider->start();
    provider.reset();
    // Destroying the provider removes its timer, so the emit and advance below must find nothing
    // of it left to call.
    EXPECT_EQ(loop.pendingCount(), 0u);
    screenParametersChanged.emit();
    loop.advance(60);
}

TEST_F(GatheringSiteProviderTest, ASamePlaceDoesNotRefresh) {
    provider->setPlace(GatheringPlace::dockTrash);
    // The place starts as dockTrash, so setting it again locates nothing.
    EXPECT_EQ(locator->calls, 0);
    provider->setPlace(GatheringPlace::desktopBin);
    // No bin frame was ever set, so the desktop bin's site is unavailable.
    EXPECT_EQ(provider->source().value(), Source::unavailable);
    provider->setPlace(GatheringPlace::dockTrash);
    EXPECT_EQ(locator->calls, 1);
}

} // namespace
} // namespace grubin
