/*
 * Finds each volume's Trash on that volume's own VolumeWork line, so the main thread never blocks.
 * A look lists the volumes, asks each one this search has no question out for, and arms a timer
 * for the answer wait. Answers come back through the relay to takeAnswer, which files them by
 * volume key and reports once all are in or the timer fires; after that first report every later
 * answer reports the whole outcome again. Questions is shared with the worker threads, and self_
 * lets posted work notice the search is gone.
 */
#include "Trash/VolumeTrashSearch.hpp"

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

#include "Trash/VolumeWork.hpp"

namespace grubin {
namespace {

/// The same for the same volume (`MountedVolume::isSameVolume`).
std::string questionKey(const MountedVolume& volume) {
    // Mount point and device numbers together, split by a newline, so a different device mounted
    // at the same point gets a different key.
    return volume.mountPoint.string() + '\n' + std::to_string(volume.major) + ':' + std::to_string(volume.minor);
}

} // namespace

/// The volumes whose question is still out; shared with the threads that ask them.
struct VolumeTrashSearch::Questions {
    std::mutex mutex;
    std::set<std::string> outstanding;

    /// Whether the volume is to be asked now: not while its earlier question is still out.
    bool open(const std::string& key) {
        const std::lock_guard lock(mutex);
        // insert's second is false when the key is already there, so a volume listed twice, or one
        // still busy with an earlier look's question, is not asked again.
        return outstanding.insert(key).second;
    }
    void close(const std::string& key) {
        const std::lock_guard lock(mutex);
        outstanding.erase(key);
    }
};

VolumeTrashSearch::Sources VolumeTrashSearch::forCurrentUser() {
    return Sources{
        .volumes = [] { return TrashLocationResolver::forCurrentUser().volumesWithTrash(); },
        .probe = [uid = ::getuid()](const MountedVolume& volume) { return TrashLocationResolver::lookForTrash(volume, uid); },
    };
}

VolumeTrashSearch::VolumeTrashSearch(MainLoop& mainLoop, Sources sources)
    : mainLoop_(mainLoop),
      sources_(std::move(sources)),
      questions_(std::make_shared<Questions>()),
      relay_(std::make_shared<MainLoopRelay>(mainLoop)),
      self_(std::make_shared<VolumeTrashSearch*>(this)) {}

VolumeTrashSearch::~VolumeTrashSearch() { relay_->close(); }

void VolumeTrashSearch::look(Report report) {
    cancel();
    // With no volume source the look is empty, and the timer below fires with zero delay, so the
    // report still comes from the main loop rather than from within look.
    look_.emplace(Look{sources_.volumes ? sources_.volumes() : std::vector<MountedVolume>{}, {}, std::move(report), {}});
    for (const MountedVolume& volume : look_->volumes) {
        const std::string key = questionKey(volume);
        if (questions_->open(key)) ask(volume, key);
    }
    std::weak_ptr<VolumeTrashSearch*> weakSelf = self_;
    look_->limit = mainLoop_.postAfter(look_->volumes.empty() ? 0 : sources_.answerWait, [weakSelf] {
        if (auto self = weakSelf.lock()) (*self)->report();
    });
}

void VolumeTrashSearch::cancel() { look_.reset(); }

void VolumeTrashSearch::ask(const MountedVolume& volume, const std::string& key) {
    std::weak_ptr<VolumeTrashSearch*> weakSelf = self_;
    const bool isAsked = VolumeWork::shared().post(
        volume.mountPoint.string(), [questions = questions_, relay = relay_, probe = sources_.probe, volume, key, weakSelf] {
            VolumeTrash found = probe ? probe(volume) : VolumeTrash{};
            // Closed on the worker before the answer reaches the main thread, so a look started in
            // between may ask the volume once more.
            questions->close(key);
            relay->post([weakSelf, key, found = std::move(found)]() mutable {
                if (auto self = weakSelf.lock()) (*self)->takeAnswer(key, std::move(found));
            });
        });
    // No thread to spare: the volume stays outstanding and is asked at the next look.
    if (!isAsked) questions_->close(key);
}

void VolumeTrashSearch::takeAnswer(const std::string& key, VolumeTrash found) {
    // An answer for a cancelled look, or for a volume the current look did not list, is dropped;
    // one asked by an earlier look still counts if the current look lists the volume.
    if (!look_) return;
    const bool isAsked = std::any_of(look_->volumes.begin(), look_->volumes.end(),
                                     [&](const MountedVolume& volume) { return questionKey(volume) == key; });
    if (!isAsked) return;
    look_->answers.insert_or_assign(key, std::move(found));
    // Before the first report every volume must answer; after it each answer is reported at once.
    if (look_->isReported || look_->answers.size() == look_->volumes.size()) report();
}

void VolumeTrashSearch::report() {
    if (!look_) return;
    look_->isReported = true;
    // Keeps the timer from reporting again when every answer came before the wait passed.
    look_->limit.cancel();
    Outcome outcome;
    for (const MountedVolume& volume : look_->volumes) {
        const auto answer = look_->answers.find(questionKey(volume));
        outcome.push_back({volume, answer == look_->answers.end() ? std::nullopt : std::optional(answer->second)});
    }
    // The report may start the next look, which replaces this one.
    const Report report = look_->report;
    if (report) report(std::move(outcome));
}

} // namespace grubin
