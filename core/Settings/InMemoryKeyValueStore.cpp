/*
 * Holds each key's bytes in one map and the copies moved aside in a second; read reports only
 * missing or found, and every change returns success, so the failure paths of other stores never
 * arise here.
 */
#include "Settings/InMemoryKeyValueStore.hpp"

namespace grubin {

namespace {

std::optional<std::string> find(const std::map<std::string, std::string>& values, const std::string& key) {
    const auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

} // namespace

StoredValue InMemoryKeyValueStore::read(const std::string& key) const {
    auto bytes = find(values_, key);
    if (!bytes) return {};
    return StoredValue{StoredValue::State::found, std::move(*bytes), {}};
}

StorageResult InMemoryKeyValueStore::set(std::optional<std::string> value, const std::string& key) {
    // Counted before the branch, so removals count too, even of keys that hold nothing.
    ++writeCount_;
    if (value) {
        values_[key] = std::move(*value);
    } else {
        values_.erase(key);
    }
    return StorageResult::success();
}

// A key holding nothing succeeds with nothing moved; setting aside the same key twice replaces the
// earlier copy, unlike the file store.
StorageResult InMemoryKeyValueStore::setAsideCorrupt(const std::string& key) {
    const auto found = values_.find(key);
    if (found == values_.end()) return StorageResult::success();
    setAside_[key] = std::move(found->second);
    values_.erase(found);
    return StorageResult::success();
}

std::optional<std::string> InMemoryKeyValueStore::setAside(const std::string& key) const { return find(setAside_, key); }

} // namespace grubin
