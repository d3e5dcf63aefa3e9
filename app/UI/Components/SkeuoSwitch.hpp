#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include "UI/Theme/Animation.hpp"

class QPainter;

namespace grubin {

/// The brushed-steel knob: a pill of steel with brushing, a glint and a bevel, casting a shadow.
struct MetalKnob {
    static void paint(QPainter& painter, const QRectF& frame);
};

/// The recessed track of the slide switch with its knob, at a shown position (0 off, 1 on) and a
/// hold (0 released, 1 held) as their springs carry them.
struct SwitchTrack {
    double onAmount = 0;
    double heldAmount = 0;

    /// Paints into `frame` (54 × 26 points); the highlight under it reaches 1 point lower.
    void paint(QPainter& painter, const QRectF& frame) const;
    /// The track without its knob.
    void paintFace(QPainter& painter, const QRectF& frame) const;
    /// Where the knob lies over `frame`.
    QRectF knobFrame(const QRectF& frame) const;
};

/// The hardware slide switch of the settings pages. It shows its own copy of the owner's value,
/// which follows the value with the travel spring; a tap or a swipe only asks the owner through
/// `flipRequested`, so a change the owner refuses never moves the knob. Holding the track stretches
/// the knob with the press spring; letting go springs it back. The widget is the track with room
/// for its highlight and the knob's shadow; the label is the caller's, `SwitchGeometry::labelGap`
/// to its left.
class SkeuoSwitch : public QWidget {
    Q_OBJECT

public:
    static constexpr double marginSide = 2;
    static constexpr double marginTop = 1;
    static constexpr double marginBottom = 4;

    SkeuoSwitch(AnimationDriver& animations, bool isOn, QWidget* parent = nullptr);

    /// The owner's value; a change slides the knob to it.
    bool isOn() const { return isOn_; }
    void setOn(bool isOn);
    /// The position the switch shows (where the knob is going).
    bool shownOn() const { return shownOn_.target() > 0.5; }
    bool isHeld() const { return held_; }
    SwitchTrack track() const { return {shownOn_.value(), heldAmount_.value()}; }
    QRectF trackFrame() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    /// The user flipped the switch toward `isOn`.
    void flipRequested(bool isOn);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setHeld(bool held);

    bool isOn_;
    bool held_ = false;
    QPointF pressPosition_;
    AnimatedValue shownOn_;
    AnimatedValue heldAmount_;
};

} // namespace grubin
