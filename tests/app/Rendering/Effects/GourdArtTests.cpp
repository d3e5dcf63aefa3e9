/*
 * Tests the gourd pictures. The cached stills and strips have their pixel sizes, return the same
 * object on every read and match a freshly drawn copy. The outline is mirror symmetric, sampled
 * colours and clear spots hold, and the vortex and wake strips loop.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "Support/StripPixels.hpp"
#include "Rendering/Effects/GourdArt.hpp"
#include "Rendering/Effects/GourdPictures.hpp"

namespace grubin {
namespace {

using testsupport::cellPixel;
using testsupport::largestCellDifference;
using testsupport::stillPixel;
using testsupport::straight;

TEST(GourdArt, PicturesHaveTheirSizesAndAreKeptOnceDrawn) {
    // Draws the pictures before they are read.
    GourdArt::prepare();
    // Pairs the cached getter, which returns a reference to the kept pointer, with the function
    // that draws a new copy.
    struct Still {
        const std::shared_ptr<const Bitmap>& (*read)();
        std::shared_ptr<const Bitmap> (*fresh)();
        int width;
        int height;
    };
    for (const Still still : {Still{GourdArt::body, gourdart::makeBody, 132, 174}, Still{GourdArt::cork, gourdart::makeCork, 48, 42},
                              Still{GourdArt::halo, gourdart::makeHalo, 210, 210}}) {
        const auto& image = still.read();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), still.width);
        EXPECT_EQ(image->height(), still.height);
        EXPECT_EQ(still.read().get(), image.get());
        // A fresh drawing must match the kept one pixel for pixel.
        EXPECT_TRUE(still.fresh()->samePixels(*image));
    }
    struct Strip {
        const Flipbook& (*read)();
        Flipbook (*fresh)();
        int width;
        int height;
        std::int64_t frames;
    };
    // That is 196 pixels per vortex cell across 12 frames, and 100 per wake cell across 8.
    for (const Strip strip : {Strip{GourdArt::vortex, gourdart::makeVortex, 2352, 132, 12},
                              Strip{GourdArt::wake, gourdart::makeWake, 800, 48, 8}}) {
        const Flipbook& flipbook = strip.read();
        ASSERT_TRUE(flipbook.image());
        EXPECT_EQ(flipbook.image()->width(), strip.width);
        EXPECT_EQ(flipbook.image()->height(), strip.height);
        EXPECT_EQ(flipbook.count(), strip.frames);
        EXPECT_EQ(&strip.read(), &flipbook);
        EXPECT_TRUE(strip.fresh().image()->samePixels(*flipbook.image()));
    }
}

TEST(GourdArt, TheOutlineIsMirrorSymmetricAboutTheGourdsAxis) {
    std::set<std::pair<double, double>> points;
    const Path outline = gourdart::gourdOutline();
    for (const auto& element : outline.elements()) {
        // Collects every point, control points included: a cubic has three, a close has none and
        // every other verb has one.
        const int count = element.verb == Path::Verb::cubic ? 3 : element.verb == Path::Verb::close ? 0 : 1;
        for (int i = 0; i < count; ++i) points.emplace(element.points[i].x, element.points[i].y);
    }
    // The map x to 44 - x mirrors about x = 22. The set compares doubles exactly, so each mirrored
    // point must match exactly, not just nearly.
    for (const auto& [x, y] : points) EXPECT_TRUE(points.contains({44 - x, y})) << x << "," << y;
    EXPECT_EQ(outline.bounds().maxY(), 56);
}

TEST(GourdArt, TheGourdIsPurpleLacquerWithItsCordToTheRight) {
    const Bitmap& body = *GourdArt::body();
    // Samples are taken in points at scale 3, the scale at which 132 × 174 pixels make 44 × 58
    // points.
    const auto lacquer = straight(stillPixel(body, {10, 41}, 3));
    EXPECT_EQ(lacquer.alpha, 1);
    EXPECT_GT(lacquer.blue, lacquer.green);
    EXPECT_GT(lacquer.red, lacquer.green);
    // A tassel hangs right of the axis; its mirror place is empty.
    const auto tassel = straight(stillPixel(body, {33, 10}, 3));
    EXPECT_GT(tassel.alpha, 0.9);
    EXPECT_GT(tassel.red, 2 * tassel.green);
    // (11, 10) is the mirror of (33, 10) about x = 22.
    EXPECT_EQ(stillPixel(body, {11, 10}, 3).alpha, 0);
    // Brass at the neck, brightest left of its middle.
    const auto brass = straight(stillPixel(body, {21.1, 9.5}, 3));
    EXPECT_GT(brass.red, 0.9);
    EXPECT_GT(brass.green, 0.8);

    const auto knob = straight(stillPixel(*GourdArt::cork(), {9.5, 2.5}, 3));
    EXPECT_GT(knob.red, 2 * knob.green);
    const auto halo = straight(stillPixel(*GourdArt::halo(), {35, 35}, 3));
    EXPECT_GT(halo.alpha, 0.15);
    EXPECT_GT(halo.blue, halo.green);
    EXPECT_EQ(stillPixel(*GourdArt::halo(), {1, 1}, 3).alpha, 0);
}

TEST(GourdArt, TheVortexAndTheWakeLoopSeamlessly) {
    // Thirteen cells put frame 12, one loop on, next to frame 0. For the wake, nine cells do the
    // same with frame 8.
    const Flipbook vortex = Flipbook::strip(13, gourdart::vortexSize, 2, gourdart::drawVortex);
    EXPECT_LE(largestCellDifference(vortex, 0, 12), 2);
    EXPECT_GT(largestCellDifference(vortex, 0, 6), 32);
    const Flipbook wake = Flipbook::strip(9, gourdart::wakeSize, 2, gourdart::drawWake);
    EXPECT_LE(largestCellDifference(wake, 0, 8), 2);
    EXPECT_GT(largestCellDifference(wake, 0, 4), 32);
    // Every frame's streams start at the narrow end; every wake's threads meet at (45, 11).
    for (int frame = 0; frame < 12; ++frame) {
        // The cached strips are read at scale 2, one sample per frame.
        EXPECT_GT(straight(cellPixel(GourdArt::vortex(), frame, {8.5, 32}, 2)).alpha, 0.8) << frame;
    }
    for (int frame = 0; frame < 8; ++frame) {
        EXPECT_GT(straight(cellPixel(GourdArt::wake(), frame, {44.8, 11}, 2)).alpha, 0.5) << frame;
        // (47, 20) stays clear in every wake frame.
        EXPECT_EQ(cellPixel(GourdArt::wake(), frame, {47, 20}, 2).alpha, 0) << frame;
    }
}

} // namespace
} // namespace grubin
