#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/MainLoop.hpp"
#include "Foundation/Signal.hpp"
#include "Models/AppSettings.hpp"
#include "Settings/KeyValueStoring.hpp"
#include "Settings/StoredDocument.hpp"

namespace grubin {

/// The single owner of the current settings: every change goes through `update` (or
/// `resetToDefaults`), is normalised, published when it differs, and saved after `saveDelay`.
/// Main thread only.
class SettingsStore {
public:
    static constexpr const char* storageKey = "Grubin.Settings";

    /// Reads the stored record once; writes nothing.
    SettingsStore(std::shared_ptr<KeyValueStoring> storage, MainLoop& mainLoop, TimeInterval saveDelay);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const AppSettings& settings() const { return settings_.value(); }
    /// Calls `observer` at once with the current record, then with every new one.
    [[nodiscard]] Connection subscribe(std::function<void(const AppSettings&)> observer) {
        return settings_.subscribe(std::move(observer));
    }
    /// Told before every assignment of the record.
    Signal<>& willChange() { return settings_.willChange; }

    void update(const std::function<void(AppSettings&)>& change);
    /// Everything back to its defaults except the language, the statistics consent and onboarding.
    void resetToDefaults();
    /// Cancels a pending save and hands the current record to the storage now.
    void flush();
    /// Why the last save was refused, for a person; none after a save that went through or that
    /// the storage took to make later (which tells its own outcome).
    const std::optional<std::string>& saveFailure() const { return saveFailure_; }

private:
    static AppSettings load(StoredDocument& document);
    void scheduleSave();
    void persist();

    std::shared_ptr<KeyValueStoring> storage_;
    /// Stored bytes that did not decode are set aside before the first save replaces them.
    StoredDocument document_;
    MainLoop& mainLoop_;
    TimeInterval saveDelay_;
    Observable<AppSettings> settings_;
    TimerToken pendingSave_;
    std::optional<std::string> saveFailure_;
};

} // namespace grubin
