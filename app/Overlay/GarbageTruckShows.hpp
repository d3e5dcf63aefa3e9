#pragma once

#include <functional>
#include <memory>

#include "Overlay/TruckShows.hpp"
#include "Audio/TruckSounds.hpp"

namespace grubin {

class SerialQueue;

/// The overlay's garbage-truck shows: routes planned with the truck art's proportions, the art
/// warmed on a worker, and each show run in the stage's traffic layer.
class GarbageTruckShows final : public TruckShows {
public:
    /// The live sound of a route on a display; none plays the truck silent.
    using SoundMaker = std::function<std::unique_ptr<TruckSounds>(const TruckRoute& route, const Rect& display)>;

    /// The truck's own sound through SDL.
    static SoundMaker liveSound();

    explicit GarbageTruckShows(SoundMaker sounds = liveSound());
    ~GarbageTruckShows() override;

    std::optional<Plan> plan(const PanelTrashLocation& bin, const std::vector<Rect>& displays) override;
    void prepare(double height, double pixelScale) override;
    std::unique_ptr<TruckShowRun> start(const PanelTrashLocation& bin, const std::vector<Rect>& displays,
                                        const std::shared_ptr<Layer>& traffic, double pixelScale, bool sound,
                                        EmptyRequest empty, std::function<void()> completion) override;

private:
    SoundMaker sounds_;
    /// Made on the first warm-up.
    std::unique_ptr<SerialQueue> warmer_;
};

} // namespace grubin
