/*
 * Builds the three kinds of row on the general page: the launch-at-login switch with its approval
 * or failure note, one permission with its lamp and grant button, and the update status with its
 * single action. Each constructor lays out its widgets and ends with `refresh()` or
 * `setGranted(false)`, so the first paint already matches a state. The owner calls the same method
 * again whenever the state may have changed. A null service never crashes a row: the row falls
 * back to an off, unavailable or never-checked look.
 */
#include "UI/Sections/GeneralRows.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Model/AppModel.hpp"
#include "Platform/System/AutostartService.hpp"
#include "Platform/System/UpdateService.hpp"
#include "Support/Localization/L10n.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/Components/RelativeTimeText.hpp"
#include "UI/Sections/LabeledSwitch.hpp"
#include "UI/Sections/ProductVersion.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

namespace {

QString rowText(std::string_view key) { return QString::fromStdString(L10n::tr(key)); }

// Only the tint and the compact flag are set; every other style field keeps its default.
GelButtonStyle compactTinted(GelButtonStyle::Tint tint) {
    GelButtonStyle style;
    style.tint = tint;
    style.compact = true;
    return style;
}

} // namespace

// Approval is tested first, so with both flags true the key is "general.loginApproval"; with both
// false there is no key, and `refresh` then hides the whole note row.
std::optional<std::string> launchAtLoginNoteKey(bool needsApproval, bool didFail) {
    if (needsApproval) return "general.loginApproval";
    if (didFail) return "general.loginFailed";
    return std::nullopt;
}

LaunchAtLoginRow::LaunchAtLoginRow(AppModel& model, AutostartService* service,
                                   AnimationDriver& animations, std::optional<QString> detail, QWidget* parent)
    : QWidget(parent), service_(service) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Without a login-item service the switch is shown off and unavailable.
    switch_ = new LabeledSwitch(animations, rowText("general.launchAtLogin"), detail,
                                {[service] { return service != nullptr && service->isEnabled().value(); },
                                 [&model](bool enabled) { model.setLaunchAtLogin(enabled); }},
                                service != nullptr ? SwitchAvailability::available : SwitchAvailability::unavailable);
    column->addWidget(switch_);

    // The note row holds an amber lamp, the wrapping text with stretch 1 so it takes the spare
    // width, and the button to the desktop's autostart settings. Its visibility is decided only in
    // `refresh`.
    noteRow_ = new QWidget;
    auto* note = new QHBoxLayout(noteRow_);
    note->setContentsMargins(0, 0, 0, 0);
    note->setSpacing(8);
    note->addWidget(new IndicatorLamp(animations, IndicatorLamp::Glow::amber, 10));
    noteText_ = new EngravedLabel(QString(), Typeface::label(10.5), Palette::inkSecondary);
    noteText_->setWordWrap(true);
    note->addWidget(noteText_, 1);
    note->addSpacing(8);
    auto* open = new GelButton(animations, rowText("general.openLoginItems"), compactTinted(GelButtonStyle::Tint::brass));
    // The button exists even without a service, so the click must test `service_` itself.
    connect(open, &QAbstractButton::clicked, this, [this] {
        if (service_ != nullptr) service_->openAutostartSettings();
    });
    note->addWidget(open);
    column->addWidget(noteRow_);
    // Runs once now so the note row's visibility and text match the service before the row is
    // first shown.
    refresh();
}

// Re-reads the switch through its getter first, then derives the note from the service. Without a
// service there is never a note.
void LaunchAtLoginRow::refresh() {
    switch_->refresh();
    const std::optional<std::string> key =
        service_ ? launchAtLoginNoteKey(service_->needsApproval().value(), service_->didFail().value()) : std::nullopt;
    noteRow_->setVisible(key.has_value());
    // The text is cleared when there is no key, so `note()` returns empty exactly while the row is
    // hidden.
    noteText_->setText(key ? rowText(*key) : QString());
}

QString LaunchAtLoginRow::note() const { return noteText_->text(); }

PermissionRow::PermissionRow(AnimationDriver& animations, const QString& title, const QString& detail, bool isRequired,
                             std::function<void()> grant, QWidget* parent)
    : QWidget(parent), isRequired_(isRequired) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Required permissions glow red and optional ones amber until `setGranted(true)` turns the
    // lamp green.
    lamp_ = new IndicatorLamp(animations, isRequired ? IndicatorLamp::Glow::red : IndicatorLamp::Glow::amber, 13);
    row->addWidget(lamp_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new EngravedLabel(title, Typeface::label(12.5, QFont::DemiBold), Palette::ink, engraved(false)));
    auto* why = new EngravedLabel(detail, Typeface::label(10.5), Palette::inkFaint);
    why->setWordWrap(true);
    texts->addWidget(why);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    grantedLabel_ = new EngravedLabel(rowText("permission.granted"), Typeface::label(11, QFont::DemiBold), Palette::feltGreen);
    row->addWidget(grantedLabel_);
    grantButton_ = new GelButton(animations, rowText("permission.grant"),
                                 compactTinted(isRequired ? GelButtonStyle::Tint::red : GelButtonStyle::Tint::brass));
    // The function is moved into the lambda, and an empty one makes the click do nothing.
    connect(grantButton_, &QAbstractButton::clicked, this, [grant = std::move(grant)] {
        if (grant) grant();
    });
    row->addWidget(grantButton_);
    // Every row starts ungranted, with the button shown and the "granted" label hidden, until the
    // owner reports the real state.
    setGranted(false);
}

// Exactly one of the "granted" label and the grant button is visible at any time, and the lamp
// colour follows the same flag.
void PermissionRow::setGranted(bool isGranted) {
    granted_ = isGranted;
    lamp_->setGlow(isGranted ? IndicatorLamp::Glow::green
                             : (isRequired_ ? IndicatorLamp::Glow::red : IndicatorLamp::Glow::amber));
    grantedLabel_->setVisible(isGranted);
    grantButton_->setVisible(!isGranted);
}

UpdateStatusRow::UpdateStatusRow(AppModel& model, UpdateService* service, MainLoop& mainLoop,
                                 Clock clock, AnimationDriver& animations, QWidget* parent)
    : QWidget(parent), model_(model), service_(service), mainLoop_(mainLoop), clock_(std::move(clock)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    lamp_ = new IndicatorLamp(animations, IndicatorLamp::Glow::green, 13);
    row->addWidget(lamp_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    headline_ = new EngravedLabel(QString(), Typeface::label(12.5, QFont::DemiBold), Palette::ink, engraved(false));
    texts->addWidget(headline_);
    status_ = new EngravedLabel(QString(), Typeface::label(10.5), Palette::inkFaint);
    texts->addWidget(status_);
    // Starts at `Date{}` and hidden or shown by `refresh`, which sets the real date; the relative
    // phrase is slotted into the "general.lastChecked" text.
    lastChecked_ = new RelativeTimeText(
        mainLoop_, clock_, Date{}, [](const std::string& relative) { return L10n::tr("general.lastChecked", {relative}); },
        Typeface::label(10.5), Palette::inkFaint);
    texts->addWidget(lastChecked_);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    button_ = new GelButton(animations, QString(), compactTinted(GelButtonStyle::Tint::graphite));
    // The click always asks the model to check, whether the button reads "check" or "view update";
    // only its text, tint and enabled state change in `refresh`.
    connect(button_, &QAbstractButton::clicked, this, [this] { model_.checkForUpdates(); });
    row->addWidget(button_);
    refresh();
}

// Without a service both values are empty: green lamp, the version as headline, "never checked"
// below it, and a disabled button. With a pending version such as "2.1", the lamp is amber, the
// headline announces 2.1, the status line shows the running version, and the button turns brass
// "view update". With no update but a known last check, the relative line replaces the status
// line.
void UpdateStatusRow::refresh() {
    const std::string version = ProductVersion::current().text();
    const std::optional<std::string> pending = service_ ? service_->pendingVersion().value() : std::nullopt;
    const std::optional<Date> lastCheck = service_ ? service_->lastUpdateCheckDate().value() : std::nullopt;
    lamp_->setGlow(pending ? IndicatorLamp::Glow::amber : IndicatorLamp::Glow::green);
    headline_->setText(QString::fromStdString(pending ? L10n::tr("update.available", {*pending}) : version));
    const bool showsRelative = !pending && lastCheck.has_value();
    if (showsRelative) lastChecked_->setDate(*lastCheck);
    lastChecked_->setVisible(showsRelative);
    status_->setVisible(!showsRelative);
    // The status text is written even while hidden, so it is already correct when the relative
    // line gives way to it.
    status_->setText(pending ? QString::fromStdString(version) : rowText("general.neverChecked"));
    button_->setText(rowText(pending ? "action.viewUpdate" : "action.checkForUpdates"));
    button_->setLook(compactTinted(pending ? GelButtonStyle::Tint::brass : GelButtonStyle::Tint::graphite));
    button_->setEnabled(service_ != nullptr && service_->canCheckForUpdates().value());
}

QString UpdateStatusRow::headline() const { return headline_->text(); }

// `isVisibleTo(this)` judges visibility relative to the row, so the answer is right even when the
// row itself is not on screen.
QString UpdateStatusRow::statusLine() const { return lastChecked_->isVisibleTo(this) ? lastChecked_->text() : status_->text(); }

} // namespace grubin
