/*
 * Walks a folder tree depth-first without recursion, over a stack of Levels each holding a
 * descriptor, a stamp, a listing and a position in it. Each folder is listed whole when opened, so
 * deeper levels close their parent's descriptor and reopen it through ".." on the way back,
 * checked against its stamp. For each entry the Visitor chooses whether to stop, go on or descend,
 * and it is told of failures and of leaving each folder.
 */
#include "Trash/FolderTraversal.hpp"

#include "Foundation/SystemError.hpp"
#include "Trash/VolumeWork.hpp"

#include <fcntl.h>
#include <sys/sysmacros.h>

#include <cerrno>

namespace grubin {
namespace {


bool operator==(const timespec& lhs, const timespec& rhs) { return lhs.tv_sec == rhs.tv_sec && lhs.tv_nsec == rhs.tv_nsec; }

timespec timeOf(const struct statx_timestamp& time) { return timespec{time.tv_sec, static_cast<long>(time.tv_nsec)}; }

std::error_code statusOf(int fd, struct statx& status) {
    // The empty path with AT_EMPTY_PATH stats the open descriptor itself, so no name is looked up
    // again.
    if (::statx(fd, "", AT_EMPTY_PATH, directoryStampMask, &status) != 0) return lastSystemError();
    return {};
}

} // namespace

bool operator==(const DirectoryStamp& lhs, const DirectoryStamp& rhs) {
    return lhs.hasSameListing(rhs) && lhs.changed == rhs.changed;
}

DirectoryStamp stampOf(const struct statx& status) {
    return DirectoryStamp{makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino, timeOf(status.stx_mtime),
                          timeOf(status.stx_ctime)};
}

bool FolderTraversal::open(int parentFd, dev_t parentDevice, const char* name, Level& level, Visitor& visitor) {
    // O_NOFOLLOW keeps a link from being entered, and O_DIRECTORY refuses anything but a folder.
    level.fd = FileDescriptor(::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct statx status {};
    std::error_code error;
    if (!level.fd.isOpen()) {
        error = lastSystemError();
    } else {
        error = statusOf(level.fd.get(), status);
    }
    if (error) {
        level.fd.reset();
        // An open or stat failure goes to the visitor, and the entry is skipped.
        visitor.openFailed(parentFd, name, error);
        return false;
    }
    if (!visitor.enter(level.fd.get(), status, parentDevice)) {
        level.fd.reset();
        return false;
    }
    level.stamp = stampOf(status);
    level.name = name;
    level.position = 0;
    // One scratch buffer serves every level, since each listing is read whole before the next
    // open.
    if (scratch_.empty()) scratch_.resize(DirectoryListing::scratchSize);
    // A listing cut short still counts as entered, and the entries read so far are walked.
    if (const auto listingError = level.listing.read(level.fd.get(), scratch_)) visitor.listingFailed(listingError);
    return true;
}

std::error_code FolderTraversal::reopen(std::size_t depth) {
    Level& level = levels_[depth];
    if (level.fd.isOpen()) return {};
    // ".." is never a link; what it names now must be the very folder that was closed.
    FileDescriptor parent(::openat(levels_[depth + 1].fd.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.isOpen()) return lastSystemError();
    struct statx status {};
    if (const auto error = statusOf(parent.get(), status)) return error;
    // Another folder now at that place ends the walk with no_such_file_or_directory.
    if (!stampOf(status).isSameDirectory(level.stamp)) return std::make_error_code(std::errc::no_such_file_or_directory);
    level.fd = std::move(parent);
    return {};
}

std::error_code FolderTraversal::run(int parentFd, const char* name, Visitor& visitor) {
    struct statx parentStatus {};
    if (const auto error = statusOf(parentFd, parentStatus)) {
        visitor.openFailed(parentFd, name, error);
        // A failure to read the parent is reported to the visitor, not returned.
        return {};
    }
    if (levels_.empty()) levels_.resize(1);
    if (!open(parentFd, stampOf(parentStatus).device, name, levels_[0], visitor)) return {};

    std::size_t depth = 0;
    std::error_code brokenOff;
    while (true) {
        Level& level = levels_[depth];
        DirectoryListing::Entry entry{};
        if (!level.listing.next(level.position, entry)) {
            if (depth == 0) {
                visitor.leave(parentFd, name, level.fd.get(), level.stamp);
                level.fd.reset();
                break;
            }
            // The parent must be open again before leave gets its descriptor; if it cannot be, the
            // walk breaks off and that error is returned.
            if ((brokenOff = reopen(depth - 1))) break;
            visitor.leave(levels_[depth - 1].fd.get(), level.name, level.fd.get(), level.stamp);
            level.fd.reset();
            --depth;
            continue;
        }
        const Step step = visitor.visit(level.fd.get(), entry.name, entry.type);
        // What the visitor asked of the volume came back.
        VolumeWork::noteSignOfLife();
        if (step == Step::stop) break;
        if (step == Step::next) continue;

        if (levels_.size() == depth + 1) levels_.emplace_back();
        // Taken again: growing the levels may have moved them.
        Level& current = levels_[depth];
        // A child that cannot be opened or entered is skipped, and its siblings go on.
        if (!open(current.fd.get(), current.stamp.device, entry.name, levels_[depth + 1], visitor)) continue;
        // From depth heldLevels down, the parent's descriptor is closed once the child is open,
        // bounding the descriptors held.
        if (depth >= heldLevels) current.fd.reset();
        ++depth;
    }
    // Whatever ended the walk, every level still held is closed.
    for (std::size_t held = 0; held <= depth; ++held) levels_[held].fd.reset();
    return brokenOff;
}

} // namespace grubin
