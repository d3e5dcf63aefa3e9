/*
 * The overview's infestation card. The constructor builds a fixed column: a lamp and status text,
 * a relative next-wave time, met-rules text and three buttons. refresh() then re-reads the model
 * and sets texts and visibility. The only model-derived state it keeps is the last next-wave date
 * shown. Button clicks go straight to the model: preview toggles and resume resumes, while pause
 * opens a menu from makePauseMenu. The free functions houseCardControls and metRulesText supply
 * the choices refresh applies.
 */
#include "UI/MainWindow/HouseCard.hpp"

#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "Model/AppModel.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/Components/RelativeTimeText.hpp"
#include "UI/Components/SignalLampGlow.hpp"
#include "UI/MenuBar/ClosureMenuItem.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

namespace {

GelButton* houseButton(AnimationDriver& animations, const QString& title, GelButtonStyle::Tint tint) {
    GelButtonStyle style;
    style.tint = tint;
    style.compact = true;
    return new GelButton(animations, title, style);
}

QString houseText(const std::string& text) { return QString::fromStdString(text); }

} // namespace

HouseCardControls houseCardControls(const InfestationPhase& phase) {
    // A preview phase makes the first button end the preview, and a paused phase swaps pause for
    // resume. Every other phase leaves both false.
    return {.endsPreview = phase.kind() == InfestationPhase::Case::preview,
            .resumes = phase.kind() == InfestationPhase::Case::paused};
}

std::string metRulesText(const std::vector<RuleKind>& metKinds, const std::function<std::string(RuleKind)>& ruleSummary) {
    std::string text;
    for (RuleKind kind : metKinds) {
        // A newline goes only between entries: kinds [a, b] give "a\nb" with no trailing newline,
        // and no kinds give "".
        if (!text.empty()) text += '\n';
        text += ruleSummary(kind);
    }
    return text;
}

std::unique_ptr<QMenu> makePauseMenu(AppModel& model) {
    auto menu = std::make_unique<QMenu>();
    for (PauseOption option : EnumCases<PauseOption>::all) {
        // The model is captured by reference, so it must outlive the menu; the option is copied
        // into each item.
        ClosureMenuItem::add(*menu, houseText(title(option)), [&model, option] { model.pause(option); });
    }
    return menu;
}

HouseCard::HouseCard(AppModel& model, MainLoop& mainLoop, AnimationDriver& animations, Clock clock,
                     QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    lamp_ = new IndicatorLamp(animations, IndicatorLamp::Glow::off, 14);
    statusRow->addWidget(lamp_, 0, Qt::AlignVCenter);
    status_ = new EngravedLabel(QString(), Typeface::title(15), Palette::ink);
    status_->setWordWrap(true);
    statusRow->addWidget(status_, 1);
    column->addLayout(statusRow);

    // Starts with an empty date and hidden; refresh supplies the real date.
    nextWave_ = new RelativeTimeText(
        mainLoop, std::move(clock), Date(), [](const std::string& relative) { return L10n::Rules::nextWave(relative); },
        Typeface::label(11.5), Palette::inkSecondary);
    nextWave_->setVisible(false);
    column->addWidget(nextWave_);

    metRules_ = new EngravedLabel(QString(), Typeface::label(11), Palette::signalRed);
    metRules_->setWordWrap(true);
    metRules_->setVisible(false);
    column->addWidget(metRules_);

    column->addWidget(new GrooveDivider);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    preview_ = houseButton(animations, QString(), GelButtonStyle::Tint::green);
    preview_->setToolTip(houseText(L10n::Action::previewHelp()));
    // The card is the connection's context object, so the connection ends when the card is
    // destroyed and `this` is never used afterwards.
    connect(preview_, &QAbstractButton::clicked, this, [this] { model_.togglePreview(); });
    controls->addWidget(preview_);
    pause_ = houseButton(animations, houseText(L10n::Action::pause()) + QStringLiteral(" \u25BE"),
                         GelButtonStyle::Tint::graphite);
    connect(pause_, &QAbstractButton::clicked, this, [this] { showPauseMenu(); });
    controls->addWidget(pause_);
    resume_ = houseButton(animations, houseText(L10n::Action::resume()), GelButtonStyle::Tint::graphite);
    connect(resume_, &QAbstractButton::clicked, this, [this] { model_.resume(); });
    controls->addWidget(resume_);
    controls->addStretch(1);
    column->addLayout(controls);

    // Run once at the end so the initial texts and visibility match the model before the card is
    // shown.
    refresh();
}

void HouseCard::refresh() {
    const StatusLine line = model_.statusLine();
    lamp_->setGlow(lampGlow(line.lamp));
    status_->setText(houseText(line.text));

    const std::optional<Date>& nextWave = model_.infestation().nextWaveAt();
    // A new date restarts the text's clock; the same one leaves it ticking.
    if (nextWave && nextWave != shownNextWave_) nextWave_->setDate(*nextWave);
    // Stored even when absent, so a wave that vanishes and returns with the same date still
    // restarts the text.
    shownNextWave_ = nextWave;
    nextWave_->setVisible(nextWave.has_value());

    const std::string met =
        metRulesText(model_.evaluation().satisfiedKinds(), [this](RuleKind kind) { return model_.ruleSummary(kind); });
    metRules_->setText(houseText(met));
    // An empty text hides the label rather than leaving a blank red line.
    metRules_->setVisible(!met.empty());

    const HouseCardControls controls = houseCardControls(model_.phase());
    preview_->setText(houseText(controls.endsPreview ? L10n::Action::endPreview() : L10n::Action::preview()));
    // Exactly one of the pause and resume buttons is visible at a time.
    pause_->setVisible(!controls.resumes);
    resume_->setVisible(controls.resumes);
}

void HouseCard::showPauseMenu() {
    // The menu is the only thing touched once it closes: a choice may rebuild the page under it.
    const std::unique_ptr<QMenu> menu = makePauseMenu(model_);
    // exec blocks in a nested event loop until the menu closes; the unique_ptr then deletes the
    // menu.
    menu->exec(QCursor::pos());
}

} // namespace grubin
