#pragma once

#include <optional>
#include <string>

namespace grubin {

/// What one read found under a key.
struct StoredValue {
    enum class State {
        /// Nothing is stored under the key.
        missing,
        /// `bytes` hold what is stored.
        found,
        /// Something is stored that can never be a record (too large, not a file): it is set
        /// aside before a save takes its place.
        undecodable,
        /// Something is stored that could not be read now (no permission, an I/O error): it is
        /// left untouched, and saves under the key are refused.
        unreadable,
    };

    State state = State::missing;
    std::string bytes;
    /// Why the stored value could not be used, for a person; empty unless undecodable or unreadable.
    std::string failure;
    /// The system's error number that made it unreadable; 0 otherwise.
    int error = 0;
};

/// How a change of storage went.
struct StorageResult {
    /// Empty when the change was made; otherwise why not, for a person.
    std::string failure;
    /// The system's error number behind a failure (EROFS, ENOSPC, ...); 0 after a change was made.
    int error = 0;
    /// What a person should know of a change that was made (where a value set aside is kept now);
    /// usually empty.
    std::string note;
    /// The change was taken and is made later: how it went is told then, by the storage's own means.
    bool isPending = false;

    /// The change was made, or taken to be made later.
    bool succeeded() const { return failure.empty(); }
    static StorageResult success(std::string note = {}) { return {{}, 0, std::move(note), false}; }
    static StorageResult failed(std::string why, int error) { return {std::move(why), error, {}, false}; }
    static StorageResult pending() { return {{}, 0, {}, true}; }
};

/// Storage for the persisted records: one JSON document of bytes per key ("Grubin.Settings",
/// "Grubin.Ledger", ...). The bytes read back are the bytes written.
class KeyValueStoring {
public:
    virtual ~KeyValueStoring() = default;

    virtual StoredValue read(const std::string& key) const = 0;

    /// The bytes stored under `key`, or nullopt when a read finds none it can give.
    std::optional<std::string> data(const std::string& key) const {
        StoredValue value = read(key);
        if (value.state != StoredValue::State::found) return std::nullopt;
        return std::move(value.bytes);
    }

    /// Stores `value` under `key`; nullopt removes the key.
    virtual StorageResult set(std::optional<std::string> value, const std::string& key) = 0;

    /// Moves the value under `key`, which could not be used, out of the way and keeps it, so that
    /// the next save does not destroy what the user had; nothing kept earlier is replaced.
    /// Succeeds when nothing is left under the key that a save could destroy (also when nothing
    /// was stored), with a note of where the value is kept when one was set aside; on failure
    /// nothing may be saved under the key.
    virtual StorageResult setAsideCorrupt(const std::string& key) = 0;
};

} // namespace grubin
