#include "Trash/VolumeRound.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace grubin {
namespace {

/// Holds a volume's line until the test lets it go, as a call on a volume that does not answer.
struct HeldLine {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();

    void hold(VolumeWork& work, const std::string& volume) {
        auto entered = std::make_shared<std::promise<void>>();
        auto hasEntered = entered->get_future();
        ASSERT_TRUE(work.post(volume, [released = released, entered] {
            entered->set_value();
            released.wait();
        }));
        hasEntered.wait();
    }
};

/// Takes a step every 20 ms, `steps` in all, as a slow share answers; false once `goOn` says
/// to stop.
bool answerSlowly(int steps, const std::function<bool()>& goOn) {
    for (int step = 0; step < steps; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!goOn()) return false;
    }
    return true;
}

// A volume is waited for as long as its line keeps answering, past the limit, even while the
// piece asked waits behind other work; one that falls silent, or whose line is held, is given
// up; the answers come in the order asked.
TEST(VolumeRound, AVolumeIsWaitedForWhileItAnswersAndGivenUpOnceSilent) {
    VolumeWork work;
    HeldLine held;
    held.hold(work, "/mnt/held");
    auto silentStopped = std::make_shared<std::promise<bool>>();
    auto heldPieceRan = std::make_shared<std::atomic<bool>>(false);
    auto silentLine = std::make_shared<HeldLine>();

    // Far longer than a step of the slow volume, even on a loaded machine.
    VolumeRound<int> round(work, 3);
    // Slower in all than the limit, never silent for long.
    round.ask("/mnt/slow", [](VolumeTask& task) { return answerSlowly(200, [&task] { return task.mayGoOn(); }) ? 1 : -1; });
    round.ask("/mnt/silent", [silentLine, silentStopped](VolumeTask& task) {
        silentLine->released.wait();
        silentStopped->set_value(!task.mayGoOn());
        return 2;
    });
    round.ask("/mnt/held", [heldPieceRan](VolumeTask&) {
        heldPieceRan->store(true);
        return 3;
    });
    round.ask("/mnt/quick", [](VolumeTask&) { return 4; });
    // Behind earlier work on its volume that takes longer than the limit, answering all along.
    ASSERT_TRUE(work.post("/mnt/busy", [] {
        answerSlowly(200, [] {
            VolumeWork::noteSignOfLife();
            return true;
        });
    }));
    round.ask("/mnt/busy", [](VolumeTask&) { return 5; });

    const auto answers = round.wait();
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[0], 1);
    EXPECT_EQ(answers[1], std::nullopt);
    EXPECT_EQ(answers[2], std::nullopt);
    EXPECT_EQ(answers[3], 4);
    EXPECT_EQ(answers[4], 5);

    // Back from its call, the silent piece learns it was given up; the held line's piece, never
    // begun, never runs.
    silentLine->release.set_value();
    EXPECT_TRUE(silentStopped->get_future().get());
    // Shared: the worker may still be inside `set_value` when the test goes on.
    auto lineFree = std::make_shared<std::promise<void>>();
    auto isLineFree = lineFree->get_future();
    held.release.set_value();
    ASSERT_TRUE(work.post("/mnt/held", [lineFree] { lineFree->set_value(); }));
    isLineFree.wait();
    EXPECT_FALSE(heldPieceRan->load());
}

TEST(VolumeRound, ARoundWithoutVolumesAnswersAtOnce) {
    VolumeWork work;
    VolumeRound<int> round(work, 1000);
    EXPECT_TRUE(round.wait().empty());
}

} // namespace
} // namespace grubin
