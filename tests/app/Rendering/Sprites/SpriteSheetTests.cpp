/*
 * Tests the pieces that turn insect designs into sprite sheets. These are packing frame bitmaps
 * into one atlas with margins and gaps, finding painted alpha bounds, and rendering single frames
 * that ignore where a pose is placed. They also include measuring sprite extents and building
 * whole sheets per species, with a charred atlas prepared in the background. Atlas rectangles are
 * checked in normalized coordinates measured from the bottom-left, and pictures of each species'
 * atlas, shadow and charred atlas are written out for inspection.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Rendering/Artwork/InsectDesignCatalog.hpp"
#include "Rendering/Canvas/Context.hpp"
#include "Rendering/Sprites/SpecimenRenderer.hpp"
#include "Rendering/Sprites/AlphaBounds.hpp"
#include "Rendering/Sprites/SpriteAtlas.hpp"
#include "Rendering/Sprites/SpriteClipBook.hpp"
#include "Rendering/Sprites/SpriteFrameRenderer.hpp"
#include "Rendering/Sprites/SpriteGeometry.hpp"
#include "Rendering/Sprites/SpriteSheet.hpp"
#include "Simulation/SpeciesProfile.hpp"
#include "Support/Eventually.hpp"
#include "Support/PartPainting.hpp"

namespace grubin {
namespace {

using enum SpriteClip;

// Paints a solid bitmap of the given size; the context is scoped so its drawing is finished before
// the bitmap is shared.
std::shared_ptr<const Bitmap> filled(int width, int height, Color color) {
    auto bitmap = Bitmap::make(width, height);
    {
        Context context(*bitmap);
        context.setFillColor(color);
        context.fillRect(Rect(0, 0, width, height));
    }
    return std::move(*bitmap).share();
}

TEST(SpriteAtlasPacking, LaysCellsOutInRowsFromTheTop) {
    std::vector<SpriteFrameList> lists(3);
    lists[0].key = {stand, {}};
    lists[1].key = {walk, {}};
    lists[2].key = {walk, {.carrying = true}};
    // Six frames go to the stand list and twenty-four to the carrying walk list; the plain walk
    // list stays empty.
    for (int i = 0; i < 30; ++i) {
        lists[i < 6 ? 0 : 2].images.push_back(filled(100, 80, {i / 30.0, 0, 0, 1}));
    }
    const SpriteAtlas atlas = SpriteAtlas::pack(lists);
    ASSERT_TRUE(atlas.image);
    // Cells are 100 by 80 with a 3-pixel margin and 6-pixel gaps. Five columns take 3 + 5 × 106 −
    // 6 + 3 = 530, and six rows of five hold the 30 frames in 3 + 6 × 86 − 6 + 3 = 516.
    EXPECT_EQ(atlas.image->width(), 530);
    EXPECT_EQ(atlas.image->height(), 516);
    EXPECT_FALSE(atlas.frames.contains(lists[1].key)) << "a list without frames gets no entry";
    const Rect first = atlas.frames.at(lists[0].key)[0];
    // The first cell starts the top row at the left: x = 3, and y = 516 − 3 − 80 = 433 from the
    // bottom.
    EXPECT_EQ(first, Rect(3 / 530.0, 433 / 516.0, 100 / 530.0, 80 / 516.0));
    // Frame 6 is the second cell of the second row: x = 3 + 106 = 109 and y = 433 − 86 = 347.
    EXPECT_EQ(atlas.frames.at(lists[2].key)[0], Rect(109 / 530.0, 347 / 516.0, 100 / 530.0, 80 / 516.0));
    // Frame 6 sits at (109, 347) from the bottom-left; its neighbours' gaps stay clear.
    EXPECT_EQ(atlas.image->pixelYUp(109, 347), lists[2].images[0]->pixel(0, 0));
    // Column 108 lies in the gap left of the cell and column 209 just past its 100 columns, so
    // both stay transparent.
    EXPECT_EQ(atlas.image->pixelYUp(108, 347).alpha, 0);
    EXPECT_EQ(atlas.image->pixelYUp(106 + 3 + 100, 347).alpha, 0);
}

TEST(SpriteAtlasPacking, SingleFramesAndLimits) {
    struct Case {
        int width, height, count;
        int atlasWidth, atlasHeight;
    };
    // Each case pads the frame by 3 pixels per side, so 10 becomes 16 and 8186 becomes 8192; the
    // 10 × 30 frame gets a height of 36 and a width of 32.
    const Case cases[] = {{10, 10, 1, 16, 16}, {10, 30, 1, 32, 36}, {8186, 10, 1, 8192, 16}};
    for (const Case& c : cases) {
        std::vector<SpriteFrameList> lists{{{stand, {}}, {}}};
        for (int i = 0; i < c.count; ++i) lists[0].images.push_back(filled(c.width, c.height, {0, 0, 1, 1}));
        const SpriteAtlas atlas = SpriteAtlas::pack(lists);
        ASSERT_TRUE(atlas.image) << c.width;
        EXPECT_EQ(atlas.image->width(), c.atlasWidth);
        EXPECT_EQ(atlas.image->height(), c.atlasHeight);
    }
    // Padded, 8187 would be 8193, one more than the widest case above, and the pack then yields
    // neither an image nor any frames.
    std::vector<SpriteFrameList> tooWide{{{stand, {}}, {filled(8187, 2, {0, 0, 1, 1})}}};
    const SpriteAtlas none = SpriteAtlas::pack(tooWide);
    EXPECT_FALSE(none.image);
    EXPECT_TRUE(none.frames.empty());
    // An empty set of lists also gives no image.
    EXPECT_FALSE(SpriteAtlas::pack({}).image);
}

TEST(SpriteAtlasPacking, KeepsEachFramesPaintedPartWithTwoPixelsAround) {
    struct Case {
        const char* name;
        int x, row; // a faint pixel; none when negative
        Rect part;
    };
    // The faint pixel at column 5, row 4 of a 20 × 10 frame is row 5 counted from the bottom. Two
    // pixels around it give x and y from 3 to 8, a 5 × 5 part. At the top-left corner the frame
    // cuts the same margin to 3 × 3, starting at y 7.
    const Case cases[] = {
        {"inside", 5, 4, Rect(3 / 20.0, 3 / 10.0, 5 / 20.0, 5 / 10.0)},
        {"at the top-left corner, cut by the frame", 0, 0, Rect(0, 7 / 10.0, 3 / 20.0, 3 / 10.0)},
        {"nothing painted: the whole frame", -1, -1, Rect(0, 0, 1, 1)},
    };
    std::vector<SpriteFrameList> lists{{{stand, {}}, {}}};
    for (const Case& c : cases) {
        auto bitmap = Bitmap::make(20, 10);
        // Sets only the alpha byte, the fourth of each 4-byte pixel, to 1, so even the faintest
        // alpha counts as painted here.
        if (c.x >= 0) bitmap->data()[c.row * bitmap->stride() + 4 * c.x + 3] = 1;
        lists[0].images.push_back(std::move(*bitmap).share());
    }
    const SpriteAtlas atlas = SpriteAtlas::pack(lists);
    ASSERT_TRUE(atlas.image);
    const std::vector<Rect>& parts = atlas.paintedParts.at({stand, {}});
    // All three frames share one list, so its parts come in the cases' order.
    ASSERT_EQ(parts.size(), std::size(cases));
    for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i], cases[i].part) << cases[i].name;
}

TEST(AlphaBoundsOf, CountsPixelsFromAlphaSeven) {
    for (const int alpha : {6, 7}) {
        auto bitmap = Bitmap::make(9, 5);
        // Alpha 6 must give no bounds, and alpha 7 a one-pixel box at column 3, row 2.
        bitmap->data()[2 * bitmap->stride() + 4 * 3 + 3] = static_cast<std::uint8_t>(alpha);
        const auto box = AlphaBounds::of(*bitmap);
        if (alpha == 6) {
            EXPECT_FALSE(box);
        } else {
            ASSERT_TRUE(box);
            EXPECT_EQ(*box, (PixelRect{3, 2, 1, 1}));
        }
    }
}

TEST(SpriteFrameRendering, FramesIgnoreThePosesPlaceHeadingAndLengthAndRefuseBadSizes) {
    const InsectDesign& design = InsectDesignCatalog::shared().design(InsectSpecies::ant);
    // The 128 × 80 extent at 0.25 gives a 32 × 20 point frame with the origin at 16 and 10;
    // rendering at scale 2 makes 64 × 40 pixels.
    SpriteFrameRenderer renderer(design, Rect(-64, -40, 128, 80), 0.25, 2);
    EXPECT_EQ(renderer.pointSize(), (Size{32, 20}));
    EXPECT_EQ(renderer.anchor(), (Point{16, 10}));
    const InsectPose still = SpecimenRenderer::restingPose(InsectSpecies::ant, 25, {0, 0}, 0);
    InsectPose moved = still;
    moved.heading = 2;
    moved.position = {500, 300};
    moved.bodyLength = 80;
    // Heading, position and body length differ between the two poses, yet the bitmaps must match
    // pixel for pixel.
    const auto a = renderer.render(still);
    const auto b = renderer.render(moved);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->width(), 64);
    EXPECT_EQ(a->height(), 40);
    EXPECT_TRUE(a->samePixels(*b));

    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 4096.0}) {
        // Dividing by 128 makes the frame's pixel width the bad value itself, NaN, infinity or
        // 4096, and render must refuse each one.
        SpriteFrameRenderer broken(design, Rect(-64, -40, 128, 80), bad / 128, 1);
        EXPECT_FALSE(broken.render(still)) << bad;
    }
}

TEST(SpriteGeometryExtent, WithDeathHoldsTheLivingExtent) {
    const Rect living = SpriteGeometry::extent(InsectSpecies::cockroach, false);
    const Rect all = SpriteGeometry::extent(InsectSpecies::cockroach, true);
    // Uniting with the living extent leaves the death extent unchanged, so the death extent
    // contains the living one.
    EXPECT_EQ(all.united(living), all);
    EXPECT_GT(living.width(), 100) << "the body and its legs";
    EXPECT_LT(living.width(), 2.4 * InsectDesignCatalog::shared().design(InsectSpecies::cockroach).reach);
    // A second call must return the same rectangle.
    EXPECT_EQ(SpriteGeometry::extent(InsectSpecies::cockroach, true), all);
}

class SpriteSheetTest : public ::testing::Test {
protected:
    static std::shared_ptr<SpriteSheet> small(InsectSpecies species) {
        // Sheets at 72 percent of the species' body length and scale 1 keep these tests small.
        return SpriteSheet::make(species, SpeciesProfile::of(species).bodyLength * 0.72, 1);
    }
};

TEST_F(SpriteSheetTest, EverySpeciesRendersEveryFrameIntoItsAtlas) {
    for (const InsectSpecies species : allCases<InsectSpecies>()) {
        const auto sheet = small(species);
        SCOPED_TRACE(rawValue(species));
        ASSERT_TRUE(sheet->atlas());
        std::size_t frames = 0;
        for (const auto& [key, rects] : sheet->frames()) frames += rects.size();
        int expected = 0;
        for (const SpriteClip clip : SpriteClipBook::clips(species)) {
            // Every clip adds its frame count once per variant.
            expected += SpriteClipBook::frameCount(clip, species) *
                        static_cast<int>(SpriteClipBook::variants(species, clip).size());
        }
        EXPECT_EQ(frames, static_cast<std::size_t>(expected));
        const Rect extent = SpriteGeometry::extent(species, true);
        // Extents are measured for a body length of 100, so the frame width scales with the
        // sheet's body length.
        EXPECT_NEAR(sheet->frameSize().width, extent.width() * sheet->bodyLength() / 100, 1e-9);
        // The byte count covers the atlas alone: stride times height.
        EXPECT_EQ(sheet->byteCount(), static_cast<std::size_t>(sheet->atlas()->stride() * sheet->atlas()->height()));
        ASSERT_TRUE(sheet->shadow().image);
        // Shown at the sheet's scale, the shadow must not be shrunk by a third or more, which
        // takes the canvas's slow filtered path.
        EXPECT_LT(sheet->shadow().image->width() / (sheet->shadow().bounds.width() * sheet->scale()), 1 / 0.75);
        EXPECT_TRUE(sheet->clips().contains(dead));
        const std::string name(rawValue(species));
        testsupport::writeTestPicture(*sheet->atlas(), "sprite-atlas-" + name + ".png");
        testsupport::writeTestPicture(*sheet->shadow().image, "sprite-shadow-" + name + ".png");
        // The charred atlas is made in the background, so the test polls until it appears.
        sheet->prepareCharredAtlas();
        ASSERT_TRUE(testing::eventually([&] { return sheet->charredAtlas() != nullptr; }));
        const auto charred = sheet->charredAtlas();
        EXPECT_EQ(charred->width(), sheet->atlas()->width());
        const Pixel centre = sheet->atlas()->pixel(charred->width() / 2, charred->height() / 2);
        // Charring keeps the alpha, checked here at the centre pixel.
        EXPECT_EQ(charred->pixel(charred->width() / 2, charred->height() / 2).alpha, centre.alpha);
        testsupport::writeTestPicture(*charred, "sprite-charred-" + name + ".png");
    }
}

TEST_F(SpriteSheetTest, LooksUpFramesWithThePlainFallbackAndBuildsTheSameAtlasTwice) {
    const auto sheet = small(InsectSpecies::ant);
    // Grooming the antenna while carrying is looked up as the plain groomAntenna variant's first
    // frame.
    InsectPose grooming = SpecimenRenderer::restingPose(InsectSpecies::ant, 20, {}, 0);
    grooming.isCarrying = true;
    grooming.grooming = GroomingAction::antenna;
    const auto frame = sheet->frame(grooming);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->contentsRect, sheet->frames().at({groomAntenna, {}})[0]);
    EXPECT_EQ(frame->bakedAltitude, 0);
    EXPECT_EQ(frame->paintedPart, sheet->paintedParts().at({groomAntenna, {}})[0]);

    const auto again = small(InsectSpecies::ant);
    // Building the same sheet again yields identical pixels.
    EXPECT_TRUE(again->atlas()->samePixels(*sheet->atlas()));

    // A charred atlas is attempted once; a second request does nothing.
    sheet->prepareCharredAtlas();
    sheet->prepareCharredAtlas();
    ASSERT_TRUE(testing::eventually([&] { return sheet->charredAtlas() != nullptr; }));
    const auto charred = sheet->charredAtlas();
    sheet->prepareCharredAtlas();
    // A request after the charred atlas exists leaves the same object in place.
    EXPECT_EQ(sheet->charredAtlas(), charred);
}

TEST_F(SpriteSheetTest, SizesThatAreNotNumbersGiveNoFrames) {
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // NaN and infinite body lengths still give a sheet object, but with no atlas, zero bytes,
        // no frame for any pose and no charred atlas.
        const auto sheet = SpriteSheet::make(InsectSpecies::ladybug, bad, 1);
        EXPECT_FALSE(sheet->atlas());
        EXPECT_EQ(sheet->byteCount(), 0u);
        EXPECT_FALSE(sheet->frame(SpecimenRenderer::restingPose(InsectSpecies::ladybug, 12, {}, 0)));
        sheet->prepareCharredAtlas();
        EXPECT_FALSE(sheet->charredAtlas());
    }
}

} // namespace
} // namespace grubin
