#pragma once

#include <sys/stat.h>

#include <optional>
#include <string_view>

#include "Foundation/Date.hpp"
#include "Trash/TrashInfo.hpp"

namespace grubin {

/// The status-change time of one statx answer, else its birth time, else nullopt.
std::optional<Date> statusDate(const struct statx& status);

/// The DeletionDate of the entry's .trashinfo in `infoFd`, as a point in time; nullopt when the
/// file is missing, unreadable or malformed, or the date names no moment.
std::optional<Date> deletionDate(int infoFd, std::string_view entryName, const LocalTimeConverter& toDate);
/// The same, for the .trashinfo file in the state `stamp` describes.
std::optional<Date> deletionDate(int infoFd, std::string_view entryName, const TrashInfoStamp& stamp,
                                 const LocalTimeConverter& toDate);

/// The entry's date of arrival in the Trash: its DeletionDate, else `statusDate`.
std::optional<Date> dateAdded(int infoFd, std::string_view entryName, const struct statx& status,
                              const LocalTimeConverter& toDate);

/// The statx fields the Trash code reads, asked without following a link.
inline constexpr unsigned trashEntryStatusMask =
    STATX_TYPE | STATX_MODE | STATX_INO | STATX_BLOCKS | STATX_CTIME | STATX_MTIME | STATX_BTIME;

} // namespace grubin
