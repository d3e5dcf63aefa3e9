#include "Trash/TrashEntryDate.hpp"

namespace grubin {
namespace {

Date dateOf(const struct statx_timestamp& time) {
    return Date::fromUnixSeconds(static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9);
}

} // namespace

std::optional<Date> statusDate(const struct statx& status) {
    if (status.stx_mask & STATX_CTIME) return dateOf(status.stx_ctime);
    if (status.stx_mask & STATX_BTIME) return dateOf(status.stx_btime);
    return std::nullopt;
}

std::optional<Date> deletionDate(int infoFd, std::string_view entryName, const LocalTimeConverter& toDate) {
    const auto stamp = trashInfoStamp(infoFd, entryName);
    return stamp ? deletionDate(infoFd, entryName, *stamp, toDate) : std::nullopt;
}

std::optional<Date> deletionDate(int infoFd, std::string_view entryName, const TrashInfoStamp& stamp,
                                 const LocalTimeConverter& toDate) {
    if (!toDate) return std::nullopt;
    const auto text = readTrashInfo(infoFd, entryName, stamp);
    const auto local = text ? parseTrashInfoDeletionDate(*text) : std::nullopt;
    if (!local) return std::nullopt;
    const auto date = toDate(*local);
    return date && date->isFinite() ? date : std::nullopt;
}

std::optional<Date> dateAdded(int infoFd, std::string_view entryName, const struct statx& status,
                              const LocalTimeConverter& toDate) {
    if (auto date = deletionDate(infoFd, entryName, toDate)) return date;
    return statusDate(status);
}

} // namespace grubin
