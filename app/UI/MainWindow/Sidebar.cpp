/*
 * Builds the walnut sidebar: a header with the brand mark and the program's name, one
 * SidebarButton per MainSection, and a status plate pinned to the foot by a stretch. A click only
 * sets the navigation's section. The subscription made at the end of the constructor then moves
 * the lit plate from the previous section's button to the new one with an eased motion.
 * `litSection_` remembers the last section it was told of, so a repeated value changes nothing.
 * `refresh` only pushes the model's status line into the plate.
 */
#include "UI/MainWindow/Sidebar.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "Model/AppModel.hpp"
#include "UI/Components/BrandMark.hpp"
#include "UI/Components/BrassPlate.hpp"
#include "UI/Components/SignalLampGlow.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/MainWindow/MainNavigation.hpp"
#include "UI/TrashViews/TextLineView.hpp"
#include "Support/Localization/L10n.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

namespace {

// A lit plate carries the ink colour; an unlit one a fixed, slightly translucent dark colour.
QColor sidebarTitleColor(bool isLit) {
    return isLit ? Palette::ink.color() : QColor::fromRgbF(0.16f, 0.11f, 0.06f, 0.85f);
}

// A white highlight one point below the letters, stronger on a lit plate (0.8) than on an unlit
// one (0.3).
HardShadow sidebarTitleRelief(bool isLit) { return {white(isLit ? 0.8 : 0.3), QPointF(0, 1)}; }

QFont sidebarButtonFont() {
    QFont font = Typeface::label(12.5, QFont::Bold);
    return font;
}

/// A title longer than its plate (German, Russian) is drawn smaller, as far as nameplates shrink.
constexpr double sidebarTitleMinimumScale = 0.62;

constexpr double statusPlatePadding = 10;
constexpr double statusPlateCornerRadius = 6;
constexpr double statusLampSize = 11;
/// The lamp sits a little lower, level with the first line's letters.
constexpr int statusLampDrop = 2;

} // namespace

SidebarStatusPlate::SidebarStatusPlate(AnimationDriver& animations, const StatusLine& status, QWidget* parent)
    : QWidget(parent),
      lamp_(new IndicatorLamp(animations, lampGlow(status.lamp), statusLampSize)),
      text_(new EngravedLabel(QString(), Typeface::label(11, QFont::Medium), Palette::parchmentText.withOpacity(0.85))) {
    auto* row = new QHBoxLayout(this);
    // The padding is truncated to whole points and used on all four sides.
    const int padding = int(statusPlatePadding);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(8);
    // The lamp sits at the top of its own column with a stretch below it. When the text wraps onto
    // several lines, the lamp stays beside the first line instead of being centred on the block.
    auto* lampColumn = new QVBoxLayout;
    lampColumn->setContentsMargins(0, statusLampDrop, 0, 0);
    lampColumn->addWidget(lamp_);
    lampColumn->addStretch(1);
    row->addLayout(lampColumn);
    text_->setWordWrap(true);
    // Stretch 1 gives the text all the width the lamp leaves. AlignTop keeps a short text level
    // with the lamp.
    row->addWidget(text_, 1, Qt::AlignTop);
    // The label starts out empty, so this fills in the first text and sets the lamp again from the
    // same status.
    setStatus(status);
}

// The lamp is always set. The text is replaced only when it differs, so an unchanged status does
// not make the wrapped label lay out again.
void SidebarStatusPlate::setStatus(const StatusLine& status) {
    lamp_->setGlow(lampGlow(status.lamp));
    const QString text = QString::fromStdString(status.text);
    if (text_->text() != text) text_->setText(text);
}

QString SidebarStatusPlate::text() const { return text_->text(); }

void SidebarStatusPlate::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset keeps the one-point outline inside the widget instead of half of it
    // being clipped at the edges.
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(white(0.08), 1));
    painter.setBrush(black(0.28));
    painter.drawRoundedRect(plate, statusPlateCornerRadius, statusPlateCornerRadius);
}

SidebarButton::SidebarButton(AnimationDriver& animations, MainSection section, bool isLit, QWidget* parent)
    : QAbstractButton(parent), section_(section) {
    // The object name is built from the section's raw value with an explicit length, so the view's
    // bytes need not end in a terminator.
    setObjectName(QString::fromUtf8(rawValue(section).data(), static_cast<int>(rawValue(section).size())));
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    plate_ = new BrassPlate(animations, isLit);
    // The plate lets mouse events through, so presses reach the button itself and emit `clicked`.
    plate_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(plate_);
    // No motion is given, so the first state shows at once; this call also creates the first
    // label.
    setLit(isLit, std::nullopt);
}

// Every call builds a new label, because its colour and relief depend on `isLit`. The plate's
// previous content is deleted later rather than at once, so a label that is still handling an
// event is not destroyed under it. On the first call there is no previous content.
void SidebarButton::setLit(bool isLit, std::optional<Motion> motion) {
    plate_->setLit(isLit, motion);
    // The label's colour and relief follow the plate; a new label keeps the paint code simple.
    label_ = new TextLineView({QString::fromStdString(title(section_)), sidebarButtonFont(), sidebarTitleColor(isLit),
                               sidebarTitleRelief(isLit), sidebarTitleMinimumScale});
    QWidget* old = plate_->content();
    plate_->setContent(label_);
    if (old != nullptr && old != label_) old->deleteLater();
}

Sidebar::Sidebar(const AppModel& model, MainNavigation& navigation, AnimationDriver& animations, QWidget* parent)
    : WalnutPanel(parent), model_(model), navigation_(navigation) {
    // The width is fixed at `width`, 214 points, whatever the window's size.
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 0, 14, 16);
    column->setSpacing(0);
    column->addSpacing(46);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    // The negative left margin pulls the brand mark six points past the column's margin, toward
    // the panel's edge.
    header->setContentsMargins(-6, 0, 0, 0);
    header->addWidget(new BrandMark(60));
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    names->addWidget(new EngravedLabel(QString::fromStdString(L10n::tr("app.name")), Typeface::title(22),
                                       Palette::parchmentText, engraved(true)));
    names->addWidget(new TextLineView({QString::fromStdString(L10n::tr("app.subtitle")), Typeface::serif(11),
                                       Palette::parchmentText.withOpacity(0.65), std::nullopt, sidebarTitleMinimumScale}));
    header->addLayout(names, 1);
    column->addLayout(header);
    column->addSpacing(22);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(9);
    // Each button starts lit only when it matches the navigation's current section. Its click only
    // sets the section; the lighting is left to the subscription below.
    for (MainSection section : EnumCases<MainSection>::all) {
        auto* button = new SidebarButton(animations, section, section == navigation_.section.value());
        buttons_[section] = button;
        buttons->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, [this, section] { navigation_.section.set(section); });
    }
    column->addLayout(buttons);
    column->addStretch(1);
    statusPlate_ = new SidebarStatusPlate(animations, model_.statusLine());
    column->addWidget(statusPlate_);

    // If the section is the one already lit, nothing moves. Otherwise the old plate dims and the
    // new one lights together, each easing out over `litDuration` (0.22 s).
    sectionChange_ = navigation_.section.subscribe([this](const MainSection& section) {
        const MainSection before = litSection();
        litSection_ = section;
        if (before == section) return;
        buttons_[before]->setLit(false, EasedMotion::easeOut(litDuration));
        buttons_[section]->setLit(true, EasedMotion::easeOut(litDuration));
    });
}

void Sidebar::refresh() { statusPlate_->setStatus(model_.statusLine()); }

// Until the first change notice arrives, the navigation's current section counts as lit.
MainSection Sidebar::litSection() const { return litSection_.value_or(navigation_.section.value()); }

SidebarButton* Sidebar::button(MainSection section) const {
    // `find` is used so that asking for an unknown section adds no entry to the map and yields
    // null.
    const auto found = buttons_.find(section);
    return found == buttons_.end() ? nullptr : found->second;
}

} // namespace grubin
