/*
 * Manages the login autostart entry in the user's autostart folder: it reads whether the entry is
 * enabled, writes or removes it, and shows the folder. All file work runs on a serial worker, and
 * answers return through the main-loop relay. An answer is published only if no newer change was
 * asked since; each task captures the changesAsked_ counter to check this. setEnabled shows the
 * requested state at once, and the worker's re-read of the file later replaces it. Relayed
 * callbacks check a weak pointer to lifetime_ before touching the service.
 */
#include "Platform/System/AutostartService.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "Foundation/FileDescriptor.hpp"
#include "Platform/System/AutostartEntry.hpp"

namespace grubin {
namespace {

constexpr mode_t entryMode = 0644;

// Reads errno, so it must be called right after the failing call.
std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

// HOME counts only when absolute; otherwise the passwd entry is used, and "/" is the last resort.
std::filesystem::path homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
    return "/";
}

/// Writes the file whole or not at all: a temporary file beside it, synced, then renamed over it.
std::error_code writeAtomically(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return error;
    // mkostemp replaces the X's in place, so pattern then holds the temporary file's real name for
    // the rename and unlink.
    std::string pattern = path.string() + ".XXXXXX";
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.isOpen()) return lastError();
    std::string_view rest = bytes;
    // EINTR retries the write, and partial writes advance through the rest of the bytes.
    while (!rest.empty() && !error) {
        const ssize_t written = ::write(fd.get(), rest.data(), rest.size());
        if (written < 0 && errno != EINTR) error = lastError();
        if (written > 0) rest.remove_prefix(static_cast<std::size_t>(written));
    }
    // The mode is set explicitly because mkostemp creates the file as 0600. The fsync happens
    // before the rename, so the name never points at unsynced content.
    if (!error && (::fchmod(fd.get(), entryMode) != 0 || ::fsync(fd.get()) != 0)) error = lastError();
    // release stops FileDescriptor from closing the descriptor a second time; errors from close
    // can report delayed write failures.
    if (!error && ::close(fd.release()) != 0) error = lastError();
    if (!error && ::rename(pattern.c_str(), path.c_str()) != 0) error = lastError();
    // Any failure after the file was created removes the temporary file.
    if (error) ::unlink(pattern.c_str());
    return error;
}

void writeToSystemLog(const std::string& line) { ::syslog(LOG_WARNING, "%s", line.c_str()); }

bool readsEnabled(const std::filesystem::path& entry) {
    std::ifstream file(entry, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    // A missing or unreadable file gives false.
    return file.is_open() && AutostartEntry::isEnabled(contents.str());
}

/// Writes or removes the entry; why that failed, or nothing.
std::error_code apply(const AutostartService::Places& places, const std::filesystem::path& entry, bool enabled) {
    // Removing an entry that is already absent is not a failure.
    if (!enabled) return ::unlink(entry.c_str()) != 0 && errno != ENOENT ? lastError() : std::error_code();
    const auto text = AutostartEntry::text(places.launcher);
    // This happens when the launcher path is relative or is not UTF-8.
    if (!text) return std::make_error_code(std::errc::invalid_argument);
    // An entry naming a launcher that is not there would start nothing.
    if (::access(places.launcher.c_str(), X_OK) != 0) return lastError();
    return writeAtomically(entry, *text);
}

} // namespace

AutostartService::Places AutostartService::currentUserPlaces() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path config =
        configHome != nullptr && configHome[0] == '/' ? std::filesystem::path(configHome) : homeFolder() / ".config";
    std::error_code error;
    // The error is ignored; an empty result makes the launcher a bare relative name, which apply
    // then rejects as invalid_argument.
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return Places{config / "autostart", executable.parent_path() / launcherName};
}

AutostartService::AutostartService(MainLoop& mainLoop, Places places, std::string launcherAppID,
                                   std::shared_ptr<FileManager> fileManager, Log log)
    : places_(std::move(places)),
      launcherAppID_(std::move(launcherAppID)),
      fileManager_(std::move(fileManager)),
      log_(log ? std::move(log) : Log(writeToSystemLog)),
      relay_(std::make_shared<MainLoopRelay>(mainLoop)),
      worker_(std::make_unique<SerialQueue>(workerLabel, SerialQueue::Ending::leavesRunningTask)) {
    // Initial state comes from the file, read on the worker.
    refresh();
}

AutostartService::~AutostartService() { relay_->close(); }

std::filesystem::path AutostartService::entryPath() const {
    return places_.autostartFolder / (launcherAppID_ + ".desktop");
}

void AutostartService::refresh() {
    // isChange is false, so a refresh never touches didFail.
    ask([entry = entryPath()] { return Answer{readsEnabled(entry), false, {}}; });
}

void AutostartService::setEnabled(bool enabled) {
    // Bumped before ask, so this task captures the new count and every earlier pending answer
    // becomes stale.
    ++changesAsked_;
    // The requested state shows at once, before the file is touched.
    isEnabled_.set(enabled);
    ask([places = places_, entry = entryPath(), enabled] {
        const std::error_code failure = apply(places, entry, enabled);
        // The file is re-read after apply, so the published state matches disk even when writing
        // failed.
        return Answer{readsEnabled(entry), true, failure};
    });
}

// Blocks the caller until every queued task on the worker has run.
void AutostartService::finishChanges() { worker_->waitUntilIdle(); }

void AutostartService::ask(std::function<Answer()> work) {
    ++unanswered_;
    // this is captured raw but used only in the relayed step, after alive confirms the service
    // still exists.
    worker_->post([work = std::move(work), relay = relay_, alive = std::weak_ptr<int>(lifetime_), this,
                   changesThen = changesAsked_] {
        const Answer answer = work();
        relay->post([answer, alive, this, changesThen] {
            if (!alive.expired()) publish(answer, changesThen);
        });
    });
}

void AutostartService::publish(const Answer& answer, std::uint64_t changesThen) {
    --unanswered_;
    // Failures are logged even when the answer is stale.
    if (answer.failure) log_("Grubin: login item change failed: " + answer.failure.message());
    // Example: setEnabled(true) then setEnabled(false) raise the count to 1 and 2, so the first
    // answer, captured at 1, is dropped and only the second publishes.
    if (changesThen != changesAsked_) return;
    if (answer.isChange) didFail_.set(bool(answer.failure));
    isEnabled_.set(answer.isEnabled);
    needsApproval_.set(false);
}

void AutostartService::openAutostartSettings() {
    worker_->post([folder = places_.autostartFolder, relay = relay_, alive = std::weak_ptr<int>(lifetime_), this] {
        std::error_code error;
        // The folder is created first so there is something to show; a failure there is ignored.
        std::filesystem::create_directories(folder, error);
        relay->post([folder, alive, this] {
            // fileManager_ may be null, and then nothing opens.
            if (!alive.expired() && fileManager_) fileManager_->showFolder(folder);
        });
    });
}

} // namespace grubin
