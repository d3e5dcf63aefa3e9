/*
 * Tests how ScreenTopology is built from display regions. The checks cover which degenerate
 * regions are dropped, the outer edges, and the portals that form where two displays touch within
 * 2 points over at least 24 points of shared length. Bounds and regions sharing an id are tested
 * too. Outer edges run corner to corner around each display, counter-clockwise with y up, and drop
 * the stretches taken by portals.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Geometry/ScreenTopology.hpp"
#include "Support/TestWorld.hpp"

namespace grubin {
namespace {

using testsupport::display;


LineSegment segment(Point start, Point end) { return LineSegment(start, end); }

// A default-constructed topology has no regions, null bounds, no outer edges and no portals for
// any id.
TEST(ScreenTopology, EmptyWorld) {
    const ScreenTopology topology;
    EXPECT_TRUE(topology.isEmpty());
    EXPECT_TRUE(topology.bounds().isNull());
    EXPECT_TRUE(topology.outerEdges().empty());
    EXPECT_TRUE(topology.portals(0).empty());
}

TEST(ScreenTopology, DropsRegionsOfOnePointOrLess) {
    // Regions 1 point wide or tall, and one with a NaN width, are dropped; only the 1.5-wide
    // region survives.
    const ScreenTopology topology({display(1, Rect(0, 0, 1, 100)), display(2, Rect(0, 0, 100, 1)),
                                   display(3, Rect(10, 0, 1.5, 100)), display(4, Rect(0, 0, std::nan(""), 100))});
    ASSERT_EQ(topology.regions().size(), 1u);
    EXPECT_EQ(topology.regions()[0].id, 3);
}

TEST(ScreenTopology, OneDisplayHasFourOuterEdges) {
    const ScreenTopology topology({display(1, Rect(0, 0, 1920, 1080))});
    // The order is bottom, right, top, left, each edge starting where the previous one ended.
    const std::vector<LineSegment> expected{
        segment({0, 0}, {1920, 0}), segment({1920, 0}, {1920, 1080}), segment({1920, 1080}, {0, 1080}),
        segment({0, 1080}, {0, 0})};
    EXPECT_EQ(topology.outerEdges(), expected);
    EXPECT_TRUE(topology.portals(1).empty());
    EXPECT_EQ(topology.bounds(), Rect(0, 0, 1920, 1080));
}

TEST(ScreenTopology, SideBySideDisplaysShareAPortal) {
    const ScreenTopology topology({display(1, Rect(0, 0, 1920, 1080)), display(2, Rect(1920, 0, 1280, 1024))});
    const LineSegment shared = segment({1920, 0}, {1920, 1024});
    // Each display lists the portal from its own side as (own id, other id, segment); the segment
    // is the overlap of A's right edge with B's left edge, y 0..1024.
    EXPECT_EQ(topology.portals(1), (std::vector<ScreenPortal>{{1, 2, shared}}));
    EXPECT_EQ(topology.portals(2), (std::vector<ScreenPortal>{{2, 1, shared}}));
    // The portal's stretch is removed from the outer edges: A's right edge keeps only the 56
    // points above B, and B loses its left edge.
    const std::vector<LineSegment> expected{
        // A: the right edge keeps only the 56 points above B.
        segment({0, 0}, {1920, 0}), segment({1920, 1024}, {1920, 1080}), segment({1920, 1080}, {0, 1080}),
        segment({0, 1080}, {0, 0}),
        // B: no left edge.
        segment({1920, 0}, {3200, 0}), segment({3200, 0}, {3200, 1024}), segment({3200, 1024}, {1920, 1024})};
    EXPECT_EQ(topology.outerEdges(), expected);
    EXPECT_EQ(topology.bounds(), Rect(0, 0, 3200, 1080));
}

TEST(ScreenTopology, TouchingToleranceAndShortestStretch) {
    struct Case {
        Rect second;
        bool touches;
        bool firstRightEdgeWhole;
    };
    // A gap of up to 2 points still touches, but 3 does not. The shared stretch must be at least
    // 24 points long: B at y = 1057 overlaps A's edge by only 1080−1057 = 23. Without a portal,
    // A's right edge, at index 1, stays whole.
    const std::vector<Case> cases{
        {Rect(1922, 0, 1280, 1024), true, false},     // a 2-point gap still touches
        {Rect(1923, 0, 1280, 1024), false, true},     // a 3-point gap does not
        {Rect(1920, 1057, 1280, 1024), false, true},  // 23 points of overlap
        {Rect(1920, 1056, 1280, 1024), true, false},  // 24 points
    };
    const LineSegment wholeRightEdge = segment({1920, 0}, {1920, 1080});
    for (const auto& c : cases) {
        const ScreenTopology topology({display(1, Rect(0, 0, 1920, 1080)), display(2, c.second)});
        EXPECT_EQ(!topology.portals(1).empty(), c.touches) << c.second.origin.x << "," << c.second.origin.y;
        EXPECT_EQ(!topology.portals(2).empty(), c.touches);
        EXPECT_EQ(topology.outerEdges()[1] == wholeRightEdge, c.firstRightEdgeWhole);
    }
}

TEST(ScreenTopology, StackedDisplaysShareTheTopEdge) {
    const ScreenTopology topology({display(1, Rect(0, 0, 1920, 1080)), display(2, Rect(0, 1080, 1920, 1080))});
    EXPECT_EQ(topology.portals(1), (std::vector<ScreenPortal>{{1, 2, segment({0, 1080}, {1920, 1080})}}));
    EXPECT_EQ(topology.portals(2), (std::vector<ScreenPortal>{{2, 1, segment({0, 1080}, {1920, 1080})}}));
    // Each stacked display loses its shared edge, leaving 3 + 3 outer edges.
    EXPECT_EQ(topology.outerEdges().size(), 6u);
}

TEST(ScreenTopology, ShortLeftoversBesideAPortalAreDropped) {
    // B overlaps A's right edge from 23 to 1080: the 23 points below stay out; 24 would count.
    const ScreenTopology shortPiece({display(1, Rect(0, 0, 1920, 1080)), display(2, Rect(1920, 23, 1280, 1500))});
    const ScreenTopology longPiece({display(1, Rect(0, 0, 1920, 1080)), display(2, Rect(1920, 24, 1280, 1500))});
    const auto rightEdgePieces = [](const ScreenTopology& topology) {
        int count = 0;
        for (const auto& edge : topology.outerEdges()) {
            if (edge.start.x == 1920 && edge.end.x == 1920 && edge.start.y < 1080 && edge.end.y <= 1080) ++count;
        }
        return count;
    };
    EXPECT_EQ(rightEdgePieces(shortPiece), 0);
    EXPECT_EQ(rightEdgePieces(longPiece), 1);
    EXPECT_EQ(longPiece.outerEdges()[1], segment({1920, 0}, {1920, 24}));
}

TEST(ScreenTopology, ThreeDisplaysWithAnOffsetAndAGap) {
    // A and B side by side, C offset on top of B, D beyond a gap to the right of B.
    const ScreenTopology topology({display(1, Rect(0, 0, 1920, 1080)), display(2, Rect(1920, 0, 1920, 1080)),
                                   display(3, Rect(2400, 1080, 2560, 1440)), display(4, Rect(3900, 0, 800, 600))});
    // B's top runs x 1920..3840 and C's bottom 2400..4960, so they share 2400..3840. D starts 60
    // points right of B's edge, too far to touch.
    EXPECT_EQ(topology.portals(2), (std::vector<ScreenPortal>{{2, 1, segment({1920, 0}, {1920, 1080})},
                                                              {2, 3, segment({2400, 1080}, {3840, 1080})}}));
    EXPECT_EQ(topology.portals(3), (std::vector<ScreenPortal>{{3, 2, segment({2400, 1080}, {3840, 1080})}}));
    EXPECT_TRUE(topology.portals(4).empty());
    // B's top edge keeps the piece left of C; C's bottom edge keeps the piece right of B.
    const auto& edges = topology.outerEdges();
    // B's top edge runs right to left, so its leftover piece goes from 2400 back to 1920; C's
    // bottom edge runs left to right from 3840.
    EXPECT_NE(std::find(edges.begin(), edges.end(), segment({2400, 1080}, {1920, 1080})), edges.end());
    EXPECT_NE(std::find(edges.begin(), edges.end(), segment({3840, 1080}, {4960, 1080})), edges.end());
    // The bounds reach C's right side at 4960 and its top at 1080+1440 = 2520.
    EXPECT_EQ(topology.bounds(), Rect(0, 0, 4960, 2520));
}

TEST(ScreenTopology, RegionsSharingAnIdNeverJoin) {
    // Both regions share id 7, so no portal joins them: all 8 edges stay outer, and region(7)
    // returns the first frame.
    const ScreenTopology topology({display(7, Rect(0, 0, 1920, 1080)), display(7, Rect(1920, 0, 1280, 1024))});
    EXPECT_TRUE(topology.portals(7).empty());
    EXPECT_EQ(topology.outerEdges().size(), 8u);
    EXPECT_EQ(topology.region(7)->frame, Rect(0, 0, 1920, 1080));
    EXPECT_FALSE(topology.region(8).has_value());
}

TEST(ScreenRegion, MenuBarHeight) {
    // The menu bar height is the frame height minus the visible height, here 25; a visible area
    // taller than the frame gives 0, not a negative height.
    EXPECT_EQ((ScreenRegion{1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875)}.menuBarHeight()), 25);
    EXPECT_EQ((ScreenRegion{1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 950)}.menuBarHeight()), 0);
}

TEST(ScreenTopology, FarOffAndNonFiniteDisplaysStillBuild) {
    const double infinity = std::numeric_limits<double>::infinity();
    // Huge and infinite frames are kept rather than dropped, and no portal forms to the ordinary
    // display.
    const ScreenTopology topology({display(1, Rect(0, 0, 1920, 1080)), display(2, Rect(1e300, 1e300, 1e300, 1e300)),
                                   display(3, Rect(-infinity, 0, infinity, 100))});
    EXPECT_EQ(topology.regions().size(), 3u);
    EXPECT_TRUE(topology.portals(1).empty());
}

} // namespace
} // namespace grubin
