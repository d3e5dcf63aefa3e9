#pragma once

#include <memory>

#include "Rendering/Effects/EffectClocks.hpp"
#include "Rendering/Effects/EffectLayer.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Simulation/InsectPose.hpp"

namespace grubin {

/// The flames and the smoke that follow one burning insect every frame, each burner at its own
/// phase: the flames loop their strip with the strength of the insect's flames, and a puff of
/// smoke rises every 1.2 s with the strength of its flames and charring.
class Burner {
public:
    /// `offset`: seconds, 0...5, the phase of this burner's animation.
    explicit Burner(double offset);
    // One burner per insect: a copy would drive the same layers twice.
    Burner(const Burner&) = delete;
    Burner& operator=(const Burner&) = delete;
    Burner(Burner&&) = default;
    Burner& operator=(Burner&&) = default;

    /// Adds the smoke and then the flames above it to `parent`.
    void install(Layer& parent);
    /// Takes both layers out of the tree.
    void remove();
    /// Follows the insect at `now`.
    void apply(const InsectPose& pose, MediaTime now);

    const std::shared_ptr<Layer>& flames() const { return flames_; }
    const std::shared_ptr<Layer>& smoke() const { return smoke_; }
    double offset() const { return offset_; }
    /// Whether the ash burst and the scorch mark have been played for this burner.
    bool hasCrumbled() const { return hasCrumbled_; }
    void markCrumbled() { hasCrumbled_ = true; }

private:
    std::shared_ptr<Layer> flames_;
    std::shared_ptr<Layer> smoke_;
    bool hasCrumbled_ = false;
    double offset_;
    ShownLook flamesShown_;
    ShownLook smokeShown_;
    /// The body length the layers were last sized for.
    double sizedFor_ = 0;
};

} // namespace grubin
