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
    };
    for (const Case& c : cases) EXPECT_EQ(fitToScreen(c.frame, visible, minimum), c.fitted) << c.frame.x << " " << c.frame.width;

    // A visible area smaller than the minimum: the minimum holds, aligned left and bottom.
    EXPECT_EQ(fitToScreen({50, 50, 2000, 2000}, {0, 0, 800, 500}, minimum), (WindowFrame{0, 0, 860, 600}));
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
