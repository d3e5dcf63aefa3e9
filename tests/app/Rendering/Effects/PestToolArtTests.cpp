#include <gtest/gtest.h>

#include "Support/StripPixels.hpp"
#include "Rendering/Effects/PestToolArt.hpp"
#include "Rendering/Effects/PestToolPictures.hpp"

namespace grubin {
namespace {

using testsupport::stillPixel;
using testsupport::straight;

/// Whether every pixel of the rows from `fromRow` (y up, inclusive) to `toRow` (exclusive) is clear.
bool rowsAreClear(const Bitmap& image, int fromRow, int toRow) {
    for (int y = fromRow; y < toRow; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelYUp(x, y).alpha != 0) return false;
        }
    }
    return true;
}

TEST(PestToolArt, PicturesHaveTheirSizesAndAreKeptOnceDrawn) {
    PestToolArt::prepare();
    struct Case {
        const std::shared_ptr<const Bitmap>& (*read)();
        std::shared_ptr<const Bitmap> (*fresh)();
        int width;
        int height;
    };
    for (const Case c : {Case{PestToolArt::spray, pesttoolart::makeSprayCan, 90, 138},
                         Case{PestToolArt::valve, pesttoolart::makeValve, 36, 24},
                         Case{PestToolArt::fire, pesttoolart::makeFlamethrower, 132, 78},
                         Case{PestToolArt::gust, pesttoolart::makeGust, 108, 108}}) {
        const auto& image = c.read();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->height(), c.height);
        EXPECT_EQ(c.read().get(), image.get());
        EXPECT_TRUE(c.fresh()->samePixels(*image));
    }
}

TEST(PestToolArt, NothingIsDrawnOutsideTheTools) {
    // The can ends at 42.9 points, the flamethrower at 21.4; the gust lies between 10 and 28.7.
    EXPECT_TRUE(rowsAreClear(*PestToolArt::spray(), 129, 138));
    EXPECT_FALSE(rowsAreClear(*PestToolArt::spray(), 126, 129));
    EXPECT_TRUE(rowsAreClear(*PestToolArt::fire(), 65, 78));
    EXPECT_FALSE(rowsAreClear(*PestToolArt::fire(), 60, 65));
    EXPECT_TRUE(rowsAreClear(*PestToolArt::gust(), 0, 30));
    EXPECT_TRUE(rowsAreClear(*PestToolArt::gust(), 87, 108));
    // The grip dips below the canvas and is cut off flat there.
    EXPECT_GT(stillPixel(*PestToolArt::fire(), {12.2, 0}, 3).alpha, 200);
}

TEST(PestToolArt, TheToolsHaveTheirColours) {
    // An orange can with a pale gold label; an orange-brown tank; a cream gust.
    const auto can = straight(stillPixel(*PestToolArt::spray(), {12, 9}, 3));
    EXPECT_EQ(can.alpha, 1);
    EXPECT_GT(can.red, can.green);
    EXPECT_GT(can.green, can.blue);
    const auto label = straight(stillPixel(*PestToolArt::spray(), {15, 16}, 3));
    EXPECT_GT(label.red, 0.9);
    EXPECT_GT(label.green, 0.85);
    const auto tank = straight(stillPixel(*PestToolArt::fire(), {10, 18}, 3));
    EXPECT_GT(tank.red, tank.green);
    EXPECT_GT(tank.green, tank.blue);
    const auto gust = straight(stillPixel(*PestToolArt::gust(), {18, 15}, 3));
    EXPECT_GT(gust.alpha, 0.8);
    EXPECT_GT(gust.red, 0.9);
    EXPECT_GT(gust.blue, 0.75);
}

TEST(PestToolArt, ACrescentTapersToPointsAtBothEnds) {
    const Path band = pesttoolart::crescent({0, 0}, 10, 0, 3, 1);
    const auto& elements = band.elements();
    ASSERT_EQ(elements.size(), 51u); // 25 outer points, 25 inner ones, and the close
    EXPECT_EQ(elements[0].points[0], elements[49].points[0]);
    EXPECT_NEAR(elements[24].points[0].distance(elements[25].points[0]), 0, 1e-12);
    // Widest in the middle: 1 on either side of the arc.
    EXPECT_NEAR(elements[12].points[0].distance({0, 0}), 11, 1e-12);
    EXPECT_NEAR(elements[37].points[0].distance({0, 0}), 9, 1e-12);
}

} // namespace
} // namespace grubin
