/*
 * Lays out and paints the wooden tool cabinet widget, and keeps one StyledCompartment child for
 * each distinct tool id. setTools matches the incoming records against the existing children,
 * records their order in order_ and places them. placeCompartments and both size queries go
 * through ToolCabinetLayout, which turns a width, tool count, column count and gap into the
 * heading frame and one slot per shelf column. paintEvent draws only the board, the heading and
 * the unused slots, through the shared layer cache; each child compartment paints itself over its
 * own slot. After every setTools, order_ and compartments_ hold the same ids, and
 * placeCompartments relies on that.
 */
#include "UI/Components/ToolCabinet.hpp"

#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "Foundation/NumericCast.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Theme/Engraving.hpp"
#include "UI/Theme/FittedText.hpp"
#include "UI/Theme/Gradients.hpp"
#include "UI/Theme/LayerCache.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shadows.hpp"
#include "UI/Theme/Shapes.hpp"
#include "UI/Theme/Texture.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {
namespace {

constexpr double headingSpacing = 7;
constexpr double headingPadding = 2;
// This is the width sizeHint reports, and the width its height is worked out for.
constexpr double defaultWidth = 341;

QFont titleFont() { return withKerning(Typeface::label(8.5, QFont::Black), 1.1); }
QFont statusFont() { return Typeface::label(9.5, QFont::Medium); }

} // namespace

// The order matters: the shadow goes first, outside the clip; the walnut and its shading are
// clipped to the rounded box; the two rims are then stroked unclipped over the edge.
void CabinetWood::paint(QPainter& painter, const QRectF& frame) {
    const RoundedBox shape{frame, cornerRadius};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawDropShadow(painter, shape, {black(0.35), 3, QPointF(0, 2)});
    painter.save();
    painter.setClipPath(shape.path());
    TextureFill{TextureKind::walnut}.paint(painter, frame);
    painter.fillRect(frame, verticalGradient(frame, {white(0.1), Qt::transparent, black(0.28)}));
    painter.restore();
    painter.strokePath(shape.insetBy(1.5).path(), QPen(QBrush(verticalGradient(frame, {white(0.3), black(0.25)})), 1));
    painter.strokePath(shape.insetBy(0.5).path(), QPen(black(0.6), 1));
    painter.restore();
}

// Slots run left to right, shelf by shelf, and each shelf is preceded by spacing. Example: width
// 341, 6 tools, 4 columns and gap 7 give inner 325, slot width (325 − 21) / 4 = 76 and (6 + 3) / 4
// = 2 shelves. The heading ends at 20, the first shelf's slots sit at y 26 with x 8, 91, 174 and
// 257, the second shelf's at y 140, and the height is 140 + 108 + 8 = 256.
ToolCabinetLayout::ToolCabinetLayout(double width, std::size_t toolCount, int columns, double gap) {
    const int perShelf = std::max(columns, 1);
    const double inner = width - 2 * paddingSide;
    heading = QRectF(paddingSide, paddingTop, inner, headingHeight);
    // Ceiling division, so a partly filled last shelf still counts. Zero tools give zero shelves
    // and a height of only the heading plus padding, which is 28.
    shelves = (toolCount + static_cast<std::size_t>(perShelf) - 1) / static_cast<std::size_t>(perShelf);
    // Clamped at zero, so a width too narrow for the gaps yields empty slots rather than negative
    // widths.
    const double slotWidth = std::max((inner - gap * (perShelf - 1)) / perShelf, 0.0);
    double top = heading.bottom();
    for (std::size_t shelf = 0; shelf < shelves; ++shelf) {
        top += spacing;
        for (int column = 0; column < perShelf; ++column) {
            slots.emplace_back(paddingSide + column * (slotWidth + gap), top, slotWidth, ToolCompartment::height);
        }
        top += ToolCompartment::height;
    }
    height = top + paddingBottom;
}

ToolCabinet::ToolCabinet(MainLoop& loop, AnimationDriver& animations, QWidget* parent)
    : QWidget(parent), loop_(loop), animations_(animations) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Reuses the compartment of each id already present and moves it out of compartments_. Whatever is
// left there afterwards belongs to tools that are no longer listed.
void ToolCabinet::setTools(const std::vector<PestTool>& tools, const std::optional<std::string>& status, int columns,
                           double gap) {
    std::map<std::string, StyledCompartment*> kept;
    order_.clear();
    for (const PestTool& tool : tools) {
        // A repeated id keeps only its first record; later duplicates get neither a compartment
        // nor a slot.
        if (kept.count(tool.id) != 0) continue;
        StyledCompartment* compartment = nullptr;
        if (const auto found = compartments_.find(tool.id); found != compartments_.end()) {
            compartment = found->second;
            compartments_.erase(found);
            compartment->setTool(tool);
        } else {
            // New children are parented to the cabinet, which owns them. show() is needed because
            // a child added to a widget that is already visible stays hidden otherwise.
            compartment = new StyledCompartment(loop_, animations_, tool, this);
            compartment->show();
        }
        kept[tool.id] = compartment;
        order_.push_back(tool.id);
    }
    // Tools that left take their compartments with them.
    for (auto& [id, compartment] : compartments_) compartment->deleteLater();
    compartments_ = std::move(kept);
    const bool reshaped = columns != columns_ || gap != gap_;
    status_ = status;
    columns_ = columns;
    gap_ = gap;
    if (reshaped) updateGeometry();
    // Placement runs on every call, because the order or number of tools can change even when the
    // columns and gap do not.
    placeCompartments();
    update();
}

// A plain lookup, so an unknown id yields null and is never inserted.
StyledCompartment* ToolCabinet::compartment(const std::string& id) const {
    const auto found = compartments_.find(id);
    return found == compartments_.end() ? nullptr : found->second;
}

ToolCabinetLayout ToolCabinet::layout() const { return ToolCabinetLayout(width(), order_.size(), columns_, gap_); }

// The height is the layout's height at the default width, rounded up so that the bottom padding is
// not cut off.
QSize ToolCabinet::sizeHint() const {
    const ToolCabinetLayout shape(defaultWidth, order_.size(), columns_, gap_);
    return QSize(saturatingCast<int>(defaultWidth), saturatingCast<int>(std::ceil(shape.height)));
}

// Uses the same layout at the given width; Qt asks for it because hasHeightForWidth returns true.
int ToolCabinet::heightForWidth(int width) const {
    return saturatingCast<int>(std::ceil(ToolCabinetLayout(width, order_.size(), columns_, gap_).height));
}

// Slot widths depend on the cabinet's width, so every resize places the children again.
void ToolCabinet::resizeEvent(QResizeEvent* event) {
    placeCompartments();
    QWidget::resizeEvent(event);
}

void ToolCabinet::placeCompartments() {
    const ToolCabinetLayout shape = layout();
    // Entry i of order_ takes slot i. slots has at least as many entries as order_ because shelves
    // are rounded up, and at() finds every id because compartments_ holds exactly the ids in
    // order_.
    for (std::size_t index = 0; index < order_.size(); ++index) {
        compartments_.at(order_[index])->setGeometry(shape.slots[index].toAlignedRect());
    }
}

// Puts the title on the left, the optional status on the right and a groove in the space between
// them. Example: a heading from x 8 to 333 gives a row from 10 to 331; a title 60 wide and a
// status 40 wide then put the groove from 77 to 284.
void ToolCabinet::paintHeading(QPainter& painter, const QRectF& frame) const {
    const QRectF row = frame.adjusted(headingPadding, 0, -headingPadding, 0);
    const QString title = QLocale().toUpper(QString::fromStdString(L10n::PestControl::title()));
    const QFont font = titleFont();
    // Measured widths are rounded up before they set both the text frames and the groove's ends.
    const double titleWidth = std::ceil(naturalWidth(title, font));
    drawLine(painter, QRectF(row.left(), row.top(), titleWidth + 1, row.height()), Qt::AlignLeft,
             {title, font, Palette::brassHighlight, engraved(true), 1});
    double grooveEnd = row.right();
    if (status_) {
        const QString status = QString::fromStdString(*status_);
        const double statusWidth = std::ceil(naturalWidth(status, statusFont()));
        drawLine(painter, QRectF(row.right() - statusWidth - 1, row.top(), statusWidth + 1, row.height()), Qt::AlignRight,
                 {status, statusFont(), Palette::parchmentText.withOpacity(0.7), engraved(true), 1});
        grooveEnd = row.right() - statusWidth - headingSpacing;
    }
    const double grooveStart = row.left() + titleWidth + headingSpacing;
    // A long title and status can leave no room between them, and then no groove is drawn.
    if (grooveEnd > grooveStart) {
        GrooveDivider::paint(painter,
                             QRectF(grooveStart, row.center().y() - GrooveDivider::thickness / 2, grooveEnd - grooveStart,
                                    GrooveDivider::thickness),
                             true);
    }
}

// Only the static parts go into the cached picture: the board, the heading and the empty recesses
// of the slots after the last tool.
void ToolCabinet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ToolCabinetLayout shape = layout();
    const QRectF board(0, 0, width(), height());
    const auto paintStatic = [&](QPainter& target) {
        CabinetWood::paint(target, board);
        paintHeading(target, shape.heading);
        // Starts at the tool count, so the slots under live compartments are left to those child
        // widgets.
        for (std::size_t index = order_.size(); index < shape.slots.size(); ++index) {
            const QRectF slot = shape.slots[index];
            Compartment::paint(target, ToolCompartment::recess(slot), {});
        }
    };
    const QString statusText = status_ ? QString::fromStdString(*status_) : QString();
    // The key carries the board size, the tool count and whether a status is shown. It also
    // carries the status and the title joined by a NUL character, so the two strings stay
    // distinct.
    LayerCache::shared().draw(painter,
                              {"ToolCabinet", {board.width(), board.height(), double(order_.size()), status_ ? 1.0 : 0.0},
                               statusText + QChar(0) + QString::fromStdString(L10n::PestControl::title())},
                              rect(), paintStatic);
}

} // namespace grubin
