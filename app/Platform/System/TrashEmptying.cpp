/*
 * Empties Trash folders by opening each with TrashFolder, listing it whole, removing the entries
 * one at a time, then clearing leftover .trashinfo files. removeTrashContents walks the locations
 * in order and gives up at the first one met after the progress is stopped. It notes each folder
 * it cannot open and skips a folder already emptied under another path. Failure lines and left
 * folders collect in one EmptyingResult.
 */
#include "Platform/System/TrashEmptying.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "Trash/TrashFolder.hpp"
#include "Trash/TrashRemoval.hpp"

namespace grubin {
namespace {

std::string folderFailureText(const TrashLocation& location, std::error_code error) {
    return removalFailureText(location.path.string(), error);
}

// Only a cancellation counts as a stop; any other error is recorded and the removal moves on to
// the next entry.
bool wasStopped(std::error_code error) { return error == std::errc::operation_canceled; }

void emptyFolder(const TrashFolder& folder, const TrashLocation& location, EmptyingResult& result,
                 RemovalProgress* progress) {
    std::vector<std::string>& failures = result.failures;
    // The whole listing comes first, so removals cannot disturb it.
    std::vector<std::string> names;
    // Returning true keeps the listing going to its end.
    const auto listing = folder.forEachEntry([&names](const char* name, unsigned char) {
        if (std::string_view(name) != ".DS_Store") names.emplace_back(name);
        return true;
    });
    if (listing) {
        // A folder that opened but could not be listed is noted the same way as an unopened one,
        // and nothing in it is removed.
        noteUnopenedFolder(location, TrashFolder::Failure{true, listing, false}, failures, result.left);
        return;
    }
    for (const auto& name : names) {
        const auto error = removeTrashEntry(folder, name, progress);
        if (!error) continue;
        failures.push_back(removalFailureText(name, error));
        // A stop ends this folder right after its line, so the leftover .trashinfo cleanup is
        // skipped.
        if (wasStopped(error)) return;
    }
    removeOrphanTrashInfo(folder);
}

} // namespace

EmptyingResult removeTrashContents(const std::vector<TrashLocation>& locations, uid_t uid, RemovalProgress* progress) {
    EmptyingResult result;
    std::vector<std::string>& failures = result.failures;
    // A device and inode pair identifies one folder, whatever path reached it.
    std::set<std::pair<dev_t, ino_t>> emptiedFolders;
    for (const auto& location : locations) {
        if (progress && progress->isStopped()) {
            // Only the first location not reached gets the cancel line; the later ones get none.
            failures.push_back(folderFailureText(location, std::make_error_code(std::errc::operation_canceled)));
            break;
        }
        auto opened = TrashFolder::open(location, uid);
        if (const auto* failure = std::get_if<TrashFolder::Failure>(&opened)) {
            noteUnopenedFolder(location, *failure, failures, result.left);
            continue;
        }
        const auto& folder = std::get<TrashFolder>(opened);
        // A folder reached under a second name (a bind mount, say) was emptied already.
        if (!emptiedFolders.emplace(folder.device(), folder.inode()).second) continue;
        emptyFolder(folder, location, result, progress);
    }
    return result;
}

} // namespace grubin
