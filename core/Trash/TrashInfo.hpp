#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Calendar.hpp"
#include "Foundation/Date.hpp"

namespace grubin {

/// Turns a wall-clock reading of the user's zone (its weekday not read) into a point in time;
/// nullopt when it names none.
using LocalTimeConverter = std::function<std::optional<Date>(const DateComponents&)>;

/// The converter over `calendar`, which settles the readings that clock changes skip or repeat.
LocalTimeConverter localTimeConverter(Calendar calendar);

/// What an entry's name is followed by in the name of its .trashinfo file.
inline constexpr std::string_view trashInfoSuffix = ".trashinfo";

/// The largest .trashinfo file that is read at all; real ones hold a path and a date.
inline constexpr std::size_t trashInfoSizeLimit = 64 * 1024;

/// The DeletionDate of a .trashinfo text. The text must start with the "[Trash Info]" group,
/// hold only blank lines, comments and key=value lines in it, and name exactly one DeletionDate
/// of the form YYYY-MM-DDThh:mm:ss that exists on the calendar; anything else gives nullopt.
/// The text gives no weekday, so it stays 0. Path= is never looked at.
std::optional<DateComponents> parseTrashInfoDeletionDate(std::string_view text);

/// What identifies one state of a .trashinfo file without reading it.
struct TrashInfoStamp {
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    friend bool operator==(const TrashInfoStamp& lhs, const TrashInfoStamp& rhs);
};

/// The stamp of `<entryName>.trashinfo` in the info folder `infoFd`, when it is a regular file
/// (a symbolic link is not followed and counts as absent).
std::optional<TrashInfoStamp> trashInfoStamp(int infoFd, std::string_view entryName);

/// The text of `<entryName>.trashinfo` in the info folder `infoFd`: opened without following a
/// link and without blocking, only when it is still the regular file `stamp` describes and
/// holds at most trashInfoSizeLimit bytes.
std::optional<std::string> readTrashInfo(int infoFd, std::string_view entryName, const TrashInfoStamp& stamp);

/// Reads `<entryName>.trashinfo` in the info folder `infoFd` into `text` (whose buffer is reused)
/// with no stamp taken beforehand, under the same rules; answers the stamp of what was read.
std::optional<TrashInfoStamp> readTrashInfo(int infoFd, std::string_view entryName, std::string& text);

} // namespace grubin
