/*
 * Builds the general settings page as headed cards in a fixed order: behaviour, permissions,
 * privacy, updates, then a reset row. Most switches are bound to a `bool` in `AppSettings` through
 * an accessor function and collected in `switches_`. `refresh` can then re-read each one and
 * re-apply the enabling rules that tie one setting to another. Services arrive in a struct whose
 * pointers may be null; the affected rows then show off or unavailable. Callbacks that may run
 * after the model is gone hold only a weak reference to it: the language menu items and the reset
 * confirmation.
 */
#include "UI/Sections/GeneralSection.hpp"

#include <QActionGroup>
#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "Model/AppModel.hpp"
#include "Support/Localization/L10n.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Components/EngravedLabel.hpp"
#include "UI/MenuBar/ClosureMenuItem.hpp"
#include "Platform/Permissions/PermissionCenter.hpp"
#include "Platform/System/StatisticsService.hpp"
#include "Platform/System/UpdateService.hpp"
#include "UI/Sections/GeneralRows.hpp"
#include "UI/Sections/HeadedCard.hpp"
#include "UI/Sections/HotKeyRow.hpp"
#include "UI/Sections/LabeledSwitch.hpp"
#include "UI/Sections/ProductSite.hpp"
#include "UI/Onboarding/TrashAccessGuide.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {

namespace {

QString generalText(std::string_view key) { return QString::fromStdString(L10n::tr(key)); }

// A compact graphite style with every other field left at its default.
GelButtonStyle compactGraphite() {
    GelButtonStyle style;
    style.tint = GelButtonStyle::Tint::graphite;
    style.compact = true;
    return style;
}

using GeneralMember = bool& (*)(AppSettings&);

// Asks the model for the binding of the `bool` that `member` reaches and copies its getter and
// setter into the switch's own binding type.
LabeledSwitch::Binding settingBinding(AppModel& model, GeneralMember member) {
    const AppModel::SettingBinding<bool> binding = model.binding<bool>(member);
    return {binding.get, binding.set};
}

} // namespace

// Removes every ellipsis character, wherever it appears, as the literal encodes it; for example
// "Reset…" becomes "Reset". A title without one comes back unchanged, and three plain dots are not
// touched.
std::string resetButtonTitle(const std::string& pageTitle) {
    static constexpr std::string_view ellipsis = "\u2026";
    std::string title = pageTitle;
    // Each search starts again from the beginning, which is correct because the erase shifts the
    // rest of the string left.
    for (auto at = title.find(ellipsis); at != std::string::npos; at = title.find(ellipsis))
        title.erase(at, ellipsis.size());
    return title;
}

LanguagePicker::LanguagePicker(AppModel& model, AnimationDriver& animations, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    face_ = new GelButton(animations, QString(), compactGraphite());
    layout->addWidget(face_);
    connect(face_, &QAbstractButton::clicked, this, [this] { showMenu(); });
    refresh();
}

// The face shows the chosen language's name followed by a small down-pointing triangle.
void LanguagePicker::refresh() {
    const QString name = QString::fromStdString(L10n::languageName(model_.settings().general.language));
    face_->setText(name + QStringLiteral(" \u25BE"));
}

// Builds one checkable item per `AppLanguage` case in `EnumCases` order, plus a separator right
// after the system entry. The check marks the language current at build time and is not updated
// afterwards, so each popup needs a fresh menu.
QMenu* LanguagePicker::makeMenu(QWidget* parent) const {
    auto* menu = new QMenu(parent);
    const AppLanguage current = model_.settings().general.language;
    // The menu belongs to `parent`, which may outlive the model.
    const AppModel::WeakRef weakModel = model_.weakRef();
    for (AppLanguage language : EnumCases<AppLanguage>::all) {
        ClosureMenuItem* item =
            ClosureMenuItem::add(*menu, QString::fromStdString(L10n::languageName(language)), [weakModel, language] {
                // A choice made after the model is gone does nothing; otherwise the language is
                // written through the settings store rather than directly into the settings.
                if (AppModel* model = weakModel.lock())
                    model->settingsStore().update(
                        [language](AppSettings& settings) { settings.general.language = language; });
            });
        item->setCheckable(true);
        item->setChecked(language == current);
        if (language == AppLanguage::system) menu->addSeparator();
    }
    return menu;
}

// Builds a new menu for every popup, and `WA_DeleteOnClose` frees it once closed. Passing the
// checked action makes the popup place the current language under the pointer.
void LanguagePicker::showMenu() {
    QMenu* menu = makeMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* checked = nullptr;
    for (QAction* action : menu->actions())
        if (action->isChecked()) checked = action;
    menu->popup(QCursor::pos(), checked);
}

GeneralSection::GeneralSection(AppModel& model, GeneralServices services, MainLoop& mainLoop,
                               AnimationDriver& animations, QWidget* parent)
    : PageView(parent), model_(model), services_(std::move(services)) {
    // Defaults the clock to system time when none is given. This must come before the cards,
    // because the update row copies `services_.clock`.
    if (!services_.clock) services_.clock = [] { return Date::systemNow(); };
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);
    // The call order is the page order and the order of `switches_`. `refresh` on the last line
    // uses `trashSizeSwitch_`, `truckSoundSwitch_` and `permissionRows_[0..2]`, so every card must
    // be built before it runs.
    makeBehaviourCard(*page, animations);
    makePermissionsCard(*page, animations);
    makePrivacyCard(*page, animations);
    makeUpdatesCard(*page, mainLoop, animations);
    makeResetRow(*page, animations);
    refresh();
}

// Sets the key as the row's object name so `switchTitled` can find it later; the detail key is
// translated only when given.
LabeledSwitch* GeneralSection::addSwitch(QVBoxLayout& rows, AnimationDriver& animations, std::string_view key,
                                         std::optional<std::string_view> detail, GeneralMember member,
                                         SwitchAvailability availability) {
    auto* row = new LabeledSwitch(animations, generalText(key),
                                  detail ? std::optional<QString>(generalText(*detail)) : std::nullopt,
                                  settingBinding(model_, member), availability);
    // The size is passed explicitly because a `string_view` need not end in a null character.
    row->setObjectName(QString::fromUtf8(key.data(), static_cast<int>(key.size())));
    switches_.push_back(row);
    rows.addWidget(row);
    return row;
}

/// The language, the start at login, the tray icon, the emptying, the hot key and the sounds.
void GeneralSection::makeBehaviourCard(QVBoxLayout& page, AnimationDriver& animations) {
    QVBoxLayout* behaviour = addHeadedCard(page, generalText("general.behavior"));
    makeLanguageRow(*behaviour, animations);
    behaviour->addWidget(new GrooveDivider);
    // This row is not in `switches_`; `refresh` updates it separately.
    launchAtLogin_ = new LaunchAtLoginRow(model_, services_.autostart, animations);
    behaviour->addWidget(launchAtLogin_);
    addSwitch(*behaviour, animations, "general.menuBarIcon", "general.menuBarIconHint",
              [](AppSettings& s) -> bool& { return s.general.showMenuBarIcon; });
    // Kept so that `refresh` can enable it only while the menu-bar icon is shown.
    trashSizeSwitch_ = addSwitch(*behaviour, animations, "general.trashSizeInMenuBar", std::nullopt,
                                 [](AppSettings& s) -> bool& { return s.general.showTrashSizeInMenuBar; });
    addSwitch(*behaviour, animations, "general.confirmEmpty", std::nullopt,
              [](AppSettings& s) -> bool& { return s.general.confirmBeforeEmptying; });
    addSwitch(*behaviour, animations, "general.garbageTruck", "general.garbageTruck.hint",
              [](AppSettings& s) -> bool& { return s.general.garbageTruck; });
    behaviour->addWidget(new GrooveDivider);
    hotKeyRow_ = new HotKeyRow(model_, services_.hotKey, animations);
    behaviour->addWidget(hotKeyRow_);
    behaviour->addWidget(new GrooveDivider);
    addSwitch(*behaviour, animations, "general.sounds", std::nullopt,
              [](AppSettings& s) -> bool& { return s.general.playSounds; });
    // Kept so that `refresh` can enable it only while both sounds and the garbage truck are on.
    truckSoundSwitch_ = addSwitch(*behaviour, animations, "general.garbageTruck.sound", std::nullopt,
                                  [](AppSettings& s) -> bool& { return s.general.garbageTruckSound; });
}

void GeneralSection::makeLanguageRow(QVBoxLayout& card, AnimationDriver& animations) {
    auto* languageRow = new QHBoxLayout;
    languageRow->setSpacing(10);
    languageRow->addWidget(new EngravedLabel(generalText("general.language"), Typeface::label(12.5, QFont::Medium),
                                             Palette::ink, engraved(false)));
    languageRow->addStretch(1);
    languagePicker_ = new LanguagePicker(model_, animations);
    languageRow->addWidget(languagePicker_);
    card.addLayout(languageRow);
}

/// One row per permission, each with the button that asks for it.
void GeneralSection::makePermissionsCard(QVBoxLayout& page, AnimationDriver& animations) {
    QVBoxLayout* permissions = addHeadedCard(page, generalText("general.permissions"));
    PermissionCenter* centre = services_.permissions;
    struct PermissionKind {
        std::string_view title;
        std::string_view detail;
        bool isRequired;
        std::function<void()> grant;
    };
    // The order is relied on by `refresh`: index 0 is Trash access, 1 is accessibility and 2 is
    // automation.
    const PermissionKind kinds[] = {
        {"permission.fullDisk", "permission.fullDisk.why", true,
         [centre, guide = services_.trashAccessGuide] {
             // Full disk access goes through the Trash access guide, and nothing happens unless
             // both the centre and the guide exist.
             if (centre && guide) guide->begin(*centre);
         }},
        {"permission.accessibility", "permission.accessibility.why", false,
         [centre] {
             if (centre) centre->requestAccessibility();
         }},
        {"permission.automation", "permission.automation.why", false,
         [centre] {
             if (centre) centre->requestAutomation();
         }},
    };
    for (const PermissionKind& kind : kinds) {
        // A divider goes between rows, never before the first.
        if (!permissionRows_.empty()) permissions->addWidget(new GrooveDivider);
        auto* row = new PermissionRow(animations, generalText(kind.title), generalText(kind.detail), kind.isRequired, kind.grant);
        permissionRows_.push_back(row);
        permissions->addWidget(row);
    }
}

void GeneralSection::makePrivacyCard(QVBoxLayout& page, AnimationDriver& animations) {
    QVBoxLayout* privacy = addHeadedCard(page, generalText("general.privacy"));
    // Where nothing can be collected, the switch says so and shows off; the stored value is kept.
    addSwitch(*privacy, animations, "general.statistics",
              StatisticsService::isAvailable ? "general.statistics.hint" : "general.statistics.unavailable",
              [](AppSettings& s) -> bool& { return s.general.anonymousStatistics; },
              StatisticsService::isAvailable ? SwitchAvailability::available : SwitchAvailability::unavailable);
    // The policy button sits right-aligned on its own row below the divider.
    privacy->addWidget(new GrooveDivider);
    auto* policyRow = new QHBoxLayout;
    policyRow->addStretch(1);
    auto* policy = new GelButton(animations, generalText("general.privacyPolicy"), compactGraphite());
    // The page is opened through the injected `openWebPage` service.
    connect(policy, &QAbstractButton::clicked, this, [this] { ProductSite::openPrivacyPolicy(services_.openWebPage); });
    policyRow->addWidget(policy);
    privacy->addLayout(policyRow);
}

/// The automatic checks, switched on the update service itself, and the state of the last check.
void GeneralSection::makeUpdatesCard(QVBoxLayout& page, MainLoop& mainLoop, AnimationDriver& animations) {
    QVBoxLayout* updates = addHeadedCard(page, generalText("general.updates"));
    UpdateService* updateService = services_.updates;
    // Without an updater the switch says why and shows off; the stored choice is kept.
    const std::optional<QString> reason =
        UpdateService::isAvailable ? std::nullopt : std::optional<QString>(generalText("general.autoUpdate.unavailable"));
    // The switch is available only with both build support and a service. The reason text depends
    // on build support alone, so with support but no service the switch is unavailable without
    // saying why.
    const bool canUpdate = UpdateService::isAvailable && updateService != nullptr;
    auto* automatic = new LabeledSwitch(
        animations, generalText("general.autoUpdate"), reason,
        {[updateService] { return updateService != nullptr && updateService->automaticallyChecksForUpdates().value(); },
         [updateService](bool value) {
             if (updateService) updateService->setAutomaticallyChecksForUpdates(value);
         }},
        canUpdate ? SwitchAvailability::available : SwitchAvailability::unavailable);
    // Named by hand because it bypasses `addSwitch`. It is added to `switches_` so that `refresh`
    // re-reads it and `switchTitled` finds it.
    automatic->setObjectName(QStringLiteral("general.autoUpdate"));
    switches_.push_back(automatic);
    updates->addWidget(automatic);
    updates->addWidget(new GrooveDivider);
    // Receives the clock after the default has been filled in.
    updateStatus_ = new UpdateStatusRow(model_, updateService, mainLoop, services_.clock, animations);
    updates->addWidget(updateStatus_);
}

void GeneralSection::makeResetRow(QVBoxLayout& page, AnimationDriver& animations) {
    auto* resetRow = new QHBoxLayout;
    resetRow->addStretch(1);
    resetButton_ = new GelButton(animations, generalText("general.reset"), compactGraphite());
    connect(resetButton_, &QAbstractButton::clicked, this, [this] { confirmReset(); });
    resetRow->addWidget(resetButton_);
    page.addLayout(resetRow);
}

// Re-reads every switch first, then applies the enabling rules from the current settings, then the
// other rows. Without a permission centre the permission rows keep their ungranted look.
// Automation counts as granted only in the `granted` state.
void GeneralSection::refresh() {
    const GeneralSettings& general = model_.settings().general;
    for (LabeledSwitch* row : switches_) row->refresh();
    trashSizeSwitch_->setEnabled(general.showMenuBarIcon);
    truckSoundSwitch_->setEnabled(general.playSounds && general.garbageTruck);
    languagePicker_->refresh();
    launchAtLogin_->refresh();
    hotKeyRow_->refresh();
    if (PermissionCenter* centre = services_.permissions) {
        permissionRows_[0]->setGranted(centre->hasTrashAccess().value());
        permissionRows_[1]->setGranted(centre->hasAccessibility().value());
        permissionRows_[2]->setGranted(centre->automation().value() == PermissionCenter::Automation::granted);
    }
    updateStatus_->refresh();
}

// A linear search by object name that returns the first match, or `nullptr` when no switch carries
// that key.
LabeledSwitch* GeneralSection::switchTitled(const std::string& key) const {
    for (LabeledSwitch* row : switches_)
        if (row->objectName() == QString::fromStdString(key)) return row;
    return nullptr;
}

// The confirm button reuses the reset title without its ellipsis. A cancelled answer changes
// nothing, and a confirmation after the model is gone does nothing; otherwise every setting is
// reset through the store.
void GeneralSection::confirmReset() {
    ConfirmationAlert alert;
    alert.message = L10n::tr("general.resetConfirm");
    alert.confirmTitle = resetButtonTitle(L10n::tr("general.reset"));
    alert.cancelTitle = L10n::tr("empty.confirm.cancel");
    // The question may be answered after the model has gone.
    const AppModel::WeakRef weakModel = model_.weakRef();
    model_.alerts().confirm(alert, [weakModel](const ConfirmationAnswer& answer) {
        if (!answer.confirmed) return;
        if (AppModel* model = weakModel.lock()) model->settingsStore().resetToDefaults();
    });
}

} // namespace grubin
