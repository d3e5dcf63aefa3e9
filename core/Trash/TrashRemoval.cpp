/*
 * Removes Trash entries from disk, working only through directory descriptors. removeTree unlinks
 * a non-folder at once; for a folder it runs a FolderTraversal with the Removing visitor, which
 * unlinks each file it meets and removes each folder on the way out. It refuses to enter another
 * device or a mount root, and it keeps the first error it meets. removeTrashEntry adds the
 * matching .trashinfo removal and the item count to that. removeOrphanTrashInfo lists the info
 * folder in full first, then unlinks each .trashinfo whose entry is gone. noteUnopenedFolder sorts
 * the folders that could not be opened into failure texts or notes about a volume.
 */
#include "Trash/TrashRemoval.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "Foundation/SystemError.hpp"
#include "Trash/DirectoryEntries.hpp"
#include "Trash/FolderTraversal.hpp"
#include "Trash/TrashInfo.hpp"

namespace grubin {
namespace {



/// The space the entry `name` of `folderFd` takes as a scan counts it: a folder's own blocks are
/// not counted. 0 when its status cannot be read.
std::int64_t removableSpace(int folderFd, const char* name) {
    struct statx status {};
    // Symbolic links are not followed and automounts are not triggered, so the link or mount point
    // itself is measured; any failure gives 0, so progress can only undercount.
    if (::statx(folderFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_BLOCKS, &status) != 0) {
        return 0;
    }
    // A folder counts 0 here; what it holds is counted as each entry inside it is unlinked.
    if ((status.stx_mask & STATX_TYPE) && S_ISDIR(status.stx_mode)) return 0;
    if (!(status.stx_mask & STATX_BLOCKS)) return 0;
    // stx_blocks is always in 512-byte units whatever the file system's block size, e.g. 8 blocks
    // give 4096 bytes.
    constexpr std::int64_t blockSize = 512;
    return static_cast<std::int64_t>(status.stx_blocks) * blockSize;
}

std::error_code removalStopped() { return std::make_error_code(std::errc::operation_canceled); }

/// Removes everything it meets, each folder once it is empty, and notes the first failure. What
/// it unlinks is told to `progress`, which may stop it before any removal.
class Removing final : public FolderTraversal::Visitor {
public:
    explicit Removing(RemovalProgress* progress) : progress_(progress) {}

    std::error_code firstFailure() const { return first_; }
    void note(std::error_code error) {
        if (error && !first_) first_ = error;
    }

    // A folder is entered only when it is on its parent's device and is not a mount root;
    // otherwise EBUSY is noted and the folder is skipped. When the kernel does not report the
    // mount-root attribute, only the device test applies.
    bool enter(int, const struct statx& status, dev_t parentDevice) override {
        const bool isMountRoot = (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
                                 (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
        // What is mounted inside the Trash was never put into it.
        if (makedev(status.stx_dev_major, status.stx_dev_minor) == parentDevice && !isMountRoot) return true;
        note(std::make_error_code(std::errc::device_or_resource_busy));
        return false;
    }
    void listingFailed(std::error_code error) override { note(error); }
    FolderTraversal::Step visit(int folderFd, const char* name, unsigned char type) override {
        if (type == DT_DIR) return FolderTraversal::Step::descend;
        if (progress_ && progress_->isStopped()) {
            note(removalStopped());
            return FolderTraversal::Step::stop;
        }
        // The space is read before the unlink, because afterwards there is nothing left to stat.
        const std::int64_t space = progress_ ? removableSpace(folderFd, name) : 0;
        if (::unlinkat(folderFd, name, 0) == 0) {
            if (progress_) progress_->addBytes(space);
            return FolderTraversal::Step::next;
        }
        if (errno == EISDIR) return FolderTraversal::Step::descend;
        // Other failures are noted, and the traversal goes on to the next entry.
        note(lastSystemError());
        return FolderTraversal::Step::next;
    }
    void openFailed(int, const char*, std::error_code error) override { note(error); }
    // Runs after the folder's contents; if any of them was left, the rmdir fails too, but the
    // earlier failure stays the one reported.
    void leave(int parentFd, const char* name, int, const DirectoryStamp&) override {
        if (progress_ && progress_->isStopped()) {
            note(removalStopped());
            return;
        }
        if (::unlinkat(parentFd, name, AT_REMOVEDIR) != 0) note(lastSystemError());
    }

private:
    RemovalProgress* progress_;
    std::error_code first_;
};

} // namespace

bool isPlainEntryName(std::string_view name) {
    // Rejecting these names keeps every removal inside parentFd.
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::error_code removeTree(int parentFd, const std::string& name, RemovalProgress* progress) {
    if (!isPlainEntryName(name)) return std::make_error_code(std::errc::invalid_argument);
    if (progress && progress->isStopped()) return removalStopped();
    const std::int64_t space = progress ? removableSpace(parentFd, name.c_str()) : 0;
    if (::unlinkat(parentFd, name.c_str(), 0) == 0) {
        if (progress) progress->addBytes(space);
        return {};
    }
    // Only EISDIR means a folder to walk; any other error ends the removal.
    if (errno != EISDIR) return lastSystemError();

    Removing removing(progress);
    FolderTraversal traversal;
    // The traversal's own error is kept only when the visitor noted nothing earlier.
    removing.note(traversal.run(parentFd, name.c_str(), removing));
    return removing.firstFailure();
}

std::error_code removeTrashEntry(const TrashFolder& folder, const std::string& name, RemovalProgress* progress) {
    // On failure the .trashinfo stays and no item is counted.
    if (const auto error = removeTree(folder.fd(), name, progress)) return error;
    if (progress) progress->addItem();
    if (folder.infoFd() >= 0) {
        // The entry is gone; a .trashinfo that cannot be removed only leaves an orphan.
        const std::string infoName = name + std::string(trashInfoSuffix);
        ::unlinkat(folder.infoFd(), infoName.c_str(), 0);
    }
    return {};
}

void removeOrphanTrashInfo(const TrashFolder& folder) {
    if (folder.infoFd() < 0) return;
    // The whole listing comes first, so removals cannot disturb it.
    std::vector<std::string> orphans;
    forEachDirectoryEntry(folder.infoFd(), [&](const char* name, unsigned char) {
        const std::string_view text(name);
        // A name that is only the suffix, or shorter, is skipped.
        if (text.size() <= trashInfoSuffix.size() || !text.ends_with(trashInfoSuffix)) return true;
        const std::string entry(text.substr(0, text.size() - trashInfoSuffix.size()));
        struct stat status {};
        // Only ENOENT makes an orphan; any other stat failure keeps the .trashinfo.
        if (::fstatat(folder.fd(), entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
            orphans.emplace_back(text);
        }
        return true;
    });
    // Failed unlinks are ignored; the next emptying tries them again.
    for (const auto& name : orphans) ::unlinkat(folder.infoFd(), name.c_str(), 0);
}

std::string removalFailureText(std::string_view name, std::error_code error) {
    std::string text(name);
    text += ": ";
    text += error.message();
    return text;
}

void noteUnopenedFolder(const TrashLocation& location, const TrashFolder::Failure& failure,
                        std::vector<std::string>& failures, VolumeFoldersLeft& left) {
    // Once set, it stays set for every later folder.
    left.isVolumeReplaced = left.isVolumeReplaced || failure.isVolumeReplaced;
    // A folder missing, or a file where it should be, holds nothing.
    const bool mayHoldItems = failure.isGenuine && failure.error != std::errc::no_such_file_or_directory &&
                              failure.error != std::errc::not_a_directory;
    if (!mayHoldItems) return;
    if (!location.isOnVolume()) {
        failures.push_back(removalFailureText(location.path.string(), failure.error));
    } else if (!left.unreadable) {
        left.unreadable = failure.error;
    }
}

} // namespace grubin
