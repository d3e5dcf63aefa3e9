#pragma once

#include <QAbstractButton>
#include <QPointF>
#include <QRectF>

#include <functional>

#include "UI/Components/PressTravel.hpp"

class QPainter;

namespace grubin {

/// Draws a key's label centred in the key's frame.
using KeyLabelPainter = std::function<void(QPainter& painter, const QRectF& frame)>;

/// One drawing of a square brushed-steel key in its well, at a press travel: the cap sinks,
/// shrinks by 7 % and loses its top light as the key goes down; the well stays.
struct MetalKeyFace {
    double travel = 0;

    static constexpr double size = 22;
    static constexpr double cornerRadius = 5;
    /// The well reaches this far beyond the key on every side.
    static constexpr double wellOverhang = 1.5;

    void paint(QPainter& painter, const QRectF& keyFrame, const KeyLabelPainter& label) const;
    /// The recessed well alone, which never changes with the travel.
    static void paintWell(QPainter& painter, const QRectF& keyFrame);
    /// The key and its label, over the well.
    void paintKey(QPainter& painter, const QRectF& keyFrame, const KeyLabelPainter& label) const;

    double capScale() const { return 1 - 0.07 * travel; }
    double labelDrop() const { return 0.9 * travel; }
};

/// The engraved plus or minus printed on a metal key: a 9 × 2 bar, crossed by a 2 × 9 bar for
/// the plus.
struct SignGlyph {
    bool isPlus = false;

    void paint(QPainter& painter, QPointF centre) const;
};

/// A small hardware push key: any label on a brushed-steel key set in a recessed well. Disabled,
/// it shows at 40 % and does nothing. Only the key's square takes clicks; the widget's frame holds
/// the well and the key's shadow round it.
class MetalKey : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr double marginSide = 2;
    static constexpr double marginTop = 2;
    static constexpr double marginBottom = 4;

    explicit MetalKey(AnimationDriver& animations, KeyLabelPainter label = {}, QWidget* parent = nullptr);

    void setLabelPainter(KeyLabelPainter label);
    double travel() const { return travel_.travel(); }
    QRectF keyFrame() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    PressTravel travel_;
    KeyLabelPainter label_;
};

} // namespace grubin
