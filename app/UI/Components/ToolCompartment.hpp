#pragma once

#include <QAbstractButton>
#include <QRectF>
#include <QString>

#include <functional>

#include "Foundation/MainLoop.hpp"
#include "UI/Components/GaugeRing.hpp"
#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Components/PestTool.hpp"
#include "UI/Components/PressTravel.hpp"
#include "UI/Theme/Animation.hpp"

class QPainter;

namespace grubin {

/// What a compartment button hands its label: how far it is pressed and whether the pointer is
/// over it while it is enabled. Outside a button a compartment reads it at rest.
struct CompartmentPress {
    double travel = 0;
    /// 0 to 1 as the hover look fades in and out.
    double hover = 0;

    bool isHovered() const { return hover > 0; }
    friend bool operator==(const CompartmentPress&, const CompartmentPress&) = default;
};

/// The button style of the compartments: the press travel and the hover pushed to the label; a
/// disabled compartment shows no hover, though the hover is still followed.
struct CompartmentStyle {
    static CompartmentPress press(double travel, double hoverLook, bool isEnabled) {
        return {travel, isEnabled ? hoverLook : 0};
    }
};

/// The felt-lined recess in the walnut board, with its depth, rim and a light lip under its
/// lower edge. Its content sinks one point and shrinks to 96 % at a full press.
struct Compartment {
    static constexpr double defaultMinHeight = 86;
    static constexpr double cornerRadius = 5;

    /// Paints the recess in `frame`; `content` paints in the same coordinates, moved with the press.
    static void paint(QPainter& painter, const QRectF& frame, const CompartmentPress& press,
                      const std::function<void(QPainter&)>& content = {});
};

/// The small brass plate with two screws under a compartment, its title stamped in.
struct Nameplate {
    static constexpr double height = 17;

    /// Paints in the band `frame` (the nameplate band's full width).
    static void paint(QPainter& painter, const QRectF& frame, const QString& title, bool isLit);

private:
    static void paintPlate(QPainter& painter, const QRectF& frame, const QString& title, bool isLit);
};

/// The label of a compartment button: the recess holding the tool's glyph inside its gauge and
/// its status plate, and the nameplate under it. (The lamp is the button's own child.)
struct ToolCompartment {
    static constexpr double spacing = 5;
    static constexpr double gaugeSide = 54;
    static constexpr double glyphSide = 29;
    static constexpr double lampSize = 8;
    static constexpr double lampPadding = 5;
    static constexpr double height = Compartment::defaultMinHeight + spacing + Nameplate::height;

    /// The recess within a compartment `frame`.
    static QRectF recess(const QRectF& frame);
    /// The glyph's frame within a compartment `frame`, at rest.
    static QRectF glyphFrame(const QRectF& frame);
    /// Paints the tool with `gauge` (when it has a charge).
    static void paint(QPainter& painter, const QRectF& frame, const PestTool& tool, const CompartmentPress& press,
                      const GaugeRing* gauge);
};

/// One tool's compartment as a button: it sinks under the press, brightens and lifts its glyph
/// under the pointer, and keeps its hover, travel, lamp and halo while the records are re-derived.
class StyledCompartment : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr TimeInterval hoverFade = 0.18;

    StyledCompartment(MainLoop& loop, AnimationDriver& animations, const PestTool& tool, QWidget* parent = nullptr);

    /// Takes a new record of the same tool; a press calls its action.
    void setTool(const PestTool& tool);
    const PestTool& tool() const { return tool_; }
    CompartmentPress press() const;
    /// The pointer is over the compartment (followed while disabled too).
    bool isHovered() const { return hovered_; }
    const GaugeRing& gauge() const { return gauge_; }
    const IndicatorLamp& lamp() const { return *lamp_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHovered(bool hovered);

    PestTool tool_;
    PressTravel travel_;
    AnimatedValue hoverLook_;
    bool hovered_ = false;
    GaugeRing gauge_;
    IndicatorLamp* lamp_;
};

} // namespace grubin
