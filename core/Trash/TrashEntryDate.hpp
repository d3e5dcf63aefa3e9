#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Date.hpp"
#include "Trash/TrashInfo.hpp"

namespace grubin {

/// Where an entry's date of arrival in the Trash may come from, in the order they are tried.
struct EntryDates {
    /// The DeletionDate of its .trashinfo.
    std::optional<Date> deletion;
    /// Its status-change time.
    std::optional<Date> changed;
    /// Its birth time.
    std::optional<Date> born;

    /// The first of them that is not later than `now`: a date still to come (a wrong clock, a
    /// hand-made .trashinfo) says nothing of when the entry arrived.
    std::optional<Date> dateAdded(Date now) const;
};

/// The status-change and birth times of one statx answer; no DeletionDate.
EntryDates statusDates(const struct statx& status);

/// The DeletionDate of the entry's .trashinfo in `infoFd`, as a point in time; nullopt when the
/// file is missing, unreadable or malformed, or the date names no moment.
std::optional<Date> deletionDate(int infoFd, std::string_view entryName, const LocalTimeConverter& toDate);
/// The same, for the .trashinfo file in the state `stamp` describes.
std::optional<Date> deletionDate(int infoFd, std::string_view entryName, const TrashInfoStamp& stamp,
                                 const LocalTimeConverter& toDate);
/// The DeletionDate in a .trashinfo text.
std::optional<Date> deletionDate(std::string_view trashInfoText, const LocalTimeConverter& toDate);

/// The entry's date of arrival in the Trash as `EntryDates::dateAdded` picks it.
std::optional<Date> dateAdded(int infoFd, std::string_view entryName, const struct statx& status,
                              const LocalTimeConverter& toDate, Date now);

/// The statx fields the Trash code reads, asked without following a link.
inline constexpr unsigned trashEntryStatusMask =
    STATX_TYPE | STATX_MODE | STATX_INO | STATX_BLOCKS | STATX_CTIME | STATX_MTIME | STATX_BTIME;

} // namespace grubin
