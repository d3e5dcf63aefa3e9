// A FUSE daemon for tests and trials by hand: it serves a source folder at a mount point as a
// volume that answers late, not at all, or with an error.
//
//   fuse-test-folder [--hang NAME]... [--fail NAME]... [--delay MS] [--wake IDLE_MS:WAKE_MS]
//                    [--subtype TYPE] SOURCE MOUNTPOINT
//
// The mount's type is fuse.fuse-test-folder, or fuse.TYPE (fuse.sshfs for a network share).
// --delay answers every request MS milliseconds late, as a share far away does. --wake makes it a
// disk that falls asleep once IDLE_MS pass without a request (it starts awake): the request that
// finds it asleep spins it up, and that request and every one arriving meanwhile are answered only
// once WAKE_MS have passed since the spin-up began; any delay comes on top. Each request waits on
// a worker thread of its own, so requests are answered in parallel.
// A request whose path has a component named NAME given to --hang is taken and held: never
// answered, as sshfs does once its server has gone. A process waiting for such an answer cannot be
// killed: the kernel keeps it until the answer comes or the connection goes. SIGUSR1 holds every
// request from then on (the server has gone); SIGUSR2 answers every held request and answers again
// from then on (the server is back). A request whose path has a component named NAME given to
// --fail fails at once with an I/O error, as on a disk whose blocks there cannot be read. SIGTERM,
// SIGINT or SIGHUP unmount and end it, and requests still held then fail, as does everything once
// it is killed. Every signal is taken from before the mount shows, so a test may send one as soon
// as it sees the mount. Runs in the foreground.
#define FUSE_USE_VERSION FUSE_MAKE_VERSION(3, 12)

#include <fuse3/fuse.h>
#include <fuse3/fuse_lowlevel.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

int sourceFolder = -1;
fuse_session* session = nullptr;
std::vector<std::string> hungNames;
std::vector<std::string> failedNames;
std::atomic<bool> isHoldingAll{false};
/// Counts the times the held requests were let go.
std::atomic<unsigned> releases{0};

extern "C" void holdAll(int) { isHoldingAll.store(true); }
extern "C" void answerAll(int) {
    isHoldingAll.store(false);
    releases.fetch_add(1);
}

/// Whether a component of `path` is one of `names`.
bool hasComponentOf(const std::vector<std::string>& names, std::string_view path) {
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view component = path.substr(0, slash);
        for (const auto& name : names) {
            if (component == name) return true;
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return false;
}

/// Holds the request about `path` (taken from the kernel, never answered) until SIGUSR2 or the
/// daemon's end. A worker thread waits here, and libfuse does not cancel it meanwhile.
void holdIfHung(const char* path) {
    if (!isHoldingAll.load() && !hasComponentOf(hungNames, path)) return;
    const unsigned seen = releases.load();
    while (releases.load() == seen && !fuse_session_exited(session)) ::poll(nullptr, 0, 50);
}

/// Sleeps until `time`, or until the daemon ends first: its end waits for every worker.
void sleepUntil(Clock::time_point time) {
    while (!fuse_session_exited(session)) {
        const auto left = time - Clock::now();
        if (left <= Clock::duration::zero()) return;
        std::this_thread::sleep_for(std::min<Clock::duration>(left, milliseconds(50)));
    }
}

/// The disk behind the folder when it falls asleep once left alone. While a request is being
/// served it is busy, not idle.
class SleepingDisk {
public:
    SleepingDisk(milliseconds idleBeforeSleep, milliseconds wakeTime)
        : idleBeforeSleep_(idleBeforeSleep), wakeTime_(wakeTime) {}

    /// A request reaches the disk: when the disk can serve it. A request that finds it asleep
    /// spins it up.
    Clock::time_point reach() {
        const std::scoped_lock lock(mutex_);
        const auto now = Clock::now();
        if (serving_ == 0 && now - lastServed_ >= idleBeforeSleep_) awakeAt_ = now + wakeTime_;
        ++serving_;
        return awakeAt_;
    }
    /// A request that reached the disk has been served.
    void leave() {
        const std::scoped_lock lock(mutex_);
        --serving_;
        lastServed_ = Clock::now();
    }

private:
    const milliseconds idleBeforeSleep_;
    const milliseconds wakeTime_;
    std::mutex mutex_;
    /// Requests that reached the disk and are not served yet.
    unsigned serving_ = 0;
    /// The mount finds it awake.
    Clock::time_point lastServed_ = Clock::now();
    Clock::time_point awakeAt_{};
};

milliseconds delay{0};
std::optional<SleepingDisk> disk;

/// A request on its way to its answer: made as an operation begins, it returns once the request
/// is due to be answered (let go if held, the disk awake, the delay passed); its end is the
/// request's answer.
class Answering {
public:
    explicit Answering(const char* path, const char* otherPath) {
        holdIfHung(path);
        if (otherPath) holdIfHung(otherPath);
        if (disk) sleepUntil(disk->reach());
        sleepUntil(Clock::now() + delay);
    }
    ~Answering() {
        if (disk) disk->leave();
    }
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;
};

/// The answer to a request about `path` (and `otherPath`, a rename's target): an I/O error at once
/// about a failing name, else what `serve` returns once the request is due.
template <typename Serve>
int answer(const char* path, const char* otherPath, Serve serve) {
    if (hasComponentOf(failedNames, path) || (otherPath && hasComponentOf(failedNames, otherPath))) return -EIO;
    const Answering answering(path, otherPath);
    return serve();
}

template <typename Serve>
int answer(const char* path, Serve serve) {
    return answer(path, nullptr, serve);
}

/// The path inside the source folder, for the *at calls.
const char* relative(const char* path) { return path[1] == '\0' ? "." : path + 1; }

int result(int returned) { return returned < 0 ? -errno : 0; }

int getAttributes(const char* path, struct stat* status, fuse_file_info*) {
    return answer(path, [&] { return result(::fstatat(sourceFolder, relative(path), status, AT_SYMLINK_NOFOLLOW)); });
}

int readLink(const char* path, char* buffer, size_t size) {
    return answer(path, [&] {
        const ssize_t length = ::readlinkat(sourceFolder, relative(path), buffer, size - 1);
        if (length < 0) return -errno;
        buffer[length] = '\0';
        return 0;
    });
}

int readFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
    return answer(path, [&] {
        const int fd = ::openat(sourceFolder, relative(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return -errno;
        DIR* folder = ::fdopendir(fd);
        if (!folder) {
            ::close(fd);
            return -errno;
        }
        while (const dirent* entry = ::readdir(folder)) {
            struct stat status {};
            status.st_ino = entry->d_ino;
            status.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
            if (fill(buffer, entry->d_name, &status, 0, static_cast<fuse_fill_dir_flags>(0))) break;
        }
        ::closedir(folder);
        return 0;
    });
}

int makeFolder(const char* path, mode_t mode) {
    return answer(path, [&] { return result(::mkdirat(sourceFolder, relative(path), mode)); });
}

int removeFile(const char* path) {
    return answer(path, [&] { return result(::unlinkat(sourceFolder, relative(path), 0)); });
}

int removeFolder(const char* path) {
    return answer(path, [&] { return result(::unlinkat(sourceFolder, relative(path), AT_REMOVEDIR)); });
}

int makeLink(const char* target, const char* path) {
    return answer(path, [&] { return result(::symlinkat(target, sourceFolder, relative(path))); });
}

int rename(const char* from, const char* to, unsigned int flags) {
    return answer(from, to, [&] {
        if (flags != 0) return -EINVAL;
        return result(::renameat(sourceFolder, relative(from), sourceFolder, relative(to)));
    });
}

int changeMode(const char* path, mode_t mode, fuse_file_info*) {
    return answer(path, [&] { return result(::fchmodat(sourceFolder, relative(path), mode, 0)); });
}

int changeOwner(const char* path, uid_t user, gid_t group, fuse_file_info*) {
    return answer(path, [&] { return result(::fchownat(sourceFolder, relative(path), user, group, AT_SYMLINK_NOFOLLOW)); });
}

int truncate(const char* path, off_t size, fuse_file_info* file) {
    return answer(path, [&] {
        if (file) return result(::ftruncate(static_cast<int>(file->fh), size));
        const int fd = ::openat(sourceFolder, relative(path), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return -errno;
        const int returned = result(::ftruncate(fd, size));
        ::close(fd);
        return returned;
    });
}

int setTimes(const char* path, const timespec times[2], fuse_file_info*) {
    return answer(path, [&] { return result(::utimensat(sourceFolder, relative(path), times, AT_SYMLINK_NOFOLLOW)); });
}

int open(const char* path, fuse_file_info* file) {
    return answer(path, [&] {
        const int fd = ::openat(sourceFolder, relative(path), (file->flags & ~O_NOFOLLOW) | O_CLOEXEC);
        if (fd < 0) return -errno;
        file->fh = static_cast<uint64_t>(fd);
        return 0;
    });
}

int create(const char* path, mode_t mode, fuse_file_info* file) {
    return answer(path, [&] {
        const int fd = ::openat(sourceFolder, relative(path), file->flags | O_CREAT | O_CLOEXEC, mode);
        if (fd < 0) return -errno;
        file->fh = static_cast<uint64_t>(fd);
        return 0;
    });
}

int read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    return answer(path, [&] {
        const ssize_t count = ::pread(static_cast<int>(file->fh), buffer, size, offset);
        return count < 0 ? -errno : static_cast<int>(count);
    });
}

int write(const char* path, const char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    return answer(path, [&] {
        const ssize_t count = ::pwrite(static_cast<int>(file->fh), buffer, size, offset);
        return count < 0 ? -errno : static_cast<int>(count);
    });
}

int fileSystemStatus(const char* path, struct statvfs* status) {
    return answer(path, [&] { return result(::fstatvfs(sourceFolder, status)); });
}

int flush(const char* path, fuse_file_info*) {
    return answer(path, [] { return 0; });
}

int release(const char*, fuse_file_info* file) {
    // Answered at once, held or not: the kernel sends it without waiting for the answer.
    ::close(static_cast<int>(file->fh));
    return 0;
}

int synchronize(const char* path, int onlyData, fuse_file_info* file) {
    return answer(path, [&] {
        return result(onlyData ? ::fdatasync(static_cast<int>(file->fh)) : ::fsync(static_cast<int>(file->fh)));
    });
}

void* initialize(fuse_conn_info*, fuse_config* config) {
    // Every path is looked up anew, so that a held name is asked for again; inode numbers are the
    // source's.
    config->use_ino = 1;
    config->entry_timeout = 0;
    config->negative_timeout = 0;
    config->attr_timeout = 0;
    return nullptr;
}

int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--hang NAME]... [--fail NAME]... [--delay MS] [--wake IDLE_MS:WAKE_MS] [--subtype TYPE] "
                 "SOURCE MOUNTPOINT\n",
                 program);
    return 2;
}

/// Whole milliseconds written in decimal digits; none for anything else.
std::optional<milliseconds> parseMilliseconds(std::string_view text) {
    std::uint32_t count = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, count);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return milliseconds(count);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<const char*> places;
    std::string subtype = "fuse-test-folder";
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--hang") == 0 && index + 1 < argc) {
            hungNames.emplace_back(argv[++index]);
        } else if (std::strcmp(argv[index], "--fail") == 0 && index + 1 < argc) {
            failedNames.emplace_back(argv[++index]);
        } else if (std::strcmp(argv[index], "--delay") == 0 && index + 1 < argc) {
            const auto parsed = parseMilliseconds(argv[++index]);
            if (!parsed) return usage(argv[0]);
            delay = *parsed;
        } else if (std::strcmp(argv[index], "--wake") == 0 && index + 1 < argc) {
            const std::string_view times = argv[++index];
            const auto colon = times.find(':');
            if (colon == std::string_view::npos) return usage(argv[0]);
            const auto idleBeforeSleep = parseMilliseconds(times.substr(0, colon));
            const auto wakeTime = parseMilliseconds(times.substr(colon + 1));
            if (!idleBeforeSleep || !wakeTime) return usage(argv[0]);
            disk.emplace(*idleBeforeSleep, *wakeTime);
        } else if (std::strcmp(argv[index], "--subtype") == 0 && index + 1 < argc) {
            subtype = argv[++index];
        } else if (argv[index][0] == '-') {
            return usage(argv[0]);
        } else {
            places.push_back(argv[index]);
        }
    }
    if (places.size() != 2) return usage(argv[0]);
    sourceFolder = ::open(places[0], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (sourceFolder < 0) {
        std::perror(places[0]);
        return 1;
    }

    fuse_operations operations{};
    operations.getattr = getAttributes;
    operations.readlink = readLink;
    operations.mkdir = makeFolder;
    operations.unlink = removeFile;
    operations.rmdir = removeFolder;
    operations.symlink = makeLink;
    operations.rename = rename;
    operations.chmod = changeMode;
    operations.chown = changeOwner;
    operations.truncate = truncate;
    operations.open = open;
    operations.read = read;
    operations.write = write;
    operations.statfs = fileSystemStatus;
    operations.flush = flush;
    operations.release = release;
    operations.fsync = synchronize;
    operations.readdir = readFolder;
    operations.init = initialize;
    operations.create = create;
    operations.utimens = setTimes;

    // Anyone may enter, as on a share; the source's permissions are checked by the kernel.
    std::vector<std::string> options = {argv[0], "-o", "fsname=fuse-test-folder,subtype=" + subtype + ",default_permissions"};
    if (::geteuid() == 0) options.back() += ",allow_other";
    std::vector<char*> arguments;
    for (auto& option : options) arguments.push_back(option.data());
    fuse_args args = FUSE_ARGS_INIT(static_cast<int>(arguments.size()), arguments.data());
    fuse* daemon = fuse_new(&args, &operations, sizeof operations, nullptr);
    if (!daemon) return 1;
    // Tests signal the daemon as soon as its mount shows, so every handler is in place before: no
    // signal may end it by its default action. One that ends it before the loop runs makes the
    // loop return at once, and the mount goes as usual.
    session = fuse_get_session(daemon);
    fuse_set_signal_handlers(session);
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    // A call of the mount that one comes in on carries on.
    action.sa_flags = SA_RESTART;
    action.sa_handler = holdAll;
    ::sigaction(SIGUSR1, &action, nullptr);
    action.sa_handler = answerAll;
    ::sigaction(SIGUSR2, &action, nullptr);
    if (fuse_mount(daemon, places[1]) != 0) {
        fuse_remove_signal_handlers(session);
        fuse_destroy(daemon);
        return 1;
    }

    fuse_loop_config* loop = fuse_loop_cfg_create();
    // Each request held or answered late keeps a worker; the rest are answered by others.
    fuse_loop_cfg_set_max_threads(loop, 1000);
    const int status = fuse_loop_mt(daemon, loop);
    fuse_loop_cfg_destroy(loop);
    fuse_remove_signal_handlers(session);
    fuse_unmount(daemon);
    fuse_destroy(daemon);
    // A signal ending the loop is the usual end.
    return status < 0 ? 1 : 0;
}
