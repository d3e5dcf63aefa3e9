#include "Settings/WriteBehindKeyValueStore.hpp"

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "Foundation/MainLoopRelay.hpp"
#include "Foundation/SerialQueue.hpp"

namespace grubin {

namespace {

constexpr const char* writerLabel = "app.grubin.settings-writer";

} // namespace

// Shared by the store and its writer, so that a writer left waiting on the disk after the store
// is gone still has everything it uses.
struct WriteBehindKeyValueStore::State {
    /// What is still to be done under a key whose write has not begun.
    struct Change {
        bool isSave = false;
        std::optional<std::string> value;
    };

    explicit State(std::shared_ptr<KeyValueStoring> storage) : storage(std::move(storage)) {}

    /// Records `change` under `key`; answers whether the key was not waiting for its write yet.
    template <typename Apply>
    bool take(const std::string& key, Apply&& apply) {
        const std::lock_guard lock(mutex);
        const auto [change, isNew] = waiting.try_emplace(key);
        apply(change->second);
        return isNew;
    }

    /// On the writer: makes what is waiting under `key` and keeps its outcome for the main thread.
    void write(const std::string& key) {
        Change change;
        bool setsAside = false;
        {
            const std::lock_guard lock(mutex);
            const auto found = waiting.find(key);
            if (found == waiting.end()) return;
            change = std::move(found->second);
            waiting.erase(found);
            setsAside = mustSetAside.contains(key);
        }
        StorageOutcome outcome{key, change.isSave, change.value, StorageResult::success()};
        if (setsAside) {
            outcome.result = storage->setAsideCorrupt(key);
            if (!outcome.result.succeeded()) {
                // What could not be kept aside is never saved over; the key's next write tries again.
                outcome.result.failure += "; nothing is saved over it";
            } else {
                const std::lock_guard lock(mutex);
                mustSetAside.erase(key);
            }
        }
        if (change.isSave && outcome.result.succeeded()) {
            std::string setAsideNote = std::move(outcome.result.note);
            outcome.result = storage->set(std::move(change.value), key);
            if (outcome.result.note.empty()) outcome.result.note = std::move(setAsideNote);
        }
        const std::lock_guard lock(mutex);
        outcomes.push_back(std::move(outcome));
    }

    const std::shared_ptr<KeyValueStoring> storage;
    std::mutex mutex;
    /// What this run last set or read under each key.
    std::map<std::string, StoredValue> known;
    std::map<std::string, Change> waiting;
    /// Keys whose stored value must be set aside before anything is written under them.
    std::set<std::string> mustSetAside;
    /// Made or failed, not told yet.
    std::deque<StorageOutcome> outcomes;
};

WriteBehindKeyValueStore::WriteBehindKeyValueStore(std::shared_ptr<KeyValueStoring> storage, MainLoop& mainLoop)
    : state_(std::make_shared<State>(std::move(storage))),
      relay_(std::make_shared<MainLoopRelay>(mainLoop)),
      writer_(std::make_unique<SerialQueue>(writerLabel, SerialQueue::Ending::leavesRunningTask)) {}

WriteBehindKeyValueStore::~WriteBehindKeyValueStore() { relay_->close(); }

StoredValue WriteBehindKeyValueStore::read(const std::string& key) const {
    {
        const std::lock_guard lock(state_->mutex);
        if (const auto found = state_->known.find(key); found != state_->known.end()) return found->second;
    }
    StoredValue value = state_->storage->read(key);
    const std::lock_guard lock(state_->mutex);
    // A change made meanwhile is newer than what was read.
    return state_->known.try_emplace(key, std::move(value)).first->second;
}

StorageResult WriteBehindKeyValueStore::set(std::optional<std::string> value, const std::string& key) {
    StoredValue known = value ? StoredValue{StoredValue::State::found, *value, {}} : StoredValue{};
    const bool isNew = state_->take(key, [&](State::Change& change) {
        state_->known[key] = std::move(known);
        change.isSave = true;
        change.value = std::move(value);
    });
    if (isNew) writeLater(key);
    return StorageResult::pending();
}

StorageResult WriteBehindKeyValueStore::setAsideCorrupt(const std::string& key) {
    const bool isNew = state_->take(key, [&](State::Change&) {
        state_->known[key] = StoredValue{};
        state_->mustSetAside.insert(key);
    });
    if (isNew) writeLater(key);
    return StorageResult::pending();
}

void WriteBehindKeyValueStore::writeLater(const std::string& key) {
    writer_->post([state = state_, relay = relay_, alive = std::weak_ptr<int>(lifetime_), this, key] {
        state->write(key);
        relay->post([alive, this] {
            if (!alive.expired()) tellOutcomes();
        });
    });
}

void WriteBehindKeyValueStore::flush() {
    writer_->waitUntilIdle();
    tellOutcomes();
}

void WriteBehindKeyValueStore::tellOutcomes() {
    std::deque<StorageOutcome> outcomes;
    {
        const std::lock_guard lock(state_->mutex);
        outcomes.swap(state_->outcomes);
    }
    for (const auto& outcome : outcomes) finished_.emit(outcome);
}

} // namespace grubin
