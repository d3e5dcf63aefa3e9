#include "Settings/SettingsStore.hpp"

#include <cmath>

namespace grubin {
namespace {

SettingsStore::LoadedSettings load(const KeyValueStoring& storage) {
    const auto stored = storage.read(SettingsStore::storageKey);
    switch (stored.state) {
    case StoredValue::State::missing:
    // The storage itself refuses to save over what it could not read.
    case StoredValue::State::unreadable:
        return {AppSettings::defaults(), false};
    case StoredValue::State::undecodable:
        return {AppSettings::defaults(), true};
    case StoredValue::State::found:
        break;
    }
    const auto json = parseJson(stored.bytes);
    const auto decoded = json ? AppSettings::fromJson(*json) : std::nullopt;
    if (!decoded) return {AppSettings::defaults(), true};
    return {decoded->normalized(), false};
}

} // namespace

SettingsStore::SettingsStore(std::shared_ptr<KeyValueStoring> storage, MainLoop& mainLoop, TimeInterval saveDelay)
    : SettingsStore(storage, mainLoop, saveDelay, load(*storage)) {}

SettingsStore::SettingsStore(std::shared_ptr<KeyValueStoring> storage, MainLoop& mainLoop, TimeInterval saveDelay,
                             LoadedSettings loaded)
    : storage_(std::move(storage)),
      mainLoop_(mainLoop),
      saveDelay_(saveDelay),
      settings_(std::move(loaded.settings)),
      storedBytesUnreadable_(loaded.unreadable) {}

void SettingsStore::update(const std::function<void(AppSettings&)>& change) {
    AppSettings copy = settings();
    change(copy);
    if (!settings_.set(copy.normalized())) return;
    scheduleSave();
}

void SettingsStore::resetToDefaults() {
    const GeneralSettings kept = settings().general;
    update([&kept](AppSettings& settings) {
        settings = AppSettings::defaults();
        settings.general.language = kept.language;
        settings.general.anonymousStatistics = kept.anonymousStatistics;
        settings.general.hasCompletedOnboarding = kept.hasCompletedOnboarding;
    });
}

void SettingsStore::flush() {
    pendingSave_.cancel();
    persist();
}

void SettingsStore::scheduleSave() {
    pendingSave_.cancel();
    if (!(saveDelay_ > 0)) {
        persist();
        return;
    }
    // The token cancels the save when the store goes away, so `this` is never used after it.
    pendingSave_ = mainLoop_.postAfter(saveDelay_, [this] { persist(); });
}

void SettingsStore::persist() {
    if (storedBytesUnreadable_) {
        // Bytes that could not be kept aside are never saved over; the next save tries again.
        const auto setAside = storage_->setAsideCorrupt(storageKey);
        if (!setAside.succeeded()) {
            saveFailure_ = setAside.failure + "; the settings are not saved over it";
            return;
        }
        storedBytesUnreadable_ = false;
    }
    const auto saved = storage_->set(dumpJson(settings().toJson()), storageKey);
    saveFailure_ = saved.succeeded() ? std::nullopt : std::optional<std::string>(saved.failure);
}

} // namespace grubin
