/*
 * Builds the on-screen layer tree for one garbage-truck visit and moves it every frame from the
 * run's pose. The constructor makes the run, takes one unit as the route height over 88, fetches
 * the art sheet at a rounded scale and has `build` nest the truck images, wheels, arm and lamps
 * under a chassis and hull, with the shadow and particles beside it in a root. `step` advances the
 * run, lets the sounds follow it, places every layer and hands the empty request out once, when
 * the run wants emptying. The show is running exactly while `completion_` is set; `finish`
 * detaches the root, stops the sounds and calls the completion once.
 */
#include "Rendering/Truck/GarbageTruckShow.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Geometry/Scalar.hpp"
#include "Audio/TruckSounds.hpp"

namespace grubin {

namespace {

/// Both the chassis and the hull turn and mirror about the pivot.
constexpr double truckPivotAnchorY = GarbageTruckShow::pivot.y / TruckArt::frameHeight;

// Sizes a layer to the whole truck frame and centres it in its parent; e.g. with unit 1 the bounds
// are 272 × 104 and the position is (136, 52), so the image covers the chassis or hull exactly.
void placeTruckImage(Layer& layer, const std::shared_ptr<const Bitmap>& image, double unit) {
    layer.setContents(image);
    layer.setBounds(Rect(0, 0, TruckArt::frameWidth * unit, TruckArt::frameHeight * unit));
    layer.setAnchorPoint({0.5, 0.5});
    layer.setPosition({TruckArt::centreLine * unit, TruckArt::frameHeight / 2 * unit});
}

// Only contents and square bounds are set here; the lamp's position and opacity come each frame
// from its ShownLook in `place`.
void placeLampLayer(Layer& layer, const std::shared_ptr<const Bitmap>& image, double side, double unit) {
    layer.setContents(image);
    layer.setBounds(Rect(0, 0, side * unit, side * unit));
}

} // namespace

GarbageTruckShow::GarbageTruckShow(const TruckRoute& route, const std::shared_ptr<Layer>& host, double pixelScale,
                                   std::unique_ptr<TruckSounds> sounds, EmptyRequest empty,
                                   std::function<void()> completion)
    : empty_(std::move(empty)), completion_(std::move(completion)), sounds_(std::move(sounds)) {
    // The show is running while it holds a completion; give it one even when none was passed.
    if (!completion_) completion_ = [] {};
    // Held through a shared pointer so that the callback handed to the empty request can hold the
    // run weakly.
    run_ = std::make_shared<GarbageTruckRun>(route);
    // Points per truck unit; e.g. a route height of 44 gives 0.5, so the 272-unit frame spans 136
    // points.
    unit_ = run_->route().height / 88;
    // TruckArt::scale snaps to quarter steps between 2 and 4, so routes of nearby heights reuse
    // the cached sheet instead of drawing again.
    sheet_ = TruckArt::sheet(TruckArt::scale(run_->route().height, pixelScale));
    for (auto& wheel : wheels_) wheel = makeEffectLayer();
    for (auto& wheel : spunWheels_) wheel = makeEffectLayer();
    puffs_.reserve(puffCount);
    bits_.reserve(bitCount);
    build(host.get());
}

GarbageTruckShow::~GarbageTruckShow() { abort(); }

std::optional<TruckRoutePlan> GarbageTruckShow::plan(const Rect& bin, DockSide side, const std::vector<Rect>& displays,
                                                     std::optional<double> height) {
    return TruckRoute::plan(bin, displays, side, TruckArt::proportions(), height);
}

void GarbageTruckShow::build(Layer* host) {
    root_->setAnchorPoint({0, 0});
    // Chassis and hull share an anchor on the pivot, and the hull sits on the pivot inside the
    // chassis, so the mirror and the pitch both turn about the pose's centre.
    const Rect truckBounds(0, 0, TruckArt::frameWidth * unit_, TruckArt::frameHeight * unit_);
    chassis_->setAnchorPoint({0.5, truckPivotAnchorY});
    chassis_->setBounds(truckBounds);
    hull_->setAnchorPoint({0.5, truckPivotAnchorY});
    hull_->setBounds(truckBounds);
    placeTruckImage(*under_, sheet_.under, unit_);
    placeTruckImage(*shell_, sheet_.shell, unit_);
    chassis_->addSublayer(under_);
    // Each axle gets a still and a spun wheel image at the same centre; the still one stays fully
    // opaque and `place` fades the spun one in over it with speed.
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        const Point centre = art(TruckArt::wheelCentres[i]);
        for (const auto& [wheel, image] : {std::pair{wheels_[i], sheet_.wheel}, std::pair{spunWheels_[i], sheet_.wheelSpun}}) {
            wheel->setContents(image);
            wheel->setBounds(Rect(0, 0, 2 * TruckArt::wheelRadius * unit_, 2 * TruckArt::wheelRadius * unit_));
            wheel->setPosition(centre);
            chassis_->addSublayer(wheel);
        }
        wheels_[i]->setOpacity(1);
    }
    // Added after the wheels so the body draws over them; the arm and lamps go into the hull so
    // they pitch and bounce with it.
    chassis_->addSublayer(hull_);
    hull_->addSublayer(shell_);

    arm_->setContents(sheet_.arm);
    arm_->setBounds(Rect(0, 0, TruckArt::armPictureSize.width * unit_, TruckArt::armPictureSize.height * unit_));
    // Puts the anchor on the arm's pivot as fractions of the picture: origin (−14, −26) in a 96 ×
    // 52 canvas gives (14/96, 0.5), so rotations turn the arm about armAnchor.
    arm_->setAnchorPoint({-TruckArt::armPictureOrigin.x / TruckArt::armPictureSize.width,
                          -TruckArt::armPictureOrigin.y / TruckArt::armPictureSize.height});
    arm_->setPosition(art(TruckArt::armAnchor));
    hull_->addSublayer(arm_);

    placeLampLayer(*headlight_, sheet_.headlightGlow, 20, unit_);
    placeLampLayer(*brake_, sheet_.brakeGlow, 22, unit_);
    placeLampLayer(*reverse_, sheet_.reverseGlow, 24, unit_);
    placeLampLayer(*beacon_, sheet_.beaconGlow, 32, unit_);
    for (const auto& lamp : {headlight_, brake_, reverse_, beacon_}) hull_->addSublayer(lamp);

    shadow_->setContents(sheet_.shadow);
    shadow_->setBounds(Rect(0, 0, TruckArt::frameWidth * 1.02 * unit_, 32 * unit_));
    root_->addSublayer(shadow_);
    // Stacking order: shadow, then rubbish bits behind the chassis, then the truck, then the
    // exhaust puffs in front.
    for (std::size_t i = 0; i < bitCount; ++i) bits_.emplace_back(*root_);
    root_->addSublayer(chassis_);
    for (std::size_t i = 0; i < puffCount; ++i) puffs_.emplace_back(*root_);
    // A zero-sized root at the origin leaves its children placed directly in the host's
    // coordinates, which is what `world` computes.
    root_->setBounds(Rect(0, 0, 0, 0));
    root_->setPosition({0, 0});
    if (host) host->addSublayer(root_);
}

bool GarbageTruckShow::step(double dt, double now) {
    // An ended show does nothing more and keeps answering false.
    if (!completion_) return false;
    const bool running = run_->step(dt);
    if (sounds_) sounds_->follow(*run_, dt);
    place(run_->pose(), now);
    // The request is moved out before it is called, so it is made once however many frames the run
    // keeps wanting emptying.
    if (run_->wantsEmptying() && empty_) {
        EmptyRequest empty = std::move(empty_);
        empty_ = nullptr;
        std::weak_ptr<GarbageTruckRun> weakRun = run_;
        // The run is held weakly: an answer that arrives after the show is gone is dropped.
        empty([weakRun](bool emptied) {
            if (const auto run = weakRun.lock()) run->reportEmptied(emptied);
        });
    }
    // The last frame is still placed before the show finishes.
    if (running) return true;
    finish();
    return false;
}

void GarbageTruckShow::abort() {
    // An unmade request is still made, with a callback that ignores the outcome, so the creator is
    // always asked exactly once.
    if (empty_) {
        EmptyRequest empty = std::move(empty_);
        empty_ = nullptr;
        empty([](bool) {});
    }
    finish();
}

// Safe to reach more than once: the completion is cleared before it runs, so later calls only
// detach and stop again.
void GarbageTruckShow::finish() {
    root_->removeFromSuperlayer();
    if (sounds_) sounds_->stop();
    if (completion_) {
        // Taken out first: the completion may drop the show itself.
        auto completion = std::move(completion_);
        completion_ = nullptr;
        completion();
    }
}

// Positive values blend from stowed toward engaged, negative ones toward tipped; e.g. 0.5 gives
// stowed plus half the gap to engaged, and −1 gives armTipped exactly.
double GarbageTruckShow::armAngle(double arm) {
    if (arm >= 0) return TruckArt::armStowed + (TruckArt::armEngaged - TruckArt::armStowed) * arm;
    return TruckArt::armStowed + (TruckArt::armTipped - TruckArt::armStowed) * -arm;
}

// Mirrors the layer tree: the offset from the pivot in points is rotated by the pitch as the hull
// is, x is mirrored by facing as the chassis is, then the centre and bounce are added; the pivot
// itself maps to (centre.x, centre.y + bounce).
Point GarbageTruckShow::world(Point point, const TruckPose& pose) const {
    const double dx = (point.x - pivot.x) * unit_;
    const double dy = (point.y - pivot.y) * unit_;
    const double c = std::cos(pose.pitch);
    const double s = std::sin(pose.pitch);
    return {pose.centre.x + pose.facing * (dx * c - dy * s), pose.centre.y + pose.bounce + (dx * s + dy * c)};
}

void GarbageTruckShow::place(const TruckPose& pose, double now) {
    chassis_->setPosition(pose.centre);
    // shownFacing_ starts at 0, so the first non-zero facing always sets the mirror; afterwards
    // the transform is only rebuilt on a turn.
    if (pose.facing != shownFacing_) {
        shownFacing_ = pose.facing;
        chassis_->setTransform(AffineTransform::scale(pose.facing, 1));
    }
    hull_->setPosition({0.5 * chassis_->bounds().width(), truckPivotAnchorY * chassis_->bounds().height() + pose.bounce});
    hull_->setTransform(AffineTransform::rotation(pose.pitch));

    // NaN means nothing shown yet; changes under 0.02 radians are skipped so transforms are not
    // reset every frame.
    if (std::isnan(shownWheel_) || std::abs(pose.wheelAngle - shownWheel_) > 0.02) {
        shownWheel_ = pose.wheelAngle;
        const AffineTransform turn = AffineTransform::rotation(pose.wheelAngle);
        for (std::size_t i = 0; i < wheels_.size(); ++i) {
            wheels_[i]->setTransform(turn);
            spunWheels_[i]->setTransform(turn);
        }
    }
    // Wheel turn rate in radians per second, with the radius held to at least 1; the spun image is
    // hidden below 4, fully shown above 13 and eased between.
    const double angularSpeed = std::abs(pose.speed) / std::max(1.0, run_->route().wheelRadius);
    const double spin = smoothstep(4, 13, angularSpeed);
    if (std::isnan(shownSpin_) || std::abs(spin - shownSpin_) > 0.02) {
        shownSpin_ = spin;
        for (const auto& wheel : spunWheels_) wheel->setOpacity(static_cast<float>(spin));
    }
    // A finer threshold than the wheels', since the arm's small movements stay visible.
    if (std::isnan(shownArm_) || std::abs(pose.arm - shownArm_) > 0.004) {
        shownArm_ = pose.arm;
        arm_->setTransform(AffineTransform::rotation(armAngle(pose.arm)));
    }

    // The shadow follows the truck's x only and stays on the ground line, 3 units off it.
    shadowShown_.apply({{pose.centre.x, run_->route().ground + 3 * unit_}, 1, 0, 1, 0}, *shadow_, nullptr);
    headlightShown_.apply({art({264, 27}), 1, 0, 0.3, 0}, *headlight_, nullptr);
    brakeShown_.apply({art({17, 37}), 1, 0, pose.isBraking ? 1.0 : 0.35, 0}, *brake_, nullptr);
    reverseShown_.apply({art({17, 26}), 1, 0, pose.isReversing ? 1.0 : 0.0, 0}, *reverse_, nullptr);
    // One flash cycle lasts 1/1.35 ≈ 0.74 s, lit for its first 28%, about 0.21 s.
    const bool flash = std::fmod(now * 1.35, 1.0) < 0.28;
    beaconShown_.apply({art({228, 86}), 1, 0, flash ? 1.0 : 0.12, 0}, *beacon_, nullptr);

    exhaust(pose, now);
    if (pose.pour > 0) tipRubbish(pose, now);
    // Idle motes are skipped; each busy one updates itself and may free itself.
    for (auto& puff : puffs_) {
        if (puff.isBusy()) puff.update(now);
    }
    for (auto& bit : bits_) {
        if (bit.isBusy()) bit.update(now);
    }
}

} // namespace grubin
