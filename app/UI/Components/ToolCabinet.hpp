#pragma once

#include <QRectF>
#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/MainLoop.hpp"
#include "UI/Components/PestTool.hpp"
#include "UI/Components/ToolCompartment.hpp"
#include "UI/Theme/Animation.hpp"

class QPainter;

namespace grubin {

/// The framed walnut board of the cabinet: light from above, a darker foot, a bevel and an edge.
struct CabinetWood {
    static constexpr double cornerRadius = 8;
    static void paint(QPainter& painter, const QRectF& frame);
};

/// Where the cabinet puts things in a frame of a given width: the heading, and each shelf slot.
struct ToolCabinetLayout {
    static constexpr double paddingSide = 8;
    static constexpr double paddingTop = 6;
    static constexpr double paddingBottom = 8;
    static constexpr double spacing = 6;
    static constexpr double headingHeight = 14;

    /// Fewer than one column counts as one.
    ToolCabinetLayout(double width, std::size_t toolCount, int columns, double gap);

    QRectF heading;
    /// One frame per column of every shelf, row by row; the last shelf's empty slots included.
    std::vector<QRectF> slots;
    std::size_t shelves = 0;
    double height = 0;
};

/// The wooden cabinet in which the pest-control tools sit: an engraved heading with the title and
/// an optional status line, then shelves of `columns` compartments. Compartments are kept by the
/// tool's `id`, so each keeps its hover, press, lamp and halo while the records change.
class ToolCabinet : public QWidget {
    Q_OBJECT

public:
    ToolCabinet(MainLoop& loop, AnimationDriver& animations, QWidget* parent = nullptr);

    void setTools(const std::vector<PestTool>& tools, const std::optional<std::string>& status, int columns = 4,
                  double gap = 7);

    /// The compartment of a tool's `id`; null when there is none.
    StyledCompartment* compartment(const std::string& id) const;
    const std::optional<std::string>& status() const { return status_; }
    ToolCabinetLayout layout() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCompartments();
    void paintHeading(QPainter& painter, const QRectF& frame) const;

    MainLoop& loop_;
    AnimationDriver& animations_;
    std::vector<std::string> order_;
    std::map<std::string, StyledCompartment*> compartments_;
    std::optional<std::string> status_;
    int columns_ = 4;
    double gap_ = 7;
};

} // namespace grubin
