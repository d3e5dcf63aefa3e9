#include <gtest/gtest.h>

#include <thread>

#include "Rendering/Truck/TruckArt.hpp"

namespace grubin {
namespace {

TEST(TruckSheetThreads, TwoCallersOfOneScaleShareOneDrawing) {
    // A scale no other test asks for, so the cache starts without it.
    constexpr double height = 165; // sheet scale 3.75 at a pixel scale of 2
    const auto drawnBefore = TruckArt::sheetsDrawn();
    TruckArt::Sheet warmed;
    std::thread warmer([&] { warmed = TruckArt::prepare(height, 2); });
    const TruckArt::Sheet shown = TruckArt::sheet(3.75);
    warmer.join();
    EXPECT_EQ(warmed.shell, shown.shell);
    EXPECT_EQ(warmed.debris.image(), shown.debris.image());
    EXPECT_EQ(TruckArt::sheetsDrawn(), drawnBefore + 1);
}

} // namespace
} // namespace grubin
