#include "Model/AppModel.hpp"

#include <utility>

#include "Trash/TrashLocationResolver.hpp"

namespace grubin {

std::shared_ptr<AppModel> AppModel::make(Dependencies dependencies, MainLoop& mainLoop) {
    std::shared_ptr<AppModel> model(new AppModel(std::move(dependencies), mainLoop));
    model->wire();
    return model;
}

AppModel::AppModel(Dependencies dependencies, MainLoop& mainLoop)
    : settingsStore_(std::move(dependencies.settingsStore)),
      trashMonitor_(std::move(dependencies.trashMonitor)),
      infestation_(std::move(dependencies.infestation)),
      permissions_(std::move(dependencies.permissions)),
      autostart_(std::move(dependencies.autostart)),
      siteProvider_(std::move(dependencies.siteProvider)),
      overlay_(std::move(dependencies.overlay)),
      updates_(std::move(dependencies.updates)),
      ledger_(std::move(dependencies.ledger)),
      calls_(std::move(dependencies.calls)),
      trashActions_(std::move(dependencies.trashActions)),
      hotKey_(std::move(dependencies.hotKey)),
      focusFilter_(std::move(dependencies.focusFilter)),
      sounds_(std::move(dependencies.sounds)),
      alerts_(std::move(dependencies.alerts)),
      becameActive_(dependencies.becameActive),
      volumesChanged_(dependencies.volumesChanged),
      saveFailure_(std::move(dependencies.saveFailure)),
      readDesktopTrashRetention_(std::move(dependencies.readDesktopTrashRetention)),
      terminate_(std::move(dependencies.terminate)),
      homeTrashPath_(std::move(dependencies.homeTrashPath)),
      appClock_(std::move(dependencies.appClock)),
      systemClock_(std::move(dependencies.systemClock)),
      calendar_(dependencies.calendar.value_or(Calendar::current())),
      mainLoop_(mainLoop) {
    if (!readDesktopTrashRetention_) readDesktopTrashRetention_ = [] { return std::optional<std::int64_t>(); };
    if (!terminate_) terminate_ = [] {};
    if (!homeTrashPath_) homeTrashPath_ = [] { return TrashLocationResolver::forCurrentUser().homeTrashPath(); };
    if (!appClock_) appClock_ = Date::systemNow;
    if (!systemClock_) systemClock_ = Date::systemNow;
    desktopTrashRetentionDays_.set(readDesktopTrashRetention_());
}

const std::optional<SaveFailure>& AppModel::saveFailure() const {
    static const std::optional<SaveFailure> none;
    return saveFailure_ ? saveFailure_->value() : none;
}

void AppModel::resume() { infestation_->resume(); }

void AppModel::togglePreview() {
    if (isPreviewing()) {
        infestation_->endPreview();
    } else {
        infestation_->startPreview(openHouseDuration, std::nullopt);
    }
}

void AppModel::toggleSpeciesPreview(InsectSpecies species) {
    if (infestation_->previewedSpecies() == species) {
        infestation_->endPreview();
    } else {
        infestation_->startPreview(speciesPreviewDuration, species);
    }
}

void AppModel::setLaunchAtLogin(bool enabled) { autostart_->setEnabled(enabled); }

void AppModel::update(const std::function<void(AppSettings&)>& change) { settingsStore_->update(change); }

void AppModel::quit() {
    settingsStore_->flush();
    terminate_();
}

void AppModel::reveal(const TrashItem& item) { trashActions_->reveal(item.path); }

} // namespace grubin
