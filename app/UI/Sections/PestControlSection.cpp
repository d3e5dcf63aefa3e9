/*
 * Builds the pest-control page: a grid of four framed tool cards, then a numbered list of the
 * rules all tools share. Each PestToolCard lays out its widgets once and afterwards only rewrites
 * their texts through showState. The section calls showState on every card in refresh, which runs
 * on model changes through the ModelRefresh follower and on ticks of its CooldownClock. Each
 * refresh also hands the clock the current deadlines, so the clock knows whether to keep ticking.
 * The page width drives arrangeCards, which rebuilds the grid only when the column count changes.
 */
#include "UI/Sections/PestControlSection.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "Model/AppModel.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/Card.hpp"
#include "UI/Components/SectionHeading.hpp"
#include "UI/Components/StatusPlate.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Components/ToolCompartment.hpp"
#include "UI/Components/ToolGlyphImage.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/Sections/PestControlSheet.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

namespace {

// Gap between the headings, the card grid and the rules card, and between the grid's cards.
constexpr int pestPageSpacing = 14;
// The glyph is centred in its well, leaving (52 - 29) / 2 = 11.5 points of felt on each side.
constexpr double pestGlyphWellSide = 52;
constexpr double pestGlyphSide = 29;
// A fixed numeral width keeps every rule's text starting at the same x, whether the number has one
// digit or two.
constexpr int ruleNumberWidth = 18;

QString pestText(const std::string& text) { return QString::fromStdString(text); }

// Labels do not wrap unless asked; the long explanation and detail texts pass `wraps`.
EngravedLabel* pestLabel(const QString& text, const QFont& font, const QColor& color, bool wraps = false) {
    auto* label = new EngravedLabel(text, font, color);
    label->setWordWrap(wraps);
    return label;
}

/// The tool's glyph at rest, in a small felt compartment.
class PestGlyphWell : public QWidget {
public:
    // Width is fixed but height only has a minimum, so a tall header row can stretch the well
    // downwards.
    explicit PestGlyphWell(PestToolKind kind) : kind_(kind) {
        setFixedWidth(static_cast<int>(pestGlyphWellSide));
        setMinimumHeight(static_cast<int>(pestGlyphWellSide));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {static_cast<int>(pestGlyphWellSide), static_cast<int>(pestGlyphWellSide)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0, 0, pestGlyphWellSide, pestGlyphWellSide);
        Compartment::paint(painter, box, {}, [&](QPainter& content) {
            const QPointF centre = box.center();
            drawToolGlyph(content, ToolGlyph::atRest(kind_),
                          QRectF(centre.x() - pestGlyphSide / 2, centre.y() - pestGlyphSide / 2, pestGlyphSide, pestGlyphSide));
        });
    }

private:
    PestToolKind kind_;
};

} // namespace


// The card's layout is built once here; showState later only changes texts, never adds or removes
// rows.
PestToolCard::PestToolCard(PestToolKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(9);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new PestGlyphWell(kind), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(new EngravedLabel(pestText(pestToolTitle(kind)), Typeface::title(15), Palette::ink, engraved(false)));
    titleRow->addStretch(1);
    // The plate starts blank and neutral and gets its text and tone on the first showState.
    plate_ = new StatusPlate(QString(), StatusTone::neutral);
    plate_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    titleRow->addWidget(plate_);
    texts->addLayout(titleRow);
    texts->addWidget(pestLabel(pestText(pestToolDetail(kind)), Typeface::label(11.5), Palette::inkSecondary, true));
    header->addLayout(texts, 1);
    stack->addLayout(header);

    stack->addWidget(new GrooveDivider(false));

    auto* sheet = new QVBoxLayout;
    sheet->setSpacing(5);
    // The sheet is built with a scatter duration of 0 as a placeholder; the row count fixed here
    // is the count showState fills later, and the label and value widgets are kept so they can be
    // rewritten in place.
    for (const PestPropertyRow& row : pestToolProperties(kind, 0)) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        QLabel* label = pestLabel(pestText(row.label), Typeface::label(11.5), Palette::inkSecondary);
        QLabel* value = pestLabel(pestText(row.value), Typeface::digits(11.5, QFont::DemiBold), Palette::ink);
        line->addWidget(label);
        line->addStretch(1);
        // The spacing after the stretch keeps at least 8 points between label and value when the
        // stretch has shrunk to nothing.
        line->addSpacing(8);
        line->addWidget(value);
        sheet->addLayout(line);
        properties_.emplace_back(label, value);
    }
    stack->addLayout(sheet);

    // Only the gourd's card gets a detail line; the other cards keep detailLine_ null, which
    // showState checks before touching it.
    if (kind == PestToolKind::gourd) {
        detailLine_ = pestLabel(QString(), Typeface::label(11, QFont::Medium), Palette::inkFaint, true);
        detailLine_->hide();
        stack->addWidget(detailLine_);
    }
    // Pushes the content to the top when the grid row makes the card taller than it needs.
    stack->addStretch(1);
}

// The sheet is recomputed with the current scatter duration, which only the shoo's scatter row
// depends on.
void PestToolCard::showState(const PestToolReadout& readout, double scatterDuration,
                        const std::optional<std::string>& gourdDetail) {
    plate_->setStatus(pestText(readout.text), readout.tone);
    const std::vector<PestPropertyRow> rows = pestToolProperties(kind_, scatterDuration);
    // Bounded by both sizes, so a recomputed sheet with more or fewer rows than were built leaves
    // the extra rows out instead of indexing past either vector.
    for (std::size_t index = 0; index < rows.size() && index < properties_.size(); ++index) {
        properties_[index].first->setText(pestText(rows[index].label));
        properties_[index].second->setText(pestText(rows[index].value));
    }
    // A hidden detail line keeps its last text; only its visibility follows the optional.
    if (detailLine_ != nullptr) {
        if (gourdDetail) detailLine_->setText(pestText(*gourdDetail));
        detailLine_->setVisible(gourdDetail.has_value());
    }
}

// Reads the texts back from the labels, so it reports what is drawn, not what was computed.
std::vector<std::pair<QString, QString>> PestToolCard::propertyRows() const {
    std::vector<std::pair<QString, QString>> rows;
    for (const auto& [label, value] : properties_) rows.emplace_back(label->text(), value->text());
    return rows;
}

// An empty Clock is replaced by one reading the system time before the cooldown clock is made.
PestControlSection::PestControlSection(AppModel& model, MainLoop& loop, Clock clock, QWidget* parent)
    : PageView(parent), model_(model), loop_(loop),
      clock_(CooldownClock::make(loop, clock ? std::move(clock) : Clock([] { return Date::systemNow(); }))) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(pestPageSpacing);

    page->addWidget(new SectionHeading(pestText(L10n::PestControl::tools())));
    grid_ = new QGridLayout;
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(pestPageSpacing);
    // card() and arrangeCards look cards up by the kind's numeric value, so each kind's position
    // in allPestToolKinds has to equal that value. The frames are not added to the grid here;
    // arrangeCards places them.
    for (std::size_t index = 0; index < allPestToolKinds.size(); ++index) {
        cards_[index] = new PestToolCard(allPestToolKinds[index]);
        auto* frame = new Card(12);
        frame->setContent(cards_[index]);
        cardFrames_[index] = frame;
    }
    page->addLayout(grid_);

    page->addWidget(new SectionHeading(pestText(L10n::PestControl::rules())));
    auto* rulesCard = new Card(12);
    auto* rules = new QWidget;
    auto* lines = new QVBoxLayout(rules);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(8);
    // Rules are numbered from 1 in the order sharedRules returns them.
    int number = 0;
    for (const std::string& rule : L10n::PestControl::sharedRules()) {
        number += 1;
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        QLabel* numeral = pestLabel(QStringLiteral("%1.").arg(number), Typeface::digits(12, QFont::Bold), Palette::brassShadow);
        numeral->setFixedWidth(ruleNumberWidth);
        numeral->setAlignment(Qt::AlignRight | Qt::AlignTop);
        line->addWidget(numeral, 0, Qt::AlignTop);
        line->addWidget(pestLabel(pestText(rule), Typeface::label(12), Palette::ink, true), 1);
        lines->addLayout(line);
    }
    rulesCard->setContent(rules);
    page->addWidget(rulesCard);
    page->addStretch(1);

    // columns_ starts at 0, and a width of 0 gives one column, so this first call always differs
    // and places all four frames in one column until a resize tells the real width.
    setPageWidth(0);
    // The follower is made only after every widget exists, because refresh touches them all. Clock
    // ticks schedule a refresh through the follower instead of calling refresh directly.
    refreshFollower_.emplace(model_, loop_, [this] { refresh(); });
    clockConnection_ = clock_->changed().connect([this] { refreshFollower_->schedule(); });
    // The first refresh fills the cards and gives the clock its first deadlines.
    refresh();
}

void PestControlSection::setPageWidth(double pageWidth) {
    pageWidth_ = pageWidth;
    arrangeCards();
}

// Every resize passes its new width on; arrangeCards returns at once unless the column count
// changes.
void PestControlSection::resizeEvent(QResizeEvent* event) {
    PageView::resizeEvent(event);
    setPageWidth(event->size().width());
}

// For example a width of 600 gives two columns and the rows shoo and spray, then fire and gourd; a
// width of 400 gives one column and four rows of one.
void PestControlSection::arrangeCards() {
    const int columns = pestControlColumns(pageWidth_);
    if (columns == columns_) return;
    columns_ = columns;
    // All frames are taken out first, so a frame is never placed twice in the grid when rows are
    // rebuilt.
    for (QWidget* frame : cardFrames_) grid_->removeWidget(frame);
    int row = 0;
    for (const std::vector<PestToolKind>& kinds : pestToolRows(columns)) {
        int column = 0;
        for (PestToolKind kind : kinds) grid_->addWidget(cardFrames_[static_cast<std::size_t>(kind)], row, column++);
        row += 1;
    }
    // Two is the most pestControlColumns returns. With one column, column 1 gets no stretch and
    // column 0 takes the whole width.
    for (int column = 0; column < 2; ++column) grid_->setColumnStretch(column, column < columns ? 1 : 0);
}

// Rebuilds the rows from columns_ with the same grouping arrangeCards used, so it matches the grid
// as drawn.
std::vector<std::vector<const PestToolCard*>> PestControlSection::cardRows() const {
    std::vector<std::vector<const PestToolCard*>> rows;
    for (const std::vector<PestToolKind>& kinds : pestToolRows(columns_)) {
        std::vector<const PestToolCard*> row;
        for (PestToolKind kind : kinds) row.push_back(&card(kind));
        rows.push_back(row);
    }
    return rows;
}

void PestControlSection::refresh() {
    // One moment is read for all cards, so their plates and the deadlines agree with each other.
    const Date now = clock_->now();
    const double scatterDuration = model_.settings().habits.scatterDuration;
    const std::optional<std::string> gourdDetail = shownGourdDetail(model_.gourdDetail(now));
    // Only the gourd's card is given the detail; the others get nothing, having no line to show it
    // on.
    for (PestToolCard* card : cards_)
        card->showState(pestToolReadout(model_, card->kind(), now), scatterDuration,
                   card->kind() == PestToolKind::gourd ? gourdDetail : std::nullopt);
    const PestControlDeadlines deadlines = pestControlDeadlines(model_, now);
    // The clock is told only when the deadlines differ. Clock ticks themselves cause refreshes, so
    // retracking on each one is avoided.
    if (trackedDeadlines_ != deadlines) {
        trackedDeadlines_ = deadlines;
        clock_->track(deadlines);
    }
}

} // namespace grubin
