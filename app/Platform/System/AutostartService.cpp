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

std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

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
    std::string pattern = path.string() + ".XXXXXX";
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.isOpen()) return lastError();
    std::string_view rest = bytes;
    while (!rest.empty() && !error) {
        const ssize_t written = ::write(fd.get(), rest.data(), rest.size());
        if (written < 0 && errno != EINTR) error = lastError();
        if (written > 0) rest.remove_prefix(static_cast<std::size_t>(written));
    }
    if (!error && (::fchmod(fd.get(), entryMode) != 0 || ::fsync(fd.get()) != 0)) error = lastError();
    if (!error && ::close(fd.release()) != 0) error = lastError();
    if (!error && ::rename(pattern.c_str(), path.c_str()) != 0) error = lastError();
    if (error) ::unlink(pattern.c_str());
    return error;
}

void writeToSystemLog(const std::string& line) { ::syslog(LOG_WARNING, "%s", line.c_str()); }

} // namespace

AutostartService::Places AutostartService::currentUserPlaces() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path config =
        configHome != nullptr && configHome[0] == '/' ? std::filesystem::path(configHome) : homeFolder() / ".config";
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return Places{config / "autostart", executable.parent_path() / launcherName};
}

AutostartService::AutostartService(Places places, std::string launcherAppID, std::shared_ptr<FileManager> fileManager,
                                   Log log)
    : places_(std::move(places)),
      launcherAppID_(std::move(launcherAppID)),
      fileManager_(std::move(fileManager)),
      log_(log ? std::move(log) : Log(writeToSystemLog)) {
    refresh();
}

std::filesystem::path AutostartService::entryPath() const {
    return places_.autostartFolder / (launcherAppID_ + ".desktop");
}

void AutostartService::refresh() {
    std::ifstream file(entryPath(), std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    isEnabled_.set(file.is_open() && AutostartEntry::isEnabled(contents.str()));
    needsApproval_.set(false);
}

bool AutostartService::setEnabled(bool enabled) {
    const bool applied = apply(enabled);
    didFail_.set(!applied);
    refresh();
    return applied;
}

bool AutostartService::apply(bool enabled) {
    std::error_code error;
    if (enabled) {
        const auto text = AutostartEntry::text(places_.launcher);
        if (!text) {
            error = std::make_error_code(std::errc::invalid_argument);
        } else if (::access(places_.launcher.c_str(), X_OK) != 0) {
            // An entry naming a launcher that is not there would start nothing.
            error = lastError();
        } else {
            error = writeAtomically(entryPath(), *text);
        }
    } else if (::unlink(entryPath().c_str()) != 0 && errno != ENOENT) {
        error = lastError();
    }
    if (error) log_("Grubin: login item change failed: " + error.message());
    return !error;
}

void AutostartService::openAutostartSettings() {
    std::error_code error;
    std::filesystem::create_directories(places_.autostartFolder, error);
    if (fileManager_) fileManager_->showFolder(places_.autostartFolder);
}

} // namespace grubin
