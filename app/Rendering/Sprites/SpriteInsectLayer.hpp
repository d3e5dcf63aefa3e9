#pragma once

#include <cmath>
#include <memory>

#include "Geometry/Point.hpp"
#include "Geometry/Rect.hpp"
#include "Rendering/Layers/Layer.hpp"
#include "Rendering/Sprites/SpriteSheet.hpp"
#include "Simulation/InsectPose.hpp"

namespace grubin {

/// One guest on the overlay: a `body` layer showing the atlas cell of its pose (only the part of
/// it that paints, so the picture repaints and sends no more than that), a `shadow` layer
/// showing the sheet's ground shadow, and while it burns a charred overlay inside the body.
///
/// Each property is written only when it moved past its threshold since the last write (0.25
/// points, 0.008 radians, a scale of 0.004, any change of opacity, the shadow's opacity in
/// hundredths, the char amount by 0.02), so a guest that keeps still writes nothing and damages
/// nothing. A frame allocates nothing; only a new char overlay does, once per burn.
///
/// The caller puts `shadow` into its shadow layer and `body` into its body layer, calls `apply`
/// once per frame, and `reset` before parking the instance. Main thread only.
class SpriteInsectLayer {
public:
    SpriteInsectLayer();
    SpriteInsectLayer(const SpriteInsectLayer&) = delete;
    SpriteInsectLayer& operator=(const SpriteInsectLayer&) = delete;

    const std::shared_ptr<Layer>& body() const { return body_; }
    const std::shared_ptr<Layer>& shadow() const { return shadow_; }
    /// The charred overlay while one is shown.
    const std::shared_ptr<Layer>& charOverlay() const { return char_; }

    /// Shows `pose` from `sheet`, first binding the layers to it when it is not the sheet they
    /// show. A pose the sheet has no cell for changes nothing.
    void apply(const InsectPose& pose, const std::shared_ptr<SpriteSheet>& sheet);
    /// Drops the char overlay and takes both layers out of their superlayers. What was written is
    /// remembered, so a reused instance writes only what differs.
    void reset();

private:
    void adopt(const std::shared_ptr<SpriteSheet>& sheet);
    void applyNow(const InsectPose& pose, SpriteSheet& sheet);
    /// Shows only the part of the frame's cell that paints, in the place the whole cell has.
    void showPaintedPart(const SpriteFrame& frame, const SpriteSheet& sheet);
    void applyChar(double amount, SpriteSheet& sheet);
    /// Lays the char overlay exactly over the body's picture.
    void fitCharToBody();
    void removeChar();

    std::shared_ptr<Layer> body_;
    std::shared_ptr<Layer> shadow_;
    std::weak_ptr<SpriteSheet> sheet_;
    Rect lastContentsRect_ = Rect::null();
    Point lastPosition_{NAN, NAN};
    Point lastShadowPosition_{NAN, NAN};
    double lastAngle_ = NAN;
    double lastScale_ = NAN;
    double lastShadowAngle_ = NAN;
    double lastShadowScale_ = NAN;
    float lastOpacity_ = -1;
    float lastShadowOpacity_ = -1;
    std::shared_ptr<Layer> char_;
    double lastChar_ = -1;
};

} // namespace grubin
