/*
 * Tests a store that renders sprite sheets away from the main loop and hands them out by species,
 * size and rounded scale. The store is given a gated builder, and each build blocks until the test
 * allows it. A test can therefore ask for a sheet, see that it is missing, release builds, and
 * then run the resulting publications on a manually driven main loop. The tests cover one build
 * per key, dropping renders that a retain made stale, prewarming, and the fixed rules for names,
 * keys and size classes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "Foundation/ManualMainLoop.hpp"
#include "Rendering/Sprites/SpecimenRenderer.hpp"
#include "Rendering/Sprites/SpriteSheetStore.hpp"
#include "Support/Eventually.hpp"

namespace grubin {
namespace {

/// Builds tiny sheets, each only once the test lets it finish.
class GatedBuilder {
public:
    // Blocks the calling worker until allow has granted a slot, then uses up one slot and counts
    // the build; the returned sheet carries only the key's species and scale.
    std::shared_ptr<SpriteSheet> build(const SpriteSheetStore::Key& key, double) {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [&] { return allowed_ > 0; });
        --allowed_;
        ++builds_;
        return std::make_shared<SpriteSheet>(key.species, 1, key.scale, Size{1, 1}, Point{}, SpriteClipSet{},
                                             SpriteSheet::Shadow{}, SpriteAtlas{});
    }
    // Adds count slots under the lock, then wakes every waiting build after the lock is released.
    void allow(int count) {
        {
            std::lock_guard lock(mutex_);
            allowed_ += count;
        }
        opened_.notify_all();
    }
    // Read under the lock because builds finish on other threads.
    int builds() {
        std::lock_guard lock(mutex_);
        return builds_;
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    // Builds that may still pass the gate; builds_ counts those that already did.
    int allowed_ = 0;
    int builds_ = 0;
};

class SpriteSheetStoreTest : public ::testing::Test {
protected:
    // Opens the gate wide before the members are destroyed, so any build still waiting on the
    // condition variable can return instead of blocking forever.
    ~SpriteSheetStoreTest() override { builder.allow(1000); }

    /// Lets `count` more builds finish and runs their publications.
    void finish(int count) {
        // The target is taken before the gate opens, so builds that finished earlier don't count
        // toward this call.
        const int target = builder.builds() + count;
        builder.allow(count);
        // Waits for the builds and also for their publications to be queued on the loop; only then
        // does runPending deliver them on this thread.
        ASSERT_TRUE(testing::eventually([&] { return builder.builds() >= target && loop.pendingCount() >= static_cast<std::size_t>(count); }));
        loop.runPending();
    }

    GatedBuilder builder;
    ManualMainLoop loop;
    // Declared after builder and loop, so both are constructed before the store is given them.
    SpriteSheetStore store{loop, [this](const SpriteSheetStore::Key& key, double length) { return builder.build(key, length); }};
    const GuestTicket ant{InsectSpecies::ant, 0, InsectSize::small};
};

TEST_F(SpriteSheetStoreTest, RequestsOnceAndPublishesOnTheMainLoop) {
    // 1.5 and 2.4 both round to scale 2, so the second request joins the first and only one build
    // is started.
    EXPECT_FALSE(store.sheet(InsectSpecies::ant, InsectSize::small, 1.5));
    EXPECT_FALSE(store.sheet(InsectSpecies::ant, InsectSize::small, 2.4));
    finish(1);
    const auto sheet = store.sheet(InsectSpecies::ant, InsectSize::small, 2);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->scale(), 2);
    EXPECT_EQ(builder.builds(), 1) << "one render for the key";
    // Asks for a new key whose build is left gated; the last finish lets it complete before
    // teardown.
    EXPECT_FALSE(store.sheet(InsectSpecies::ant, InsectSize::small, 2.5)) << "2.5 rounds to 3";
    finish(1);
}

TEST_F(SpriteSheetStoreTest, RetainDropsStaleRendersUnlessAskedAgain) {
    EXPECT_FALSE(store.sheet(InsectSpecies::ant, InsectSize::small, 1));
    // An empty retain set starts a generation that keeps nothing, so the render already in flight
    // is stale when it lands.
    store.retain({});
    finish(1);
    // The stale render was discarded on publication, and the key no longer counts as pending.
    EXPECT_FALSE(store.isPending(SpriteSheetStore::key(InsectSpecies::ant, InsectSize::small, 1)));
    EXPECT_FALSE(store.sheet(InsectSpecies::ant, InsectSize::small, 1)) << "stale: dropped, asked again";
    // Requested after this retain, the key belongs to the new generation and its render is kept.
    store.retain({});
    EXPECT_FALSE(store.sheet(InsectSpecies::ant, InsectSize::small, 1)) << "the second request refreshes it";
    finish(1);
    EXPECT_TRUE(store.sheet(InsectSpecies::ant, InsectSize::small, 1));

    // A render whose name is kept survives the generation change; the others go.
    EXPECT_FALSE(store.sheet(InsectSpecies::ant, InsectSize::large, 1));
    // The ticket names ant-large, so that in-flight render survives, while the ant-small sheet
    // from the previous generation is dropped.
    store.retain({GuestTicket(InsectSpecies::ant, 3, InsectSize::large)});
    EXPECT_FALSE(store.sheet(InsectSpecies::ant, InsectSize::small, 1)) << "not retained";
    // One build for the retained large sheet and one for the re-requested small sheet.
    finish(2);
    EXPECT_TRUE(store.sheet(InsectSpecies::ant, InsectSize::large, 1));
    EXPECT_TRUE(store.sheet(InsectSpecies::ant, InsectSize::small, 1)) << "asked after the retain";
}

TEST_F(SpriteSheetStoreTest, PrewarmRequestsEachKeyOnce) {
    // 1.2 rounds to 1, so the three scales give keys 1 and 2, and both tickets name ant-small;
    // exactly two builds start.
    const double scales[] = {1, 2, 1.2};
    store.prewarm({ant, GuestTicket(InsectSpecies::ant, 1, InsectSize::small)}, scales);
    finish(2);
    EXPECT_TRUE(store.sheet(InsectSpecies::ant, InsectSize::small, 1));
    EXPECT_TRUE(store.sheet(InsectSpecies::ant, InsectSize::small, 2));
    EXPECT_EQ(builder.builds(), 2);
}

TEST(SpriteSheetStoreRules, NamesBodyLengthsAndSizeClasses) {
    EXPECT_EQ(SpriteSheetStore::name(InsectSpecies::fruitFly, InsectSize::small), "fruitFly-small");
    EXPECT_EQ(SpriteSheetStore::name(InsectSpecies::stagBeetle, InsectSize::large), "stagBeetle-large");
    // Keys round the scale to the nearest integer, and a NaN scale becomes 0.
    EXPECT_EQ(SpriteSheetStore::key(InsectSpecies::ant, InsectSize::small, 1.5).scale, 2);
    EXPECT_EQ(SpriteSheetStore::key(InsectSpecies::ant, InsectSize::small, 2.4).scale, 2);
    EXPECT_EQ(SpriteSheetStore::key(InsectSpecies::ant, InsectSize::small, std::nan("")).scale, 0);
    EXPECT_DOUBLE_EQ(SpriteSheetStore::sheetBodyLength(InsectSpecies::stagBeetle, InsectSize::large), 46 * 1.42);
    struct Case {
        InsectSpecies species;
        double bodyLength;
        InsectSize expected;
    };
    // fruitFly changes from small to medium between body lengths 17.2 and 17.3; a NaN length falls
    // back to small.
    const Case cases[] = {{InsectSpecies::stagBeetle, 56, InsectSize::large},
                          {InsectSpecies::fruitFly, 17.2, InsectSize::small},
                          {InsectSpecies::fruitFly, 17.3, InsectSize::medium},
                          {InsectSpecies::fruitFly, std::nan(""), InsectSize::small}};
    for (const Case& c : cases) {
        InsectPose pose = SpecimenRenderer::restingPose(c.species, c.bodyLength, {0, 0}, 0);
        EXPECT_EQ(SpriteSheetStore::sizeClass(pose), c.expected) << c.bodyLength;
    }
}

} // namespace
} // namespace grubin
