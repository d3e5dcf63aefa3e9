/*
 * Finds the top-level Trash entries dated before a cutoff, then lists them (items) or removes them
 * (purge). Both go through forEachOldEntry, which opens each location once and skips a folder
 * already seen. It lists each folder in full before handing its old entries to a visitor, so
 * removals never run during a listing. A GoOn callback is asked before each location and entry;
 * once it says no, the look stops for good and returns the path of the folder it cut short.
 */
#include "Trash/TrashPurger.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <system_error>
#include <string_view>
#include <utility>

#include "Trash/TrashEntryDate.hpp"
#include "Trash/TrashFolder.hpp"
#include "Trash/TrashRemoval.hpp"

namespace grubin {
namespace {

// Days convert to seconds at a fixed length, with no adjustment for clock changes within the span.
constexpr double secondsPerDay = 86400.0;

} // namespace

TrashPurger::TrashPurger(LocalTimeConverter toDate, DateReader dateAdded, uid_t uid, Clock clock)
    : toDate_(std::move(toDate)), dateAdded_(std::move(dateAdded)), uid_(uid), clock_(std::move(clock)) {}

Date TrashPurger::cutoff(std::int64_t days, Date now) {
    // Multiplying by a negative day length moves the date back: 30 days gives now minus 2,592,000
    // seconds, while a negative count gives a date after now.
    return now + static_cast<double>(days) * -secondsPerDay;
}

std::vector<std::filesystem::path> TrashPurger::items(const std::vector<TrashLocation>& locations, Date cutoff,
                                                      const GoOn& goOn,
                                                      std::vector<TrashLocation>* foldersWithItems,
                                                      VolumeFoldersLeft* left) const {
    std::vector<std::filesystem::path> entries;
    // Collects what could not be looked at; only its left part is handed back, and its failures
    // are dropped.
    Result unlisted;
    forEachOldEntry(
        locations, cutoff,
        [&](const TrashFolder& folder, const std::string& name) {
            entries.push_back(folder.path() / name);
            // Entries arrive folder by folder, so only the first entry of each folder adds it;
            // later ones find their folder already last in the list.
            if (!foldersWithItems || (!foldersWithItems->empty() && foldersWithItems->back().path == folder.path())) return;
            const auto location = std::find_if(locations.begin(), locations.end(),
                                               [&](const TrashLocation& each) { return each.path == folder.path(); });
            if (location == locations.end()) return;
            TrashLocation counted = *location;
            // The copy names the folder actually opened, not just the configured path.
            counted.folder = folder.identity();
            foldersWithItems->push_back(std::move(counted));
        },
        unlisted, {}, goOn);
    if (left) *left = unlisted.left;
    return entries;
}

TrashPurger::Result TrashPurger::purge(const std::vector<TrashLocation>& locations, Date cutoff,
                                       RemovalProgress* progress) const {
    Result result;
    bool wasStopped = false;
    // Holds the location the look stopped in, or none when it ran through.
    const auto cutAt = forEachOldEntry(
        locations, cutoff,
        [&](const TrashFolder& folder, const std::string& name) {
            // One line tells of a stop; the entries after it were never tried.
            if (wasStopped) return;
            if (const auto error = removeTrashEntry(folder, name, progress)) {
                result.failures.push_back(removalFailureText(name, error));
                // A cancelled removal stops the rest: later visits return at once, and goOn turns
                // false, ending the look.
                wasStopped = error == std::errc::operation_canceled;
            } else {
                ++result.removed;
            }
        },
        result, removeOrphanTrashInfo, [&] { return !wasStopped && (!progress || !progress->isStopped()); });
    // A cancelled removal already wrote a line telling of the stop, so only a stop from progress
    // adds a line naming the cut folder.
    if (cutAt && !wasStopped) {
        result.failures.push_back(removalFailureText(cutAt->string(), std::make_error_code(std::errc::operation_canceled)));
    }
    return result;
}

std::optional<std::filesystem::path> TrashPurger::forEachOldEntry(const std::vector<TrashLocation>& locations, Date cutoff,
                                  const std::function<void(const TrashFolder&, const std::string&)>& visit,
                                  Result& left, const std::function<void(const TrashFolder&)>& afterFolder,
                                  const GoOn& goOn) const {
    std::vector<std::string>& failures = left.failures;
    // Read once, so every entry in this pass is compared against the same now.
    const Date now = clock_ ? clock_() : Date::systemNow();
    std::set<std::pair<dev_t, ino_t>> seenFolders;
    bool wasCut = false;
    // Once goOn says no it is never asked again, and every later check answers false.
    const auto goesOn = [&] {
        if (!wasCut && goOn && !goOn()) wasCut = true;
        return !wasCut;
    };
    for (const auto& location : locations) {
        // A cut between folders returns the next location's path before that folder is opened.
        if (!goesOn()) return location.path;
        auto opened = TrashFolder::open(location, uid_);
        if (const auto* failure = std::get_if<TrashFolder::Failure>(&opened)) {
            noteUnopenedFolder(location, *failure, failures, left.left);
            continue;
        }
        const auto& folder = std::get<TrashFolder>(opened);
        // A folder reached again under another path is skipped by its device and inode pair.
        if (!seenFolders.emplace(folder.device(), folder.inode()).second) continue;

        // The whole listing comes first, so removals cannot disturb it.
        std::vector<std::string> old;
        const auto listingError = folder.forEachEntry([&](const char* name, unsigned char) {
            // Ignored names are passed over before goOn is asked.
            if (isIgnoredName(name)) return true;
            if (!goesOn()) return false;
            const auto date = dateOf(folder, name, now);
            // An entry with no date is never old, and the comparison is strict, so an entry dated
            // exactly at the cutoff stays.
            if (date && *date < cutoff) old.emplace_back(name);
            return true;
        });
        // A listing error is noted, yet the old entries found before it are still visited.
        if (listingError) noteUnopenedFolder(location, TrashFolder::Failure{true, listingError, false}, failures, left.left);
        // The entries listed before a cut are not visited: visiting them would ask again.
        if (wasCut) return location.path;
        for (const auto& name : old) visit(folder, name);
        if (afterFolder) afterFolder(folder);
    }
    return std::nullopt;
}

std::optional<Date> TrashPurger::dateOf(const TrashFolder& folder, const std::string& name, Date now) const {
    if (dateAdded_) return dateAdded_(folder.path() / name);
    struct statx status {};
    // Status is read without following a symlink or triggering an automount; a failed read leaves
    // the entry undated.
    if (::statx(folder.fd(), name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, trashEntryStatusMask, &status) != 0) {
        return std::nullopt;
    }
    return dateAdded(folder.infoFd(), name, status, toDate_, now);
}

} // namespace grubin
