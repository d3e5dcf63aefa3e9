#pragma once

#include <optional>
#include <string>

namespace grubin {

/// Storage for the persisted records: one JSON document of bytes per key ("Grubin.Settings",
/// "Grubin.Ledger", ...). Writes report nothing; the bytes read back are the bytes written.
class KeyValueStoring {
public:
    virtual ~KeyValueStoring() = default;

    /// The bytes stored under `key`, or nullopt when there are none.
    virtual std::optional<std::string> data(const std::string& key) const = 0;

    /// Stores `value` under `key`; nullopt removes the key.
    virtual void set(std::optional<std::string> value, const std::string& key) = 0;

    /// Moves the bytes under `key`, which could not be read, out of the way and keeps them, so
    /// that the next save does not destroy what the user had. Afterwards `data(key)` is nullopt.
    /// Returns whether anything was set aside; a storage that cannot keep them returns false.
    virtual bool setAsideCorrupt(const std::string& key) {
        (void)key;
        return false;
    }
};

} // namespace grubin
