/*
 * Checks GarbageTruckShows with a sound factory that counts its calls and builds truck sounds with
 * no host. A plan for a bin that lies on a display names that display and a positive height. A
 * started run adds one sublayer to the traffic layer, steps while alive, removes that sublayer
 * when aborted and then reports that it has ended. A bin outside every display gives neither a
 * plan nor a run.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Rendering/Layers/Layer.hpp"
#include "Overlay/GarbageTruckShows.hpp"

namespace grubin {
namespace {

// Tallies shared by the factory and the callbacks, read after both runs.
struct TruckShowsCounts {
    int sounds = 0;
    int requests = 0;
    int completions = 0;
};

// The factory captures counts by reference, so counts must outlive the returned shows.
GarbageTruckShows quietTruckShows(TruckShowsCounts& counts) {
    return GarbageTruckShows([&counts](const TruckRoute& route, const Rect& display) {
        ++counts.sounds;
        // No host: the sound is followed but nothing is heard.
        return std::make_unique<TruckSounds>(route, display, std::make_shared<TruckSynth>(TruckSounds::sampleRate),
                                             nullptr);
    });
}

TEST(GarbageTruckShows, PlansAndRunsAShowInTheTrafficLayer) {
    TruckShowsCounts counts;
    GarbageTruckShows shows = quietTruckShows(counts);
    const PanelTrashLocation bin{Rect(1700, 0, 64, 64), PanelEdge::bottom, true};
    const std::vector<Rect> displays{Rect(0, 0, 1920, 1080)};
    const auto plan = shows.plan(bin, displays);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->display, displays[0]);
    EXPECT_GT(plan->height, 0);

    // The runs go once without sound and once with it; the single sound count at the end shows
    // that the factory is only called when sound is asked for.
    for (const bool sound : {false, true}) {
        const auto traffic = std::make_shared<Layer>();
        auto run = shows.start(
            bin, displays, traffic, 2, sound,
            [&counts](std::function<void(bool)> done) {
                ++counts.requests;
                done(true);
            },
            [&counts] { ++counts.completions; });
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(traffic->sublayers().size(), 1u);
        EXPECT_TRUE(run->step(1.0 / 60, 0));
        // Aborting calls the completion, giving two completions across both runs, and takes the
        // truck out of the traffic layer.
        run->abort();
        EXPECT_TRUE(traffic->sublayers().empty());
        EXPECT_FALSE(run->step(1.0 / 60, 1));
    }
    EXPECT_EQ(counts.sounds, 1);
    EXPECT_EQ(counts.requests, 2);
    EXPECT_EQ(counts.completions, 2);
}

TEST(GarbageTruckShows, NoRouteNoShow) {
    TruckShowsCounts counts;
    GarbageTruckShows shows = quietTruckShows(counts);
    // A bin at 5000,5000 lies outside the 800x600 display, so no route can be found.
    const PanelTrashLocation bin{Rect(5000, 5000, 64, 64), PanelEdge::bottom, true};
    EXPECT_FALSE(shows.plan(bin, {Rect(0, 0, 800, 600)}).has_value());
    // start returns null with empty callbacks and never builds sounds.
    EXPECT_EQ(shows.start(bin, {Rect(0, 0, 800, 600)}, std::make_shared<Layer>(), 1, true, {}, {}), nullptr);
    EXPECT_EQ(counts.sounds, 0);
}

} // namespace
} // namespace grubin
