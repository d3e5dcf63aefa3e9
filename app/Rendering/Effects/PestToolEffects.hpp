#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "Geometry/Rect.hpp"
#include "Infestation/PestControlSource.hpp"
#include "Rendering/Effects/EffectClocks.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Simulation/InsectPose.hpp"

namespace grubin {

/// The pest-control tool the user just used, on one display. Spray and fire show the tool at
/// the tool source on its own display: the can slides in, its valve goes down while it sprays
/// and it slides out; the flamethrower slides in, sweeps across its aim with a recoil and slides
/// out. The shoo shows no tool, only a gust ripple on every insect of the display that the shoo
/// startles. Positions are global points, y up; times are on the simulation's clock.
class PestToolEffects {
public:
    enum class Kind { shoo, spray, fire };

    explicit PestToolEffects(const Rect& frame);
    PestToolEffects(const PestToolEffects&) = delete;
    PestToolEffects& operator=(const PestToolEffects&) = delete;

    /// The root of the tool's layers, which the stage places above the gourd.
    const std::shared_ptr<Layer>& layer() const { return layer_; }
    const Rect& frame() const { return frame_; }
    /// The running effect's tool source.
    const std::optional<PestControlSource>& source() const { return source_; }
    /// The running (or last) effect's kind.
    Kind kind() const { return kind_; }

    void layout(const Rect& frame);
    /// Starts an effect at `time`, ending any running one; the tool itself shows only when this
    /// is the source's display. A source that is not finite shows nothing.
    void start(Kind kind, const PestControlSource& source, SimulationTime time);
    /// Moves the effect on to `time`, with every visible pose (of every display).
    void update(std::span<const InsectPose> poses, SimulationTime time);
    /// Ends the effect at once.
    void removeAll();

    bool isActive() const { return source_.has_value(); }
    bool isShooing() const { return isActive() && kind_ == Kind::shoo; }
    bool hasVisibleContent() const { return body_ != nullptr || !ripples_.empty(); }

    /// Seconds an effect of the kind lasts.
    static double duration(Kind kind);

    // What a stage's tests read.
    Layer* body() const { return body_.get(); }
    Layer* valve() const { return valve_.get(); }
    Layer* ripple(const std::string& id) const;
    std::size_t rippleCount() const { return ripples_.size(); }

private:
    struct Ripple {
        std::shared_ptr<Layer> layer;
        /// The last update that found its insect flashing.
        std::uint64_t seenInPass = 0;
    };

    void placeSprayCan(double t, float opacity, Point base);
    void placeFlamethrower(double t, float opacity, Point base);
    void placeRipples(std::span<const InsectPose> poses);
    void dropUnseenRipples();

    std::shared_ptr<Layer> layer_;
    Rect frame_;
    std::optional<PestControlSource> source_;
    Kind kind_ = Kind::shoo;
    double started_ = 0;
    std::shared_ptr<Layer> body_;
    std::shared_ptr<Layer> valve_;
    std::unordered_map<std::string, Ripple> ripples_;
    std::uint64_t pass_ = 0;
};

} // namespace grubin
