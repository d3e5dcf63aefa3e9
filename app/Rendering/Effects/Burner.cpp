#include "Rendering/Effects/Burner.hpp"

#include <cmath>
#include <numbers>

#include "Rendering/Effects/EffectArt.hpp"

namespace grubin {

namespace {

/// The flames stand on the insect from 16 % above their bottom edge, so they rise above it.
constexpr Point flamesAnchor{0.5, 0.16};
/// Frames per second of the looping flames.
constexpr double flamesRate = 14;
/// Seconds from one puff of smoke to the next.
constexpr double puffInterval = 1.2;
/// A body length must change by more than this before the layers are sized again.
constexpr double resizeThreshold = 0.5;

double fractionalPart(double value) { return value - std::floor(value); }

} // namespace

Burner::Burner(double offset) : flames_(makeEffectLayer()), smoke_(makeEffectLayer()), offset_(offset) {
    flames_->setContents(EffectArt::flames().image());
    flames_->setAnchorPoint(flamesAnchor);
    smoke_->setContents(EffectArt::smoke());
}

void Burner::install(Layer& parent) {
    parent.addSublayer(smoke_);
    parent.addSublayer(flames_);
}

void Burner::remove() {
    flames_->removeFromSuperlayer();
    smoke_->removeFromSuperlayer();
}

void Burner::apply(const InsectPose& pose, MediaTime now) {
    const double b = pose.bodyLength;
    const double flames = pose.demise.flames;
    const double charring = pose.demise.charring;
    const double crumble = pose.demise.crumble;
    const Point p = pose.position;

    if (std::abs(b - sizedFor_) > resizeThreshold) {
        flames_->setBounds(Rect(0, 0, std::fmax(1.35 * b, 20), std::fmax(1.9 * b, 28)));
        const double side = std::fmax(1.8 * b, 28);
        smoke_->setBounds(Rect(0, 0, side, side));
        sizedFor_ = b;
    }
    const double t = now.seconds + offset_;
    flamesShown_.apply({.position = p,
                        .scale = 0.45 + 0.55 * flames,
                        .opacity = std::fmin(1.6 * flames, 1),
                        .frame = frameIndex(flamesRate * t)},
                       *flames_, &EffectArt::flames());

    // Each puff rises from half a body length to 2.1 above the insect, growing, swelling and
    // fading, and sways sideways once.
    const double q = fractionalPart(t / puffInterval);
    const double strength = std::fmin(0.5 * flames + charring * (1 - crumble), 1);
    const double sway = 0.12 * b * std::sin(2 * std::numbers::pi * (offset_ + q));
    smokeShown_.apply({.position = {p.x + sway, p.y + b * (0.5 + 1.6 * q)},
                       .scale = 0.5 + 0.85 * q,
                       .opacity = 0.55 * strength * std::sin(std::numbers::pi * q)},
                      *smoke_, nullptr);
}

} // namespace grubin
