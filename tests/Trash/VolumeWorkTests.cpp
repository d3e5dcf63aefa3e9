/*
 * Tests VolumeWork, which keeps one line of pieces per volume. It maps a trash folder to its
 * volume. It runs the pieces on one volume singly and in order. A volume whose call hangs does not
 * hold up other volumes. A worker still finishes its line after the VolumeWork that owned it is
 * gone. Promises carry each finding back from the workers, and shared pointers keep them alive for
 * as long as a worker may touch them.
 */
#include "Trash/VolumeWork.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace grubin {
namespace {

/// A volume call that does not return until the test lets it.
struct Hang {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> entered;

    std::function<void()> piece() {
        // `entered` is moved into a shared pointer so the lambda stays copyable for std::function.
        // As a result, piece() can be called only once per Hang.
        return [released = released, entered = std::make_shared<std::promise<void>>(std::move(entered))] {
            entered->set_value();
            released.wait();
        };
    }
};

TEST(VolumeWork, TheVolumeOfATrashFolderIsItsTopFolder) {
    const struct {
        const char* folder;
        const char* volume;
    } cases[] = {
        {"/media/ann/Stick/.Trash-1000/files", "/media/ann/Stick"},
        {"/media/ann/Stick/.Trash/1000/files", "/media/ann/Stick"},
        {"/mnt/share with space/.Trash-0/files", "/mnt/share with space"},
        {"/srv/elsewhere/files", "/srv/elsewhere/files"},
    };
    // Both trash layouts, .Trash-uid and .Trash/uid, give the folder above them. A folder with no
    // trash part gives itself.
    for (const auto& c : cases) EXPECT_EQ(VolumeWork::volumeOf(c.folder), c.volume) << c.folder;
}

TEST(VolumeWork, PiecesOnOneVolumeRunOneAtATimeInOrder) {
    VolumeWork work;
    std::mutex mutex;
    std::vector<int> order;
    int running = 0;
    int mostAtOnce = 0;
    auto done = std::make_shared<std::promise<void>>();
    for (int piece = 0; piece < 20; ++piece) {
        ASSERT_TRUE(work.post("/mnt/a", [&, piece] {
            {
                const std::lock_guard lock(mutex);
                // The 200 µs sleep widens the window in which any overlap would raise this above
                // 1.
                mostAtOnce = std::max(mostAtOnce, ++running);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            {
                const std::lock_guard lock(mutex);
                --running;
                order.push_back(piece);
            }
            // Told after the lock is let go, and through a promise the worker holds: the test's
            // state goes with the test while `set_value` may still be returning.
            if (piece == 19) done->set_value();
        }));
    }
    done->get_future().wait();
    EXPECT_EQ(mostAtOnce, 1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST(VolumeWork, AVolumeThatDoesNotAnswerHoldsNoOtherAndItsLineRunsOnceItAnswers) {
    VolumeWork work;
    Hang hang;
    auto entered = hang.entered.get_future();
    ASSERT_TRUE(work.post("/mnt/gone", hang.piece()));
    // Waiting until the hang has begun makes sure the volume's worker is really stuck before other
    // work is posted.
    entered.wait();

    auto otherRan = std::make_shared<std::promise<void>>();
    ASSERT_TRUE(work.post("/mnt/other", [otherRan] { otherRan->set_value(); }));
    otherRan->get_future().wait();
    auto lateRan = std::make_shared<std::promise<void>>();
    ASSERT_TRUE(work.post("/mnt/gone", [lateRan] { lateRan->set_value(); }));
    // The late piece sits queued behind the hang, so the volume still counts as busy.
    EXPECT_TRUE(work.isBusy("/mnt/gone"));

    hang.release.set_value();
    lateRan->get_future().wait();
}

TEST(VolumeWork, AWorkerThatComesBackAfterItsOwnerWentFindsItsLine) {
    Hang hang;
    auto entered = hang.entered.get_future();
    auto nextRan = std::make_shared<std::promise<void>>();
    {
        VolumeWork work;
        ASSERT_TRUE(work.post("/mnt/gone", hang.piece()));
        ASSERT_TRUE(work.post("/mnt/gone", [nextRan] { nextRan->set_value(); }));
        // The VolumeWork is destroyed while its worker is still stuck inside the first piece, with
        // a second piece still queued.
        entered.wait();
    }
    hang.release.set_value();
    // Once released, the worker still runs the queued piece, which shows that its line outlived
    // the owner.
    nextRan->get_future().wait();
    // The worker's last look at its line, which the sanitizers watch.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

} // namespace
} // namespace grubin
