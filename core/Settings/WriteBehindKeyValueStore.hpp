#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Foundation/Signal.hpp"
#include "Settings/KeyValueStoring.hpp"

namespace grubin {

class MainLoop;
class MainLoopRelay;
class SerialQueue;

/// What became of a change that a write-behind store made on its writer.
struct StorageOutcome {
    std::string key;
    /// Whether a value was to be stored or removed; not when only setting aside was asked.
    bool isSave = false;
    /// What was to be stored; none: a removal.
    std::optional<std::string> value;
    /// How the change went; its note says where a value set aside first is kept.
    StorageResult result;
};

/// Storage in front of another whose calls may wait on a disk that does not answer: changes are
/// taken at once and made on a writer thread of this store's own, one key at a time in the order
/// the keys were changed; a key changed again before its write began is written once, with its
/// latest value. Reads answer what this run last set, or read, under the key, so only a key's
/// first read reaches the storage (on the reading thread). The outcome of each change is told
/// on the main loop through `finished`. Reads and changes from any thread; `finished` and
/// `flush` on the main thread.
class WriteBehindKeyValueStore final : public KeyValueStoring {
public:
    /// `storage` must take a read on one thread while it writes on another.
    WriteBehindKeyValueStore(std::shared_ptr<KeyValueStoring> storage, MainLoop& mainLoop);
    /// Drops the changes whose write has not begun; a write under way finishes alone, unwaited.
    ~WriteBehindKeyValueStore() override;
    WriteBehindKeyValueStore(const WriteBehindKeyValueStore&) = delete;
    WriteBehindKeyValueStore& operator=(const WriteBehindKeyValueStore&) = delete;

    StoredValue read(const std::string& key) const override;
    /// Takes the change; answers `StorageResult::pending()`.
    StorageResult set(std::optional<std::string> value, const std::string& key) override;
    /// The stored value is set aside on the writer before the key's next write, and nothing is
    /// written under the key until that has worked; answers `StorageResult::pending()`.
    StorageResult setAsideCorrupt(const std::string& key) override;

    const Signal<const StorageOutcome&>& finished() const { return finished_; }

    /// Waits, however long the disk takes, until every change taken so far is made or has failed,
    /// and tells their outcomes now. For the end of the program, whose deadline bounds the wait.
    void flush();

private:
    struct State;

    /// Has the writer write `key` once it comes to it.
    void writeLater(const std::string& key);
    void tellOutcomes();

    std::shared_ptr<State> state_;
    std::shared_ptr<MainLoopRelay> relay_;
    std::unique_ptr<SerialQueue> writer_;
    Signal<const StorageOutcome&> finished_;
    /// Outcomes posted to the main loop are told only while this lives.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>();
};

} // namespace grubin
