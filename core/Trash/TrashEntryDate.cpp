/*
 * Works out when a Trash entry arrived in the Trash. The DeletionDate comes from its .trashinfo,
 * read and parsed by the TrashInfo helpers and turned from a local reading into a point in time by
 * the caller's converter. The statx change and birth times serve as fallbacks. The free dateAdded
 * gathers all three and leaves the choice to EntryDates::dateAdded.
 */
#include "Trash/TrashEntryDate.hpp"

namespace grubin {
namespace {

Date dateOf(const struct statx_timestamp& time) {
    // Seconds and nanoseconds are summed into one double: tv_sec 100 and tv_nsec 500000000 give
    // 100.5.
    return Date::fromUnixSeconds(static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9);
}

} // namespace

std::optional<Date> EntryDates::dateAdded(Date now) const {
    // A date that is missing or later than `now` is passed over. With the deletion date an hour
    // ahead of now and the change time a day before, the change time is answered.
    for (const auto& date : {deletion, changed, born}) {
        if (date && !(*date > now)) return date;
    }
    return std::nullopt;
}

EntryDates statusDates(const struct statx& status) {
    EntryDates dates;
    // A time counts only when statx reports it in stx_mask, so a filesystem without birth times
    // leaves `born` empty.
    if (status.stx_mask & STATX_CTIME) dates.changed = dateOf(status.stx_ctime);
    if (status.stx_mask & STATX_BTIME) dates.born = dateOf(status.stx_btime);
    return dates;
}

std::optional<Date> deletionDate(std::string_view trashInfoText, const LocalTimeConverter& toDate) {
    // Without a converter the text is not even parsed.
    if (!toDate) return std::nullopt;
    const auto local = parseTrashInfoDeletionDate(trashInfoText);
    if (!local) return std::nullopt;
    const auto date = toDate(*local);
    // A converter answer that is not finite counts as no date.
    return date && date->isFinite() ? date : std::nullopt;
}

std::optional<Date> deletionDate(int infoFd, std::string_view entryName, const LocalTimeConverter& toDate) {
    std::string text;
    return readTrashInfo(infoFd, entryName, text) ? deletionDate(text, toDate) : std::nullopt;
}

std::optional<Date> deletionDate(int infoFd, std::string_view entryName, const TrashInfoStamp& stamp,
                                 const LocalTimeConverter& toDate) {
    const auto text = readTrashInfo(infoFd, entryName, stamp);
    return text ? deletionDate(*text, toDate) : std::nullopt;
}

std::optional<Date> dateAdded(int infoFd, std::string_view entryName, const struct statx& status,
                              const LocalTimeConverter& toDate, Date now) {
    EntryDates dates = statusDates(status);
    dates.deletion = deletionDate(infoFd, entryName, toDate);
    return dates.dateAdded(now);
}

} // namespace grubin
