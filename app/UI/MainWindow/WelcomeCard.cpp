/*
 * Builds the onboarding card and the one-line progress text it shows. The free `progressLine`
 * chooses the text from the rule evaluation; its model overload feeds it the model's state. The
 * card puts an ant specimen beside a column holding the title and language picker, the body text,
 * the launch-at-login row, the progress line with a preview button, and a row of permission
 * buttons and a done button. The buttons act on the model or the services directly. `refresh`,
 * which the constructor calls once at the end, brings the texts and visibilities up to the model.
 */
#include "UI/MainWindow/WelcomeCard.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <numbers>

#include "Model/AppModel.hpp"
#include "Platform/Permissions/PermissionCenter.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/SpecimenImage.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/Sections/GeneralRows.hpp"
#include "UI/Sections/GeneralSection.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

namespace {

/// A rule that is not met yet never reads as all the way there.
constexpr double welcomeProgressCap = 0.99;
// 0.35π is passed to SpecimenImage as the ant's heading.
constexpr double welcomeSpecimenHeading = 0.35 * std::numbers::pi;

QString welcomeText(const std::string& text) { return QString::fromStdString(text); }

// Every button on this card is compact; only the tint and the title differ.
GelButton* welcomeButton(AnimationDriver& animations, const QString& title, GelButtonStyle::Tint tint) {
    GelButtonStyle style;
    style.tint = tint;
    style.compact = true;
    return new GelButton(animations, title, style);
}

} // namespace

std::optional<std::string> progressLine(bool needsTrashAccess, bool hasSnapshot, const RuleEvaluation& evaluation,
                                        const std::function<std::string(RuleKind)>& ruleSummary) {
    // No line while the Trash cannot be read or before the first snapshot; this test comes before
    // the evaluation is read at all.
    if (needsTrashAccess || !hasSnapshot) return std::nullopt;
    if (evaluation.isTriggered()) return L10n::Welcome::progressTriggered();
    std::optional<RuleResult> closest;
    // Only switched-on rules count. The strict `>` keeps the first of equal progresses, so the
    // earlier result wins a tie.
    for (const RuleResult& result : evaluation.results)
        if (result.isEnabled && (!closest || result.progress > closest->progress)) closest = result;
    // No switched-on rule gives no line.
    if (!closest) return std::nullopt;
    // Progress is capped before scaling. For example, 0.995 becomes 0.99, so 99 is formatted and
    // an unmet rule never reads 100. Progress of 0.42 passes 42.
    const std::string percent = Formatters::percent(std::min(closest->progress, welcomeProgressCap) * 100);
    return L10n::Welcome::progress(percent, ruleSummary(closest->kind));
}

std::optional<std::string> progressLine(const AppModel& model) {
    // The summary lambda captures the model by reference; it is used only during this call.
    return progressLine(model.needsTrashAccess(), model.snapshot().has_value(), model.evaluation(),
                        [&model](RuleKind kind) { return model.ruleSummary(kind); });
}

WelcomeCard::WelcomeCard(AppModel& model, GeneralServices services, AnimationDriver& animations,
                         std::function<void()> beginTrashAccessGuide, QWidget* parent)
    : Card(padding, parent), model_(model), services_(std::move(services)) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new SpecimenImage(InsectSpecies::ant, specimenSide, welcomeSpecimenHeading), 0, Qt::AlignTop);

    auto* rows = new QVBoxLayout;
    rows->setSpacing(8);
    row->addLayout(rows, 1);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new EngravedLabel(welcomeText(L10n::Welcome::title()), Typeface::title(18), Palette::ink,
                                        engraved(false)));
    // The stretch pushes the language picker to the right edge. The spacing keeps at least eight
    // points between it and a long title.
    header->addStretch(1);
    header->addSpacing(8);
    languagePicker_ = new LanguagePicker(model_, animations);
    header->addWidget(languagePicker_);
    rows->addLayout(header);

    auto* body = new EngravedLabel(welcomeText(L10n::Welcome::body()), Typeface::label(12), Palette::inkSecondary);
    body->setWordWrap(true);
    rows->addWidget(body);

    launchAtLogin_ = new LaunchAtLoginRow(model_, services_.autostart, animations,
                                          welcomeText(L10n::Welcome::launchAtLoginHint()));
    rows->addWidget(launchAtLogin_);

    auto* progressRow = new QHBoxLayout;
    progressRow->setSpacing(10);
    progress_ = new EngravedLabel(QString(), Typeface::label(11), Palette::inkSecondary);
    progress_->setWordWrap(true);
    progressRow->addWidget(progress_, 1);
    progressRow->addSpacing(4);
    progressRow->addStretch(0);
    // The preview button starts without a title; the `refresh` at the end of the constructor gives
    // it one.
    preview_ = welcomeButton(animations, QString(), GelButtonStyle::Tint::green);
    preview_->setToolTip(welcomeText(L10n::Action::previewHelp()));
    connect(preview_, &QAbstractButton::clicked, this, [this] { model_.togglePreview(); });
    progressRow->addWidget(preview_, 0, Qt::AlignVCenter);
    rows->addLayout(progressRow);

    auto* checklist = new QHBoxLayout;
    checklist->setSpacing(8);
    const QString ellipsis = QStringLiteral("\u2026");
    // Both permission titles end in an ellipsis (U+2026), as each leads on to a further step.
    trashAccess_ = welcomeButton(animations, welcomeText(L10n::Permission::fullDisk()) + ellipsis,
                                    GelButtonStyle::Tint::red);
    // The guide function is moved into the handler. An empty function makes the button do nothing.
    connect(trashAccess_, &QAbstractButton::clicked, this, [guide = std::move(beginTrashAccessGuide)] {
        if (guide) guide();
    });
    checklist->addWidget(trashAccess_);
    accessibility_ = welcomeButton(animations, welcomeText(L10n::Permission::accessibility()) + ellipsis,
                                   GelButtonStyle::Tint::brass);
    connect(accessibility_, &QAbstractButton::clicked, this, [this] {
        // Without a permission centre in the services, the button does nothing.
        if (services_.permissions != nullptr) services_.permissions->requestAccessibility();
    });
    checklist->addWidget(accessibility_);
    checklist->addStretch(1);
    done_ = welcomeButton(animations, welcomeText(L10n::Welcome::done()), GelButtonStyle::Tint::graphite);
    connect(done_, &QAbstractButton::clicked, this, [this] {
        // Only the setting is written here. The card does not hide itself; whatever shows it
        // reacts to the model.
        model_.update([](AppSettings& settings) { settings.general.hasCompletedOnboarding = true; });
    });
    checklist->addWidget(done_);
    rows->addLayout(checklist);

    setContent(content);
    // Runs last, once every control it touches exists.
    refresh();
}

void WelcomeCard::refresh() {
    const std::optional<std::string> line = progressLine(model_);
    // Without a progress line, the label is emptied and hidden so it takes no room in the row.
    progress_->setText(line ? welcomeText(*line) : QString());
    progress_->setVisible(line.has_value());
    preview_->setText(welcomeText(model_.isPreviewing() ? L10n::Action::endPreview() : L10n::Welcome::preview()));
    // Each permission button is hidden once its permission is granted and shown again if it is
    // lost.
    trashAccess_->setVisible(!model_.permissions().hasTrashAccess().value());
    accessibility_->setVisible(!model_.permissions().hasAccessibility().value());
    languagePicker_->refresh();
    launchAtLogin_->refresh();
}

} // namespace grubin
