/*
 * Builds the habits page from three headed cards (gathering, reactions and display) whose
 * selectors, switches and sliders write settings through the model. The selectors write and then
 * call refresh. The sliders write on every value change, and refresh runs when the scatter knob is
 * released. refresh reads the settings back into every control and fades each row whose switch is
 * off. It blocks slider signals while setting their values, so that showing a value does not write
 * it again, and it leaves alone a slider the user is dragging. The scatter slider works in integer
 * units scaled by scatterSliderScale and stores its duration snapped to 5-second steps.
 */
#include "UI/Sections/HabitsSection.hpp"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "Model/AppModel.hpp"
#include "Foundation/NumericCast.hpp"
#include "Foundation/RawValue.hpp"
#include "Support/Localization/L10n.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Components/MetalSegmented.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/Sections/HabitsRules.hpp"
#include "UI/Sections/HeadedCard.hpp"
#include "UI/Sections/LabeledSwitch.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

namespace {

// Looks the key up in the localized strings.
QString habitsText(std::string_view key) { return QString::fromStdString(L10n::tr(key)); }

constexpr double habitsFadedRowOpacity = 0.5;
constexpr int scatterTextMinimumWidth = 130;

QSlider* habitsSlider(int minimum, int maximum) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(minimum, maximum);
    QPalette palette = slider->palette();
    palette.setColor(QPalette::Highlight, Palette::brassShadow);
    slider->setPalette(palette);
    return slider;
}

/// A row that fades and stops taking input while the switch it depends on is off.
QWidget* fadingRow(QHBoxLayout*& layout) {
    auto* row = new QWidget;
    layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* fade = new QGraphicsOpacityEffect(row);
    fade->setEnabled(false);
    row->setGraphicsEffect(fade);
    return row;
}

void setRowActive(QWidget& row, bool isActive) {
    row.setEnabled(isActive);
    // The static_cast needs every row passed here to have come from fadingRow, whose effect is an
    // opacity effect.
    auto* fade = static_cast<QGraphicsOpacityEffect*>(row.graphicsEffect());
    fade->setOpacity(isActive ? 1 : habitsFadedRowOpacity);
    // The effect is on only while the row is faded, so an active row paints directly without an
    // offscreen layer.
    fade->setEnabled(!isActive);
}

template <typename Option>
QStringList habitOptionTitles(std::string_view prefix) {
    // Titles follow allCases order, which matches how the selectors' handlers map an index back to
    // an option.
    QStringList titles;
    for (Option option : allCases<Option>()) titles << habitsText(std::string(prefix) + std::string(rawValue(option)));
    return titles;
}

} // namespace

HabitsSection::HabitsSection(AppModel& model, AnimationDriver& animations, QWidget* parent)
    : PageView(parent), model_(model) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);
    makeGatheringCard(*page, animations);
    makeReactionsCard(*page, animations);
    makeDisplayCard(*page, animations);
    // Runs after all the cards are built, so every control starts out showing the stored settings.
    refresh();
}

void HabitsSection::addSwitch(QVBoxLayout& rows, AnimationDriver& animations, std::string_view key,
                              SwitchMember member, std::optional<std::string_view> detail,
                              SwitchAvailability availability) {
    const AppModel::SettingBinding<bool> binding = model_.binding<bool>(member);
    auto* row = new LabeledSwitch(animations, habitsText(key),
                                  detail ? std::optional<QString>(habitsText(*detail)) : std::nullopt,
                                  {binding.get, binding.set}, availability);
    // The key becomes the row's name, which switchTitled matches against.
    row->setObjectName(QString::fromUtf8(key.data(), static_cast<int>(key.size())));
    // Kept so that refresh can re-read every switch and switchTitled can find one by key.
    switches_.push_back(row);
    rows.addWidget(row);
}

/// Where the guests gather, how that place is found, and where they roam.
void HabitsSection::makeGatheringCard(QVBoxLayout& page, AnimationDriver& animations) {
    QVBoxLayout* gathering = addHeadedCard(page, habitsText("habits.gathering"));
    makePlaceRow(*gathering, animations);
    makeSiteNote(*gathering, animations);
    gathering->addWidget(new GrooveDivider);
    makeRoamingRow(*gathering, animations);
}

void HabitsSection::makePlaceRow(QVBoxLayout& card, AnimationDriver& animations) {
    auto* placeRow = new QHBoxLayout;
    // Selection 0 until refresh selects the stored place.
    gatheringPlace_ = new MetalSegmented(animations, habitOptionTitles<GatheringPlace>("place."), 0);
    connect(gatheringPlace_, &MetalSegmented::selected, this, [this](int index) {
        const auto& places = allCases<GatheringPlace>();
        // An index outside the list of places is ignored.
        if (index < 0 || static_cast<std::size_t>(index) >= places.size()) return;
        const GatheringPlace place = places[static_cast<std::size_t>(index)];
        // Stores the place, then refreshes so the selector shows what was stored.
        model_.update([place](AppSettings& settings) { settings.habits.gatheringPlace = place; });
        refresh();
    });
    placeRow->addWidget(gatheringPlace_);
    placeRow->addStretch(1);
    card.addLayout(placeRow);
}

/// The lamp and line telling how the gathering site is found.
void HabitsSection::makeSiteNote(QVBoxLayout& card, AnimationDriver& animations) {
    auto* noteRow = new QHBoxLayout;
    noteRow->setSpacing(8);
    // The lamp starts off and the text starts empty; refresh fills both from the site provider.
    siteLamp_ = new IndicatorLamp(animations, IndicatorLamp::Glow::off, 10);
    noteRow->addWidget(siteLamp_, 0, Qt::AlignVCenter);
    siteText_ = new EngravedLabel(QString(), Typeface::label(11), Palette::inkSecondary);
    siteText_->setWordWrap(true);
    noteRow->addWidget(siteText_, 1);
    card.addLayout(noteRow);
}

void HabitsSection::makeRoamingRow(QVBoxLayout& card, AnimationDriver& animations) {
    auto* roamingRow = new QHBoxLayout;
    roamingRow->addWidget(new EngravedLabel(habitsText("habits.roaming"), Typeface::label(12.5, QFont::Medium),
                                            Palette::ink, engraved(false)));
    roamingRow->addStretch(1);
    roamingArea_ = new MetalSegmented(animations, habitOptionTitles<RoamingArea>("roaming."), 0);
    connect(roamingArea_, &MetalSegmented::selected, this, [this](int index) {
        const auto& areas = allCases<RoamingArea>();
        if (index < 0 || static_cast<std::size_t>(index) >= areas.size()) return;
        const RoamingArea area = areas[static_cast<std::size_t>(index)];
        model_.update([area](AppSettings& settings) { settings.habits.roamingArea = area; });
        refresh();
    });
    roamingRow->addWidget(roamingArea_);
    card.addLayout(roamingRow);
}

/// How the guests react to the pointer, each reaction's strength on the row under its switch.
void HabitsSection::makeReactionsCard(QVBoxLayout& page, AnimationDriver& animations) {
    QVBoxLayout* reactions = addHeadedCard(page, habitsText("habits.reactions"));
    addSwitch(*reactions, animations, "habits.cursorScare", [](AppSettings& s) -> bool& { return s.habits.cursorScare; });
    // The sensitivity row sits directly under its switch; refresh makes it active only while
    // cursorScare is on.
    makeSensitivityRow(*reactions);
    reactions->addWidget(new GrooveDivider);
    addSwitch(*reactions, animations, "habits.hoverScatters",
              [](AppSettings& s) -> bool& { return s.habits.hoverScatters; });
    makeScatterRow(*reactions);
    reactions->addWidget(new GrooveDivider);
    addSwitch(*reactions, animations, "habits.clickStartles",
              [](AppSettings& s) -> bool& { return s.habits.clickStartles; });
    addSwitch(*reactions, animations, "habits.mosquitoes",
              [](AppSettings& s) -> bool& { return s.habits.mosquitoesSeekCursor; });
    addSwitch(*reactions, animations, "habits.nocturnal", [](AppSettings& s) -> bool& { return s.habits.nocturnalRhythm; });
}

void HabitsSection::makeSensitivityRow(QVBoxLayout& card) {
    QHBoxLayout* sensitivityLayout = nullptr;
    sensitivityRow_ = fadingRow(sensitivityLayout);
    sensitivityLayout->addWidget(
        new EngravedLabel(habitsText("habits.sensitivity"), Typeface::label(11.5), Palette::inkSecondary));
    sensitivityLayout->addWidget(new EngravedLabel(habitsText("habits.bold"), Typeface::label(10.5), Palette::inkFaint));
    // The slider runs over whole steps from 0 to sensitivitySliderSteps.
    sensitivity_ = habitsSlider(0, sensitivitySliderSteps);
    const AppModel::SettingBinding<double> sensitivity =
        model_.binding<double>([](AppSettings& s) -> double& { return s.habits.scareSensitivity; });
    connect(sensitivity_, &QSlider::valueChanged, this,
            [set = sensitivity.set](int value) { set(double(value) / sensitivitySliderSteps); });
    sensitivityLayout->addWidget(sensitivity_, 1);
    sensitivityLayout->addWidget(
        new EngravedLabel(habitsText("habits.skittish"), Typeface::label(10.5), Palette::inkFaint));
    card.addWidget(sensitivityRow_);
}

void HabitsSection::makeScatterRow(QVBoxLayout& card) {
    QHBoxLayout* scatterLayout = nullptr;
    scatterRow_ = fadingRow(scatterLayout);
    scatterText_ = new EngravedLabel(QString(), Typeface::label(11.5), Palette::inkSecondary);
    scatterText_->setMinimumWidth(scatterTextMinimumWidth);
    scatterLayout->addWidget(scatterText_);
    const auto range = HabitSettings::scatterDurationRange;
    // The range in seconds is scaled into whole slider units.
    scatter_ = habitsSlider(saturatingCast<int>(range.lowerBound * scatterSliderScale),
                            saturatingCast<int>(range.upperBound * scatterSliderScale));
    // Keys move by whole steps, or the knob would snap back to where it was.
    scatter_->setSingleStep(5 * scatterSliderScale);
    // Paging moves the knob by 30 seconds.
    scatter_->setPageStep(30 * scatterSliderScale);
    // Every value change, including each one during a drag, stores the snapped duration and
    // updates the text.
    connect(scatter_, &QSlider::valueChanged, this, &HabitsSection::writeScatterDuration);
    // While dragged the knob moves freely; let go, it shows the stored step.
    connect(scatter_, &QSlider::sliderReleased, this, &HabitsSection::refresh);
    scatterLayout->addWidget(scatter_, 1);
    card.addWidget(scatterRow_);
}

/// How the overlay shows the guests.
void HabitsSection::makeDisplayCard(QVBoxLayout& page, AnimationDriver& animations) {
    QVBoxLayout* display = addHeadedCard(page, habitsText("habits.display"));
    addSwitch(*display, animations, "habits.fullScreen",
              [](AppSettings& s) -> bool& { return s.habits.showOverFullScreenApps; });
    // Where the overlay cannot be kept out of captures, the switch says so, shows off and keeps
    // its value.
    const bool canHideFromCapture = model_.overlay().supportsCaptureExclusion();
    addSwitch(*display, animations, "habits.hideCapture",
              [](AppSettings& s) -> bool& { return s.habits.hideFromScreenCapture; },
              canHideFromCapture ? std::nullopt : std::optional<std::string_view>("habits.hideCapture.unavailable"),
              canHideFromCapture ? SwitchAvailability::available : SwitchAvailability::unavailable);
    addSwitch(*display, animations, "habits.smoothAnimation",
              [](AppSettings& s) -> bool& { return s.habits.smoothAnimation; }, "habits.smoothAnimation.detail");
    addSwitch(*display, animations, "habits.energySaver", [](AppSettings& s) -> bool& { return s.habits.energySaver; });
}

void HabitsSection::writeScatterDuration(int sliderValue) {
    // Converts slider units back to seconds, then snaps: a position worth 12.5 s stores 15.
    const double seconds = snappedScatterDuration(double(sliderValue) / scatterSliderScale);
    // Only the setting is snapped; the knob stays where it is until release triggers refresh.
    model_.update([seconds](AppSettings& settings) { settings.habits.scatterDuration = seconds; });
    // The text shows the stored, snapped value rather than the knob's position.
    scatterText_->setText(QString::fromStdString(L10n::Habits::scatterDuration(shownScatterSeconds(seconds))));
}

void HabitsSection::refresh() {
    const HabitSettings& habits = model_.settings().habits;
    gatheringPlace_->setSelection(static_cast<int>(caseIndex(habits.gatheringPlace)));
    roamingArea_->setSelection(static_cast<int>(caseIndex(habits.roamingArea)));

    // The note follows how the site provider currently finds the gathering site.
    const GatheringSiteNote note = gatheringSiteNote(model_.siteProvider().source().value());
    siteLamp_->setGlow(note.glow);
    siteText_->setText(habitsText(note.textKey));

    // Each switch re-reads its own binding.
    for (LabeledSwitch* row : switches_) row->refresh();
    setRowActive(*sensitivityRow_, habits.cursorScare);
    setRowActive(*scatterRow_, habits.hoverScatters);
    // A slider being dragged is skipped, so refresh never pulls the knob away from the pointer.
    if (!sensitivity_->isSliderDown()) {
        // Blocking valueChanged keeps the shown value from being written back to the settings.
        const QSignalBlocker quiet(sensitivity_);
        sensitivity_->setValue(saturatingCast<int>(std::round(habits.scareSensitivity * sensitivitySliderSteps)));
    }
    if (!scatter_->isSliderDown()) {
        const QSignalBlocker quiet(scatter_);
        // The stored seconds, scaled and rounded to the nearest slider unit.
        scatter_->setValue(saturatingCast<int>(std::round(habits.scatterDuration * scatterSliderScale)));
    }
    scatterText_->setText(QString::fromStdString(L10n::Habits::scatterDuration(shownScatterSeconds(habits.scatterDuration))));
}

LabeledSwitch* HabitsSection::switchTitled(const std::string& key) const {
    // A linear search by the key used as the object name; returns nullptr when no switch has that
    // key.
    for (LabeledSwitch* row : switches_)
        if (row->objectName() == QString::fromStdString(key)) return row;
    return nullptr;
}

double HabitsSection::rowOpacity(const QWidget& row) {
    const auto* fade = static_cast<const QGraphicsOpacityEffect*>(row.graphicsEffect());
    // A row with no effect, or with its effect off, counts as fully opaque.
    return fade != nullptr && fade->isEnabled() ? fade->opacity() : 1.0;
}

} // namespace grubin
