/*
 * Builds two cards of settings. Arrivals holds the growth and interval selectors, the time of the
 * next wave and the scouts switch. Locations holds the home Trash and external-volume switches and
 * a note on volumes that did not answer or could not be read. Selector changes write the settings
 * through model_.update and then call refresh, which brings every control back in line with the
 * model. The switches read and write their settings through bindings.
 */
#include "UI/Sections/ArrivalsAndLocations.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "Model/AppModel.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Components/MetalSegmented.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Components/RelativeTimeText.hpp"
#include "UI/Sections/HeadedCard.hpp"
#include "UI/Sections/LabeledSwitch.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

namespace {

QString arrivalsText(const std::string& text) { return QString::fromStdString(text); }

using ArrivalsMember = bool& (*)(AppSettings&);

// Turns the model's getter and setter for one bool setting into the switch's binding.
LabeledSwitch::Binding arrivalsBinding(AppModel& model, ArrivalsMember member) {
    const AppModel::SettingBinding<bool> binding = model.binding<bool>(member);
    return {binding.get, binding.set};
}

QStringList intervalTitles() {
    QStringList titles;
    // Titles follow allCases order, so a segment's index is the same index the selector handler
    // looks up.
    for (GrowthInterval interval : allCases<GrowthInterval>()) titles.push_back(arrivalsText(L10n::Rules::interval(interval)));
    return titles;
}

} // namespace

std::string unansweredVolumesNote(const std::vector<NamedVolume>& unanswered,
                                  const std::vector<UnreadableVolume>& unreadable, bool includesExternalVolumes) {
    // With external volumes off the note is empty, and refresh hides it.
    if (!includesExternalVolumes) return {};
    // Two volumes of one name read as one line: the first one's.
    std::vector<std::string> named;
    std::string note;
    const auto addLine = [&](const std::string& name, const std::string& line) {
        if (std::find(named.begin(), named.end(), name) != named.end()) return;
        named.push_back(name);
        if (!note.empty()) note += '\n';
        note += line;
    };
    // Unanswered volumes go in before unreadable ones, so a name in both lists keeps its
    // not-answering line. Unanswered {A} with unreadable {A, B} gives two lines: A not answering
    // and B unreadable.
    for (const NamedVolume& volume : unanswered) addLine(volume.name, L10n::Rules::volumeNotAnswering(volume.name));
    for (const UnreadableVolume& volume : unreadable) {
        addLine(volume.volume.name, L10n::Rules::volumeUnreadable(volume.volume.name, volume.reason.message()));
    }
    return note;
}

ArrivalsAndLocations::ArrivalsAndLocations(AppModel& model, MainLoop& loop, AnimationDriver& animations,
                                           Clock clock, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* block = new QVBoxLayout(this);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(14);

    QVBoxLayout* arrivals = addHeadedCard(*block, arrivalsText(L10n::Rules::arrivals()));
    auto* selectors = new QHBoxLayout;
    selectors->setSpacing(10);
    const HabitSettings& habits = model_.settings().habits;
    growth_ = new MetalSegmented(animations, {arrivalsText(L10n::Rules::allAtOnce()), arrivalsText(L10n::Rules::gradual())},
                                 static_cast<int>(habits.growth));
    interval_ = new MetalSegmented(animations, intervalTitles(), static_cast<int>(habits.growthInterval));
    selectors->addWidget(growth_);
    selectors->addWidget(interval_);
    selectors->addStretch(1);
    arrivals->addLayout(selectors);
    connect(growth_, &MetalSegmented::selected, this, [this](int option) {
        // The segment index picks the case from allCases. After the settings update, refresh
        // re-reads them, which also shows or hides the interval selector.
        const PopulationGrowth growth = allCases<PopulationGrowth>()[static_cast<std::size_t>(option)];
        model_.update([growth](AppSettings& settings) { settings.habits.growth = growth; });
        refresh();
    });
    connect(interval_, &MetalSegmented::selected, this, [this](int option) {
        const GrowthInterval interval = allCases<GrowthInterval>()[static_cast<std::size_t>(option)];
        model_.update([interval](AppSettings& settings) { settings.habits.growthInterval = interval; });
        refresh();
    });

    // With no wave scheduled the line starts from a default Date; refresh hides it in that case.
    nextWave_ = new RelativeTimeText(loop, std::move(clock), model_.infestation().nextWaveAt().value_or(Date()),
                                     [](const std::string& relative) { return L10n::Rules::nextWave(relative); },
                                     Typeface::label(11), Palette::inkSecondary);
    arrivals->addWidget(nextWave_);
    arrivals->addWidget(new GrooveDivider(false));
    scouts_ = new LabeledSwitch(animations, arrivalsText(L10n::Rules::scouts()), arrivalsText(L10n::Rules::scoutsDetail()),
                                arrivalsBinding(model_, [](AppSettings& s) -> bool& { return s.habits.scouts; }));
    arrivals->addWidget(scouts_);

    QVBoxLayout* locations = addHeadedCard(*block, arrivalsText(L10n::Rules::locations()), 8);
    // The home Trash switch always reads on, has no setter and is disabled, so it shows as a fixed
    // on.
    home_ = new LabeledSwitch(animations, arrivalsText(L10n::Rules::homeTrash()), std::nullopt, {[] { return true; }, {}});
    home_->setEnabled(false);
    volumes_ = new LabeledSwitch(
        animations, arrivalsText(L10n::Rules::externalVolumes()), std::nullopt,
        arrivalsBinding(model_, [](AppSettings& s) -> bool& { return s.general.trashLocations.includeExternalVolumes; }));
    locations->addWidget(home_);
    locations->addWidget(volumes_);
    unanswered_ = new QWidget;
    auto* note = new QHBoxLayout(unanswered_);
    note->setContentsMargins(0, 0, 0, 0);
    note->setSpacing(8);
    note->addWidget(new IndicatorLamp(animations, IndicatorLamp::Glow::amber, 9), 0, Qt::AlignTop);
    unansweredText_ = new EngravedLabel(QString(), Typeface::label(10.5), Palette::inkFaint);
    unansweredText_->setWordWrap(true);
    // Plain text keeps volume names and error messages from being read as markup.
    unansweredText_->setTextFormat(Qt::PlainText);
    note->addWidget(unansweredText_, 1);
    locations->addWidget(unanswered_);
    refresh();
}

void ArrivalsAndLocations::refresh() {
    const HabitSettings& habits = model_.settings().habits;
    growth_->setSelection(static_cast<int>(habits.growth));
    interval_->setSelection(static_cast<int>(habits.growthInterval));
    // The interval selector is hidden unless growth is gradual.
    interval_->setVisible(habits.growth == PopulationGrowth::gradual);
    const std::optional<Date>& nextWave = model_.infestation().nextWaveAt();
    // Telling the line the same date again would restart its clock.
    if (nextWave && nextWave != shownWave_) nextWave_->setDate(*nextWave);
    // This is recorded even when empty, so a wave that vanishes and comes back with the same date
    // is set again.
    shownWave_ = nextWave;
    nextWave_->setVisible(nextWave.has_value());
    scouts_->refresh();
    volumes_->refresh();
    const std::string note = unansweredVolumesNote(model_.unansweredVolumes(), model_.unreadableVolumes(),
                                                   model_.settings().general.trashLocations.includeExternalVolumes);
    // An empty note hides the whole row, amber lamp included.
    unanswered_->setVisible(!note.empty());
    unansweredText_->setText(arrivalsText(note));
}

} // namespace grubin
