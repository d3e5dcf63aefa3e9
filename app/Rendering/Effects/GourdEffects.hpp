#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "Geometry/Rect.hpp"
#include "Rendering/Effects/EffectClocks.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Simulation/GourdPortal.hpp"
#include "Simulation/InsectPose.hpp"

namespace grubin {

/// The spirit gourd's show on one display, 5.8 s from its start: the gourd drops into place,
/// pops its cork, spins a vortex out of its mouth and glows while the guests spiral in, each
/// trailing a shimmering wake; then it corks itself, rises and fades.
///
/// The gourd itself shows only on the display of the portal; every started display draws the
/// wakes of the captured guests on it. The guests' own flight into the mouth belongs to the
/// simulation: this draws from the portal and the poses it is given. Positions are global
/// points, y up; times are on the simulation's clock.
class GourdEffects {
public:
    /// Seconds the whole show lasts.
    static constexpr double showDuration = 5.8;

    explicit GourdEffects(const Rect& frame);
    GourdEffects(const GourdEffects&) = delete;
    GourdEffects& operator=(const GourdEffects&) = delete;

    /// The container of every gourd layer of this display, which the stage places in its tree.
    const std::shared_ptr<Layer>& layer() const { return layer_; }
    const Rect& frame() const { return frame_; }
    /// The running show's portal.
    const std::optional<GourdPortal>& portal() const { return portal_; }

    void layout(const Rect& frame);
    /// Begins a show at `time`, ending any running one. A portal that is not finite shows
    /// nothing.
    void start(const GourdPortal& portal, SimulationTime time);
    /// Sets every layer for `time`, with every visible pose (of every display).
    void update(std::span<const InsectPose> poses, SimulationTime time);
    /// Ends the show at once: the container is emptied.
    void removeAll();

    /// Whether a show runs on this display.
    bool isActive() const { return portal_.has_value(); }
    /// Whether the display shows anything of it: the gourd or a wake.
    bool hasVisibleContent() const { return body_ != nullptr || !wakes_.empty(); }

    // What a stage's tests read.
    Layer* body() const { return body_.get(); }
    Layer* cork() const { return cork_.get(); }
    Layer* halo() const { return halo_.get(); }
    Layer* vortex() const { return vortex_.get(); }
    Layer* wake(const std::string& id) const;
    std::size_t wakeCount() const { return wakes_.size(); }

private:
    struct Wake {
        std::shared_ptr<Layer> layer;
        /// The last update that found its guest qualifying.
        std::uint64_t seenInPass = 0;
    };

    void placeGourd(double elapsed);
    void placeWakes(std::span<const InsectPose> poses, std::int64_t frame);

    std::shared_ptr<Layer> layer_;
    std::optional<GourdPortal> portal_;
    double started_ = 0;
    std::shared_ptr<Layer> body_;
    std::shared_ptr<Layer> cork_;
    std::shared_ptr<Layer> halo_;
    std::shared_ptr<Layer> vortex_;
    std::unordered_map<std::string, Wake> wakes_;
    Rect frame_;
    std::uint64_t pass_ = 0;
};

} // namespace grubin
