#include "Settings/ReportingKeyValueStore.hpp"

#include <system_error>

namespace grubin {

ReportingKeyValueStore::ReportingKeyValueStore(std::shared_ptr<KeyValueStoring> storage, std::string folder, Tell tell)
    : storage_(std::move(storage)), folder_(std::move(folder)), tell_(std::move(tell)) {}

ReportingKeyValueStore::ReportingKeyValueStore(std::shared_ptr<WriteBehindKeyValueStore> storage, std::string folder,
                                               Tell tell)
    : ReportingKeyValueStore(std::shared_ptr<KeyValueStoring>(storage), std::move(folder), std::move(tell)) {
    writeBehind_ = std::move(storage);
    // The store outlives the connection, which ends with this.
    outcomes_ = writeBehind_->finished().connect([this](const StorageOutcome& outcome) { noteOutcome(outcome); });
}

StoredValue ReportingKeyValueStore::read(const std::string& key) const {
    StoredValue value = storage_->read(key);
    if (value.state == StoredValue::State::unreadable) noteFailure(key, value.failure, value.error);
    return value;
}

StorageResult ReportingKeyValueStore::set(std::optional<std::string> value, const std::string& key) {
    asked_[key] = value;
    StorageResult result = storage_->set(value, key);
    if (!result.isPending) noteOutcome({key, true, std::move(value), result});
    return result;
}

void ReportingKeyValueStore::retryFailedSaves() {
    // `set` changes what is kept, so the retries go over a copy.
    const auto unsaved = unsaved_;
    for (const auto& key : unsaved) set(asked_[key], key);
}

void ReportingKeyValueStore::finishSaves() {
    if (writeBehind_) writeBehind_->flush();
}

void ReportingKeyValueStore::finishSavesAtTheEnd() {
    retryFailedSaves();
    finishSaves();
    // A save that failed just now has no later chance than this.
    retryFailedSaves();
    finishSaves();
}

StorageResult ReportingKeyValueStore::setAsideCorrupt(const std::string& key) {
    StorageResult result = storage_->setAsideCorrupt(key);
    if (!result.isPending) noteOutcome({key, false, std::nullopt, result});
    return result;
}

void ReportingKeyValueStore::noteOutcome(const StorageOutcome& outcome) {
    const StorageResult& result = outcome.result;
    // Every copy set aside is a file of its own that the user may want back.
    if (!result.note.empty() && tell_) tell_(result.note);
    if (!result.succeeded()) {
        // A retry stores what was asked last under the key, which may be newer than what failed.
        if (outcome.isSave) unsaved_.insert(outcome.key);
        noteFailure(outcome.key, result.failure, result.error);
        return;
    }
    if (!outcome.isSave) return;
    // A newer change on its way may still fail.
    if (asked_[outcome.key] == outcome.value) unsaved_.erase(outcome.key);
    noteSaved(outcome.key);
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
