#include "Platform/System/TrashActions.hpp"

#include <utility>

#include "Foundation/SerialQueue.hpp"
#include "Platform/System/TrashEmptying.hpp"
#include "Trash/TrashLocationResolver.hpp"
#include "Trash/TrashPurger.hpp"

namespace grubin {
namespace {

/// Tells a removal's progress that its remover is at work for as long as this lives, so that the
/// one who stopped it can wait for what it was in the middle of.
class RemoverAtWork {
public:
    explicit RemoverAtWork(RemovalProgress* progress) : progress_(progress) {
        if (progress_) progress_->begin();
    }
    ~RemoverAtWork() {
        if (progress_) progress_->end();
    }
    RemoverAtWork(const RemoverAtWork&) = delete;
    RemoverAtWork& operator=(const RemoverAtWork&) = delete;

private:
    RemovalProgress* progress_;
};

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

} // namespace

std::shared_ptr<TrashActions> TrashActions::make(MainLoop& mainLoop, LocalTimeConverter toDate,
                                                 std::shared_ptr<SystemSound> sound,
                                                 std::shared_ptr<FileManager> fileManager, LocationSource locations,
                                                 uid_t uid) {
    return std::shared_ptr<TrashActions>(new TrashActions(mainLoop, std::move(toDate), std::move(sound),
                                                          std::move(fileManager), std::move(locations), uid));
}

TrashActions::TrashActions(MainLoop& mainLoop, LocalTimeConverter toDate, std::shared_ptr<SystemSound> sound,
                           std::shared_ptr<FileManager> fileManager, LocationSource locations, uid_t uid)
    : mainLoop_(mainLoop),
      toDate_(std::move(toDate)),
      sound_(std::move(sound)),
      fileManager_(std::move(fileManager)),
      locations_(locations ? std::move(locations) : allTrashLocations),
      uid_(uid),
      queue_(std::make_shared<SerialQueue>(queueLabel)) {}

TrashActions::~TrashActions() = default;

void TrashActions::emptyTrash(bool playSound, Completion completion, std::shared_ptr<RemovalProgress> progress) {
    std::weak_ptr<TrashActions> weakSelf = weak_from_this();
    // Every request holds the queue, so dropping the service never waits for a deletion under way.
    queue_->post([weakSelf, queue = queue_, locations = locations_, uid = uid_, sound = sound_, mainLoop = &mainLoop_, playSound,
                  completion = std::move(completion), progress = std::move(progress)] {
        if (weakSelf.expired()) return;
        const std::vector<TrashLocation> folders = locations();
        const auto failures = [&] {
            const RemoverAtWork atWork(progress.get());
            return removeTrashContents(folders, uid, progress.get());
        }();
        const auto outcome = failures.empty() ? Outcome::emptied() : Outcome::failed(joinedLines(failures));
        // The sound is queued first, so it starts before the caller learns the outcome.
        if (failures.empty() && playSound && sound) mainLoop->post([sound] { sound->emptyTrash(); });
        mainLoop->post([completion, outcome] {
            if (completion) completion(outcome);
        });
    });
}

void TrashActions::emptyItems(std::vector<TrashLocation> locations, Date cutoff, bool playSound,
                              Completion completion, std::shared_ptr<RemovalProgress> progress) {
    // Holds the queue but not the service: the removal finishes even when the service goes first.
    queue_->post([queue = queue_, locations = std::move(locations), cutoff, toDate = toDate_, uid = uid_,
                  sound = sound_, mainLoop = &mainLoop_, playSound, completion = std::move(completion),
                  progress = std::move(progress)] {
        const auto result = [&] {
            const RemoverAtWork atWork(progress.get());
            return TrashPurger(toDate, {}, uid).purge(locations, cutoff, progress.get());
        }();
        const auto outcome = result.failures.empty() ? Outcome::emptied() : Outcome::failed(joinedLines(result.failures));
        if (result.failures.empty() && result.removed > 0 && playSound && sound) {
            mainLoop->post([sound] { sound->emptyTrash(); });
        }
        mainLoop->post([completion, outcome] {
            if (completion) completion(outcome);
        });
    });
}

void TrashActions::openTrash(const std::filesystem::path& folder) {
    if (fileManager_) fileManager_->showFolder(folder);
}

void TrashActions::reveal(const std::filesystem::path& item) {
    if (fileManager_) fileManager_->showItem(item);
}

std::vector<TrashLocation> TrashActions::allTrashLocations() {
    return TrashLocationResolver::forCurrentUser().resolve(TrashLocationOptions{true, true});
}

} // namespace grubin
