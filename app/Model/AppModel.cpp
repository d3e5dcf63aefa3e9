/*
 * Builds the model and runs its simplest operations by handing each one to a service. `make`
 * constructs the model and then wires it. The constructor keeps references to the services, fills
 * in a default for each closure left unset, and reads the desktop's Trash retention once. The
 * remaining methods pass straight through to the infestation controller, the settings store,
 * autostart or the Trash actions. `quit` writes the settings before the program ends.
 */
#include "Model/AppModel.hpp"

#include <utility>

#include "Trash/TrashLocationResolver.hpp"

namespace grubin {

std::unique_ptr<AppModel> AppModel::make(Dependencies dependencies, MainLoop& mainLoop) {
    // Wiring runs only after the constructor has set every field and default, so the closures it
    // hands out meet a fully built model.
    std::unique_ptr<AppModel> model(new AppModel(std::move(dependencies), mainLoop));
    model->wire();
    return model;
}

AppModel::AppModel(Dependencies dependencies, MainLoop& mainLoop)
    : settingsStore_(dependencies.settingsStore),
      trashMonitor_(dependencies.trashMonitor),
      infestation_(dependencies.infestation),
      permissions_(dependencies.permissions),
      autostart_(dependencies.autostart),
      siteProvider_(dependencies.siteProvider),
      overlay_(dependencies.overlay),
      updates_(dependencies.updates),
      ledger_(dependencies.ledger),
      calls_(dependencies.calls),
      trashActions_(dependencies.trashActions),
      hotKey_(dependencies.hotKey),
      focusFilter_(dependencies.focusFilter),
      sounds_(dependencies.sounds),
      alerts_(dependencies.alerts),
      becameActive_(dependencies.becameActive),
      volumesChanged_(dependencies.volumesChanged),
      saveFailure_(dependencies.saveFailure),
      readDesktopTrashRetention_(std::move(dependencies.readDesktopTrashRetention)),
      terminate_(std::move(dependencies.terminate)),
      homeTrashPath_(std::move(dependencies.homeTrashPath)),
      appClock_(std::move(dependencies.appClock)),
      systemClock_(std::move(dependencies.systemClock)),
      calendar_(dependencies.calendar.value_or(Calendar::current())),
      mainLoop_(mainLoop) {
    // Defaults for unset closures: no retention, a terminate that does nothing, the current user's
    // home Trash, and system time for both clocks. Later code can call them without checking.
    if (!readDesktopTrashRetention_) readDesktopTrashRetention_ = [] { return std::optional<std::int64_t>(); };
    if (!terminate_) terminate_ = [] {};
    if (!homeTrashPath_) homeTrashPath_ = [] { return TrashLocationResolver::forCurrentUser().homeTrashPath(); };
    if (!appClock_) appClock_ = Date::systemNow;
    if (!systemClock_) systemClock_ = Date::systemNow;
    // Read once here; later reads happen only through `refreshDesktopTrashRetention`.
    desktopTrashRetentionDays_.set(readDesktopTrashRetention_());
}

const std::optional<SaveFailure>& AppModel::saveFailure() const {
    // A static empty value, so the returned reference stays valid when no save-failure notice was
    // given.
    static const std::optional<SaveFailure> none;
    return saveFailure_ ? saveFailure_->value() : none;
}

void AppModel::resume() { infestation_.resume(); }

void AppModel::togglePreview() {
    // Any running preview ends here, including a one-species one; otherwise a 60-second open house
    // of the whole list starts.
    if (isPreviewing()) {
        infestation_.endPreview();
    } else {
        infestation_.startPreview(openHouseDuration, std::nullopt);
    }
}

void AppModel::toggleSpeciesPreview(InsectSpecies species) {
    // Only a preview of this same species ends; in every other case a 30-second preview of it
    // starts.
    if (infestation_.previewedSpecies() == species) {
        infestation_.endPreview();
    } else {
        infestation_.startPreview(speciesPreviewDuration, species);
    }
}

void AppModel::setLaunchAtLogin(bool enabled) { autostart_.setEnabled(enabled); }

void AppModel::update(const std::function<void(AppSettings&)>& change) { settingsStore_.update(change); }

void AppModel::quit() {
    // Flushing first means pending settings are written before `terminate_` ends the program.
    settingsStore_.flush();
    terminate_();
}

void AppModel::reveal(const TrashItem& item) { trashActions_.reveal(item.path); }

} // namespace grubin
