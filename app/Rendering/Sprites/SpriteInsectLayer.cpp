/*
 * Drives one guest's body and shadow layers from a pose each frame. apply rebinds the layers to a
 * new sheet through adopt, which clears the remembered cell, angles and scales so the next pass
 * writes them again. applyNow then picks the atlas cell and shows only its painted part. It
 * updates the char overlay and works out position, rotation, scale and opacity for body and
 * shadow. The overlay appears only once the sheet has a charred atlas, and each frame before that
 * asks the sheet to make one.
 */
#include "Rendering/Sprites/SpriteInsectLayer.hpp"

#include <algorithm>

#include "Geometry/Angle.hpp"
#include "Rendering/Layers/Transaction.hpp"
#include "Rendering/Rig/FlightShadow.hpp"

namespace grubin {

namespace {

constexpr double positionThreshold = 0.25;
constexpr double angleThreshold = 0.008;
constexpr double scaleThreshold = 0.004;
constexpr double charThreshold = 0.02;
/// Char amounts up to this show no overlay.
constexpr double charVisible = 0.01;
// Overlay opacity runs from 0.3 up to 0.92 at full char: an amount of 0.5 gives 0.3 + 0.31 = 0.61.
constexpr double charBaseOpacity = 0.3;
constexpr double charOpacityRange = 0.62;

using FlightShadow::altitudeGrowth;
using FlightShadow::shadowAltitudeFade;
using FlightShadow::shadowAltitudeGrowth;
using FlightShadow::shadowOpacity;
using FlightShadow::shadowReferenceLength;
// A fully crumbled insect (crumble 1) is drawn at 70% of its size.
constexpr double crumbleShrink = 0.3;

bool movedPast(Point last, Point now) {
    // A NaN last position means nothing was written yet, so the position is written.
    return std::isnan(last.x) || std::abs(now.x - last.x) > positionThreshold ||
           std::abs(now.y - last.y) > positionThreshold;
}

bool turnedOrScaled(double lastAngle, double lastScale, double angle, double scale) {
    // Nothing compares greater than NaN, so a NaN last scale alone would never trigger a write.
    // Putting angle + 1 in place of a NaN last angle makes a 1-radian turn, which does.
    const double from = std::isnan(lastAngle) ? angle + 1 : lastAngle;
    return std::abs(Angle::delta(from, angle)) > angleThreshold || std::abs(scale - lastScale) > scaleThreshold;
}

AffineTransform turnedAndScaled(double angle, double scale) {
    return AffineTransform::rotation(angle).scaled(scale, scale);
}

} // namespace

SpriteInsectLayer::SpriteInsectLayer() : body_(std::make_shared<Layer>()), shadow_(std::make_shared<Layer>()) {}

void SpriteInsectLayer::apply(const InsectPose& pose, const std::shared_ptr<SpriteSheet>& sheet) {
    if (!sheet) return;
    // An expired weak pointer locks to null, so a sheet that has since been freed also counts as a
    // new one.
    if (sheet_.lock() != sheet) {
        // The rebinding and the first pose's writes are made while this Transaction lives.
        const Transaction transaction;
        adopt(sheet);
        applyNow(pose, *sheet);
        return;
    }
    applyNow(pose, *sheet);
}

void SpriteInsectLayer::reset() {
    removeChar();
    body_->removeFromSuperlayer();
    shadow_->removeFromSuperlayer();
}

void SpriteInsectLayer::adopt(const std::shared_ptr<SpriteSheet>& sheet) {
    removeChar();
    sheet_ = sheet;
    const Size frame = sheet->frameSize();
    body_->setBounds(Rect({0, 0}, frame));
    // The anchor as a unit point of the frame: anchor (30, 30) in a 60 × 60 frame gives (0.5,
    // 0.5).
    body_->setAnchorPoint({sheet->anchor().x / frame.width, sheet->anchor().y / frame.height});
    body_->setContents(sheet->atlas());

    const SpriteSheet::Shadow& shadow = sheet->shadow();
    shadow_->setContents(shadow.image);
    shadow_->setBounds(Rect({0, 0}, shadow.bounds.size));
    shadow_->setAnchorPoint(shadow.anchorPoint);

    // A null rectangle differs from every cell, and NaN forces the angle test, so the first pose
    // on the new sheet writes the cell and both transforms.
    lastContentsRect_ = Rect::null();
    lastAngle_ = NAN;
    lastScale_ = NAN;
    lastShadowAngle_ = NAN;
    lastShadowScale_ = NAN;
}

void SpriteInsectLayer::applyNow(const InsectPose& pose, SpriteSheet& sheet) {
    const std::optional<SpriteFrame> frame = sheet.frame(pose);
    if (!frame) return;

    // The contents, bounds and anchor change only with the cell, not every frame.
    if (frame->contentsRect != lastContentsRect_) {
        showPaintedPart(*frame, sheet);
        lastContentsRect_ = frame->contentsRect;
    }
    applyChar(pose.demise.charring, sheet);

    if (movedPast(lastPosition_, pose.position)) {
        body_->setPosition(pose.position);
        lastPosition_ = pose.position;
    }

    const double altitude = pose.altitude;
    // The cell was drawn already grown by its clip's own altitude.
    const double altitudeFactor = (1 + altitudeGrowth * altitude) / (1 + altitudeGrowth * frame->bakedAltitude);
    // The sheet was drawn at one body length: a 12-point pose on a 10-point sheet is scaled by
    // 1.2.
    const double lengthRatio = pose.bodyLength / sheet.bodyLength();
    const double crumbleFactor = 1 - crumbleShrink * pose.demise.crumble;
    const double captureFactor = pose.capture ? pose.capture->scale : 1;
    const double scale = crumbleFactor * lengthRatio * altitudeFactor * captureFactor;
    const double angle = pose.heading;
    if (turnedOrScaled(lastAngle_, lastScale_, angle, scale)) {
        body_->setTransform(turnedAndScaled(angle, scale));
        lastAngle_ = angle;
        lastScale_ = scale;
    }

    // Exact float comparison: any change of opacity is written.
    const float opacity = static_cast<float>(pose.opacity);
    if (opacity != lastOpacity_) {
        body_->setOpacity(opacity);
        lastOpacity_ = opacity;
    }

    // Drift grows with the square root of length: a body four times the reference length drifts
    // twice as far.
    const double drift = std::sqrt(pose.bodyLength / shadowReferenceLength);
    // The shadow falls right of the insect and below it, 1.4 and 2.2 drifts on the ground. It
    // moves further out with altitude, as the insect rises.
    const Point shadowPosition{pose.position.x + drift * (1.4 + 16 * altitude),
                               pose.position.y - drift * (2.2 + 26 * altitude)};
    if (movedPast(lastShadowPosition_, shadowPosition)) {
        shadow_->setPosition(shadowPosition);
        lastShadowPosition_ = shadowPosition;
    }

    // Unlike the body, the shadow has no crumble and no baked altitude in its scale.
    const double shadowScale = (1 + shadowAltitudeGrowth * altitude) * lengthRatio * captureFactor;
    if (turnedOrScaled(lastShadowAngle_, lastShadowScale_, angle, shadowScale)) {
        shadow_->setTransform(turnedAndScaled(angle, shadowScale));
        lastShadowAngle_ = angle;
        lastShadowScale_ = shadowScale;
    }

    const double shade = shadowOpacity * (1 - shadowAltitudeFade * altitude) * pose.opacity;
    // Rounding to hundredths (0.4537 gives 0.45) keeps slow changes of altitude or opacity from
    // writing every frame.
    const float shadowAlpha = static_cast<float>(std::round(shade * 100) / 100);
    if (shadowAlpha != lastShadowOpacity_) {
        shadow_->setOpacity(shadowAlpha);
        lastShadowOpacity_ = shadowAlpha;
    }
}

void SpriteInsectLayer::showPaintedPart(const SpriteFrame& frame, const SpriteSheet& sheet) {
    const Rect bounds = frame.paintedBounds(sheet.frameSize());
    body_->setContentsRect(frame.paintedContentsRect());
    body_->setBounds(bounds);
    // The anchor stays on the insect's centre, so the part lands where the whole cell would put it.
    body_->setAnchorPoint(
        {(sheet.anchor().x - bounds.minX()) / bounds.width(), (sheet.anchor().y - bounds.minY()) / bounds.height()});
    // A new cell changes the body's contents rectangle and bounds, so the overlay is fitted again.
    if (char_) fitCharToBody();
}

void SpriteInsectLayer::fitCharToBody() {
    const Rect& bounds = body_->bounds();
    char_->setContentsRect(body_->contentsRect());
    char_->setBounds(bounds);
    char_->setPosition({bounds.midX(), bounds.midY()});
}

void SpriteInsectLayer::applyChar(double amount, SpriteSheet& sheet) {
    // The negated test also treats a NaN amount as no char.
    if (!(amount > charVisible)) {
        if (char_) removeChar();
        return;
    }
    if (!char_) {
        auto charred = sheet.charredAtlas();
        // Until the charred atlas exists no overlay is shown; the sheet starts making it only on
        // the first request.
        if (!charred) {
            sheet.prepareCharredAtlas();
            return;
        }
        char_ = std::make_shared<Layer>();
        char_->setContents(std::move(charred));
        fitCharToBody();
        body_->addSublayer(char_);
        // -1 lies more than 0.02 from any visible amount, so the new overlay's opacity is written
        // below.
        lastChar_ = -1;
    }
    // Reaching full char is always written, even when the step is small: 0.99 then 1.0.
    if (std::abs(amount - lastChar_) > charThreshold || (amount >= 1 && lastChar_ < 1)) {
        lastChar_ = amount;
        char_->setOpacity(static_cast<float>(charBaseOpacity + charOpacityRange * std::min(amount, 1.0)));
    }
}

void SpriteInsectLayer::removeChar() {
    if (char_) char_->removeFromSuperlayer();
    char_.reset();
    lastChar_ = -1;
}

} // namespace grubin
