/*
 * Tests ArtworkCache, which turns a PartArt into a bitmap once per key and then hands back the
 * kept bitmap. `bucket` rounds a scale up to a power of 1.12, and `cacheKey` joins the part name,
 * a side letter and the bucket. `seed` hashes a key into the start of the random source handed to
 * the drawing code. CountingPart supplies art whose drawing code counts its calls and records its
 * first random word. It reports through shared pointers, so the lambda copies held in PartArt
 * values still report to the test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Rendering/Artwork/ArtworkCache.hpp"
#include "Rendering/Artwork/Ink.hpp"
#include "Rendering/Artwork/Paint.hpp"

namespace grubin {
namespace {

/// A part that counts its paintings and records the first word its random source gives.
struct CountingPart {
    // The counter and the record are shared_ptrs so that every PartArt made by art(), and every
    // copy of it, updates the one count the test reads.
    std::shared_ptr<std::atomic<int>> paintings = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::vector<std::uint64_t>> firstDraws = std::make_shared<std::vector<std::uint64_t>>();

    PartArt art(Rect canvas) const {
        // The lambda captures the pointers, not the part, so it stays valid however long the cache
        // keeps the PartArt.
        return {canvas, [paintings = paintings, firstDraws = firstDraws](ArtCanvas& c) {
                    ++*paintings;
                    firstDraws->push_back(c.random.next());
                    // A mark near the top-left corner of the canvas, above the body axis.
                    c.context.setFillColor(Ink::black(1));
                    // The mark covers x 0...2 and y 3...5 in design units, which the mirroring
                    // test below relies on.
                    c.context.fillRect(Rect(0, 3, 2, 2));
                }};
    }
};

// 1.05 lies above 1.12^0 = 1, so it rounds up to 1.12^1. 2.0 lies between 1.12^6 ≈ 1.974 and
// 1.12^7 ≈ 2.211, so it takes exponent 7. 1.9 still fits under 1.12^6. The suffix is the bucket in
// thousandths with the fraction dropped, so 1.974 gives 1973. Exponent -26 (≈ 0.0525) is the
// lowest bucket, since 1.12^-27 ≈ 0.047 falls below 0.05. Smaller scales, zero and negatives clamp
// to it.
TEST(ArtworkCacheBucket, QuantisesUpToThePowersOf112) {
    struct Case {
        double scale;
        int exponent;
        const char* suffix;
    };
    const Case cases[] = {
        {1.0, 0, "1000"},  {1.05, 1, "1120"}, {1.12, 1, "1120"},   {2.0, 7, "2210"},      {2.2, 7, "2210"},
        {1.9, 6, "1973"},  {0.5, -6, "506"},  {0.05, -26, "52"},   {0.01, -26, "52"},     {-3, -26, "52"},
        {0, -26, "52"},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ArtworkCache::bucket(c.scale), std::pow(1.12, c.exponent)) << c.scale;
        EXPECT_EQ(ArtworkCache::cacheKey("ant.head", true, ArtworkCache::bucket(c.scale)),
                  std::string("ant.head|L|") + c.suffix)
            << c.scale;
    }
    // The quantised scale is never below the asked one.
    for (double scale = 0.05; scale < 40; scale *= 1.013) EXPECT_GE(ArtworkCache::bucket(scale), scale);
}

// R names the unmirrored side and L the mirrored one. An empty name still gives a key. Infinity,
// NaN and even the finite 1e300 give none.
TEST(ArtworkCacheBucket, KeysNameTheSideAndRefuseScalesBeyondCounting) {
    EXPECT_EQ(ArtworkCache::cacheKey("cockroach.tegmina", false, 1), "cockroach.tegmina|R|1000");
    EXPECT_EQ(ArtworkCache::cacheKey("", true, 1.12), "|L|1120");
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(ArtworkCache::cacheKey("ant.head", false, infinity));
    EXPECT_FALSE(ArtworkCache::cacheKey("ant.head", false, std::nan("")));
    EXPECT_FALSE(ArtworkCache::cacheKey("ant.head", false, 1e300));
}

// The expected words are fixed, so any change to the hash shows up here. Different part names must
// seed different sequences.
TEST(ArtworkCacheSeed, IsFnv1aOverTheKeysBytes) {
    EXPECT_EQ(ArtworkCache::seed(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(ArtworkCache::seed("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(ArtworkCache::seed("foobar"), 0x85944171f73967e8ULL);
    EXPECT_NE(ArtworkCache::seed("ant.head"), ArtworkCache::seed("ant.gaster"));
}

// At bucket 1.12 the 20 × 10 canvas is 22.4 × 11.2 pixels, rounded up to 23 × 12.
TEST(ArtworkCacheImage, CoversTheCanvasRoundedUpToWholePixels) {
    ArtworkCache cache;
    CountingPart part;
    const auto image = cache.image(part.art(Rect(-10, -5, 20, 10)), "test.size", 1.12, false);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 23);
    EXPECT_EQ(image->height(), 12);
    EXPECT_TRUE(cache.contains("test.size|R|1120"));
}

TEST(ArtworkCacheImage, ScalesInOneStepShareOneBitmap) {
    ArtworkCache cache;
    CountingPart part;
    const PartArt art = part.art(Rect(0, 0, 10, 10));
    const auto atTwo = cache.image(art, "test.step", 2.0, false);
    const auto atTwoPointTwo = cache.image(art, "test.step", 2.2, false);
    ASSERT_TRUE(atTwo);
    EXPECT_EQ(atTwo, atTwoPointTwo);
    EXPECT_EQ(*part.paintings, 1);
    // 1.9 falls one step lower.
    const auto atOnePointNine = cache.image(art, "test.step", 1.9, false);
    ASSERT_TRUE(atOnePointNine);
    EXPECT_NE(atOnePointNine, atTwo);
    EXPECT_EQ(*part.paintings, 2);
    EXPECT_EQ(atOnePointNine->width(), 20);
    EXPECT_EQ(atTwo->width(), 23);
}

// A 10-unit-tall canvas at scale 1 gives 10 rows, and pixelYUp counts rows from the bottom. Plain
// art sits at y − minY, so y 3...5 becomes 5...7 and row 6 is inside. Mirrored art is measured
// down from maxY 8, so it lands at 3...5 and row 4 is inside.
TEST(ArtworkCacheImage, PlacesDesignPointsFromTheLowerLeftAndMirrorsAcrossTheAxis) {
    ArtworkCache cache;
    CountingPart part;
    // Canvas x 0...10, y −2...8: the mark covers x 0...2, y 3...5.
    const PartArt art = part.art(Rect(0, -2, 10, 10));
    const auto plain = cache.image(art, "test.sides", 1, false);
    const auto mirrored = cache.image(art, "test.sides", 1, true);
    ASSERT_TRUE(plain && mirrored);
    EXPECT_NE(plain, mirrored);
    EXPECT_EQ(*part.paintings, 2);
    // Plain: y 3...5 is 5...7 pixels above the bottom. Mirrored: maxY − y = 3...5.
    EXPECT_EQ(plain->pixelYUp(1, 6).alpha, 255);
    EXPECT_EQ(plain->pixelYUp(1, 4).alpha, 0);
    EXPECT_EQ(mirrored->pixelYUp(1, 4).alpha, 255);
    EXPECT_EQ(mirrored->pixelYUp(1, 6).alpha, 0);
    // One is the other turned top to bottom.
    for (int row = 0; row < 10; ++row) {
        for (int x = 0; x < 10; ++x) EXPECT_EQ(plain->pixel(x, row), mirrored->pixel(x, 9 - row));
    }
    EXPECT_TRUE(cache.contains("test.sides|R|1000"));
    EXPECT_TRUE(cache.contains("test.sides|L|1000"));
}

// Scales 1.0, 1.5 and 3.0 fall in three different buckets, so all six images are painted anew.
// Each starts from a source seeded by the name alone, whatever the side or scale.
TEST(ArtworkCacheImage, EverySideAndScaleOfAPartDrawsTheSameSequence) {
    ArtworkCache cache;
    CountingPart part;
    const PartArt art = part.art(Rect(0, 0, 4, 4));
    for (const double scale : {1.0, 1.5, 3.0}) {
        for (const bool mirrored : {false, true}) EXPECT_TRUE(cache.image(art, "test.draws", scale, mirrored));
    }
    ASSERT_EQ(part.firstDraws->size(), 6u);
    RandomSource reference(ArtworkCache::seed("test.draws"));
    const std::uint64_t expected = reference.next();
    for (const std::uint64_t draw : *part.firstDraws) EXPECT_EQ(draw, expected);
}

// None of these cases paints or stores anything. The 8192-unit sides at scale 1 give 8192 pixels
// and are refused, while 8191 is accepted. A zero width is refused as empty. The scale-1 cases
// would share the key checked afterwards.
TEST(ArtworkCacheImage, ScalesThatGiveNoBitmapGiveNoImageAndKeepNothing) {
    ArtworkCache cache;
    CountingPart part;
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        Rect canvas;
        double scale;
    };
    const Case cases[] = {
        {Rect(0, 0, 10, 10), infinity},
        {Rect(0, 0, 10, 10), -infinity},
        {Rect(0, 0, 10, 10), std::nan("")},
        {Rect(0, 0, 10, 10), 1e300},
        {Rect(0, 0, 10, 10), std::numeric_limits<double>::max()},
        {Rect(0, 0, 8192, 1), 1},  // 8192 pixels wide
        {Rect(0, 0, 1, 8192), 1},
        {Rect(0, 0, 0, 10), 1},    // empty
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(cache.image(part.art(c.canvas), "test.none", c.scale, false)) << c.scale;
    }
    EXPECT_EQ(*part.paintings, 0);
    EXPECT_FALSE(cache.contains("test.none|R|1000"));
    // The largest side that is allowed.
    EXPECT_TRUE(cache.image(part.art(Rect(0, 0, 8191, 1)), "test.widest", 1, false));
}

// Null drawing code gives no image and stores nothing, so the next request under the same key
// paints again. Drawing code that marks no pixels still gives an image.
TEST(ArtworkCacheImage, AFailedPaintingIsTriedAgain) {
    ArtworkCache cache;
    int attempts = 0;
    // No drawing code: nothing to paint.
    const PartArt nothing{Rect(0, 0, 4, 4), nullptr};
    EXPECT_FALSE(cache.image(nothing, "test.retry", 1, false));
    EXPECT_FALSE(cache.contains("test.retry|R|1000"));
    const PartArt something{Rect(0, 0, 4, 4), [&](ArtCanvas&) { ++attempts; }};
    EXPECT_TRUE(cache.image(something, "test.retry", 1, false));
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(cache.contains("test.retry|R|1000"));
}

// Both calls return the one object.
TEST(ArtworkCacheShared, IsOneCache) { EXPECT_EQ(&ArtworkCache::shared(), &ArtworkCache::shared()); }

} // namespace
} // namespace grubin
