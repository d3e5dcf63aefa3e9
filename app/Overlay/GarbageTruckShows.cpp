/*
 * Implements the overlay's truck shows on top of `GarbageTruckShow`. `plan` and `start` both route
 * the truck from the panel bin's frame and dock edge across the displays. `prepare` warms the
 * truck art on a worker queue made on first use. `start` wraps each show in a small run object and
 * gives it a live sound when sound is asked for and a maker exists.
 */
#include "Overlay/GarbageTruckShows.hpp"

#include <utility>

#include "Foundation/SerialQueue.hpp"
#include "Platform/System/SdlAudioHost.hpp"
#include "Rendering/Truck/GarbageTruckShow.hpp"
#include "Rendering/Truck/TruckArt.hpp"

namespace grubin {

namespace {

// Adapts a `GarbageTruckShow` to `TruckShowRun`: it owns the show and forwards `step` and `abort`
// to it unchanged.
class GarbageTruckShowRun final : public TruckShowRun {
public:
    explicit GarbageTruckShowRun(std::unique_ptr<GarbageTruckShow> show) : show_(std::move(show)) {}
    bool step(TimeInterval dt, TimeInterval now) override { return show_->step(dt, now); }
    void abort() override { show_->abort(); }

private:
    std::unique_ptr<GarbageTruckShow> show_;
};

} // namespace

// Each call to the returned maker builds a fresh synth at the truck sounds' sample rate and shares
// it between the route's sounds and the SDL audio host that plays them.
GarbageTruckShows::SoundMaker GarbageTruckShows::liveSound() {
    return [](const TruckRoute& route, const Rect& display) {
        auto synth = std::make_shared<TruckSynth>(TruckSounds::sampleRate);
        return std::make_unique<TruckSounds>(route, display, synth, std::make_unique<SdlAudioHost>(synth));
    };
}

GarbageTruckShows::GarbageTruckShows(SoundMaker sounds) : sounds_(std::move(sounds)) {}

// Drops the warm-ups not started yet and waits for one still drawing.
GarbageTruckShows::~GarbageTruckShows() = default;

// Uses the same planning as `start`, but returns only the display and the route's height, or none
// when no route fits.
std::optional<TruckShows::Plan> GarbageTruckShows::plan(const PanelTrashLocation& bin,
                                                        const std::vector<Rect>& displays) {
    const auto planned = GarbageTruckShow::plan(bin.frame, dockSide(bin.edge), displays);
    if (!planned) return std::nullopt;
    return Plan{planned->display, planned->route.height};
}

void GarbageTruckShows::prepare(double height, double pixelScale) {
    // The queue is made on the first warm-up and reused by every later one.
    if (!warmer_) warmer_ = std::make_unique<SerialQueue>("app.grubin.truck-art");
    warmer_->post([height, pixelScale] { TruckArt::prepare(height, pixelScale); });
}

std::unique_ptr<TruckShowRun> GarbageTruckShows::start(const PanelTrashLocation& bin, const std::vector<Rect>& displays,
                                                       const std::shared_ptr<Layer>& traffic, double pixelScale,
                                                       bool sound, EmptyRequest empty,
                                                       std::function<void()> completion) {
    // Plans again rather than reusing `plan`. With no route or no traffic layer it returns null,
    // and `completion` is dropped without being run.
    const auto planned = GarbageTruckShow::plan(bin.frame, dockSide(bin.edge), displays);
    if (!planned || !traffic) return nullptr;
    // Silent when sound is off or no maker was given.
    std::unique_ptr<TruckSounds> sounds = sound && sounds_ ? sounds_(planned->route, planned->display) : nullptr;
    return std::make_unique<GarbageTruckShowRun>(std::make_unique<GarbageTruckShow>(
        planned->route, traffic, pixelScale, std::move(sounds), std::move(empty), std::move(completion)));
}

} // namespace grubin
