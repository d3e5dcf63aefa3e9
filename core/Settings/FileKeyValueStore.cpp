/*
 * Keeps each value as the file "<key>.json" in one folder. set either writes through a temporary
 * file that is synced and then renamed over the stored file, or unlinks the file when there is no
 * value. read opens the file, checks its type and size and reads it whole. Keys whose files could
 * not be read go into unreadableKeys_, and set refuses to save over them until a later read
 * succeeds or setAsideCorrupt moves the file away. A mutex guards that map and serialises set and
 * setAsideCorrupt; the openAt, write, sync and renameAt steps go through calls_.
 */
#include "Settings/FileKeyValueStore.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <variant>
#include <vector>

#include "Foundation/FileDescriptor.hpp"

namespace grubin {

namespace {

// Files and folders are readable and writable by the user alone.
constexpr mode_t fileMode = 0600;
constexpr mode_t folderMode = 0700;
// A stored file is "<key>.json"; a save's temporary is "<key>.json.<pid>.<attempt>.tmp", and a
// set-aside copy is "<key>.json.corrupt" or "<key>.json.corrupt-<n>".
constexpr std::string_view fileExtension = ".json";
constexpr std::string_view temporarySuffix = ".tmp";
constexpr std::string_view corruptSuffix = ".corrupt";
/// Names a save tries for its temporary file before it gives up.
constexpr int temporaryNameAttempts = 64;

// Turns an errno value into its message text for failure reports.
std::string describe(int error) { return std::error_code(error, std::generic_category()).message(); }

// Null and relative paths both fail, so results of getenv can be passed straight in.
bool isAbsolute(const char* path) { return path && path[0] == '/'; }

std::optional<std::string> homeFromPasswordDatabase() {
    // sysconf gives -1 when it sets no limit, and 16384 bytes is used then. A lookup that fails,
    // finds no entry or holds a relative home gives nullopt.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result) return std::nullopt;
    if (!isAbsolute(result->pw_dir)) return std::nullopt;
    return std::string(result->pw_dir);
}

/// Makes the folder and its missing parents, each private to the user.
void createFolder(const std::filesystem::path& folder) {
    // Builds the path one component at a time, so "/a/b" tries "/", "/a" and "/a/b". Results are
    // ignored: an existing folder fails with EEXIST and keeps its mode, and a folder that could
    // not be made shows up when write opens it.
    std::filesystem::path partial;
    for (const auto& component : folder) {
        partial /= component;
        ::mkdir(partial.c_str(), folderMode);
    }
}

/// The whole file, or the errno that stopped the read; a file that holds more than `limit`
/// bytes gives `limit + 1` bytes.
std::variant<std::string, int> readAtMost(int fd, std::size_t limit) {
    std::string bytes;
    char buffer[65536];
    // Asks for at most limit + 1 bytes in all, so an oversized file is spotted without being read
    // whole; with a limit of 10 the loop stops after 11 bytes.
    while (bytes.size() <= limit) {
        const std::size_t wanted = std::min(sizeof buffer, limit + 1 - bytes.size());
        const ssize_t count = ::read(fd, buffer, wanted);
        if (count < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR) continue;
            return errno;
        }
        if (count == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

/// The process that writes the temporary file `name` of the file `stored` ("<key>.json"): 0 for
/// the one shared name older versions used, nullopt when `name` is no temporary file of it.
std::optional<pid_t> temporaryWriter(std::string_view name, std::string_view stored) {
    // Example with stored "quiet.json": "quiet.json.tmp" leaves "" and gives 0;
    // "quiet.json.412.3.tmp" leaves ".412.3", whose pid text is "412" and attempt "3", giving 412.
    if (!name.starts_with(stored) || !name.ends_with(temporarySuffix)) return std::nullopt;
    name.remove_prefix(stored.size());
    name.remove_suffix(temporarySuffix.size());
    if (name.empty()) return 0;
    // ".<pid>.<attempt>"
    const auto dot = name.find('.', 1);
    if (name.front() != '.' || dot == std::string_view::npos) return std::nullopt;
    pid_t writer = 0;
    const auto pidText = name.substr(1, dot - 1);
    const auto parsed = std::from_chars(pidText.data(), pidText.data() + pidText.size(), writer);
    // The whole pid text must parse as a positive number, so "quiet.json.x.1.tmp" and
    // "quiet.json.0.1.tmp" both give nullopt.
    if (parsed.ec != std::errc() || parsed.ptr != pidText.data() + pidText.size() || writer <= 0) return std::nullopt;
    const auto attempt = name.substr(dot + 1);
    if (attempt.empty() || attempt.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return writer;
}

// Signal 0 only tests for the process; any failure but ESRCH, such as EPERM for another user's
// process, counts as running.
bool isRunning(pid_t process) { return ::kill(process, 0) == 0 || errno != ESRCH; }

/// Removes the temporary files of `stored` whose writer is gone. A writer in this process may
/// be saving right now, so this process's own are left alone.
void removeLeftoverTemporaries(int folderFd, std::string_view stored) {
    // A separate descriptor for the listing, because closedir closes the one fdopendir was given,
    // and folderFd must stay open for the unlinks.
    const int listingFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listingFd < 0) return;
    DIR* listing = ::fdopendir(listingFd);
    if (listing == nullptr) {
        ::close(listingFd);
        return;
    }
    std::vector<std::string> leftovers;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(listing)) {
        const auto writer = temporaryWriter(entry->d_name, stored);
        // Temporaries under the old shared name (writer 0) are always removed; those of a live
        // process may belong to a save in progress and are kept.
        if (!writer || *writer == self || (*writer != 0 && isRunning(*writer))) continue;
        // Names are collected first and removed only after the listing is closed, so the folder
        // does not change while readdir walks it.
        leftovers.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    // Only names go: whatever stands under them, nothing is opened or followed.
    for (const auto& name : leftovers) ::unlinkat(folderFd, name.c_str(), 0);
}

StorageResult unusableKey(const std::string& key) {
    return StorageResult::failed("\"" + key + "\" cannot name a stored value", EINVAL);
}

} // namespace

FileKeyValueStore::FileKeyValueStore(std::filesystem::path folder, std::shared_ptr<FileSystemCalls> calls)
    : folder_(std::move(folder)), calls_(std::move(calls)) {}

std::optional<std::filesystem::path> FileKeyValueStore::defaultFolder(const char* xdgConfigHome, const char* home) {
    // Relative values are invalid by the XDG base directory rules and are ignored.
    if (isAbsolute(xdgConfigHome)) return std::filesystem::path(xdgConfigHome) / "grubin";
    // Example: with XDG_CONFIG_HOME unset and HOME "/home/u" the folder is
    // "/home/u/.config/grubin".
    if (isAbsolute(home)) return std::filesystem::path(home) / ".config" / "grubin";
    return std::nullopt;
}

std::optional<std::filesystem::path> FileKeyValueStore::defaultFolder() {
    const char* home = std::getenv("HOME");
    // Declared outside the branch, so the pointer taken from it stays valid through the call
    // below.
    std::optional<std::string> recordedHome;
    if (!isAbsolute(home)) {
        recordedHome = homeFromPasswordDatabase();
        home = recordedHome ? recordedHome->c_str() : nullptr;
    }
    return defaultFolder(std::getenv("XDG_CONFIG_HOME"), home);
}

bool FileKeyValueStore::isUsableKey(std::string_view key) {
    // A key with a slash or NUL, or one that is "." or "..", could leave the folder or be cut
    // short as a path, so it names no file.
    if (key.empty() || key == "." || key == "..") return false;
    return key.find('/') == std::string_view::npos && key.find('\0') == std::string_view::npos;
}

// Example: key "quiet" with suffix ".corrupt" gives folder_/"quiet.json.corrupt".
std::filesystem::path FileKeyValueStore::fileFor(const std::string& key, std::string_view suffix) const {
    std::string name = key;
    name += fileExtension;
    name += suffix;
    return folder_ / name;
}

StoredValue FileKeyValueStore::read(const std::string& key) const {
    // An unusable key reads as a default value and is not recorded in unreadableKeys_.
    if (!isUsableKey(key)) return {};
    const auto path = fileFor(key);
    const auto unreadable = [&](int error) {
        // Keeps the errno as well, so set can return the same failure when it refuses.
        return StoredValue{StoredValue::State::unreadable, {},
                           path.string() + " could not be read (" + describe(error) +
                               "); it is left as it is and nothing is saved over it",
                           error};
    };
    const auto undecodable = [&](const std::string& why) {
        return StoredValue{StoredValue::State::undecodable, {}, path.string() + " " + why};
    };

    StoredValue value;
    // Non-blocking, so that a FIFO in the key's place cannot hang the reader.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat status {};
    if (!fd.isOpen()) {
        // Only a file that is not there counts as missing.
        if (errno != ENOENT && errno != ENOTDIR) value = unreadable(errno);
    } else if (::fstat(fd.get(), &status) != 0) {
        value = unreadable(errno);
    } else if (!S_ISREG(status.st_mode)) {
        // A folder or device in the key's place is reported as undecodable, not read.
        value = undecodable("is not a file");
    } else if (static_cast<std::uintmax_t>(status.st_size) > readLimit) {
        value = undecodable("is larger than " + std::to_string(readLimit / (1024 * 1024)) + " MiB");
    } else {
        auto bytes = readAtMost(fd.get(), readLimit);
        if (const int* error = std::get_if<int>(&bytes)) {
            value = unreadable(*error);
        } else if (std::get<std::string>(bytes).size() > readLimit) {
            value = undecodable("is larger than " + std::to_string(readLimit / (1024 * 1024)) + " MiB");
        } else {
            value = StoredValue{StoredValue::State::found, std::move(std::get<std::string>(bytes)), {}};
        }
    }
    // Every outcome for a usable key updates the record, so a later read that works lifts a
    // refusal.
    noteRead(key, value);
    return value;
}

void FileKeyValueStore::noteRead(const std::string& key, const StoredValue& value) const {
    std::lock_guard lock(mutex_);
    if (value.state == StoredValue::State::unreadable) {
        // Stored as the very failure set returns for this key.
        unreadableKeys_[key] = StorageResult::failed(value.failure, value.error);
    } else {
        unreadableKeys_.erase(key);
    }
}

StorageResult FileKeyValueStore::set(std::optional<std::string> value, const std::string& key) {
    // Checked before taking the lock, as it needs no shared state.
    if (!isUsableKey(key)) return unusableKey(key);
    std::lock_guard lock(mutex_);
    // A file that could not be read may still hold data, so saving over it is refused until a read
    // of it works or it is set aside.
    if (const auto refused = unreadableKeys_.find(key); refused != unreadableKeys_.end()) {
        return refused->second;
    }
    // The lock stays held through the write or removal, so two saves in this process never
    // interleave.
    return value ? write(*value, key) : remove(key);
}

StorageResult FileKeyValueStore::write(const std::string& bytes, const std::string& key) {
    const auto stored = fileFor(key);
    const auto failed = [&](const std::string& step, int error) {
        return StorageResult::failed(stored.string() + " could not be saved: " + step + " (" + describe(error) + ")",
                                     error);
    };

    // Runs on each save, so a folder removed since the last save is made again.
    createFolder(folder_);
    const FileDescriptor folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen()) return failed("its folder could not be opened", errno);
    const std::string storedName = stored.filename().string();
    // Clears temporaries left by writers that are gone before this save adds one of its own.
    removeLeftoverTemporaries(folder.get(), storedName);

    // A fresh file under a name of this save's own: O_EXCL refuses whatever already stands there.
    const std::string namePrefix = storedName + "." + std::to_string(::getpid()) + ".";
    std::string temporary;
    FileDescriptor fd;
    // Example: the first name is "quiet.json.<pid>.0.tmp"; when EEXIST refuses it, attempt 1
    // follows, and so on up to attempt 63.
    for (int attempt = 0; attempt < temporaryNameAttempts && !fd.isOpen(); ++attempt) {
        temporary = namePrefix + std::to_string(attempt) + std::string(temporarySuffix);
        fd.reset(calls_->openAt(folder.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                fileMode));
        // An error other than EEXIST would not go away under another name, so it ends the save.
        if (!fd.isOpen() && errno != EEXIST) return failed("no temporary file could be made", errno);
    }
    if (!fd.isOpen()) return failed("no temporary file could be made", EEXIST);

    // Every failure after the temporary exists removes it, leaving the stored file untouched.
    const auto abandon = [&](const std::string& step, int error) {
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return failed(step, error);
    };
    std::string_view remaining = bytes;
    while (!remaining.empty()) {
        const ssize_t written = calls_->write(fd.get(), remaining.data(), remaining.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return abandon("the bytes could not be written", errno);
        // A short write leaves the rest for the next round.
        remaining.remove_prefix(static_cast<std::size_t>(written));
    }
    // Syncing before the rename keeps the stored name from pointing at bytes that are not yet on
    // disk.
    if (calls_->sync(fd.get()) != 0) return abandon("the bytes could not be flushed to disk", errno);
    // A failed close can mean lost bytes.
    if (::close(fd.release()) != 0) return abandon("the bytes could not be flushed to disk", errno);
    // The rename replaces the stored file in one step, so a reader sees either the old bytes or
    // the new ones.
    if (calls_->renameAt(folder.get(), temporary.c_str(), folder.get(), storedName.c_str()) != 0) {
        return abandon("the new file could not take the old one's place", errno);
    }
    // Some file systems cannot sync a folder at all; elsewhere a failure leaves the rename at risk.
    if (calls_->sync(folder.get()) != 0 && errno != EINVAL) return failed("its folder could not be flushed to disk", errno);
    return StorageResult::success();
}

StorageResult FileKeyValueStore::remove(const std::string& key) {
    const auto stored = fileFor(key);
    // With no value the file is unlinked; a missing file or folder already means no value, so that
    // counts as success.
    if (::unlink(stored.c_str()) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return StorageResult::success();
        const int error = errno;
        return StorageResult::failed(stored.string() + " could not be removed (" + describe(error) + ")", error);
    }
    const FileDescriptor folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failed folder sync is ignored here, as the value is already gone.
    if (folder.isOpen()) calls_->sync(folder.get());
    return StorageResult::success();
}

StorageResult FileKeyValueStore::setAsideCorrupt(const std::string& key) {
    if (!isUsableKey(key)) return unusableKey(key);
    std::lock_guard lock(mutex_);
    const auto stored = fileFor(key);
    // Example for key "quiet": the first target is "quiet.json.corrupt", then
    // "quiet.json.corrupt-2", and so on up to setAsideNames.
    for (int attempt = 1; attempt <= setAsideNames; ++attempt) {
        std::string suffix(corruptSuffix);
        if (attempt > 1) suffix.append("-").append(std::to_string(attempt));
        const auto target = fileFor(key, suffix);
        // RENAME_NOREPLACE refuses to overwrite an earlier kept copy, failing with EEXIST, which
        // moves on to the next name.
        if (::renameat2(AT_FDCWD, stored.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            // With the file moved away there is nothing left for a save to destroy, so saves for
            // the key are allowed again.
            unreadableKeys_.erase(key);
            const FileDescriptor folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (folder.isOpen()) calls_->sync(folder.get());
            return StorageResult::success(stored.string() + " held nothing that could be read; it is kept as " +
                                          target.filename().string());
        }
        // Nothing there: nothing that a save could destroy.
        if (errno == ENOENT || errno == ENOTDIR) return StorageResult::success();
        // Any error but EEXIST ends the attempts, since another name would not help.
        if (errno != EEXIST) {
            const int error = errno;
            return StorageResult::failed(stored.string() + " could not be set aside (" + describe(error) + ")", error);
        }
    }
    return StorageResult::failed(stored.string() + " could not be set aside: every name for a kept copy is taken",
                                 EEXIST);
}

} // namespace grubin
