/*
 * Builds the overview card that introduces the pest tools: an engraved title beside a details
 * button, a word-wrapped introduction, a groove divider and a grid of read-only tool rows. Each
 * row paints a cached felt compartment with the tool's resting glyph, then the tool's name above a
 * status plate taken from its readout. The guide fetches those readouts from the model at the
 * clock's current time in refresh. refresh runs once at construction and afterwards through a
 * ModelRefresh follower, which both model changes and clock ticks schedule. The grid's column
 * count follows a page width set from outside, and the rows are re-placed only when that count
 * changes.
 */
#include "UI/Components/PestControlGuide.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "Model/AppModel.hpp"
#include "Foundation/NumericCast.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/StatusPlate.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Components/ToolCompartment.hpp"
#include "UI/Components/ToolGlyphImage.hpp"
#include "UI/Theme/Engraving.hpp"
#include "UI/Theme/FittedText.hpp"
#include "UI/Theme/LayerCache.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {
namespace {

// The threshold for pestControlGuideColumns: widths from this value up get two columns.
constexpr double twoColumnWidth = 520;
constexpr int rowSpacing = 10;
constexpr int columnSpacing = 18;
constexpr int gridTopPadding = 2;
constexpr double titleSpacing = 4;

// Shared by a row's sizeHint and paintEvent, so the width measured for the title is the width it
// is drawn at.
QFont rowTitleFont() { return Typeface::label(12.5, QFont::DemiBold); }

/// The guide's title, engraved into the card.
class GuideTitle : public QWidget {
public:
    explicit GuideTitle(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); }

    // Natural width of the title and the font's line height, each rounded up and padded by two
    // points; the fixed vertical policy keeps the height at this hint.
    QSize sizeHint() const override {
        const QFont font = Typeface::title(15);
        const QString text = QString::fromStdString(L10n::PestControl::guideTitle());
        return QSize(saturatingCast<int>(std::ceil(naturalWidth(text, font))) + 2,
                     saturatingCast<int>(std::ceil(QFontMetricsF(font).height())) + 2);
    }

protected:
    // Uses the same text and 15-point title font that sizeHint measures, so the hinted size fits
    // what is drawn.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        drawLine(painter, QRectF(rect()), Qt::AlignLeft,
                 {QString::fromStdString(L10n::PestControl::guideTitle()), Typeface::title(15), Palette::ink, engraved(), 1});
    }
};

} // namespace

// Example: 520 gives 2 and 519.9 gives 1; a NaN width fails the comparison and gives 1.
int pestControlGuideColumns(double pageWidth) { return pageWidth >= twoColumnWidth ? 2 : 1; }

PestControlGuideRow::PestControlGuideRow(PestToolKind kind, QWidget* parent)
    : QWidget(parent), kind_(kind), readout_{std::string(), StatusTone::neutral} {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PestControlGuideRow::setReadout(const PestToolReadout& readout) {
    // refresh sets every row each time, so an equal readout returns here without a relayout or
    // repaint.
    if (readout == readout_) return;
    readout_ = readout;
    // The hinted width depends on the plate, and so on the readout text, so the layout must be
    // told to ask again.
    updateGeometry();
    update();
}

QSize PestControlGuideRow::sizeHint() const {
    const double titleWidth = naturalWidth(QString::fromStdString(pestToolTitle(kind_)), rowTitleFont());
    const double plateWidth = StatusPlate::plateSize(QString::fromStdString(readout_.text)).width();
    // Example: a title 80 points wide and a plate 96 points wide give 44 + 12 + 96 = 152.
    const double width = compartmentSide + spacing + std::max(titleWidth, plateWidth);
    return QSize(saturatingCast<int>(std::ceil(width)), saturatingCast<int>(compartmentSide));
}

// The minimum width of 10 lets the grid squeeze a row below its text width; the height never drops
// below the compartment.
QSize PestControlGuideRow::minimumSizeHint() const { return QSize(10, saturatingCast<int>(compartmentSide)); }

void PestControlGuideRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the compartment vertically when the row is taller than the compartment.
    const double top = (height() - compartmentSide) / 2;
    const QRectF box(0, top, compartmentSide, compartmentSide);
    // The cache key holds only the tool kind, so each kind's compartment picture is drawn once and
    // reused; the cached area reaches 2 points past the box on every side.
    LayerCache::shared().draw(painter, {"PestControlGuideRow.compartment", {double(kind_)}}, box.adjusted(-2, -2, 2, 2),
                              [&](QPainter& picture) {
                                  Compartment::paint(picture, box, {}, [&](QPainter& content) {
                                      const QPointF centre = box.center();
                                      const double side = ToolCompartment::glyphSide;
                                      drawToolGlyph(content, ToolGlyph::atRest(kind_),
                                                    QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side));
                                  });
                              });

    const QFont font = rowTitleFont();
    const double titleHeight = std::ceil(QFontMetricsF(font).height());
    // The title and plate form one stack centred on the compartment. Example: title 17 and plate
    // 20 give a stack of 41, which starts 1.5 points below the compartment's top.
    const double stack = titleHeight + titleSpacing + StatusPlate::height;
    const double left = compartmentSide + spacing;
    const double stackTop = top + (compartmentSide - stack) / 2;
    drawLine(painter, QRectF(left, stackTop, width() - left, titleHeight), Qt::AlignLeft,
             {QString::fromStdString(pestToolTitle(kind_)), font, Palette::ink, std::nullopt, 1});
    const QString status = QString::fromStdString(readout_.text);
    const QSizeF plate = StatusPlate::plateSize(status);
    const QRectF plateFrame(left, stackTop + titleHeight + titleSpacing, plate.width(), plate.height());
    // The key holds the tone, the plate width and the text, so a plate is painted again only when
    // one of them changes; the cached area reaches 4 points past the frame.
    LayerCache::shared().draw(painter, {"StatusPlate", {double(readout_.tone), plate.width()}, status},
                              plateFrame.adjusted(-4, -4, 4, 4),
                              [&](QPainter& picture) { StatusPlate::paint(picture, plateFrame, status, readout_.tone); });
}

PestControlGuide::PestControlGuide(AppModel& model, MainLoop& loop, AnimationDriver& animations,
                                   Clock clock, std::function<void()> showDetails, QWidget* parent)
    : QWidget(parent), model_(model), loop_(loop), showDetails_(std::move(showDetails)),
      clock_(CooldownClock::make(loop, std::move(clock))) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    auto* header = new QHBoxLayout();
    header->addWidget(new GuideTitle(this));
    header->addStretch(1);
    details_ = new GelButton(animations, QString::fromStdString(L10n::Action::details()),
                             GelButtonStyle{GelButtonStyle::Tint::graphite, true}, this);
    // An empty showDetails_ makes a click do nothing.
    connect(details_, &QAbstractButton::clicked, this, [this] {
        if (showDetails_) showDetails_();
    });
    header->addWidget(details_);
    stack->addLayout(header);

    auto* intro = new QLabel(this);
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    intro->setText(QString::fromStdString(L10n::PestControl::guideIntro()));
    intro->setFont(Typeface::label(11));
    QPalette colours = intro->palette();
    colours.setColor(QPalette::WindowText, Palette::inkFaint);
    intro->setPalette(colours);
    stack->addWidget(intro);

    stack->addWidget(new GrooveDivider(false, this));

    grid_ = new QGridLayout();
    grid_->setContentsMargins(0, gridTopPadding, 0, 0);
    grid_->setVerticalSpacing(rowSpacing);
    grid_->setHorizontalSpacing(columnSpacing);
    // row() indexes rows_ by a kind's numeric value, so the two agree only while allPestToolKinds
    // lists each kind at its own numeric position.
    for (std::size_t index = 0; index < allPestToolKinds.size(); ++index) {
        rows_[index] = new PestControlGuideRow(allPestToolKinds[index], this);
    }
    stack->addLayout(grid_);
    // Room beyond what the card needs stays below it; the introduction keeps its own height.
    stack->addStretch(1);
    // columns_ starts at 0, which no page width produces, so this first call always places the
    // rows.
    arrangeRows();

    // The follower must exist before the clock is connected, because the clock's handler calls
    // schedule on it.
    refreshFollower_.emplace(model_, loop_, [this] { refresh(); });
    // A clock tick does not refresh directly; it schedules through the same follower as a model
    // change.
    clockConnection_ = clock_->changed().connect([this] { refreshFollower_->schedule(); });
    refresh();
}

PestControlGuide::~PestControlGuide() = default;

// Stores the width even when the column count stays the same; arrangeRows then returns early.
void PestControlGuide::setPageWidth(double pageWidth) {
    pageWidth_ = pageWidth;
    arrangeRows();
}

const PestControlGuideRow& PestControlGuide::row(PestToolKind kind) const {
    // There is no bounds check: the kind's numeric value is the index into the four rows.
    return *rows_[static_cast<std::size_t>(kind)];
}

void PestControlGuide::arrangeRows() {
    const int columns = pestControlGuideColumns(pageWidth_);
    if (columns == columns_) return;
    columns_ = columns;
    // The rows are taken out of the grid before being placed again; they stay children of the
    // guide.
    for (PestControlGuideRow* row : rows_) grid_->removeWidget(row);
    for (int index = 0; index < static_cast<int>(rows_.size()); ++index) {
        // Rows fill the grid left to right. With two columns, rows 0 to 3 go to (0,0), (0,1),
        // (1,0) and (1,1); with one column they stack in column 0.
        grid_->addWidget(rows_[static_cast<std::size_t>(index)], index / columns, index % columns,
                         Qt::AlignTop | Qt::AlignLeft);
    }
    // With one column, column 1 gets no stretch, so column 0 takes all the width.
    for (int column = 0; column < 2; ++column) grid_->setColumnStretch(column, column < columns ? 1 : 0);
}

void PestControlGuide::refresh() {
    const Date now = clock_->now();
    // Each row gets a readout at the same now; rows whose readout is unchanged return early in
    // setReadout.
    for (PestControlGuideRow* row : rows_) row->setReadout(pestToolReadout(model_, row->kind(), now));
    const PestControlDeadlines deadlines = pestControlDeadlines(model_, now);
    // trackedDeadlines_ starts empty, so the first refresh always tracks; after that the clock is
    // told only when the deadlines differ.
    if (trackedDeadlines_ != deadlines) {
        trackedDeadlines_ = deadlines;
        clock_->track(deadlines);
    }
}

} // namespace grubin
