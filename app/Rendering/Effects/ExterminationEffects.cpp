#include "Rendering/Effects/ExterminationEffects.hpp"

#include <algorithm>
#include <cmath>

#include "Geometry/Angle.hpp"
#include "Geometry/Scalar.hpp"
#include "Rendering/Effects/EffectArt.hpp"
#include "Rendering/Layers/Transaction.hpp"

namespace grubin {

namespace {

/// Frames per second wanted while anything burns.
constexpr double burningRate = 24;
/// Each generator's seed is this far on from the last one's.
constexpr std::uint64_t seedStep = 0x9E3779B9;
/// A burner's phase offset lies within this many seconds.
constexpr double longestBurnerOffset = 5;

std::shared_ptr<Layer> makeEffectsPlane() {
    auto plane = std::make_shared<Layer>();
    plane->setAnchorPoint({0, 0});
    return plane;
}

bool isFinite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

} // namespace

ExterminationEffects::ExterminationEffects(const Rect& frame)
    : ground_(makeEffectsPlane()), air_(makeEffectsPlane()), frame_(frame) {
    layout(frame);
}

void ExterminationEffects::layout(const Rect& frame) {
    frame_ = frame;
    Transaction transaction;
    for (Layer* plane : {ground_.get(), air_.get()}) {
        // Bounds equal to the frame, origin included: a sublayer placed at a global point shows
        // at that point of the display.
        plane->setBounds(frame);
        plane->setPosition(frame.origin);
    }
}

void ExterminationEffects::playWave(Extermination kind, const Nozzle& nozzle, MediaTime now, bool showsSource) {
    const bool usable = isFinite(nozzle.position) && std::isfinite(nozzle.aim);
    nozzle_ = usable ? std::optional<Nozzle>(nozzle) : std::nullopt;
    victims_.clear();
    if (!showsSource || !usable) return;
    // Made for both tools, so the seeds that follow do not depend on the tool.
    Seeded random = nextRandom();
    switch (kind) {
    case Extermination::spray: hiss(nozzle, now.seconds, random); break;
    case Extermination::fire: ignite(nozzle, now.seconds); break;
    }
}

void ExterminationEffects::update(std::span<const InsectPose> poses, MediaTime now) {
    ++pass_;
    std::size_t burning = 0;
    for (const InsectPose& pose : poses) {
        if (!pose.demise.cause || !isOnDisplay(pose)) continue;
        if (!victims_.contains(pose.id)) {
            // The first frame of this wave in which this display sees the insect dying.
            victims_.insert(pose.id);
            showHit(pose, now.seconds);
        }
        if (*pose.demise.cause == Extermination::fire && burn(pose, now)) ++burning;
    }
    dropExtinguishedBurners(burning);
    if (!transients_.empty()) {
        std::erase_if(transients_, [now](Transient& transient) { return transient.update(now.seconds); });
    }
}

void ExterminationEffects::suspend() {
    if (!isActive()) return;
    Transaction transaction;
    for (auto& [id, insect] : burners_) insect.burner.remove();
    burners_.clear();
    for (const Transient& transient : transients_) transient.layer()->removeFromSuperlayer();
    transients_.clear();
}

void ExterminationEffects::removeAll() {
    suspend();
    victims_.clear();
    nozzle_.reset();
}

double ExterminationEffects::frameRate() const {
    if (!burners_.empty()) return burningRate;
    double rate = 0;
    for (const Transient& transient : transients_) rate = std::fmax(rate, transient.rate());
    return rate;
}

const Burner* ExterminationEffects::burner(const std::string& id) const {
    const auto found = burners_.find(id);
    return found == burners_.end() ? nullptr : &found->second.burner;
}

Seeded ExterminationEffects::nextRandom() {
    seed_ += seedStep;
    return Seeded(seed_);
}

void ExterminationEffects::add(const Flipbook& strip, Size size, Point anchor, Point at,
                               const std::shared_ptr<Layer>& parent, double start, double duration, double rate,
                               Transient::Look look) {
    Transient transient(parent, start, duration, rate, strip, std::move(look));
    Layer& layer = *transient.layer();
    layer.setContents(strip.image());
    layer.setBounds(Rect(0, 0, size.width, size.height));
    layer.setAnchorPoint(anchor);
    layer.setPosition(at);
    transients_.push_back(std::move(transient));
}

void ExterminationEffects::add(const std::shared_ptr<const Bitmap>& image, double side, Point at,
                               const std::shared_ptr<Layer>& parent, double start, double duration, double rate,
                               Transient::Look look) {
    Transient transient(parent, start, duration, rate, std::nullopt, std::move(look));
    Layer& layer = *transient.layer();
    layer.setContents(image);
    layer.setBounds(Rect(0, 0, side, side));
    layer.setPosition(at);
    transients_.push_back(std::move(transient));
}

bool ExterminationEffects::isOnDisplay(const InsectPose& pose) const {
    // A body that is not a finite size cannot size its effects.
    if (!std::isfinite(pose.bodyLength)) return false;
    const double r = pose.visualRadius;
    return frame_.insetBy(-r, -r).contains(pose.position);
}

void ExterminationEffects::showHit(const InsectPose& pose, double now) {
    if (*pose.demise.cause == Extermination::fire) {
        flash(pose.position, clamped(3.2 * pose.bodyLength, 44, 120), now);
        return;
    }
    Seeded random = nextRandom();
    // From the nozzle to the insect; straight down when no nozzle is known.
    const double bearing = nozzle_ ? nozzle_->position.bearing(pose.position) : -Angle::pi / 2;
    spray(pose.position, pose.bodyLength, bearing, now, random);
}

bool ExterminationEffects::burn(const InsectPose& pose, MediaTime now) {
    auto found = burners_.find(pose.id);
    if (found == burners_.end()) {
        Burner burner(longestBurnerOffset * nextRandom().unit());
        burner.install(*air_);
        found = burners_.emplace(pose.id, BurningInsect{std::move(burner), 0}).first;
    }
    BurningInsect& insect = found->second;
    const bool firstSight = insect.seenInPass != pass_;
    insect.seenInPass = pass_;
    insect.burner.apply(pose, now);
    if (pose.demise.crumble > 0 && !insect.burner.hasCrumbled()) {
        insect.burner.markCrumbled();
        crumble(pose, now.seconds);
    }
    return firstSight;
}

void ExterminationEffects::dropExtinguishedBurners(std::size_t burning) {
    // An insect that left the poses or the display, or stopped burning, loses its burner.
    if (burning >= burners_.size()) return;
    for (auto entry = burners_.begin(); entry != burners_.end();) {
        if (entry->second.seenInPass == pass_) {
            ++entry;
            continue;
        }
        entry->second.burner.remove();
        entry = burners_.erase(entry);
    }
}

} // namespace grubin
