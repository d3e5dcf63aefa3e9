// Every test process keeps what its tests mount to itself and the processes it starts: a share a
// test stops answering must never be met by the program another test runs, which would wait on it
// and keep that test waiting. Done before main, while the process has a single thread; where the
// namespace cannot be had (no right to make one), mounts are shared as before.
#include <sched.h>
#include <sys/mount.h>

namespace {

const bool arePrivate = [] {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}();

} // namespace
