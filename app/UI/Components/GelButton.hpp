#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QRectF>
#include <QString>

#include "UI/Components/PressTravel.hpp"
#include "UI/Theme/Animation.hpp"
#include "UI/Theme/Engraving.hpp"

class QPainter;

namespace grubin {

/// The gel button's colour and size.
struct GelButtonStyle {
    enum class Tint { red, graphite, green, brass };

    Tint tint = Tint::graphite;
    bool compact = false;

    /// The cap's gradient, top first.
    QColor topColor() const;
    QColor bottomColor() const;
    QColor labelColor() const;
    HardShadow labelRelief() const;

    double labelSize() const { return compact ? 11 : 12.5; }
    double horizontalPadding() const { return compact ? 10 : 16; }
    double capHeight() const { return compact ? 22 : 28; }

    friend bool operator==(const GelButtonStyle&, const GelButtonStyle&) = default;
};

/// One drawing of a gel button's face: the cap of coloured gel in its dark recess, at a press
/// travel and a hover look (0 none, 1 full).
struct GelButtonFace {
    QString label;
    GelButtonStyle style;
    double travel = 0;
    double hover = 0;

    /// The recess overhangs the cap by this much on every side.
    static constexpr double recessOverhang = 2.5;

    /// Paints into `capFrame`, the button's layout frame; the recess reaches beyond it.
    void paint(QPainter& painter, const QRectF& capFrame) const;
    /// The dark recess alone, which never changes with the travel or the hover.
    static void paintRecess(QPainter& painter, const QRectF& capFrame);
    /// The cap and its label, over the recess.
    void paintCap(QPainter& painter, const QRectF& capFrame) const;

    // Values the layers take at a travel, exposed for their tests.
    double faceScale() const { return 1 - 0.04 * travel; }
    double labelDrop() const { return 0.8 * travel; }
    double glossOpacity() const { return 0.85 + 0.15 * hover - 0.35 * travel; }
};

/// The kit's push button for actions: a glossy pill of gel that sinks into its recess while
/// pressed, brightens under the pointer and fades when disabled. The widget's frame holds the
/// recess and the cap's shadow round the layout frame of the cap.
class GelButton : public QAbstractButton {
    Q_OBJECT

public:
    /// The widget's room round the cap for its recess and shadow.
    static constexpr double marginSide = GelButtonFace::recessOverhang;
    static constexpr double marginTop = GelButtonFace::recessOverhang;
    static constexpr double marginBottom = GelButtonFace::recessOverhang + 2;

    GelButton(AnimationDriver& animations, const QString& text, GelButtonStyle style = {}, QWidget* parent = nullptr);

    const GelButtonStyle& look() const { return style_; }
    void setLook(GelButtonStyle style);

    /// The pointer is over the button (followed while disabled too).
    bool isHovered() const { return hovered_; }
    double travel() const { return travel_.travel(); }
    /// The face as it is drawn now.
    GelButtonFace face() const;
    QRectF capFrame() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    void setHovered(bool hovered);
    void followEnabled();

    GelButtonStyle style_;
    PressTravel travel_;
    AnimatedValue hoverLook_;
    bool hovered_ = false;
};

} // namespace grubin
