/*
 * Runs catalog and cache lookups from threadCount threads, released together by a latch so their
 * first requests overlap. The tests check that concurrent first requests build each species design
 * once, and that every thread gets the same design object. They also check that racing cache
 * misses for one key give images with identical pixels. Each thread writes only its own slot of a
 * results array, and the results are compared after every thread has joined.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "Foundation/RawValue.hpp"
#include "Rendering/Artwork/ArtworkCache.hpp"
#include "Rendering/Artwork/InsectDesignCatalog.hpp"

namespace grubin {
namespace {

constexpr int threadCount = 4;

TEST(InsectDesignCatalogThreads, ConcurrentFirstRequestsMakeEachSpeciesOnce) {
    constexpr std::size_t speciesCount = allCases<InsectSpecies>().size();
    // One atomic counter per species, indexed by caseIndex and bumped by the factory the catalog
    // calls.
    std::array<std::atomic<int>, speciesCount> makes{};
    InsectDesignCatalog catalog([&](InsectSpecies species) {
        ++makes[caseIndex(species)];
        return makeInsectDesign(species);
    });
    std::array<std::array<const InsectDesign*, speciesCount>, threadCount> seen{};
    std::latch start(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            // Waiting here until all threads have arrived makes the first lookups run together
            // rather than one after another.
            start.arrive_and_wait();
            // Each thread asks in its own order, so first requests for one species collide.
            for (std::size_t i = 0; i < speciesCount; ++i) {
                // Thread t starts 3t places further round the list and wraps with the modulus, so
                // each thread meets the species in a different order.
                const std::size_t index = (i + static_cast<std::size_t>(t) * 3) % speciesCount;
                seen[t][index] = &catalog.design(allCases<InsectSpecies>()[index]);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t index = 0; index < speciesCount; ++index) {
        // Each species must be made exactly once, every thread must hold the same pointer, and
        // that design must carry its own species.
        EXPECT_EQ(makes[index], 1) << rawValue(allCases<InsectSpecies>()[index]);
        for (int t = 1; t < threadCount; ++t) EXPECT_EQ(seen[t][index], seen[0][index]);
        EXPECT_EQ(seen[0][index]->species, allCases<InsectSpecies>()[index]);
    }
}

TEST(InsectDesignCatalogThreads, TheSharedCatalogHandsEveryThreadOneDesign) {
    std::array<const InsectDesign*, threadCount> seen{};
    std::latch start(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            seen[t] = &InsectDesignCatalog::shared().design(InsectSpecies::cockroach);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 1; t < threadCount; ++t) EXPECT_EQ(seen[t], seen[0]);
}

TEST(ArtworkCacheThreads, ConcurrentMissesPaintTheSamePixels) {
    ArtworkCache cache;
    const InsectDesign& design = InsectDesignCatalog::shared().design(InsectSpecies::ant);
    // Four ant parts, each asked for unmirrored in even slots and mirrored in odd slots, giving
    // partCount × 2 images per thread.
    const PartArt* parts[] = {&design.thorax, &design.abdomen, &design.head, &design.legs[0].segments[0]};
    constexpr std::size_t partCount = std::size(parts);
    std::array<std::array<ArtworkCache::Image, partCount * 2>, threadCount> images{};
    std::latch start(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (std::size_t i = 0; i < partCount; ++i) {
                const std::string key = "ant.part" + std::to_string(i);
                // Every thread uses the same key and scale, so all of them race on the same
                // misses.
                images[t][2 * i] = cache.image(*parts[i], key, 1.5, false);
                images[t][2 * i + 1] = cache.image(*parts[i], key, 1.5, true);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < partCount * 2; ++i) {
        ASSERT_TRUE(images[0][i]);
        for (int t = 1; t < threadCount; ++t) {
            ASSERT_TRUE(images[t][i]);
            // Pixels are compared rather than pointers, so the check holds whether or not racing
            // misses end up sharing one bitmap.
            EXPECT_TRUE(images[t][i]->samePixels(*images[0][i])) << i;
        }
    }
    // Afterwards every request is a hit on the one kept bitmap.
    EXPECT_EQ(cache.image(*parts[0], "ant.part0", 1.5, false), cache.image(*parts[0], "ant.part0", 1.45, false));
}

} // namespace
} // namespace grubin
