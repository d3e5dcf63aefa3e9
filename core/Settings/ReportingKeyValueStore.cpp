#include "Settings/ReportingKeyValueStore.hpp"

#include <system_error>

namespace grubin {

ReportingKeyValueStore::ReportingKeyValueStore(std::shared_ptr<KeyValueStoring> storage, std::string folder, Tell tell)
    : storage_(std::move(storage)), folder_(std::move(folder)), tell_(std::move(tell)) {}

StoredValue ReportingKeyValueStore::read(const std::string& key) const {
    StoredValue value = storage_->read(key);
    if (value.state == StoredValue::State::unreadable) noteFailure(key, value.failure, value.error);
    return value;
}

StorageResult ReportingKeyValueStore::set(std::optional<std::string> value, const std::string& key) {
    StorageResult result = storage_->set(value, key);
    if (result.succeeded()) {
        unsaved_.erase(key);
        noteSaved(key);
    } else {
        unsaved_[key] = std::move(value);
        noteFailure(key, result.failure, result.error);
    }
    return result;
}

void ReportingKeyValueStore::retryFailedSaves() {
    // `set` changes what is kept, so the retries go over a copy.
    const auto unsaved = unsaved_;
    for (const auto& [key, value] : unsaved) set(value, key);
}

StorageResult ReportingKeyValueStore::setAsideCorrupt(const std::string& key) {
    StorageResult result = storage_->setAsideCorrupt(key);
    if (!result.succeeded()) {
        noteFailure(key, result.failure, result.error);
    } else if (!result.note.empty() && tell_) {
        // Every copy set aside is a file of its own that the user may want back.
        tell_(result.note);
    }
    return result;
}

void ReportingKeyValueStore::noteFailure(const std::string& key, const std::string& text, int error) const {
    tellOnce(text);
    SaveFailure failure{folder_, std::error_code(error, std::generic_category()).message()};
    failingKeys_[key] = failure;
    saveFailure_.set(std::move(failure));
}

void ReportingKeyValueStore::noteSaved(const std::string& key) const {
    if (failingKeys_.erase(key) == 0) return;
    if (failingKeys_.empty()) {
        saveFailure_.set(std::nullopt);
    } else {
        saveFailure_.set(failingKeys_.begin()->second);
    }
}

void ReportingKeyValueStore::tellOnce(const std::string& text) const {
    if (!told_.insert(text).second || !tell_) return;
    tell_(text);
}

} // namespace grubin
