#include "Rendering/Effects/PestToolEffects.hpp"

#include <cmath>
#include <numbers>

#include "Geometry/Scalar.hpp"
#include "Infestation/Extermination.hpp"
#include "Rendering/Effects/ArtLayers.hpp"
#include "Rendering/Effects/PestToolArt.hpp"

namespace grubin {

namespace {

using std::numbers::pi;

constexpr Size sprayCanSize{30, 46};
/// Just above the can's button, (15, 43) of its picture, sits on the nozzle.
constexpr Point sprayCanAnchor{15.0 / 30, 43.0 / 46};
constexpr Size valveSize{12, 8};
constexpr Size flamethrowerSize{44, 26};
/// The nozzle's mouth, (42, 13) of its picture.
constexpr Point flamethrowerAnchor{42.0 / 44, 13.0 / 26};
constexpr Size rippleSize{36, 36};

/// Seconds the tool takes to fade and slide in, and to fade and slide out at the end.
constexpr double fadeInTime = 0.24;
constexpr double fadeOutTime = 0.35;
/// Points the tool stands higher while it slides in and out.
constexpr double slide = 16;

bool isFinite(const PestControlSource& source) {
    return std::isfinite(source.center.x) && std::isfinite(source.center.y) && std::isfinite(source.aim()) &&
           std::isfinite(source.nozzle().position.x) && std::isfinite(source.nozzle().position.y);
}

} // namespace

PestToolEffects::PestToolEffects(const Rect& frame) : layer_(std::make_shared<Layer>()), frame_(frame) {
    layer_->setAnchorPoint({0, 0});
    layout(frame);
}

void PestToolEffects::layout(const Rect& frame) {
    frame_ = frame;
    layer_->setBounds(frame);
    layer_->setPosition(frame.origin);
}

double PestToolEffects::duration(Kind kind) {
    switch (kind) {
    case Kind::shoo: return PestControlSource::shooDuration;
    case Kind::spray: return 1.65;
    case Kind::fire: return 2.1;
    }
    return 0;
}

void PestToolEffects::start(Kind kind, const PestControlSource& source, SimulationTime time) {
    removeAll();
    if (!isFinite(source)) return;
    kind_ = kind;
    source_ = source;
    started_ = time.seconds;
    if (source.frame.standardized() == frame_.standardized()) {
        switch (kind) {
        case Kind::shoo: break;
        case Kind::spray:
            body_ = addArtLayer(*layer_, PestToolArt::spray(), sprayCanSize, sprayCanAnchor);
            valve_ = addArtLayer(*layer_, PestToolArt::valve(), valveSize, centredAnchor);
            break;
        case Kind::fire: body_ = addArtLayer(*layer_, PestToolArt::fire(), flamethrowerSize, flamethrowerAnchor); break;
        }
    }
    // The first placement happens at once.
    update({}, time);
}

void PestToolEffects::update(std::span<const InsectPose> poses, SimulationTime time) {
    if (!source_) return;
    const double difference = time.seconds - started_;
    const double t = difference > 0 ? difference : 0;
    const double d = duration(kind_);
    if (t >= d) {
        removeAll();
        return;
    }
    ++pass_;
    const double fadeIn = smoothstep(0, fadeInTime, t);
    const double fadeOut = smoothstep(d - fadeOutTime, d, t);
    const float opacity = static_cast<float>((1 - fadeOut) * fadeIn);
    const Point nozzle = source_->nozzle().position;
    const Point base{nozzle.x, nozzle.y + ((1 - fadeIn) + fadeOut) * slide};
    switch (kind_) {
    case Kind::spray: placeSprayCan(t, opacity, base); break;
    case Kind::fire: placeFlamethrower(t, opacity, base); break;
    case Kind::shoo: placeRipples(poses); break;
    }
    dropUnseenRipples();
}

void PestToolEffects::placeSprayCan(double t, float opacity, Point base) {
    const double aim = source_->aim();
    // The valve goes down between 0.2 s and 0.32 s and comes back up between 1.04 s and 1.18 s;
    // the can trembles a little while it is pressed.
    const double press = smoothstep(0.2, 0.32, t) * (1 - smoothstep(1.04, 1.18, t));
    const double wobble = std::sin(42 * t);
    placeArtLayer(body_.get(), base, aim - pi / 2 + 0.25 * 0.015 * wobble * press, 1, opacity);
    placeArtLayer(valve_.get(), base.moved(aim, -4.6 - 1.6 * press), aim - pi / 2, 1, opacity);
}

void PestToolEffects::placeFlamethrower(double t, float opacity, Point base) {
    using namespace ExterminationFront;
    const double release = PestControlSource::releaseDelay;
    // The nozzle points to one side of the aim until the release, then sweeps to the other side
    // as the fire's front does, kicking back while it fires.
    const double sweep = 2 * sweepAngle * clamped((t - release) / sweepDuration, 0, 1);
    const double angle = source_->aim() - sweepAngle + sweep;
    const double recoil =
        0.6 * std::sin(38 * t) * smoothstep(release, release + 0.1, t) * (1 - smoothstep(1.4, 1.6, t));
    placeArtLayer(body_.get(), base.moved(angle, -recoil), angle, 1, opacity);
}

void PestToolEffects::placeRipples(std::span<const InsectPose> poses) {
    const Point center = source_->center;
    for (const InsectPose& pose : poses) {
        if (!(pose.shooFlash > 0) || !frame_.contains(pose.position)) continue;
        auto found = ripples_.find(pose.id);
        if (found == ripples_.end()) {
            auto layer = addArtLayer(*layer_, PestToolArt::gust(), rippleSize, centredAnchor);
            found = ripples_.emplace(pose.id, Ripple{std::move(layer), 0}).first;
        }
        Ripple& ripple = found->second;
        ripple.seenInPass = pass_;
        // The picture's up axis points to the tool; it grows and fades as the flash dies down.
        const double flash = pose.shooFlash;
        placeArtLayer(ripple.layer.get(), pose.position, pose.position.bearing(center) - pi / 2, 0.6 + 0.5 * (1 - flash),
                      static_cast<float>(0.7 * flash));
    }
}

void PestToolEffects::dropUnseenRipples() {
    for (auto ripple = ripples_.begin(); ripple != ripples_.end();) {
        if (ripple->second.seenInPass == pass_) {
            ++ripple;
            continue;
        }
        ripple->second.layer->removeFromSuperlayer();
        ripple = ripples_.erase(ripple);
    }
}

void PestToolEffects::removeAll() {
    removeSublayers(*layer_);
    source_.reset();
    body_.reset();
    valve_.reset();
    ripples_.clear();
}

Layer* PestToolEffects::ripple(const std::string& id) const {
    const auto found = ripples_.find(id);
    return found == ripples_.end() ? nullptr : found->second.layer.get();
}

} // namespace grubin
