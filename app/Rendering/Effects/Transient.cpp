/*
 * Runs one timed effect a frame at a time: `update` takes the layer out of the tree once the
 * elapsed time reaches the duration, attaches it under its parent from `start` on, and applies the
 * look for that elapsed time.
 */
#include "Rendering/Effects/Transient.hpp"

namespace grubin {

Transient::Transient(std::shared_ptr<Layer> parent, double start, double duration, double rate,
                     std::optional<Flipbook> flipbook, Look look)
    : layer_(makeEffectLayer()),
      rate_(rate),
      parent_(std::move(parent)),
      start_(start),
      duration_(duration),
      flipbook_(std::move(flipbook)),
      look_(std::move(look)) {}

bool Transient::update(double now) {
    const double elapsed = now - start_;
    // Written negated so a NaN time or duration also ends the effect; start 2, duration 1: now 3
    // gives elapsed 1 and removes.
    if (!(duration_ > elapsed)) {
        layer_->removeFromSuperlayer();
        return true;
    }
    if (elapsed < 0) return false;
    // Attaches only while detached.
    if (!layer_->superlayer() && parent_) parent_->addSublayer(layer_);
    if (look_) shown_.apply(look_(elapsed), *layer_, flipbook_ ? &*flipbook_ : nullptr);
    return false;
}

} // namespace grubin
