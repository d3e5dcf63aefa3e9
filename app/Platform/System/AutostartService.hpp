#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "Model/AutostartSwitching.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/MainLoopRelay.hpp"
#include "Foundation/SerialQueue.hpp"
#include "Foundation/Signal.hpp"
#include "Platform/System/FileManager.hpp"

namespace grubin {

/// The start-at-login switch: an XDG autostart entry, named after the launcher's identifier,
/// that starts the launcher beside the program. On while the entry is there and not hidden;
/// there is nothing to approve. The entry is read and written on a worker of its own, since its
/// folder may sit on a disk that does not answer: the published values are the last answers, and
/// a switch asked for shows at once until the entry's answer comes. Main thread only.
class AutostartService final : public AutostartSwitching {
public:
    static constexpr const char* defaultLauncherAppID = "app.grubin.Grubin.Launcher";
    static constexpr const char* launcherName = "grubin-launcher";
    static constexpr const char* workerLabel = "app.grubin.autostart";

    struct Places {
        /// $XDG_CONFIG_HOME/autostart, by default ~/.config/autostart.
        std::filesystem::path autostartFolder;
        /// The launcher's absolute path: beside the program's own executable.
        std::filesystem::path launcher;
    };

    /// Writes one line to the system log.
    using Log = std::function<void(const std::string& line)>;

    /// Asks for the state at once; off until it is read. The main loop must outlive the service.
    /// `fileManager` opens the autostart folder; `log` defaults to syslog.
    explicit AutostartService(MainLoop& mainLoop, Places places = currentUserPlaces(),
                              std::string launcherAppID = defaultLauncherAppID,
                              std::shared_ptr<FileManager> fileManager = nullptr, Log log = {});
    /// A read or write still under way finishes alone, and those not begun are dropped, their
    /// answers with them: `finishChanges` first keeps a switch asked just before the end.
    ~AutostartService() override;
    AutostartService(const AutostartService&) = delete;
    AutostartService& operator=(const AutostartService&) = delete;

    const Observable<bool>& isEnabled() const { return isEnabled_; }
    /// Always false: nothing waits for the user's approval here.
    const Observable<bool>& needsApproval() const { return needsApproval_; }
    const Observable<bool>& didFail() const { return didFail_; }
    const std::string& launcherAppID() const { return launcherAppID_; }
    Stream<Notice> willChange() const override {
        return merge<Notice>(
            {stream(isEnabled_.willChange), stream(needsApproval_.willChange), stream(didFail_.willChange)});
    }

    /// Reads the entry again; what it says is published when the answer comes.
    void refresh() override;
    /// Shows the switch as asked, then writes or removes the entry; once that is done, publishes
    /// what the entry says and whether the change failed (a failure also goes to the log).
    void setEnabled(bool enabled) override;
    /// Shows the autostart folder in the file manager, made first if it is missing.
    void openAutostartSettings();
    /// Whether a read or change asked for has not been answered yet.
    bool isBusy() const { return unanswered_ > 0; }
    /// Waits, however long the disk takes, until every read and change asked so far is done; their
    /// answers come on the main loop as ever. For the end of the program, whose deadline bounds
    /// the wait.
    void finishChanges();

    std::filesystem::path entryPath() const;
    static Places currentUserPlaces();

private:
    /// What the worker found: whether the entry is on, and, after a change, why that failed.
    struct Answer {
        bool isEnabled = false;
        bool isChange = false;
        std::error_code failure;
    };

    /// Runs `work` on the worker and publishes its answer, unless a change was asked meanwhile.
    void ask(std::function<Answer()> work);
    /// `changesThen`: how many changes had been asked for when `answer` was.
    void publish(const Answer& answer, std::uint64_t changesThen);

    const Places places_;
    const std::string launcherAppID_;
    const std::shared_ptr<FileManager> fileManager_;
    const Log log_;
    Observable<bool> isEnabled_{false};
    Observable<bool> needsApproval_{false};
    Observable<bool> didFail_{false};
    /// How many changes were asked for: an answer to an older request does not undo a newer one.
    std::uint64_t changesAsked_ = 0;
    int unanswered_ = 0;
    std::shared_ptr<MainLoopRelay> relay_;
    std::unique_ptr<SerialQueue> worker_;
    /// Answers posted to the main loop are published only while this lives.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>();
};

} // namespace grubin
