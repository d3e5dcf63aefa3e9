#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Rendering/Effects/EffectLayer.hpp"
#include "Rendering/Effects/Flipbook.hpp"
#include "Rendering/Layers/Layer.hpp"

namespace grubin {

/// An effect layer that lives for a fixed time: it waits detached until `start`, then joins
/// its parent (above the parent's other sublayers) and follows its look, and leaves the tree on
/// the first frame at or after `start + duration`. Times are media-time seconds.
class Transient {
public:
    /// The look for a given elapsed time (seconds since `start`); a pure function of it.
    using Look = std::function<EffectLook(double elapsed)>;

    /// The layer is made here, not attached; the maker sets its contents, bounds, anchor point
    /// and first position.
    Transient(std::shared_ptr<Layer> parent, double start, double duration, double rate,
              std::optional<Flipbook> flipbook, Look look);

    const std::shared_ptr<Layer>& layer() const { return layer_; }
    /// Frames per second this effect wants while it lives.
    double rate() const { return rate_; }
    double start() const { return start_; }
    double duration() const { return duration_; }

    /// One frame; true once finished (its layer is then out of the tree).
    bool update(double now);

private:
    std::shared_ptr<Layer> layer_;
    double rate_;
    std::shared_ptr<Layer> parent_;
    double start_;
    double duration_;
    std::optional<Flipbook> flipbook_;
    Look look_;
    ShownLook shown_;
};

} // namespace grubin
