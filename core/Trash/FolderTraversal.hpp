#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <system_error>
#include <vector>

#include "Foundation/FileDescriptor.hpp"
#include "Trash/DirectoryListing.hpp"

namespace grubin {

/// Who a directory is and when it last changed, as one status query gives it.
struct DirectoryStamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};

    bool isSameDirectory(const DirectoryStamp& other) const { return device == other.device && inode == other.inode; }
    /// The same directory with the same list of entries: any change of the list moves its
    /// modification time (its change time moves with its mode and owner, too).
    bool hasSameListing(const DirectoryStamp& other) const {
        return isSameDirectory(other) && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
    friend bool operator==(const DirectoryStamp& lhs, const DirectoryStamp& rhs);
};

/// The status fields a stamp is made of.
inline constexpr unsigned directoryStampMask = STATX_TYPE | STATX_INO | STATX_MTIME | STATX_CTIME;
DirectoryStamp stampOf(const struct statx& status);

/// Goes depth first through a folder tree, relative to descriptors and never following a symbolic
/// link, at any depth: only the top `heldLevels` folders keep a descriptor open while their
/// subfolders are gone through; a deeper folder is closed and later reopened as ".." of its
/// subfolder, and only when that is still the folder it was. Each depth keeps one listing buffer,
/// reused from folder to folder, and a folder's whole listing is read before any of its entries
/// is handed out, so that changes made to the entries do not disturb the listing. Each entry
/// visited tells the volume's line that it answered (see `VolumeWork::answered`).
class FolderTraversal {
public:
    /// How many levels from the top keep their descriptor while deeper ones are gone through.
    static constexpr std::size_t heldLevels = 16;

    enum class Step { next, descend, stop };

    /// What a traversal does with what it meets; every descriptor it is given is the traversal's.
    class Visitor {
    public:
        virtual ~Visitor() = default;
        /// A folder was opened (`fd`) inside a folder on the device `parentDevice`; false leaves
        /// it unlisted and unvisited, and it is never left through `leave`.
        virtual bool enter(int fd, const struct statx& status, dev_t parentDevice) = 0;
        /// Its listing could not be read to its end; the entries read until then are visited.
        virtual void listingFailed(std::error_code error) = 0;
        /// One entry of the folder `folderFd`, as its listing gave it.
        virtual Step visit(int folderFd, const char* name, unsigned char type) = 0;
        /// A folder to descend into could not be opened.
        virtual void openFailed(int folderFd, const char* name, std::error_code error) = 0;
        /// Every entry of the folder `fd` was visited; it is `name` in `parentFd`, and was `opened`
        /// when entered.
        virtual void leave(int parentFd, const char* name, int fd, const DirectoryStamp& opened) = 0;
    };

    /// Goes through the folder `name` of `parentFd`, itself included. Answers why it broke off:
    /// a folder closed on the way could not be reopened as it was (it was moved or replaced);
    /// nothing when it went through or a visitor stopped it.
    std::error_code run(int parentFd, const char* name, Visitor& visitor);

private:
    struct Level {
        FileDescriptor fd;
        DirectoryStamp stamp;
        const char* name = nullptr;
        DirectoryListing listing;
        std::size_t position = 0;
    };

    /// Opens `name` in `parentFd` as the folder of `level`, when the visitor enters it.
    bool open(int parentFd, dev_t parentDevice, const char* name, Level& level, Visitor& visitor);
    /// The descriptor of the folder at `depth`, reopened through its subfolder when it was closed.
    std::error_code reopen(std::size_t depth);

    /// One per depth reached so far; kept, with their buffers, from one run to the next.
    std::vector<Level> levels_;
    std::vector<char> scratch_;
};

} // namespace grubin
