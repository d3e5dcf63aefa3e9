#include "Settings/InMemoryKeyValueStore.hpp"

namespace grubin {

namespace {

std::optional<std::string> find(const std::map<std::string, std::string>& values, const std::string& key) {
    const auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

} // namespace

std::optional<std::string> InMemoryKeyValueStore::data(const std::string& key) const { return find(values_, key); }

void InMemoryKeyValueStore::set(std::optional<std::string> value, const std::string& key) {
    ++writeCount_;
    if (value) {
        values_[key] = std::move(*value);
    } else {
        values_.erase(key);
    }
}

bool InMemoryKeyValueStore::setAsideCorrupt(const std::string& key) {
    const auto found = values_.find(key);
    if (found == values_.end()) return false;
    setAside_[key] = std::move(found->second);
    values_.erase(found);
    return true;
}

std::optional<std::string> InMemoryKeyValueStore::setAside(const std::string& key) const { return find(setAside_, key); }

} // namespace grubin
