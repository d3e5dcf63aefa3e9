/*
 * Builds the overview's rules card and guests card from the model. The rules card lays out one row
 * per rule kind (lamp, summary, current value) once, and refresh rewrites each row's glow, weight,
 * colour and texts from the rule settings and the model's evaluation. The guests card holds a shoo
 * and an edit button, a grid of the enabled species with their counts, and a capacity board;
 * refresh builds a fresh tile list and hands it to the grid, which redraws only when the list
 * differs. The grid derives its column count from its width and reports a height for each width,
 * so a layout can wrap it into rows. Edit buttons switch the navigation's section; shoo asks the
 * model.
 */
#include "UI/MainWindow/OverviewCards.hpp"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Model/AppModel.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/SpecimenImage.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Components/CapacityBoard.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/MainWindow/MainNavigation.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

namespace {

QString overviewText(const std::string& text) { return QString::fromStdString(text); }

GelButton* overviewButton(AnimationDriver& animations, const QString& title, GelButtonStyle::Tint tint) {
    GelButtonStyle style;
    style.tint = tint;
    style.compact = true;
    return new GelButton(animations, title, style);
}

EngravedLabel* overviewCardTitle(const std::string& text) {
    return new EngravedLabel(overviewText(text), Typeface::title(15), Palette::ink, engraved(false));
}

// One font serves both measuring in tileHeight and painting, so the row heights match the drawn
// counts.
QFont overviewCountFont() { return Typeface::digits(11, QFont::Bold); }

} // namespace

IndicatorLamp::Glow overviewRuleGlow(bool isEnabled, bool isMet) {
    // isMet is tested first, so a met rule glows red even while switched off.
    if (isMet) return IndicatorLamp::Glow::red;
    return isEnabled ? IndicatorLamp::Glow::green : IndicatorLamp::Glow::off;
}

// Zero visible guests, or a busy pest control, disables shoo.
bool overviewCanShoo(std::int64_t visibleGuests, bool isPestControlBusy) { return visibleGuests > 0 && !isPestControlBusy; }

OverviewRulesCard::OverviewRulesCard(AppModel& model, MainNavigation& navigation,
                                     AnimationDriver& animations, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->addWidget(overviewCardTitle(L10n::Section::rules()));
    header->addStretch(1);
    edit_ = overviewButton(animations, overviewText(L10n::Action::edit()), GelButtonStyle::Tint::graphite);
    // The lambda keeps a reference to navigation, which must therefore outlive this card.
    connect(edit_, &QAbstractButton::clicked, this, [&navigation] { navigation.section.set(MainSection::rules); });
    header->addWidget(edit_);
    stack->addLayout(header);

    auto* subtitle = new EngravedLabel(overviewText(L10n::Rules::subtitle()), Typeface::label(11), Palette::inkFaint);
    subtitle->setWordWrap(true);
    stack->addWidget(subtitle);
    stack->addWidget(new GrooveDivider);

    for (RuleKind kind : EnumCases<RuleKind>::all) {
        // Rows are indexed by the kind's integer value, so every RuleKind value must be below
        // rows_'s size of 4.
        Row& row = rows_[static_cast<std::size_t>(kind)];
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        row.lamp = new IndicatorLamp(animations, IndicatorLamp::Glow::off, 10);
        line->addWidget(row.lamp);
        row.summary = new EngravedLabel(QString(), Typeface::label(12), Palette::ink);
        line->addWidget(row.summary);
        line->addStretch(1);
        row.current = new EngravedLabel(QString(), Typeface::digits(11, QFont::Medium), Palette::inkSecondary);
        line->addWidget(row.current);
        stack->addLayout(line);
    }
    // Filling the rows at once means the card never shows empty labels or unset lamps.
    refresh();
}

// at() throws std::out_of_range for a kind beyond the array.
const OverviewRulesCard::Row& OverviewRulesCard::row(RuleKind kind) const { return rows_.at(static_cast<std::size_t>(kind)); }

void OverviewRulesCard::refresh() {
    const TrashRules& rules = model_.settings().rules;
    const RuleEvaluation& evaluation = model_.evaluation();
    for (RuleKind kind : EnumCases<RuleKind>::all) {
        Row& row = rows_[static_cast<std::size_t>(kind)];
        const bool isEnabled = rules.isEnabled(kind);
        const std::optional<RuleResult> result = evaluation.result(kind);
        // A kind without a result counts as not met, so it shows green or dark.
        row.lamp->setGlow(overviewRuleGlow(isEnabled, result && result->isSatisfied));
        // A switched-off rule keeps its row, in faint regular text.
        const QFont::Weight weight = isEnabled ? QFont::Medium : QFont::Normal;
        // The font is replaced only when the weight changes, sparing a relayout on each refresh.
        if (row.summary->font().weight() != weight) row.summary->setFont(Typeface::label(12, weight));
        row.summary->setTextColor(isEnabled ? QColor(Palette::ink) : QColor(Palette::inkFaint));
        row.summary->setText(overviewText(model_.ruleSummary(kind)));
        row.current->setText(overviewText(L10n::Rules::current(model_.currentValue(kind))));
    }
}

int overviewGuestColumns(double width) {
    constexpr double pitch = OverviewGuestGrid::tileSide + OverviewGuestGrid::columnSpacing;
    // The negated test also catches NaN, so a width narrower than one tile, or not a number, gets
    // one column.
    if (!(width >= OverviewGuestGrid::tileSide)) return 1;
    // n tiles need n*38 + (n-1)*6, so n = floor((width + 6) / 44): width 300 gives 306/44 = 6.95,
    // so 6 columns, as 7 would need 302.
    return std::max(1, static_cast<int>(std::floor((width + OverviewGuestGrid::columnSpacing) / pitch)));
}

OverviewGuestGrid::OverviewGuestGrid(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void OverviewGuestGrid::setTiles(std::vector<Tile> tiles) {
    // Tile's defaulted equality lets an unchanged list skip relayout and repaint.
    if (tiles == tiles_) return;
    tiles_ = std::move(tiles);
    // The height for a width depends on the tile count, so the layout must ask again.
    updateGeometry();
    update();
}

double OverviewGuestGrid::tileHeight() const {
    // A tile is the picture's 38 points, a 2-point gap and one line of count text.
    return tileSide + countSpacing + QFontMetricsF(overviewCountFont()).height();
}

int OverviewGuestGrid::heightForWidth(int width) const {
    // An empty grid takes no height.
    if (tiles_.empty()) return 0;
    const int columns = overviewGuestColumns(width);
    // Ceiling division: 7 tiles in 3 columns make 3 rows; with a 14-point text line each tile is
    // 54 high, giving 3*54 + 2*4 = 170.
    const int rows = (static_cast<int>(tiles_.size()) + columns - 1) / columns;
    return static_cast<int>(std::ceil(rows * tileHeight() + (rows - 1) * rowSpacing));
}

QSize OverviewGuestGrid::sizeHint() const {
    // The preferred width lays every tile in one row, at least one tile: 5 tiles give 5*38 + 4*6 =
    // 214, and so a single row's height.
    const int count = std::max<int>(1, static_cast<int>(tiles_.size()));
    const int width = static_cast<int>(count * tileSide + (count - 1) * columnSpacing);
    return {width, heightForWidth(width)};
}

QSize OverviewGuestGrid::minimumSizeHint() const {
    // As tall as one row: the height at the width given comes from heightForWidth, and one tile
    // per row would hold the page that tall at any width.
    return {static_cast<int>(tileSide), heightForWidth(sizeHint().width())};
}

void OverviewGuestGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(overviewCountFont());
    painter.setPen(QColor(Palette::inkSecondary));
    // Painting uses the same column count as heightForWidth, so the tiles drawn fill exactly the
    // height the layout granted.
    const int columns = overviewGuestColumns(width());
    const double countHeight = QFontMetricsF(overviewCountFont()).height();
    for (std::size_t index = 0; index < tiles_.size(); ++index) {
        const int column = static_cast<int>(index) % columns;
        const int row = static_cast<int>(index) / columns;
        // Index 8 in 3 columns lands in column 2, row 2: x = 2 * 44 = 88, y = 2 * (tileHeight +
        // 4).
        const QPointF origin(column * (tileSide + columnSpacing), row * (tileHeight() + rowSpacing));
        const QImage picture = SpecimenImages::image(tiles_[index].species, tileSide, std::numbers::pi / 2);
        // A missing picture leaves its place blank, but its count is still drawn.
        if (!picture.isNull()) painter.drawImage(QRectF(origin, QSizeF(tileSide, tileSide)), picture);
        // The count's frame reaches half a spacing past each side of the tile, so a count wider
        // than the tile stays centred under it, spilling into the gaps.
        const QRectF countFrame(origin.x() - columnSpacing / 2, origin.y() + tileSide + countSpacing,
                                tileSide + columnSpacing, countHeight);
        painter.drawText(countFrame, Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("\u00D7") + QString::number(tiles_[index].count));
    }
}

OverviewGuestsCard::OverviewGuestsCard(AppModel& model, MainNavigation& navigation,
                                       AnimationDriver& animations, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(overviewCardTitle(L10n::Section::guests()));
    header->addStretch(1);
    header->addSpacing(4);
    shoo_ = overviewButton(animations, overviewText(L10n::Action::shoo()), GelButtonStyle::Tint::brass);
    connect(shoo_, &QAbstractButton::clicked, this, [this] { model_.shoo(); });
    header->addWidget(shoo_);
    edit_ = overviewButton(animations, overviewText(L10n::Action::edit()), GelButtonStyle::Tint::graphite);
    connect(edit_, &QAbstractButton::clicked, this, [&navigation] { navigation.section.set(MainSection::guests); });
    header->addWidget(edit_);
    stack->addLayout(header);

    grid_ = new OverviewGuestGrid;
    stack->addWidget(grid_);
    capacity_ = new CapacityBoard(animations, 0, true);
    stack->addWidget(capacity_);
    refresh();
}

void OverviewGuestsCard::refresh() {
    const GuestList& guests = model_.settings().guests;
    std::vector<OverviewGuestGrid::Tile> tiles;
    // Tiles follow enabledSpecies' order; a disabled species is left out whatever its count.
    for (InsectSpecies species : guests.enabledSpecies()) tiles.push_back({species, guests[species].count});
    grid_->setTiles(std::move(tiles));
    // The total is clamped into 0..places before the int conversion, so a total above the board's
    // places books every place.
    capacity_->setBooked(static_cast<int>(std::clamp<std::int64_t>(guests.total(), 0, CapacityBoard::places)));
    // Re-evaluated on every refresh, since the visible guests and the busy state change with the
    // model.
    shoo_->setEnabled(overviewCanShoo(model_.visibleGuests().value(), model_.isPestControlBusy()));
}

} // namespace grubin
