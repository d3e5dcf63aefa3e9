/*
 * Measures a folder tree by running a FolderTraversal with the WalkCounting visitor below. The
 * visitor keeps a stack of per-folder counts in the walker's openFolders_: a folder's entry is
 * pushed when it is entered and popped into directories_ when it is left. Folders that an earlier
 * walk recorded with an unchanged stamp keep their earlier counts and are gone through only for
 * their subfolders. Signs of change clear isSettled, failures mark the walk unfinished, and the
 * records are sorted at the end so the next walk can search them.
 */
#include "Trash/FolderWalk.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "Foundation/SaturatingArithmetic.hpp"
#include "Foundation/SystemError.hpp"

namespace grubin {
namespace {

constexpr std::int64_t bytesPerBlock = 512;

// stx_blocks counts 512-byte units, so 8 blocks give 4096 bytes. A status without the blocks field
// counts as 0, and a count above the int64 maximum divided by 512 gives the maximum instead of
// overflowing.
std::int64_t allocatedBytes(const struct statx& status) {
    if (!(status.stx_mask & STATX_BLOCKS)) return 0;
    if (status.stx_blocks > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() / bytesPerBlock)) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(status.stx_blocks) * bytesPerBlock;
}

// Orders by device, then by inode. It must match the sort in walk(), because find()
// binary-searches records kept in this order.
bool comesBefore(const DirectoryStamp& lhs, const DirectoryStamp& rhs) {
    return lhs.device != rhs.device ? lhs.device < rhs.device : lhs.inode < rhs.inode;
}

// With no earlier records it finds nothing. It matches on device and inode only, so the caller
// still compares the whole stamp to catch a folder that changed since.
const DirectoryRecord* find(const std::vector<DirectoryRecord>* records, const DirectoryStamp& stamp) {
    if (records == nullptr) return nullptr;
    const auto found = std::lower_bound(records->begin(), records->end(), stamp,
                                        [](const DirectoryRecord& record, const DirectoryStamp& wanted) {
                                            return comesBefore(record.stamp, wanted);
                                        });
    return found != records->end() && found->stamp.isSameDirectory(stamp) ? &*found : nullptr;
}

// Saturates, so a huge tree caps at the int64 maximum instead of wrapping.
void add(FolderContents& total, const FolderContents& part) {
    total.bytes = saturatingAdd(total.bytes, part.bytes);
    total.files = saturatingAdd(total.files, part.files);
}

} // namespace

/// Counts what one walk meets.
class WalkCounting final : public FolderTraversal::Visitor {
public:
    WalkCounting(FolderWalk& walk, const std::function<bool()>& shouldCancel,
                 const std::vector<DirectoryRecord>* earlier, std::vector<FolderWalker::OpenFolder>& openFolders,
                 std::vector<DirectoryRecord>& directories)
        : walk_(walk),
          shouldCancel_(shouldCancel),
          earlier_(earlier),
          openFolders_(openFolders),
          directories_(directories) {
        // The walker's buffers are reused, so whatever the last walk left in them is dropped
        // before counting starts.
        openFolders_.clear();
        directories_.clear();
    }

    bool wasEntered() const { return wasEntered_; }
    /// Why the walked folder itself could not be opened.
    std::error_code topError() const { return topError_; }

    // A folder this user may not open is passed over like any unreadable entry.
    static bool isClosed(std::error_code error) { return isPermissionError(error); }
    // These are the errors an open gives when the name no longer leads to a folder: it is gone, it
    // became another kind, or it is now a link that the traversal will not follow.
    static bool isGone(std::error_code error) {
        return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory ||
               error == std::errc::too_many_symbolic_link_levels;
    }

    bool enter(int, const struct statx& status, dev_t) override {
        const DirectoryStamp stamp = stampOf(status);
        // The first folder entered is the walked folder itself, so its stamp becomes the walk's
        // stamp.
        if (!wasEntered_) walk_.stamp = stamp;
        wasEntered_ = true;
        const DirectoryRecord* known = find(earlier_, stamp);
        // Only an identical stamp lets the earlier counts stand. A folder with the same inode but
        // a moved time starts again from zero.
        if (known != nullptr && known->stamp == stamp) {
            openFolders_.push_back({known->own, true});
        } else {
            openFolders_.push_back({});
        }
        return true;
    }

    void listingFailed(std::error_code) override { walk_.outcome = FolderWalk::Outcome::unfinished; }

    FolderTraversal::Step visit(int folderFd, const char* name, unsigned char type) override {
        ++visited_;
        // The cancel test runs only on every 512th entry (the 512th, the 1024th and so on), which
        // keeps its cost low.
        if (visited_ % folderWalkCancelInterval == 0 && shouldCancel_ && shouldCancel_()) {
            walk_.outcome = FolderWalk::Outcome::cancelled;
            return FolderTraversal::Step::stop;
        }
        // A listed folder is descended without a status query. Its own counts come from its
        // subfolder walk.
        if (type == DT_DIR) return FolderTraversal::Step::descend;
        OpenFolder& folder = openFolders_.back();
        // A known folder's own figures stand; only its subfolders are still to be found.
        if (folder.isKnown && type != DT_UNKNOWN) return FolderTraversal::Step::next;

        // The listing's entry type spares a status query for all but regular files.
        if (type != DT_REG && type != DT_UNKNOWN) {
            ++folder.own.files;
            return FolderTraversal::Step::next;
        }
        struct statx status {};
        // The query runs only for regular files and entries of unknown type, and asks just for
        // type and blocks, without following a link.
        if (::statx(folderFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_BLOCKS, &status) != 0) {
            // Gone since the listing: the folder changed while it was walked.
            if (errno == ENOENT) walk_.isSettled = false;
            return FolderTraversal::Step::next;
        }
        // An entry of unknown type that proves to be a folder is descended even inside a known
        // folder.
        if (S_ISDIR(status.stx_mode)) return FolderTraversal::Step::descend;
        if (folder.isKnown) return FolderTraversal::Step::next;
        ++folder.own.files;
        // Every kind of entry counts as a file, but only regular files add bytes.
        if (S_ISREG(status.stx_mode)) folder.own.bytes = saturatingAdd(folder.own.bytes, allocatedBytes(status));
        return FolderTraversal::Step::next;
    }

    void openFailed(int, const char*, std::error_code error) override {
        // Before anything is entered, the only open attempted is that of the walked folder, so its
        // error is kept for walk() to judge.
        if (!wasEntered_) {
            topError_ = error;
            return;
        }
        // A folder closed to this user is passed over, as unreadable entries are; one that went
        // away or changed its kind shows a change; anything else leaves the walk unfinished.
        if (isClosed(error)) return;
        if (isGone(error)) {
            walk_.isSettled = false;
            return;
        }
        walk_.outcome = FolderWalk::Outcome::unfinished;
    }

    void leave(int, const char*, int fd, const DirectoryStamp& opened) override {
        struct statx status {};
        // The folder is queried again when it is left. If it can't be read, or its stamp differs
        // from the one it had when entered (modification or change time included), the walk is no
        // longer settled.
        if (::statx(fd, "", AT_EMPTY_PATH, directoryStampMask, &status) != 0 || !(stampOf(status) == opened)) {
            walk_.isSettled = false;
        }
        // The counts of the folder being left are added to the walk's total and recorded with the
        // stamp it had when entered.
        const FolderContents own = openFolders_.back().own;
        openFolders_.pop_back();
        add(walk_.contents, own);
        directories_.push_back({opened, own});
    }

private:
    using OpenFolder = FolderWalker::OpenFolder;

    FolderWalk& walk_;
    const std::function<bool()>& shouldCancel_;
    const std::vector<DirectoryRecord>* earlier_;
    std::vector<OpenFolder>& openFolders_;
    std::vector<DirectoryRecord>& directories_;
    std::int64_t visited_ = 0;
    bool wasEntered_ = false;
    std::error_code topError_;
};

std::optional<FolderWalk> FolderWalker::walk(int parentFd, const char* name, const std::function<bool()>& shouldCancel,
                                             const std::vector<DirectoryRecord>* earlier) {
    FolderWalk walk;
    WalkCounting counting(walk, shouldCancel, earlier, openFolders_, directories_);
    // run() answers an error only when a closed folder could not be reopened as it was.
    if (traversal_.run(parentFd, name, counting)) walk.outcome = FolderWalk::Outcome::unfinished;
    if (!counting.wasEntered()) {
        // Closed to this user or gone: nothing there to count. Anything else (no descriptor to
        // spare, say) leaves the folder unmeasured.
        const auto error = counting.topError();
        if (WalkCounting::isClosed(error) || WalkCounting::isGone(error)) return std::nullopt;
        walk.outcome = FolderWalk::Outcome::unfinished;
        return walk;
    }
    // Folders left open by a stop still count what they held so far.
    for (const OpenFolder& folder : openFolders_) add(walk.contents, folder.own);
    // The records are sorted in comesBefore order, which find() relies on when they come back as
    // `earlier`.
    std::sort(directories_.begin(), directories_.end(),
              [](const DirectoryRecord& lhs, const DirectoryRecord& rhs) { return comesBefore(lhs.stamp, rhs.stamp); });
    // Records are copied out only for a complete, settled walk. Otherwise `directories` stays
    // empty.
    if (walk.canBeKept()) walk.directories.assign(directories_.begin(), directories_.end());
    return walk;
}

} // namespace grubin
