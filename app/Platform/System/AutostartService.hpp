#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Model/AutostartSwitching.hpp"
#include "Foundation/Signal.hpp"
#include "Platform/System/FileManager.hpp"

namespace grubin {

/// The start-at-login switch: an XDG autostart entry, named after the launcher's identifier,
/// that starts the launcher beside the program. On while the entry is there and not hidden;
/// there is nothing to approve. Main thread only; the reads and writes are of one small file.
class AutostartService final : public AutostartSwitching {
public:
    static constexpr const char* defaultLauncherAppID = "app.grubin.Grubin.Launcher";
    static constexpr const char* launcherName = "grubin-launcher";

    struct Places {
        /// $XDG_CONFIG_HOME/autostart, by default ~/.config/autostart.
        std::filesystem::path autostartFolder;
        /// The launcher's absolute path: beside the program's own executable.
        std::filesystem::path launcher;
    };

    /// Writes one line to the system log.
    using Log = std::function<void(const std::string& line)>;

    /// Reads the state at once. `fileManager` opens the autostart folder; `log` defaults to syslog.
    explicit AutostartService(Places places = currentUserPlaces(), std::string launcherAppID = defaultLauncherAppID,
                              std::shared_ptr<FileManager> fileManager = nullptr, Log log = {});

    const Observable<bool>& isEnabled() const { return isEnabled_; }
    /// Always false: nothing waits for the user's approval here.
    const Observable<bool>& needsApproval() const { return needsApproval_; }
    const Observable<bool>& didFail() const { return didFail_; }
    const std::string& launcherAppID() const { return launcherAppID_; }
    Stream<Notice> willChange() const override {
        return merge<Notice>(
            {stream(isEnabled_.willChange), stream(needsApproval_.willChange), stream(didFail_.willChange)});
    }

    void refresh() override;
    /// Writes or removes the entry; answers whether that worked, and keeps the answer in `didFail`.
    bool setEnabled(bool enabled) override;
    /// Shows the autostart folder in the file manager, made first if it is missing.
    void openAutostartSettings();

    std::filesystem::path entryPath() const;
    static Places currentUserPlaces();

private:
    bool apply(bool enabled);

    const Places places_;
    const std::string launcherAppID_;
    const std::shared_ptr<FileManager> fileManager_;
    const Log log_;
    Observable<bool> isEnabled_{false};
    Observable<bool> needsApproval_{false};
    Observable<bool> didFail_{false};
};

} // namespace grubin
