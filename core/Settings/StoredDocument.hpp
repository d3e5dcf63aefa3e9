#pragma once

#include <optional>
#include <string>
#include <utility>

#include "Settings/KeyValueStoring.hpp"

namespace grubin {

/// The one document a record is kept as, under its key. What is stored there but cannot be the
/// record (too large, not a file, not the record's form) is never saved over: it is set aside
/// beside it before the first save takes its place, and a save is refused while it cannot be.
/// What cannot be read at all is left to the storage, which refuses saves under its key. Main
/// thread only, like the records.
class StoredDocument {
public:
    /// `storage` outlives the document.
    StoredDocument(KeyValueStoring& storage, std::string key) : storage_(storage), key_(std::move(key)) {}

    const std::string& key() const { return key_; }

    /// Reads the stored bytes and decodes them with `decode` (bytes -> optional record); nullopt
    /// when nothing usable is stored, and what was stored but did not decode is set aside at the
    /// next save.
    template <typename Decode>
    auto load(Decode&& decode) -> decltype(decode(std::string())) {
        auto bytes = readUsableBytes();
        if (!bytes) return std::nullopt;
        auto decoded = decode(*bytes);
        if (!decoded) mustSetAside_ = true;
        return decoded;
    }

    /// Saves `bytes` under the key, first setting aside what `load` could not use.
    StorageResult save(std::string bytes);

private:
    std::optional<std::string> readUsableBytes();

    KeyValueStoring& storage_;
    std::string key_;
    /// The stored value could not be used: it is set aside before anything replaces it.
    bool mustSetAside_ = false;
};

} // namespace grubin
