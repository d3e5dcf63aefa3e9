/*
 * Checks that a DrawnOnce value is drawn a single time even when two threads read it first at the
 * same moment. It also checks that the effect, gourd and pest-tool pictures read on the main
 * thread while a worker warms them up are the same objects later reads return.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Rendering/Effects/DrawnOnce.hpp"
#include "Rendering/Effects/EffectArt.hpp"
#include "Rendering/Effects/GourdArt.hpp"
#include "Rendering/Effects/PestToolArt.hpp"

namespace grubin {
namespace {

// These are globals so that slowPicture, passed as a plain function, can report how often it ran
// and when it started.
std::atomic<int> slowDrawings{0};
std::atomic<bool> drawingStarted{false};

int slowPicture() {
    slowDrawings.fetch_add(1);
    drawingStarted = true;
    // Long enough for the second reader to arrive while this drawing runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return 42;
}

TEST(DrawnOnce, TwoFirstReadersShareOneDrawing) {
    const DrawnOnce<int> picture(slowPicture);
    EXPECT_EQ(picture.drawings(), 0);
    const int* firstRead = nullptr;
    std::thread first([&] { firstRead = &picture.get(); });
    while (!drawingStarted) std::this_thread::yield();
    const int* secondRead = &picture.get();
    first.join();
    EXPECT_EQ(firstRead, secondRead);
    EXPECT_EQ(*secondRead, 42);
    // Two concurrent first reads produced exactly one drawing, and both got the same object.
    EXPECT_EQ(slowDrawings.load(), 1);
    EXPECT_EQ(picture.drawings(), 1);
}

TEST(DrawnOnce, TheWarmUpAndTheFrameLoopSeeTheSamePictures) {
    // The warm-up on a worker while the main thread reads the same pictures.
    std::thread warmUp([] {
        EffectArt::prepare();
        GourdArt::prepare();
        PestToolArt::prepare();
    });
    const Bitmap* mist = EffectArt::mist().get();
    const Bitmap* flames = EffectArt::flames().image().get();
    const Bitmap* body = GourdArt::body().get();
    const Bitmap* spray = PestToolArt::spray().get();
    // Pointers taken while the warm-up may still be running must equal those read after it ends.
    warmUp.join();
    EXPECT_TRUE(mist);
    EXPECT_EQ(EffectArt::mist().get(), mist);
    EXPECT_EQ(EffectArt::flames().image().get(), flames);
    EXPECT_EQ(GourdArt::body().get(), body);
    EXPECT_EQ(PestToolArt::spray().get(), spray);
}

} // namespace
} // namespace grubin
