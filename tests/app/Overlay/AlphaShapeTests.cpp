#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Rendering/Canvas/Context.hpp"
#include "Overlay/AlphaShape.hpp"
#include "Rendering/Sprites/SpriteSheet.hpp"
#include "Simulation/SpeciesProfile.hpp"

namespace grubin {
namespace {

/// Where the rectangles and the picture disagree: each pixel of `area` must be covered exactly
/// once when it is at least half opaque and never otherwise, and no rectangle may leave `area`.
/// Empty when they agree; else the first few mismatches.
std::string shapeMismatches(const Bitmap& picture, const PixelRect& area, const std::vector<PixelRect>& shape) {
    std::vector<int> cover(static_cast<std::size_t>(area.area()), 0);
    const auto at = [&area](int x, int row) {
        return static_cast<std::size_t>((row - area.top) * area.width + x - area.left);
    };
    std::string mismatches;
    for (const PixelRect& rect : shape) {
        if (rect.isEmpty() || rect.intersected(area) != rect) {
            mismatches += " rectangle " + std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
                          std::to_string(rect.width) + "x" + std::to_string(rect.height) + " leaves the area;";
            continue;
        }
        for (int row = rect.top; row < rect.bottom(); ++row)
            for (int x = rect.left; x < rect.right(); ++x) ++cover[at(x, row)];
    }
    int reported = 0;
    for (int row = area.top; row < area.bottom() && reported < 5; ++row) {
        for (int x = area.left; x < area.right() && reported < 5; ++x) {
            const int wanted = picture.pixel(x, row).alpha >= shapeOpaqueFrom ? 1 : 0;
            if (cover[at(x, row)] == wanted) continue;
            mismatches += " pixel " + std::to_string(x) + "," + std::to_string(row) + " (alpha " +
                          std::to_string(picture.pixel(x, row).alpha) + ") covered " + std::to_string(cover[at(x, row)]) +
                          " times;";
            ++reported;
        }
    }
    return mismatches;
}

Bitmap drawnPicture(int width, int height, const std::function<void(Context&)>& draw) {
    auto bitmap = Bitmap::make(width, height);
    EXPECT_TRUE(bitmap);
    {
        Context context(*bitmap);
        draw(context);
    }
    return std::move(*bitmap);
}

/// A disc fading out from its centre: the half-opaque rim is a circle of another width on
/// every row, with fainter pixels around it.
Bitmap fadingDiscPicture() {
    return drawnPicture(61, 47, [](Context& context) {
        const Gradient gradient{{{0, {0, 0.8, 0.2, 1}}, {1, {0, 0.8, 0.2, 0}}}};
        context.drawRadialGradient(gradient, {30, 23}, 0, {30, 23}, 22, GradientExtension::none());
    });
}

/// A wide foot under a narrow upright: the runs of the upright sit on the left edge of the foot.
Bitmap letterLPicture() {
    return drawnPicture(40, 50, [](Context& context) {
        context.setFillColor({0.2, 0.2, 0.2, 1});
        context.fillRect(Rect(4, 4, 30, 9));
        context.fillRect(Rect(4, 13, 8, 33));
    });
}

/// A ring: two runs per row through its hole, one above and below it.
Bitmap ringPicture() {
    return drawnPicture(57, 57, [](Context& context) {
        context.setFillColor({0.9, 0.3, 0.1, 1});
        context.beginPath();
        context.addEllipse(Rect(3, 3, 50, 50));
        context.addEllipse(Rect(16, 14, 22, 26));
        context.fillPath(FillRule::evenOdd);
    });
}

TEST(OpaqueShapeScanner, TheRectanglesCoverExactlyTheHalfOpaquePixels) {
    const struct {
        const char* name;
        Bitmap picture;
    } cases[] = {{"disc", fadingDiscPicture()}, {"L", letterLPicture()}, {"ring", ringPicture()}};
    for (const auto& c : cases) {
        const PixelRect whole{0, 0, c.picture.width(), c.picture.height()};
        const std::vector<PixelRect> shape = opaqueShape(c.picture, whole);
        EXPECT_FALSE(shape.empty()) << c.name;
        EXPECT_EQ(shapeMismatches(c.picture, whole, shape), "") << c.name;
        // Only part of the picture, cut through the middle of the shape.
        const PixelRect part{7, 9, c.picture.width() - 19, c.picture.height() - 21};
        EXPECT_EQ(shapeMismatches(c.picture, part, opaqueShape(c.picture, part)), "") << c.name << ", a part";
    }
}

TEST(OpaqueShapeScanner, ASolidBlockIsOneRectangle) {
    const Bitmap block = drawnPicture(20, 16, [](Context& context) {
        context.setFillColor({0, 0, 1, 1});
        context.fillRect(Rect(3, 2, 11, 9));
    });
    EXPECT_EQ(opaqueShape(block, {0, 0, 20, 16}), (std::vector<PixelRect>{{3, 5, 11, 9}}));
}

TEST(OpaqueShapeScanner, EachFrameOfARealSpriteSheet) {
    const InsectSpecies cockroach = InsectSpecies::cockroach;
    const auto sheet = SpriteSheet::make(cockroach, SpeciesProfile::of(cockroach).bodyLength * 0.72, 1);
    ASSERT_TRUE(sheet && sheet->atlas());
    const Bitmap& atlas = *sheet->atlas();
    // One scanner for every frame, as a window reshaped frame after frame keeps it.
    OpaqueShapeScanner scanner;
    int frames = 0;
    for (const auto& [key, cells] : sheet->frames()) {
        for (const Rect& cell : cells) {
            // Cells are unit rectangles from the bottom-left; the scanner takes rows from the top.
            const int left = static_cast<int>(cell.minX() * atlas.width() + 0.5);
            const int width = static_cast<int>(cell.width() * atlas.width() + 0.5);
            const int height = static_cast<int>(cell.height() * atlas.height() + 0.5);
            const int top = atlas.height() - static_cast<int>(cell.minY() * atlas.height() + 0.5) - height;
            const PixelRect area{left, top, width, height};
            std::vector<PixelRect> shape{{0, 0, 1, 1}};
            scanner.scan(atlas, area, shape);
            ASSERT_EQ(shape.front(), (PixelRect{0, 0, 1, 1})) << "the scanner appends";
            shape.erase(shape.begin());
            ASSERT_EQ(shapeMismatches(atlas, area, shape), "") << "frame " << frames;
            ++frames;
        }
    }
    EXPECT_GT(frames, 10);
}

} // namespace
} // namespace grubin
