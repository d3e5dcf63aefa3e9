#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "Settings/KeyValueStoring.hpp"

namespace grubin {

/// A key-value store that keeps everything in memory, for tests.
class InMemoryKeyValueStore final : public KeyValueStoring {
public:
    StoredValue read(const std::string& key) const override;
    StorageResult set(std::optional<std::string> value, const std::string& key) override;
    StorageResult setAsideCorrupt(const std::string& key) override;

    /// How many times `set` was called, removals included.
    std::size_t writeCount() const { return writeCount_; }
    /// The bytes last set aside for `key`.
    std::optional<std::string> setAside(const std::string& key) const;

private:
    std::map<std::string, std::string> values_;
    std::map<std::string, std::string> setAside_;
    std::size_t writeCount_ = 0;
};

} // namespace grubin
