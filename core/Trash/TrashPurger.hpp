#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Models/TrashSnapshot.hpp"
#include "Trash/TrashInfo.hpp"
#include "Trash/TrashRemoval.hpp"

namespace grubin {

class RemovalProgress;

/// Lists and removes for good the top-level entries put into the Trash before a date, in
/// genuine Trash folders only. Each folder is opened once, and its entries are listed and
/// removed relative to that descriptor.
class TrashPurger {
public:
    struct Result {
        std::int64_t removed = 0;
        /// "name: description" per entry that stayed, in the order the removals were tried.
        std::vector<std::string> failures;
        /// The volumes' folders left as they were, as a whole.
        VolumeFoldersLeft left{};

        friend bool operator==(const Result&, const Result&) = default;
    };

    /// When an entry counts as put into the Trash; nullopt when it has no date.
    using DateReader = std::function<std::optional<Date>(const std::filesystem::path& entry)>;

    /// With no `dateAdded`, an entry's date is its .trashinfo DeletionDate (through `toDate`),
    /// else its status-change time, else its birth time, the first of them not later than now (by
    /// `clock`, else the system's clock).
    explicit TrashPurger(LocalTimeConverter toDate, DateReader dateAdded = {}, uid_t uid = ::getuid(), Clock clock = {});

    /// `now` less `days` days of 86400 seconds.
    static Date cutoff(std::int64_t days, Date now);

    /// Asked before each entry is looked at; false ends the look there.
    using GoOn = std::function<bool()>;

    /// The entries dated strictly before `cutoff`, location after location, each in listing order;
    /// of the folders looked at in full before `goOn` (when set) said no. `foldersWithItems`, when
    /// given, receives the locations in which some were found, each naming the very folder; `left`,
    /// what could not be looked at of the volumes' folders.
    std::vector<std::filesystem::path> items(const std::vector<TrashLocation>& locations, Date cutoff,
                                             const GoOn& goOn = {},
                                             std::vector<TrashLocation>* foldersWithItems = nullptr,
                                             VolumeFoldersLeft* left = nullptr) const;

    /// Removes what `items` lists; each failure leaves its entry and the next ones are still tried.
    /// A Trash folder of this computer's that exists but cannot be listed is a failure too, named
    /// by its path; a volume's goes to `left`.
    /// .trashinfo files without their entry go as well, whatever their date; they are not counted.
    /// What goes is told to `progress` as it goes; stopped, the purge ends with a line for the
    /// entry or the folder it cut short.
    Result purge(const std::vector<TrashLocation>& locations, Date cutoff, RemovalProgress* progress = nullptr) const;

private:
    /// Calls `visit` with each genuine folder's entries dated before `cutoff`, then `afterFolder`
    /// (when set) with the folder; a folder reached under a second name is visited once. Folders
    /// that cannot be opened or listed, or are no longer the ones found, go to `left`. Once `goOn` says no,
    /// the look ends and names the folder it cut short.
    std::optional<std::filesystem::path> forEachOldEntry(const std::vector<TrashLocation>& locations, Date cutoff,
                         const std::function<void(const TrashFolder&, const std::string&)>& visit,
                         Result& left, const std::function<void(const TrashFolder&)>& afterFolder,
                         const GoOn& goOn) const;
    std::optional<Date> dateOf(const TrashFolder& folder, const std::string& name, Date now) const;

    LocalTimeConverter toDate_;
    DateReader dateAdded_;
    uid_t uid_;
    Clock clock_;
};

} // namespace grubin
