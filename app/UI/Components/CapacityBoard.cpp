/*
 * Shows how many of a fixed number of places are booked, as a label and a wrapping panel of lamps.
 * capacityLampColumns decides how many lamps fit in a row. The private LampPanel uses it both to
 * report its height for a given width and to place its lamps on resize. CapacityBoard puts the
 * label and panel in a vertical or horizontal box, and setBooked sets the label text and lights
 * the first booked lamps amber. The panel holds a reference to the board's lamp vector, so it
 * places the very lamps the board creates and updates.
 */
#include "UI/Components/CapacityBoard.hpp"

#include <QBoxLayout>
#include <algorithm>
#include <cmath>

#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

int capacityLampColumns(double width) {
    const double pitch = CapacityBoard::lampSize + CapacityBoard::lampSpacing;
    // Widths smaller than one lamp give one column, and the negated comparison sends NaN the same
    // way.
    if (!(width >= CapacityBoard::lampSize)) return 1;
    // A row of n lamps needs n*8 + (n-1)*3 points, so one spacing is added before dividing by the
    // 11-point pitch. Width 50 gives floor(53 / 11) = 4 columns, clamped to 1 to 20.
    const int fitting = static_cast<int>(std::floor((width + CapacityBoard::lampSpacing) / pitch));
    return std::clamp(fitting, 1, CapacityBoard::places);
}

/// Lays the lamps out in rows of equal length, leading or trailing.
class CapacityBoard::LampPanel : public QWidget {
public:
    LampPanel(std::vector<IndicatorLamp*>& lamps, bool leading) : lamps_(lamps), leading_(leading) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const int columns = capacityLampColumns(width);
        // Rows round up: 20 lamps in 6 columns need 4 rows, and 4*8 + 3*3 = 41 points.
        const int rows = (places + columns - 1) / columns;
        return static_cast<int>(std::ceil(rows * lampSize + (rows - 1) * lampSpacing));
    }
    QSize sizeHint() const override {
        // One full row: 20*8 + 19*3 = 217 points.
        const int width = static_cast<int>(places * lampSize + (places - 1) * lampSpacing);
        return {width, heightForWidth(width)};
    }
    /// The height follows the width through heightForWidth; a minimum of one lamp per row would
    /// hold the page that tall at any width, and its scroll would run on past the last card.
    QSize minimumSizeHint() const override { return {static_cast<int>(lampSize), heightForWidth(sizeHint().width())}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        const int columns = capacityLampColumns(width());
        const double pitch = lampSize + lampSpacing;
        const double rowWidth = columns * lampSize + (columns - 1) * lampSpacing;
        // A trailing panel pushes the block of rows to the right edge, and every row, including a
        // short last one, starts at the block's left.
        const double left = leading_ ? 0 : width() - rowWidth;
        for (int index = 0; index < static_cast<int>(lamps_.size()); ++index) {
            IndicatorLamp* lamp = lamps_[static_cast<std::size_t>(index)];
            // Lamps fill row by row: with 6 columns, lamp 7 sits in row 1, column 1, centred at x
            // = left + 11 + 4.
            const QPointF centre(left + (index % columns) * pitch + lampSize / 2, (index / columns) * pitch + lampSize / 2);
            const QSize size = lamp->sizeHint();
            // Each lamp keeps its own size hint and is centred on its 8-point slot.
            lamp->setGeometry(QRectF(centre - QPointF(size.width() / 2.0, size.height() / 2.0), size).toRect());
        }
    }

private:
    std::vector<IndicatorLamp*>& lamps_;
    bool leading_;
};

CapacityBoard::CapacityBoard(AnimationDriver& animations, int booked, bool stacked, QWidget* parent)
    : QWidget(parent), booked_(booked) {
    auto* layout = new QBoxLayout(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(stacked ? 6 : 8);
    label_ = new EngravedLabel(QString(), Typeface::label(10.5, QFont::DemiBold), Palette::inkSecondary, engraved(false));
    label_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(label_, 0, stacked ? Qt::AlignLeft : Qt::AlignVCenter);
    // The horizontal layout adds 4 points to the spacing of 8, leaving 12 between the label and
    // the lamps.
    if (!stacked) layout->addSpacing(4);
    // The panel gets a reference to lamps_ before it is filled and reads it only when it lays the
    // lamps out.
    panel_ = new LampPanel(lamps_, stacked);
    for (int index = 0; index < places; ++index)
        lamps_.push_back(new IndicatorLamp(animations, IndicatorLamp::Glow::off, lampSize, panel_));
    layout->addWidget(panel_, 1);
    // Sets the label text and the lamps' glows; the constructor creates every lamp as off.
    setBooked(booked);
}

void CapacityBoard::setBooked(int booked) {
    booked_ = booked;
    label_->setText(QString::fromStdString(L10n::Guests::capacity(booked, places)));
    for (int index = 0; index < places; ++index)
        lamps_[static_cast<std::size_t>(index)]->setGlow(index < booked ? IndicatorLamp::Glow::amber : IndicatorLamp::Glow::off);
}

int CapacityBoard::litLamps() const {
    // Counts from the lamps' own glow, not from booked_.
    return static_cast<int>(std::count_if(lamps_.begin(), lamps_.end(),
                                          [](const IndicatorLamp* lamp) { return lamp->glow() != IndicatorLamp::Glow::off; }));
}

QString CapacityBoard::label() const { return label_->text(); }

} // namespace grubin
