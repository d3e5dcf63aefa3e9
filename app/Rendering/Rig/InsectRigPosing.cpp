/*
 * Poses the rig from one `InsectPose` by setting transforms, positions, opacities and visibility
 * on the layers the constructor built. `apply` places and scales the root and the ground shadow
 * for size and altitude, then hands off to the legs, wings and head, and finally breathes and
 * fills the abdomen. Each step reads only the pose and the design and touches its own layers, so
 * the steps need no particular order. Angles of paired parts are written for the right side and
 * mirrored for the left through `sideFactor`.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "Geometry/Angle.hpp"
#include "Geometry/Scalar.hpp"
#include "Rendering/Rig/FlightShadow.hpp"
#include "Rendering/Rig/InsectRig.hpp"

namespace grubin {

namespace {

using Angle::degrees;
using Angle::pi;

using FlightShadow::altitudeGrowth;
using FlightShadow::shadowAltitudeGrowth;
using FlightShadow::shadowOpacity;
using FlightShadow::shadowAltitudeFade;
using FlightShadow::shadowDriftX;
using FlightShadow::shadowDriftXPerAltitude;
using FlightShadow::shadowDriftY;
using FlightShadow::shadowDriftYPerAltitude;
using FlightShadow::shadowReferenceLength;

/// The factor that mirrors an angle of a paired part onto its side.
double sideFactor(bool isLeft) { return isLeft ? -1 : 1; }

/// Angle k of a design's list, 0 past its end.
double angleAt(const std::vector<double>& angles, std::size_t k) { return k < angles.size() ? angles[k] : 0; }

// A uniform scale commutes with a rotation, so the order in which the two are combined does not
// matter.
AffineTransform uniformRotation(double angle, double scale) {
    return AffineTransform::rotation(angle).scaled(scale, scale);
}

} // namespace

void InsectRig::apply(const InsectPose& pose) {
    // A pose's body length of 100 shows the design at its own size. Example: length 20 gives s =
    // 0.2, and at altitude 1 the body scale becomes 0.2 · 1.14 = 0.228.
    const double s = pose.bodyLength / 100;
    const double altitude = pose.altitude;

    root_->setPosition(pose.position);
    root_->setTransform(uniformRotation(pose.heading, s * (1 + altitudeGrowth * altitude)));
    root_->setOpacity(static_cast<float>(pose.opacity));

    // The drift grows with the square root of the size: body length 20 gives 1 and 80 gives 2. At
    // drift 1 the shadow sits (1.4, −2.2) off the body on the ground and (17.4, −28.2) off it at
    // altitude 1.
    const double drift = std::sqrt(pose.bodyLength / shadowReferenceLength);
    shadow_->setPosition({pose.position.x + (shadowDriftX + shadowDriftXPerAltitude * altitude) * drift,
                          pose.position.y - (shadowDriftY + shadowDriftYPerAltitude * altitude) * drift});
    shadow_->setTransform(uniformRotation(pose.heading, s * (1 + shadowAltitudeGrowth * altitude)));
    // Example: at altitude 1 the shadow's opacity is 0.36 · 0.38 ≈ 0.137 times the pose's opacity.
    shadow_->setOpacity(static_cast<float>(shadowOpacity * (1 - shadowAltitudeFade * altitude) * pose.opacity));

    applyLegs(pose);
    applyWings(pose);
    applyHead(pose);

    const double breath = std::sin(pose.breathPhase);
    const double fill = pose.engorgement;
    // Breathing swells the abdomen slightly, more along its length than across. A full meal (fill
    // 1, breath 0) scales it by 1.16 by 1.55, and the body bend turns it by −0.14 times the bend.
    abdomen_->setTransform(AffineTransform::scale(1 + 0.012 * breath + 0.16 * fill, 1 + 0.025 * breath + 0.55 * fill)
                               .concatenating(AffineTransform::rotation(-0.14 * pose.bodyBend)));
    // The blood meal is fully opaque from a fill of about 0.77 on.
    if (bloodMeal_) bloodMeal_->setOpacity(static_cast<float>(std::min(1.3 * fill, 1.0)));
}

void InsectRig::applyLegs(const InsectPose& pose) {
    // Each of the six legs twitches at its own multiple of the convulsion clock.
    static constexpr std::array<double, 6> twitchRates{1, 2, 1, 2, 3, 1};
    // How far the middle joint folds in death, front to hind.
    static constexpr std::array<double, 3> curledMiddle{105, 85, 70};

    // Legs are fully in their flight angles from altitude 0.6 up.
    const double flightBlend = smoothstep(0, 0.6, pose.altitude);
    // Feigning death curls the legs the same way dying does, whichever of the two is stronger.
    const double curl = std::max(pose.demise.legCurl, pose.feigning);
    const double convulsion = pose.demise.convulsion;

    for (const Leg& leg : legs_) {
        const LegDesign& design = *leg.design;
        const int pair = design.pair;
        const int sideIndex = leg.isLeft ? 1 : 0;
        const double r0 = angleAt(design.rest, 0);
        const double r1 = angleAt(design.rest, 1);
        const double r2 = angleAt(design.rest, 2);

        // Two alternating tripods: front and hind legs of one side with the other side's middle leg.
        const double p = (pair + sideIndex) % 2 != 0 ? pose.gaitPhase + pi : pose.gaitPhase;
        // The base joint swings either way with the gait. The middle joint lifts only during the
        // half-cycle where the cosine is positive. The tip keeps its rest angle.
        std::array<double, 3> a{r0 + design.swing * std::sin(p) * pose.stride,
                                r1 + design.lift * std::max(0.0, std::cos(p)) * pose.stride, r2};
        for (std::size_t k = 0; k < 3; ++k) a[k] = lerp(a[k], angleAt(design.flight, k), flightBlend);

        // Grooming overrides both gait and flight, and only on designs with at least three groom
        // angles. Left legs run half a cycle (π) behind the right ones, and only the right front
        // leg helps clean an antenna.
        if (design.groom && design.groom->size() >= 3) {
            const std::vector<double>& g = *design.groom;
            const double phase = pose.groomingPhase;
            if ((pose.grooming == GroomingAction::frontLegs && pair == 0) ||
                (pose.grooming == GroomingAction::hindLegs && pair == 2)) {
                const double q = leg.isLeft ? pi : 0;
                a = {g[0] + degrees(5) * std::sin(phase + q), g[1] + degrees(12) * std::sin(1.6 * phase + q),
                     g[2] + degrees(10) * std::sin(1.3 * phase + q)};
            } else if (pose.grooming == GroomingAction::antenna && pair == 0 && !leg.isLeft) {
                a = {g[0], g[1] + degrees(10) * std::sin(phase), g[2]};
            }
        }

        // Twitches are added on top of whatever the gait, flight or grooming left. The gait phase
        // doubles as the convulsion clock.
        if (convulsion > 0) {
            // The extra + 6 and % 6 keep the index in range even for a negative pair.
            const double rate = twitchRates[static_cast<std::size_t>((2 * pair + sideIndex) % 6 + 6) % 6];
            const double theta = rate * pose.gaitPhase + 2.1 * pair + (leg.isLeft ? 1.3 : 0);
            a[0] += degrees(20) * convulsion * std::sin(theta);
            a[1] += degrees(32) * convulsion * std::sin(theta + 1.1);
            a[2] += degrees(18) * convulsion * std::cos(theta);
        }

        // The base joint heads 35 % of the way from its rest angle to −90°. The outer joints fold
        // toward −1 for the front and middle pairs and toward +1 for the hind pair. Example: the
        // front pair at full curl gets −105° and −35°.
        if (curl > 0) {
            const double direction = pair == 2 ? 1 : -1;
            const double middle = curledMiddle[static_cast<std::size_t>(std::clamp(pair, 0, 2))];
            a[0] = lerp(a[0], lerp(r0, degrees(-90), 0.35), curl);
            a[1] = lerp(a[1], direction * degrees(middle), curl);
            a[2] = lerp(a[2], direction * degrees(35), curl);
        }

        const double side = sideFactor(leg.isLeft);
        // Only the first three segments are posed; any further segment keeps its transform.
        for (std::size_t k = 0; k < 3 && k < leg.chain.size(); ++k) {
            leg.chain[k]->setTransform(AffineTransform::rotation(side * a[k]));
        }
    }
}

void InsectRig::applyWings(const InsectPose& pose) {
    // Elytra open by `openAngle` times the spread and grow by `lift` times the spread.
    if (design_.elytra) {
        const ElytraDesign& elytra = *design_.elytra;
        for (const SideLayer& elytron : elytra_) {
            elytron.layer->setTransform(uniformRotation(sideFactor(elytron.isLeft) * elytra.openAngle * pose.wingSpread,
                                                        1 + elytra.lift * pose.wingSpread));
        }
    }
    if (!design_.wings) return;
    const WingDesign& design = *design_.wings;

    if (design.foreshortens) {
        // The beat shows as the wing shortening along its length, not as a turn.
        const double shortening = std::cos(pose.wingBeat * (0.45 + 0.75 * std::sin(pose.wingPhase)));
        for (const Wing& wing : wings_) {
            wing.wing->setTransform(AffineTransform::scale(shortening, 1).concatenating(
                AffineTransform::rotation(sideFactor(wing.isLeft) * design.restAngle)));
            wing.wing->setOpacity(1);
            wing.blur->setOpacity(0);
        }
        return;
    }

    const double flap = std::sin(pose.wingPhase) * design.flapAmplitude;
    // With `hiddenAtRest` a wing is invisible below a spread of 0.15 and fully shown from 0.7.
    const double visibility = design.hiddenAtRest ? smoothstep(0.15, 0.7, pose.wingSpread) : 1;
    const double angle = lerp(design.restAngle, design.spreadAngle + flap * pose.wingBeat, pose.wingSpread);
    // The wing fades as the beat rises while its blur comes in. At a full beat, without strokes,
    // the wing shows at 0.28 and the blur at 1; with strokes, at 0.65 and 0.5. The blur stays at
    // the spread angle and does not flap.
    const double wingFade = design.showsStrokes ? 0.35 : 0.72;
    const double blurStrength = design.showsStrokes ? 0.5 : 1;
    for (const Wing& wing : wings_) {
        const double side = sideFactor(wing.isLeft);
        wing.wing->setTransform(AffineTransform::rotation(side * angle));
        wing.wing->setOpacity(static_cast<float>((1 - wingFade * pose.wingBeat) * visibility));
        wing.blur->setTransform(AffineTransform::rotation(side * design.spreadAngle));
        wing.blur->setOpacity(static_cast<float>(blurStrength * pose.wingBeat * visibility));
    }
}

void InsectRig::applyHead(const InsectPose& pose) {
    const bool groomsAntenna = pose.grooming == GroomingAction::antenna;
    // While an antenna is groomed the head turns a further 0.22 toward the grooming leg.
    headGroup_->setTransform(AffineTransform::rotation(groomsAntenna ? pose.headYaw - 0.22 : pose.headYaw));

    if (design_.antennae) {
        const AntennaDesign& design = *design_.antennae;
        for (const Antenna& antenna : antennae_) {
            // The two antennae move differently.
            const double w = antenna.isLeft ? 0.85 * pose.antennaSway - 0.6 * pose.antennaFlick
                                            : pose.antennaSway + 0.5 * pose.antennaFlick;
            const double bend = w * design.sway;
            const double side = sideFactor(antenna.isLeft);
            // A design with no rest angles or a side with no segments leaves that antenna unposed.
            if (design.rest.empty() || antenna.chain.empty()) continue;
            double base = design.rest[0] + bend;
            // The right antenna is pulled down to the right front leg that cleans it.
            if (groomsAntenna && !antenna.isLeft) base += degrees(35) + degrees(8) * std::sin(pose.groomingPhase);
            antenna.chain[0]->setTransform(AffineTransform::rotation(side * base));
            // Outer segments bend back against the sway.
            for (std::size_t k = 1; k < design.rest.size() && k < antenna.chain.size(); ++k) {
                // Example: a bend of 10° turns segment 1 to its rest minus 3.5° and segment 2 to
                // its rest minus 7°.
                const double angle = design.rest[k] - static_cast<double>(k) * 0.35 * bend;
                antenna.chain[k]->setTransform(AffineTransform::rotation(side * angle));
            }
        }
    }

    if (const auto* proboscis = design_.mouth.proboscis()) {
        if (!mouthparts_.empty()) {
            // The proboscis stretches along its own x axis, from its rest scale at extension 0 to
            // its extended scale at 1.
            const double length = lerp(proboscis->restScale, proboscis->extendedScale, pose.mouthExtension);
            mouthparts_.front().layer->setTransform(AffineTransform::scale(length, 1));
        }
    } else if (const auto* mandibles = design_.mouth.mandibles()) {
        // While carrying, the mandibles stay 45 % open whatever the mouth extension says.
        const double opening = pose.isCarrying ? 0.45 : pose.mouthExtension;
        const double angle = mandibles->restAngle + mandibles->openAngle * opening;
        for (const SideLayer& mandible : mouthparts_) {
            mandible.layer->setTransform(AffineTransform::rotation(sideFactor(mandible.isLeft) * angle));
        }
    }

    // The crumb shows exactly while the pose is carrying.
    if (crumb_) crumb_->setHidden(!pose.isCarrying);
}

} // namespace grubin
