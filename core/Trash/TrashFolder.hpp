#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>

#include "Foundation/FileDescriptor.hpp"
#include "Models/TrashSnapshot.hpp"

namespace grubin {

/// A Trash folder opened once and verified, so that everything read or deleted in it is reached
/// through its descriptor and never through a path that could be re-resolved.
///
/// From the folder's base down, no symbolic link is followed: for the home and iCloud Drive
/// Trash the folder itself; for a volume's `$topdir/.Trash-$uid/files` or
/// `$topdir/.Trash/$uid/files` every component below the mount point. A volume's per-user folder
/// and its files folder must be owned by the user, and a shared `.Trash` must carry the sticky
/// bit. A volume's location that names the mount it was found on opens only while its top folder
/// and the folder itself are on that mount, and one that names the folder measured only while it is
/// still that folder. A folder named `files` has its `.trashinfo` files in the
/// `info` folder beside it.
class TrashFolder {
public:
    struct Failure {
        /// False when a volume's folder is plainly not a genuine Trash (not there, a link, another
        /// user's) or not the one its location names: nothing in it may be touched.
        bool isGenuine = true;
        /// Why a folder that may hold items could not be opened or checked (its volume's server
        /// gone, an I/O error, no permission, no descriptor to spare); empty when not genuine.
        std::error_code error;
        /// The folder is not on the volume its location was found on, or not the folder it was
        /// measured as: that volume is gone, or another is mounted in its place. It is not
        /// genuine either.
        bool isVolumeReplaced = false;
    };

    static std::variant<TrashFolder, Failure> open(const TrashLocation& location, uid_t uid = ::getuid());
    /// Checks a volume's folder as `open` does, without opening it for reading: none when it is
    /// genuine (and for the home and iCloud Drive folders), else why not.
    static std::optional<Failure> check(const TrashLocation& location, uid_t uid = ::getuid());

    const std::filesystem::path& path() const { return path_; }
    /// The folder, the base of every *at call on its entries.
    int fd() const { return folder_.get(); }
    /// The info folder beside it, or -1 when it has none.
    int infoFd() const { return info_.get(); }
    dev_t device() const { return device_; }
    ino_t inode() const { return inode_; }
    /// For a volume's folder, which folder it is; none for the others.
    const std::optional<FolderIdentity>& identity() const { return identity_; }

    /// Calls `visit` with each direct entry's name and directory-entry type (DT_*), in listing
    /// order, leaving out "." and ".."; stops early when `visit` answers false.
    std::error_code forEachEntry(const std::function<bool(const char* name, unsigned char type)>& visit) const;

private:
    TrashFolder() = default;

    std::filesystem::path path_;
    FileDescriptor folder_;
    FileDescriptor info_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::optional<FolderIdentity> identity_;
};

/// Whether a location may be trusted as a real Trash folder before anything in it is measured or
/// deleted: home and iCloud Drive locations always; a volume's only when it opens as above.
bool isGenuine(const TrashLocation& location, uid_t uid = ::getuid());

/// True when `path` itself (a final symbolic link not followed) is a directory.
bool isRealDirectory(const std::filesystem::path& path);

/// Folder bookkeeping files that are not items in the Trash: never counted, aged or removed.
inline bool isIgnoredName(std::string_view name) { return name == ".DS_Store" || name == ".localized"; }

} // namespace grubin
