#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Date.hpp"

namespace grubin {

/// A wall-clock reading without a zone, as a .trashinfo file's DeletionDate holds it.
struct LocalDateTime {
    int year = 0;
    int month = 0;  ///< 1...12
    int day = 0;    ///< 1...31, valid for the month
    int hour = 0;   ///< 0...23
    int minute = 0; ///< 0...59
    int second = 0; ///< 0...59

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

/// Turns a wall-clock reading of the user's zone into a point in time; nullopt when it names none.
using LocalTimeConverter = std::function<std::optional<Date>(const LocalDateTime&)>;

/// The largest .trashinfo file that is read at all; real ones hold a path and a date.
inline constexpr std::size_t trashInfoSizeLimit = 64 * 1024;

/// The DeletionDate of a .trashinfo text. The text must start with the "[Trash Info]" group,
/// hold only blank lines, comments and key=value lines in it, and name exactly one DeletionDate
/// of the form YYYY-MM-DDThh:mm:ss that exists on the calendar; anything else gives nullopt.
/// Path= is never looked at.
std::optional<LocalDateTime> parseTrashInfoDeletionDate(std::string_view text);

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

} // namespace grubin
