#include <gtest/gtest.h>

#include <vector>

#include "Settings/InMemoryKeyValueStore.hpp"
#include "Settings/StoredDocument.hpp"
#include "UI/MainWindow/WindowFrame.hpp"

namespace grubin {
namespace {

TEST(WindowFrame, FitToScreenPushesTheFrameOntoTheVisibleAreaWithoutShrinkingBelowTheMinimum) {
    const WindowFrame visible{0, 40, 1440, 860};
    const WindowSize minimum{860, 600};
    struct Case {
        WindowFrame frame;
        WindowFrame fitted;
    };
    const std::vector<Case> cases{
        {{100, 100, 940, 700}, {100, 100, 940, 700}},         // already inside: unchanged
        {{-300, 100, 940, 700}, {0, 100, 940, 700}},          // off the left edge
        {{1000, 100, 940, 700}, {500, 100, 940, 700}},        // off the right edge
        {{100, 0, 940, 700}, {100, 40, 940, 700}},            // under the dock
        {{100, 600, 940, 700}, {100, 200, 940, 700}},         // above the top
        {{200, 100, 3000, 700}, {0, 100, 1440, 700}},         // wider than the screen: as wide
        {{5000, 5000, 940, 700}, {500, 200, 940, 700}},       // saved on a display since removed
        {{100, 100, 500, 300}, {100, 100, 860, 600}},         // smaller than the minimum: grown to it
    };
    for (const Case& c : cases) {
        const WindowPlacement placed = fitToScreen(c.frame, visible, minimum);
        EXPECT_EQ(placed.frame, c.fitted) << c.frame.x << " " << c.frame.width;
        EXPECT_EQ(placed.minimum, minimum);
    }
}

// At twice the scale a 1920 × 1080 screen is 960 × 540 points: the window, opened centred at its
// first size, used to keep its 600-point minimum height and stand 60 points above the screen.
TEST(WindowFrame, TheWholeWindowTitleBarIncludedOpensOnAScreenSmallerThanItsMinimum) {
    const WindowSize minimum{860, 600};
    const FrameMargins openbox{1, 23, 1, 5};
    struct Case {
        const char* name;
        WindowFrame frame;
        WindowFrame visible;
        FrameMargins decorations;
        WindowPlacement placed;
    };
    const std::vector<Case> cases{
        {"scale 2, undecorated yet", {10, -80, 940, 700}, {0, 0, 960, 540}, {}, {{10, 0, 940, 540}, {860, 540}}},
        {"scale 2, decorated", {10, -80, 940, 700}, {0, 0, 960, 540}, openbox, {{10, 5, 940, 512}, {860, 512}}},
        {"scale 2 under a top panel", {10, -80, 940, 700}, {0, 0, 960, 516}, openbox, {{10, 5, 940, 488}, {860, 488}}},
        {"narrow and short", {50, 50, 2000, 2000}, {0, 0, 800, 500}, {}, {{0, 0, 800, 500}, {800, 500}}},
        {"title bar above the top", {100, 190, 940, 700}, {0, 0, 1440, 900}, openbox, {{100, 177, 940, 700}, minimum}},
        {"left border off the edge", {0, 100, 940, 700}, {0, 0, 1440, 900}, openbox, {{1, 100, 940, 700}, minimum}},
    };
    for (const Case& c : cases) {
        const WindowPlacement placed = fitToScreen(c.frame, c.visible, minimum, c.decorations);
        EXPECT_EQ(placed.frame, c.placed.frame) << c.name;
        EXPECT_EQ(placed.minimum, c.placed.minimum) << c.name;
        // Title bar and borders lie on the visible area.
        EXPECT_GE(placed.frame.x - c.decorations.left, c.visible.x) << c.name;
        EXPECT_GE(placed.frame.y - c.decorations.bottom, c.visible.y) << c.name;
        EXPECT_LE(placed.frame.x + placed.frame.width + c.decorations.right, c.visible.x + c.visible.width) << c.name;
        EXPECT_LE(placed.frame.y + placed.frame.height + c.decorations.top, c.visible.y + c.visible.height) << c.name;
    }
}

TEST(WindowFrame, PageWidthIsTheAreaLessItsMarginsUpTo780) {
    struct Case {
        double windowWidth;
        double pageWidth;
    };
    for (const Case& c : {Case{940, 670}, Case{860, 590}, Case{1050, 780}, Case{1400, 780}})
        EXPECT_DOUBLE_EQ(pageWidth(c.windowWidth - 214), c.pageWidth) << c.windowWidth;
}

TEST(WindowFrame, ASavedFrameComesBackAndAnUnreadableOneCountsAsNone) {
    InMemoryKeyValueStore store;
    StoredDocument document(store, mainWindowFrameKey);
    EXPECT_FALSE(savedFrame(document));
    saveFrame(document, {12.5, -30, 940, 700});
    EXPECT_EQ(savedFrame(document), (WindowFrame{12.5, -30, 940, 700}));

    for (const char* bytes : {"", "1 2 3", "1 2 3 4 5", "a b c d", "1 2 nan 4", "1 2 inf 4", "0 0 -5 100", "0 0 100 0",
                              "1e999 0 10 10"}) {
        (void)store.set(std::string(bytes), mainWindowFrameKey);
        EXPECT_FALSE(savedFrame(document)) << bytes;
        // What could not be read is kept aside when the next frame is saved.
        saveFrame(document, {1, 2, 940, 700});
        EXPECT_EQ(store.setAside(mainWindowFrameKey), std::string(bytes)) << bytes;
        EXPECT_EQ(savedFrame(document), (WindowFrame{1, 2, 940, 700})) << bytes;
    }
}

} // namespace
} // namespace grubin
