#include "Rendering/Effects/GourdEffects.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Geometry/Scalar.hpp"
#include "Rendering/Effects/ArtLayers.hpp"
#include "Rendering/Effects/EffectLayer.hpp"
#include "Rendering/Effects/GourdArt.hpp"

namespace grubin {

namespace {

using std::numbers::pi;

constexpr Size haloSize{70, 70};
constexpr Size vortexSize{96, 64};
constexpr Size bodySize{44, 58};
constexpr Size corkSize{16, 14};
constexpr Size wakeSize{48, 22};
/// The vortex's narrow end, (8, 32) of its frame, sits on the mouth.
constexpr Point vortexAnchor{8.0 / 96, 0.5};
/// Next to where the wake's threads meet, (43.2, 11) of its frame.
constexpr Point wakeAnchor{0.9, 0.5};

/// The vortex spins and the wakes ripple at this many frames per second.
constexpr double stripRate = 20;
/// A guest glowing this much or less has no wake.
constexpr double wakeGlowThreshold = 0.02;
/// A wake shrinks with its guest, never below this share of its size.
constexpr double smallestWake = 0.2;

bool isFinite(const GourdPortal& portal) {
    return std::isfinite(portal.center.x) && std::isfinite(portal.center.y) && std::isfinite(portal.angle);
}

/// The show's curves at `elapsed` seconds.
struct ShowCurves {
    double arrival;
    double departure;
    double sealing;
    double activity;
    double uncorking;

    explicit ShowCurves(double e)
        : arrival(smoothstep(0, 0.45, e)),
          departure(smoothstep(5.1, 5.8, e)),
          sealing(smoothstep(4.5, 4.8, e)),
          activity(smoothstep(0.55, 1, e) * (1 - smoothstep(4.25, 4.7, e))),
          uncorking(smoothstep(0.3, 0.75, e) * (1 - sealing)) {}
};

} // namespace

GourdEffects::GourdEffects(const Rect& frame) : layer_(std::make_shared<Layer>()), frame_(frame) {
    layer_->setAnchorPoint({0, 0});
    layout(frame);
}

void GourdEffects::layout(const Rect& frame) {
    frame_ = frame;
    // Bounds equal to the frame, origin included: sublayers are placed at global points.
    layer_->setBounds(frame);
    layer_->setPosition(frame.origin);
}

void GourdEffects::start(const GourdPortal& portal, SimulationTime time) {
    removeAll();
    if (!isFinite(portal)) return;
    portal_ = portal;
    started_ = time.seconds;
    if (frame_ == portal.frame) {
        halo_ = addArtLayer(*layer_, GourdArt::halo(), haloSize, centredAnchor);
        vortex_ = addArtLayer(*layer_, GourdArt::vortex().image(), vortexSize, vortexAnchor);
        body_ = addArtLayer(*layer_, GourdArt::body(), bodySize, centredAnchor);
        cork_ = addArtLayer(*layer_, GourdArt::cork(), corkSize, centredAnchor);
    }
    // Every layer has its first look before it is shown.
    update({}, time);
}

void GourdEffects::update(std::span<const InsectPose> poses, SimulationTime time) {
    if (!portal_) return;
    const double difference = time.seconds - started_;
    const double elapsed = difference > 0 ? difference : 0;
    if (elapsed >= showDuration) {
        removeAll();
        return;
    }
    placeGourd(elapsed);
    // The vortex's spin and the wakes' ripple share one count of frames.
    const std::int64_t frame = frameIndex(stripRate * elapsed);
    if (vortex_) vortex_->setContentsRect(GourdArt::vortex().rect(frame));
    placeWakes(poses, frame);
}

void GourdEffects::placeGourd(double e) {
    const ShowCurves curves(e);
    const double a = curves.arrival;
    const double d = curves.activity;
    const double u = curves.uncorking;
    const float opacity = static_cast<float>(a * (1 - curves.departure));
    const double turn = portal_->angle + 0.2 * (1 - a) + 0.008 * d * std::sin(8 * e);
    const Point gourd{portal_->center.x,
                      portal_->center.y + 17 * (1 - a) + 15 * curves.departure + 1.3 * d * std::sin(4.2 * e)};
    const Point mouth = gourd.moved(turn - pi / 2, GourdPortal::mouthReach);
    const double corkDirection = turn - pi / 2 + 0.42 * u;
    const double corkDistance = 3 + 24 * u;

    placeArtLayer(body_.get(), gourd, turn, 0.82 + 0.18 * a, opacity);
    placeArtLayer(cork_.get(), mouth.moved(corkDirection, corkDistance), turn - 0.55 * u, 1, opacity);
    placeArtLayer(halo_.get(), gourd, -0.5 * e, 0.85 + 0.25 * d,
                  static_cast<float>(opacity * (0.35 + 0.4 * d + 0.25 * std::sin(pi * curves.sealing))));
    placeArtLayer(vortex_.get(), mouth, turn - pi / 2, 1, static_cast<float>(d));
}

void GourdEffects::placeWakes(std::span<const InsectPose> poses, std::int64_t frame) {
    ++pass_;
    const Point mouth = portal_->mouth();
    const Flipbook& strip = GourdArt::wake();
    for (const InsectPose& pose : poses) {
        if (!pose.capture || !(pose.capture->glow > wakeGlowThreshold) || !frame_.contains(pose.position)) continue;
        auto found = wakes_.find(pose.id);
        if (found == wakes_.end()) {
            auto layer = addArtLayer(*layer_, strip.image(), wakeSize, wakeAnchor);
            found = wakes_.emplace(pose.id, Wake{std::move(layer), 0}).first;
        }
        Wake& wake = found->second;
        wake.seenInPass = pass_;
        // Its threads point from the guest toward the mouth and fan out behind it.
        placeArtLayer(wake.layer.get(), pose.position, pose.position.bearing(mouth),
                      std::fmax(pose.capture->scale, smallestWake), static_cast<float>(0.8 * pose.capture->glow));
        wake.layer->setContentsRect(strip.rect(frame));
    }
    for (auto wake = wakes_.begin(); wake != wakes_.end();) {
        if (wake->second.seenInPass == pass_) {
            ++wake;
            continue;
        }
        wake->second.layer->removeFromSuperlayer();
        wake = wakes_.erase(wake);
    }
}

void GourdEffects::removeAll() {
    removeSublayers(*layer_);
    wakes_.clear();
    body_.reset();
    cork_.reset();
    halo_.reset();
    vortex_.reset();
    portal_.reset();
}

Layer* GourdEffects::wake(const std::string& id) const {
    const auto found = wakes_.find(id);
    return found == wakes_.end() ? nullptr : found->second.layer.get();
}

} // namespace grubin
