/*
 * Exercises SerialQueue, which runs posted tasks one at a time on its own named worker thread. The
 * tests cover ordering from one or several producers, immediate and delayed tasks, and
 * waitUntilIdle as the point after which the tasks' results may be read. They also cover the two
 * ways of ending (finish the running task, or leave it) and a task that drops the last owner of
 * its queue. The rest check hand-off to a ManualMainLoop and that the queue carries on after a
 * throwing task.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/ManualMainLoop.hpp"
#include "Foundation/SerialQueue.hpp"

namespace grubin {
namespace {

TEST(SerialQueue, ThreadNamesFitTheLinuxLimit) {
    const std::pair<const char*, const char*> cases[] = {
        {"app.grubin.trash-monitor", "trash-monitor"},
        {"app.grubin.pest-control-sounds", "pest-control-so"},
        {"plain", "plain"},
        {"trailing.", "trailing."},
        {"", ""},
    };
    // The name keeps what follows the last dot, cut to 15 bytes so that it fits the 16-byte Linux
    // thread name with its terminator: "pest-control-sounds" becomes "pest-control-so". A label
    // with nothing after its last dot, or with no dot, is kept whole.
    for (const auto& [label, name] : cases) EXPECT_EQ(SerialQueue::threadName(label), name) << label;
}

TEST(SerialQueue, RunsTasksOneAtATimeInPostingOrderOnItsNamedThread) {
    SerialQueue queue("app.grubin.trash-monitor");
    std::vector<int> order;
    std::atomic<int> concurrent{0};
    bool overlapped = false;
    // Sized to the 16-byte Linux limit for thread names.
    char name[16] = {};
    bool onQueue = false;
    queue.post([&] {
        pthread_getname_np(pthread_self(), name, sizeof name);
        onQueue = queue.isCurrent();
    });
    for (int i = 0; i < 200; ++i) {
        queue.post([&, i] {
            // A task that finds the counter non-zero ran while another task was still inside the
            // queue.
            if (concurrent.fetch_add(1) != 0) overlapped = true;
            order.push_back(i);
            concurrent.fetch_sub(1);
        });
    }
    // The plain vector and bools are read only after this returns, once every task has finished
    // writing them.
    queue.waitUntilIdle();
    EXPECT_STREQ(name, "trash-monitor");
    EXPECT_TRUE(onQueue);
    // Called from the test thread, so isCurrent must say false.
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
}

TEST(SerialQueue, KeepsEachProducersOrderAcrossThreads) {
    SerialQueue queue("app.grubin.test");
    constexpr int producers = 4;
    constexpr int perProducer = 500;
    std::vector<std::vector<int>> seen(producers);
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&, p] {
            // Only posts from the same producer are ordered; how the four streams interleave is
            // not checked, and each seen[p] is touched only by the worker.
            for (int i = 0; i < perProducer; ++i) queue.post([&, p, i] { seen[p].push_back(i); });
        });
    }
    for (auto& thread : threads) thread.join();
    queue.waitUntilIdle();
    for (int p = 0; p < producers; ++p) {
        ASSERT_EQ(seen[p].size(), static_cast<std::size_t>(perProducer));
        for (int i = 0; i < perProducer; ++i) EXPECT_EQ(seen[p][i], i);
    }
}

TEST(SerialQueue, DestroyingFinishesTheRunningTaskAndDiscardsTheRest) {
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> finished{false};
    std::atomic<int> laterRan{0};
    auto queue = std::make_unique<SerialQueue>("app.grubin.test");
    // This task blocks the worker until it is released, so the ten tasks posted after it are still
    // queued when destruction starts.
    queue->post([&] {
        started.set_value();
        released.wait();
        finished = true;
    });
    for (int i = 0; i < 10; ++i) queue->post([&] { ++laterRan; });
    started.get_future().wait();
    // The running task is let go only once the destruction has begun, which the queue shows by
    // refusing new tasks: a task it keeps holds a further owner of the probe.
    std::thread releaser([&, destroyed = queue.get()] {
        const auto probe = std::make_shared<int>();
        for (;;) {
            // While the queue still accepts tasks, the posted lambda holds its own copy of probe
            // and the count rises; once it no longer rises, the post was refused.
            const long owners = probe.use_count();
            destroyed->post([probe] {});
            if (probe.use_count() == owners) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        release.set_value();
    });
    // Blocks until the running task ends, which needs the releaser; finished true and laterRan
    // zero then show the running task completed and the queued ones were dropped.
    queue.reset();
    releaser.join();
    EXPECT_TRUE(finished);
    EXPECT_EQ(laterRan, 0);
}

// A queue whose tasks may wait on a disk that does not answer is let go without waiting for the
// running task, which still finishes; the rest are discarded.
TEST(SerialQueue, AQueueThatLeavesItsRunningTaskIsDestroyedWithoutWaitingForIt) {
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto finished = std::make_shared<std::promise<void>>();
    auto laterRan = std::make_shared<std::atomic<int>>(0);
    auto queue = std::make_unique<SerialQueue>("app.grubin.test", SerialQueue::Ending::leavesRunningTask);
    queue->post([&started, released, finished] {
        started.set_value();
        released.wait();
        finished->set_value();
    });
    for (int i = 0; i < 10; ++i) queue->post([laterRan] { ++*laterRan; });
    auto done = finished->get_future();
    started.get_future().wait();
    // Release is given only after reset returns, so in this ending mode reset must not wait for
    // the running task, or the test would hang here.
    queue.reset();
    release.set_value();
    done.wait();
    EXPECT_EQ(*laterRan, 0);
}

TEST(SerialQueue, ATaskMayDropTheLastOwnerOfItsQueue) {
    auto queue = std::make_shared<SerialQueue>("app.grubin.test");
    std::promise<void> done;
    std::weak_ptr<SerialQueue> weakQueue = queue;
    // Once the test drops its own pointer, the task's copy is the last owner, so the queue is
    // destroyed from its own worker thread.
    queue->post([owner = queue, &done]() mutable {
        owner->waitUntilIdle(); // on its own thread: returns at once
        owner.reset();
        // Set after the reset, so by the time done is seen the queue is gone, as the weak pointer
        // confirms.
        done.set_value();
    });
    queue.reset();
    done.get_future().wait();
    EXPECT_TRUE(weakQueue.expired());
}

TEST(SerialQueue, DelayedTasksJoinInDueOrderAndWaitingCoversThem) {
    SerialQueue queue("app.grubin.test");
    std::vector<std::string> order;
    // Negative and NaN delays both count as no delay and land among the immediate tasks.
    queue.postAfter(-1, [&] { order.push_back("negative"); });
    queue.postAfter(std::nan(""), [&] { order.push_back("not a number"); });
    queue.post([&] { order.push_back("now"); });
    // Posted before the sooner one, and far enough apart in time that a test thread held up
    // between the two posts on a busy machine still leaves them in due order.
    queue.postAfter(1.0, [&] { order.push_back("late"); });
    // Tasks with equal delays keep their posting order.
    queue.postAfter(1.0, [&] { order.push_back("late, posted after"); });
    // Posted last but due after 0.05 seconds, so it still runs before both one-second tasks.
    queue.postAfter(0.05, [&] { order.push_back("soon"); });
    // Returns only after the delayed tasks have run too, about one second here.
    queue.waitUntilIdle();
    // Immediate tasks need not wait for the worker to notice the due ones, so the first three
    // may come in either posting order.
    ASSERT_EQ(order.size(), 6u);
    std::vector<std::string> first(order.begin(), order.begin() + 3);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::string>{"negative", "not a number", "now"}));
    EXPECT_EQ(order[3], "soon");
    EXPECT_EQ(order[4], "late");
    EXPECT_EQ(order[5], "late, posted after");
}

TEST(SerialQueue, DestroyingDiscardsDelayedTasksWithoutWaitingForThem) {
    auto witness = std::make_shared<int>(0);
    std::weak_ptr<int> watched = witness;
    bool ran = false;
    {
        SerialQueue queue("app.grubin.test");
        // An hour-long delay: the destructor returning at the end of this block shows it does not
        // wait for the task.
        queue.postAfter(3600, [&ran, witness] { ran = true; });
        witness.reset();
    }
    EXPECT_FALSE(ran);
    // The discarded task was destroyed along with the last copy of witness it held.
    EXPECT_TRUE(watched.expired());
}

TEST(SerialQueue, ResultsHopBackToTheMainLoop) {
    ManualMainLoop mainLoop;
    SerialQueue queue("app.grubin.test");
    std::vector<int> results;
    for (int i = 0; i < 50; ++i) {
        queue.post([&, i] { mainLoop.post([&, i] { results.push_back(i * i); }); });
    }
    queue.waitUntilIdle();
    // Returns how many callbacks ran; the worker posted them in order, so results[7] is 7 squared,
    // 49.
    EXPECT_EQ(mainLoop.runPending(), 50u);
    ASSERT_EQ(results.size(), 50u);
    EXPECT_EQ(results[7], 49);
}

TEST(SerialQueue, AThrowingTaskIsDroppedAndTheQueueGoesOn) {
    SerialQueue queue("app.grubin.test");
    bool ranAfter = false;
    // The exception must neither escape the worker nor stop it; the next task still runs.
    queue.post([] { throw std::runtime_error("boom"); });
    queue.post([&] { ranAfter = true; });
    queue.waitUntilIdle();
    EXPECT_TRUE(ranAfter);
}

} // namespace
} // namespace grubin
