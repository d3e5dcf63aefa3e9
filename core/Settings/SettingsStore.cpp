/*
 * Keeps the settings record in memory, loaded once from the stored document under one key and
 * written back as JSON. update applies a change to a copy and normalises it; only when the
 * observable's set reports a change is a save scheduled, made at once or after the delay. flush
 * drops the pending save and saves now, and when nothing decodes on load the defaults are used.
 */
#include "Settings/SettingsStore.hpp"

#include <cmath>

namespace grubin {

SettingsStore::SettingsStore(std::shared_ptr<KeyValueStoring> storage, MainLoop& mainLoop, TimeInterval saveDelay)
    : storage_(std::move(storage)), document_(*storage_, storageKey), mainLoop_(mainLoop), saveDelay_(saveDelay),
      settings_(load(document_)) {}

AppSettings SettingsStore::load(StoredDocument& document) {
    // A parse failure and a record that fromJson rejects both yield nullopt, so either falls back
    // to the defaults below.
    const auto decoded = document.load([](const std::string& bytes) -> std::optional<AppSettings> {
        const auto json = parseJson(bytes);
        return json ? AppSettings::fromJson(*json) : std::nullopt;
    });
    return decoded ? decoded->normalized() : AppSettings::defaults();
}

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
    // A zero, negative or NaN delay saves at once; the negated comparison is what sends NaN down
    // this path.
    if (!(saveDelay_ > 0)) {
        persist();
        return;
    }
    // The token cancels the save when the store goes away, so `this` is never used after it.
    pendingSave_ = mainLoop_.postAfter(saveDelay_, [this] { persist(); });
}

void SettingsStore::persist() {
    const auto saved = document_.save(dumpJson(settings().toJson()));
    saveFailure_ = saved.succeeded() ? std::nullopt : std::optional<std::string>(saved.failure);
}

} // namespace grubin
