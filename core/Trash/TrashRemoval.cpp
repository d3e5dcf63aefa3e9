#include "Trash/TrashRemoval.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "Foundation/FileDescriptor.hpp"
#include "Trash/DirectoryEntries.hpp"

namespace grubin {
namespace {

std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

struct Entry {
    std::string name;
    unsigned char type;
};

/// One folder being emptied: its descriptor, its device and the entries still to remove.
struct Frame {
    FileDescriptor fd;
    dev_t device = 0;
    std::string nameInParent;
    std::vector<Entry> entries;
    std::size_t next = 0;
};

std::error_code deviceOf(int fd, dev_t& device) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return lastError();
    device = status.st_dev;
    return {};
}

/// `name` in `parentFd`, opened as a folder that is no link and no mount point.
std::error_code openFolder(int parentFd, dev_t parentDevice, const std::string& name, Frame& frame) {
    frame.fd = FileDescriptor(::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!frame.fd.isOpen()) return lastError();
    struct statx status {};
    if (::statx(frame.fd.get(), "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO, &status) != 0) return lastError();
    frame.device = makedev(status.stx_dev_major, status.stx_dev_minor);
    const bool isMountRoot = (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
                             (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    // What is mounted inside the Trash was never put into it.
    if (frame.device != parentDevice || isMountRoot) return std::make_error_code(std::errc::device_or_resource_busy);
    frame.nameInParent = name;

    // The whole listing is read before anything is removed, so removals cannot disturb it.
    return forEachDirectoryEntry(frame.fd.get(), [&frame](const char* entryName, unsigned char type) {
        frame.entries.push_back({entryName, type});
        return true;
    });
}

/// Unlinks a non-folder; answers EISDIR for a folder.
std::error_code unlinkEntry(int parentFd, const Entry& entry) {
    if (entry.type == DT_DIR) return std::make_error_code(std::errc::is_a_directory);
    if (::unlinkat(parentFd, entry.name.c_str(), 0) == 0) return {};
    return lastError();
}

} // namespace

std::error_code removeTree(int parentFd, const std::string& name) {
    std::error_code first;
    const auto note = [&first](std::error_code error) {
        if (error && !first) first = error;
    };

    const auto top = unlinkEntry(parentFd, Entry{name, DT_UNKNOWN});
    if (!top) return {};
    if (top != std::errc::is_a_directory) return top;

    dev_t parentDevice = 0;
    if (const auto error = deviceOf(parentFd, parentDevice)) return error;
    std::vector<Frame> stack(1);
    if (const auto error = openFolder(parentFd, parentDevice, name, stack.back())) {
        note(error);
        if (!stack.back().fd.isOpen() || stack.back().nameInParent.empty()) return first;
    }

    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.entries.size()) {
            const Entry entry = frame.entries[frame.next++];
            const auto error = unlinkEntry(frame.fd.get(), entry);
            if (error != std::errc::is_a_directory) {
                note(error);
                continue;
            }
            Frame child;
            const int frameFd = frame.fd.get();
            const dev_t frameDevice = frame.device;
            const auto openError = openFolder(frameFd, frameDevice, entry.name, child);
            note(openError);
            // A folder that cannot be entered at all, or is a mount point, stays as it is.
            if (child.nameInParent.empty()) continue;
            stack.push_back(std::move(child));
            continue;
        }
        const std::string folderName = std::move(frame.nameInParent);
        stack.pop_back();
        const int holderFd = stack.empty() ? parentFd : stack.back().fd.get();
        if (::unlinkat(holderFd, folderName.c_str(), AT_REMOVEDIR) != 0) note(lastError());
    }
    return first;
}

std::error_code removeTrashEntry(const TrashFolder& folder, const std::string& name) {
    if (const auto error = removeTree(folder.fd(), name)) return error;
    if (folder.infoFd() >= 0) {
        // The entry is gone; a .trashinfo that cannot be removed only leaves an orphan.
        const std::string infoName = name + ".trashinfo";
        ::unlinkat(folder.infoFd(), infoName.c_str(), 0);
    }
    return {};
}

std::string removalFailureText(std::string_view name, std::error_code error) {
    std::string text(name);
    text += ": ";
    text += error.message();
    return text;
}

} // namespace grubin
